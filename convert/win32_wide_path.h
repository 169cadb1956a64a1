#pragma once
// Paths on Windows: byte text in the ANSI code page, handed to the wide API
// so that no name is looked up through a best-fit character of another name.

#include <string>

namespace tomrel32 {

// path as UTF-16; a path the code page cannot decode is a FileError
// (path_not_found), empty stays empty.
std::wstring wide_path(const std::string& path);

} // namespace tomrel32
