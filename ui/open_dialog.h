#pragma once
// The main window's file-open dialog component (OpenDialog1): no filter, no
// title or initial folder of its own, no default extension, resizable, any
// file name accepted, and it opens on the file chosen the previous time.
// On Windows it is the system's own Open dialog. Elsewhere, and wherever a
// test has installed a runner, it is Qt's dialog: each Execute() builds a
// fresh one and hands it to the dialog runner, which by default shows it
// modally. Neither keeps any settings.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace tomrel32 {

// Shows a built dialog; the chosen full path, or nothing when cancelled.
using FileDialogRunner = std::function<std::optional<QString>(QFileDialog& dialog)>;

class OpenDialog : public QObject {
    Q_OBJECT
public:
    explicit OpenDialog(QObject* parent = nullptr);

    // Runs the dialog over parent; true when a file was chosen, which is then FileName().
    bool Execute(QWidget* parent);
    // Full path chosen at the last successful Execute(); empty before.
    QString FileName() const { return file_name_; }

    // Replaces how Qt's dialog is shown, and shows Qt's dialog on every
    // system; an empty runner restores the default.
    static void set_runner(FileDialogRunner runner);

private:
    std::optional<QString> run_qt_dialog(QWidget* parent) const;

    QString file_name_;
};

} // namespace tomrel32
