/*
 * Narrows a drop down to one path in steps: the number of URLs, then their kind, then the disk.
 */
#include "dropped_file.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace tomrel32 {

std::optional<QString> dropped_file(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QString path = urls.front().toLocalFile();
    // Also false for a path that does not exist.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

} // namespace tomrel32
