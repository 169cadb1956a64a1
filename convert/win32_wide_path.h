#pragma once
// Paths on Windows: byte text in WTF-8 (wtf8.h), handed to the wide API as
// the UTF-16 they stand for, so that every name the system can hold is looked
// up as itself.

#include <string>

namespace tomrel32 {

// path as UTF-16; bytes that are no WTF-8 are a FileError (path_not_found),
// empty stays empty.
std::wstring wide_path(const std::string& path);

} // namespace tomrel32
