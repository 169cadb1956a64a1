#pragma once
// File names between Qt and the file layer. Qt keeps a name as a QString;
// the file layer and the path rules take byte text: the bytes the system
// keeps on POSIX, WTF-8 on Windows (wtf8.h), which holds every name the
// system can, so that a name never turns into a look-alike of another file.

#include <QByteArray>
#include <QString>

#include <string>

namespace tomrel32 {

// A path Qt hands back (a chosen, dropped or named file) as the file layer's
// bytes. Qt writes '/' on every system; the path rules split at the system's
// own separator (a backslash on Windows), so C:/data/view.txt becomes
// C:\data\view.txt.
QByteArray file_name_bytes(const QString& path);

// A name's bytes as the text to show: on Windows the name itself, on POSIX
// as the file system's encoding reads it.
QString file_name_text(const std::string& bytes);

} // namespace tomrel32
