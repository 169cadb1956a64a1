#pragma once
// Running the window's tests: the program's own application object, and
// scripts that answer its message boxes and its open dialog in advance.

#include "application.h"
#include "message_boxes.h"
#include "open_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QQueue>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

// A main() that runs the test object under tomrel32::Application, titled as
// the program is. Qt's settings (the file dialog keeps its columns there) go
// to a fresh folder, so no run depends on an earlier one or on the user's.
#define TOMREL32_UI_TEST_MAIN(TestObject)                                  \
    int main(int argc, char* argv[])                                       \
    {                                                                      \
        const QTemporaryDir config_home;                                   \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_home.path())); \
        tomrel32::Application application(argc, argv);                     \
        application.setApplicationName(QStringLiteral("TomRel32"));        \
        TestObject test;                                                   \
        return QTest::qExec(&test, argc, argv);                            \
    }

// What a message box looked like when it was shown.
struct ShownBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QString cancel_text;  // the Cancel button's label, when it has one
    bool has_parent;
    bool button_icons;    // some button shows an icon
};

// While alive, answers every box from a queue of buttons (a box with no
// queued answer is dismissed: Cancel if it has one, else OK) and records it.
class BoxScript {
public:
    BoxScript()
    {
        tomrel32::set_box_runner([this](QMessageBox& box) {
            QAbstractButton* cancel = box.button(QMessageBox::Cancel);
            const QList<QAbstractButton*> buttons = box.buttons();
            const bool button_icons = std::any_of(buttons.begin(), buttons.end(),
                                                  [](QAbstractButton* button) { return !button->icon().isNull(); });
            shown.append({box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                          cancel ? cancel->text() : QString(), box.parentWidget() != nullptr, button_icons});
            if (on_show)
                on_show();
            if (!answers.isEmpty())
                return answers.dequeue();
            return cancel ? QMessageBox::Cancel : QMessageBox::Ok;
        });
    }
    ~BoxScript() { tomrel32::set_box_runner({}); }
    BoxScript(const BoxScript&) = delete;
    BoxScript& operator=(const BoxScript&) = delete;

    QQueue<QMessageBox::StandardButton> answers;
    QList<ShownBox> shown;
    // Called while each box is shown, after it is recorded: a test looks at
    // the window behind it there.
    std::function<void()> on_show;
};

// What the open dialog looked like when it was shown.
struct ShownFileDialog {
    QFileDialog::FileMode file_mode;
    QFileDialog::AcceptMode accept_mode;
    QString default_suffix;
    QString folder;           // the folder it opens in
    QString file_name_field;  // the content of its file name field
};

// While alive, answers the open dialog from a queue of choices (nothing = cancel) and records it.
class FileDialogScript {
public:
    FileDialogScript()
    {
        tomrel32::OpenDialog::set_runner([this](QFileDialog& dialog) -> std::optional<QString> {
            const auto* name_field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            shown.append({dialog.fileMode(), dialog.acceptMode(), dialog.defaultSuffix(),
                          dialog.directory().absolutePath(), name_field ? name_field->text() : QString()});
            if (choices.isEmpty())
                return std::nullopt;
            return choices.dequeue();
        });
    }
    ~FileDialogScript() { tomrel32::OpenDialog::set_runner({}); }
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;

    QQueue<std::optional<QString>> choices;
    QList<ShownFileDialog> shown;
};

// What a test saw of a window it visited while that window ran modally.
struct ModalVisit {
    QWidget* modal = nullptr;  // the active modal window when the visit began; may be gone since
    QByteArray class_name;     // its class, e.g. "QMessageBox"
    bool left_open = false;    // act did not close it, so the visit did
};

// Call right before the call that runs a window modally: once its loop runs,
// act is called with that window, and the window is closed afterwards if act
// left it open. act only acts and records; the test checks what was recorded
// after the modal call returns, so a failed check never leaves a loop waiting.
inline void visit_modal(ModalVisit& visit, std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [&visit, act = std::move(act)] {
        visit.modal = QApplication::activeModalWidget();
        if (!visit.modal)
            return;
        visit.class_name = visit.modal->metaObject()->className();
        act(visit.modal);
        visit.left_open = visit.modal->isVisible();
        if (!visit.left_open)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(visit.modal))
            dialog->done(QDialog::Rejected);
        else
            visit.modal->close();
    });
}
