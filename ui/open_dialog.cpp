#include "open_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

namespace tomrel32 {
namespace {

std::optional<QString> run_modally(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles().value(0);
}

FileDialogRunner& dialog_runner()
{
    static FileDialogRunner runner = run_modally;
    return runner;
}

} // namespace

OpenDialog::OpenDialog(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("OpenDialog1"));
}

bool OpenDialog::Execute(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a name that does not exist may be typed
#ifndef Q_OS_WIN
    // Qt's own dialog, so it speaks Japanese through Qt's translations
    // whatever the desktop's native dialog would.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setSizeGripEnabled(true);
    if (!file_name_.isEmpty())
        dialog.selectFile(file_name_);
    const std::optional<QString> chosen = dialog_runner()(dialog);
    if (!chosen)
        return false;
    file_name_ = *chosen;
    return true;
}

void OpenDialog::set_runner(FileDialogRunner runner)
{
    dialog_runner() = runner ? std::move(runner) : FileDialogRunner(run_modally);
}

} // namespace tomrel32
