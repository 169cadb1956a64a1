/*
 * Converts file names in both directions, through WTF-8 on Windows and through QFile's encoding
 * elsewhere. Separators are made native only on the way to bytes; the way back leaves them as they
 * are.
 */
#include "file_name_bytes.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <optional>

#include "wtf8.h"
#endif

namespace tomrel32 {

#ifdef _WIN32
QByteArray file_name_bytes(const QString& path)
{
    return QByteArray::fromStdString(wtf8_from_utf16(QDir::toNativeSeparators(path).toStdU16String()));
}

QString file_name_text(const std::string& bytes)
{
    const std::optional<std::u16string> units = utf16_from_wtf8(bytes);
    // Bytes the decoder rejects are read as UTF-8 instead, so there is still a text to show.
    if (!units)
        return QString::fromStdString(bytes);
    return QString::fromStdU16String(*units);
}
#else
QByteArray file_name_bytes(const QString& path) { return QFile::encodeName(QDir::toNativeSeparators(path)); }

QString file_name_text(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
#endif

} // namespace tomrel32
