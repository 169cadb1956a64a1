#include "file_layer.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "file_error.h"
#include "win32_wide_path.h"
#include "wtf8.h"

// The file layer on Windows. Share modes do the work that locks do on POSIX:
// the system itself refuses a second writer, and an output that is the open
// input by any name, with its own error number. Every number the system
// reports reaches the user unchanged.

namespace tomrel32 {

namespace {

constexpr DWORD largest_transfer = 1u << 30;

HANDLE as_handle(NativeFile file) { return static_cast<HANDLE>(file); }

[[noreturn]] void raise_last_error(const std::string& path)
{
    throw FileError(static_cast<int>(::GetLastError()), path);
}

[[noreturn]] void close_and_raise(HANDLE handle, int number, const std::string& path)
{
    ::CloseHandle(handle);
    throw FileError(number, path);
}


HANDLE create_or_raise(const std::string& path, DWORD access, DWORD sharing, DWORD disposition)
{
    const HANDLE handle = ::CreateFileW(wide_path(path).c_str(), access, sharing, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        raise_last_error(path);
    return handle;
}

FileIdentity identity_or_raise(HANDLE handle, const std::string& path)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        close_and_raise(handle, static_cast<int>(::GetLastError()), path);
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

bool is_disk_file(HANDLE handle) { return ::GetFileType(handle) == FILE_TYPE_DISK; }

std::uint64_t size_or_raise(HANDLE handle, const std::string& path)
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size))
        close_and_raise(handle, static_cast<int>(::GetLastError()), path);
    return static_cast<std::uint64_t>(size.QuadPart);
}

DWORD disposition_of(OutputMode mode)
{
    switch (mode) {
    case OutputMode::create_new: return CREATE_NEW;
    case OutputMode::open_or_create: break;
    }
    return OPEN_ALWAYS;
}

void close_quietly(NativeFile file)
{
    if (file != no_native_file)
        ::CloseHandle(as_handle(file));
}

} // namespace

std::wstring wide_path(const std::string& path)
{
    std::optional<std::wstring> wide = wide_from_wtf8(path);
    if (!wide)
        throw FileError(path_not_found, path);
    return std::move(*wide);
}

bool is_existing_file(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA info{};
    try {
        if (!::GetFileAttributesExW(wide_path(path).c_str(), GetFileExInfoStandard, &info))
            return false;
    } catch (const FileError&) {
        return false; // a name no file can have
    }
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

InputFile::InputFile(const std::string& path) : path_(path)
{
    // Others may read the input while it is open, but not write it.
    const HANDLE handle = create_or_raise(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // Both passes read from the start: a console, pipe or device such as CON
    // would wait for input or could not go back, so it is refused at once.
    if (!is_disk_file(handle))
        close_and_raise(handle, access_denied, path);
    identity_ = identity_or_raise(handle, path);
    size_ = size_or_raise(handle, path);
    file_ = handle;
}

InputFile::~InputFile() { close_quietly(file_); }

std::size_t InputFile::read_at(std::uint64_t offset, char* buffer, std::size_t capacity)
{
    // On a handle opened for synchronous use, the offset in OVERLAPPED makes
    // the read positional and it returns when done; several threads may read
    // at once.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, largest_transfer));
    DWORD got = 0;
    if (!::ReadFile(as_handle(file_), buffer, wanted, &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        raise_last_error(path_);
    }
    return got;
}

OutputFile::OutputFile(const std::string& path, const InputFile& input, OutputMode mode) : path_(path)
{
    // Opening for writing while the input is open without write sharing is
    // the system's own error 32 when both are one file, whatever its name.
    const HANDLE handle = create_or_raise(path, GENERIC_WRITE, FILE_SHARE_READ, disposition_of(mode));
    if (is_disk_file(handle)) {
        // A file server that does not enforce share modes gets this far;
        // the file must still not be emptied.
        if (identity_or_raise(handle, path) == input.identity())
            close_and_raise(handle, sharing_violation, path);
        if (!::SetEndOfFile(handle))
            close_and_raise(handle, static_cast<int>(::GetLastError()), path);
        regular_ = true;
    }
    file_ = handle;
}

OutputFile::~OutputFile() { close_quietly(file_); }

void OutputFile::write(const char* data, std::size_t size)
{
    while (size > 0) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, largest_transfer));
        DWORD written = 0;
        if (!::WriteFile(as_handle(file_), data, wanted, &written, nullptr))
            raise_last_error(path_);
        data += written;
        size -= written;
    }
}

void OutputFile::start_over()
{
    const LARGE_INTEGER start{};
    if (!::SetFilePointerEx(as_handle(file_), start, nullptr, FILE_BEGIN) || !::SetEndOfFile(as_handle(file_)))
        raise_last_error(path_);
}

void OutputFile::close()
{
    const HANDLE handle = as_handle(file_);
    file_ = no_native_file;
    if (!::CloseHandle(handle))
        raise_last_error(path_);
}

} // namespace tomrel32
