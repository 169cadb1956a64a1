#pragma once
// Which drops the main window takes: a single local file, nothing else.

#include <QString>

#include <optional>

class QMimeData;

namespace tomrel32 {

// The full path of the one local file the data carries; nothing when it
// carries several URLs, a folder, a remote URL or no URL at all.
std::optional<QString> dropped_file(const QMimeData& data);

} // namespace tomrel32
