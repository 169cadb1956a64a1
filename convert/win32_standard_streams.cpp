#include "standard_streams.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <optional>

#include "file_error.h"
#include "file_layer.h"
#include "win32_wide_path.h"

namespace tomrel32 {
namespace {

// Which file handle is open on, when it is a disk file.
std::optional<FileIdentity> disk_file_identity(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

} // namespace

// The file layer on Windows opens handles, never C run-time descriptors, so a
// file it opens cannot take the place of a missing standard stream; writes to
// a stream the process was started without simply go nowhere.
bool open_standard_streams() { return true; }

bool standard_error_is_file(const std::string& path)
{
    const std::optional<FileIdentity> error_file = disk_file_identity(::GetStdHandle(STD_ERROR_HANDLE));
    if (!error_file)
        return false;
    std::wstring wide;
    try {
        wide = wide_path(path);
    } catch (const FileError&) {
        return false;
    }
    // Opened for no access, so that no writer's sharing refuses it.
    const HANDLE named = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    const bool same = disk_file_identity(named) == error_file;
    ::CloseHandle(named);
    return same;
}

} // namespace tomrel32
