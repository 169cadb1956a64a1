#include "open_dialog_win32.h"

#include <QDir>
#include <QWidget>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commdlg.h>

#include <string>

namespace tomrel32 {

std::optional<QString> run_system_open_dialog(QWidget* parent, const QString& previous)
{
    // Room for the longest path the system takes and its terminating NUL.
    std::wstring file(32768, L'\0');
    QDir::toNativeSeparators(previous).left(qsizetype(file.size()) - 1).toWCharArray(file.data());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = parent ? reinterpret_cast<HWND>(parent->window()->winId()) : nullptr;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    // The current folder stays the one the program was started in.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!::GetOpenFileNameW(&dialog))
        return std::nullopt;
    return QString::fromWCharArray(file.c_str());
}

} // namespace tomrel32
