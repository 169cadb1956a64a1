#pragma once
// The main window's file-open dialog component (OpenDialog1): no filter, no
// title or initial folder of its own, no default extension, resizable, any
// file name accepted, and it opens on the file chosen the previous time.
// Each Execute() builds a fresh dialog and hands it to the dialog runner,
// which by default shows it modally; tests install a runner that chooses.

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

    // Replaces how the dialog is shown; an empty runner restores the modal default.
    static void set_runner(FileDialogRunner runner);

private:
    QString file_name_;
};

} // namespace tomrel32
