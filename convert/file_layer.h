#pragma once
// The file layer: the converter's input and output files, on POSIX
// (posix_file.cpp) or on Windows (win32_file.cpp). Every failure is raised
// as FileError; destructors close quietly, so a run that fails closes both
// files and reports only the error that stopped it. A path is byte text: the
// bytes the system keeps on POSIX, WTF-8 on Windows (wtf8.h).

#include <cstdint>
#include <string>

#include "byte_stream.h"

namespace tomrel32 {

#ifdef _WIN32
using NativeFile = void*; // a HANDLE, without bringing windows.h in here
inline constexpr NativeFile no_native_file = nullptr;
#else
using NativeFile = int; // a file descriptor
inline constexpr NativeFile no_native_file = -1;
#endif

// Which file an open file is, whatever name it was opened by: a device and an
// inode on POSIX, a volume serial number and a file index on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// True when path (bytes) names a regular file, following links; a folder, a
// dangling link or anything that cannot be looked at is no existing file.
bool is_existing_file(const std::string& path);

class InputFile final : public RandomAccessSource {
public:
    // Opens a regular file for reading; other programs may read it, but a
    // cooperating writer (one that locks) is kept out while it is open.
    explicit InputFile(const std::string& path);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Its size when it was opened, whatever a writer that ignores the lock
    // does to it later.
    std::uint64_t size() const override { return size_; }
    std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t capacity) override;

    // The file's identity, to tell whether an output path names this same file.
    FileIdentity identity() const { return identity_; }

private:
    std::string path_; // named in the errors of later reads
    NativeFile file_ = no_native_file;
    FileIdentity identity_;
    std::uint64_t size_ = 0;
};

// How the output may meet a path that is already there.
enum class OutputMode {
    open_or_create, // an existing file is written over
    create_new,     // anything already there (file, folder, device, FIFO,
                    // even a dangling link) fails with error 80, untouched
};

class OutputFile final : public ByteSink {
public:
    // Opens or creates path without truncating it. When it is the open input
    // itself (by any name, links included) or another writer holds it, fails
    // with error 32 and leaves it untouched; only then is it emptied.
    OutputFile(const std::string& path, const InputFile& input, OutputMode mode = OutputMode::open_or_create);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const char* data, std::size_t size) override;
    // A regular file is emptied and written again from its start; a device
    // is written as it is.
    bool can_start_over() const override { return regular_; }
    void start_over() override;
    // Closes the file, raising what the system reports on the way.
    void close();

private:
    std::string path_; // named in the errors of writes and the close
    NativeFile file_ = no_native_file;
    bool regular_ = false;
};

} // namespace tomrel32
