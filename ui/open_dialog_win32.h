#pragma once
// The system's own Open dialog on Windows, the common dialog in explorer
// style, which keeps nothing of the program's.

#include <QString>

#include <optional>

class QWidget;

namespace tomrel32 {

// Shows the Open dialog modally over parent's window, its file name field
// starting with previous (a full path, so it opens in that file's folder;
// may be empty): no filter, title, initial folder or default extension of
// its own, the read-only check box hidden, resizable, any name accepted.
// Returns the chosen full path, or nothing when cancelled.
std::optional<QString> run_system_open_dialog(QWidget* parent, const QString& previous);

} // namespace tomrel32
