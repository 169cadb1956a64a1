#pragma once
// The file layer on POSIX: the converter's input and output files. Every
// failure is raised as FileError; destructors close quietly, so a run that
// fails closes both files and reports only the error that stopped it.

#include <sys/types.h>

#include <string>

#include "byte_stream.h"

namespace tomrel32 {

// True when path (bytes) names a regular file, following links; a folder, a
// dangling link or anything that cannot be looked at is no existing file.
bool is_existing_file(const std::string& path);

class InputFile final : public ByteSource {
public:
    // Opens a regular file for reading; other programs may read it, but a
    // cooperating writer (one that locks) is kept out while it is open.
    explicit InputFile(const std::string& path);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::size_t read(char* buffer, std::size_t capacity) override;
    void rewind() override;

    // The file's identity, to tell whether an output path names this same file.
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }

private:
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

class OutputFile final : public ByteSink {
public:
    // Opens or creates path without truncating it. When it is the open input
    // itself (by any name, links included) or another writer holds it, fails
    // with error 32 and leaves it untouched; only then is it emptied.
    OutputFile(const std::string& path, const InputFile& input);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const char* data, std::size_t size) override;
    // Closes the file, raising what the system reports on the way.
    void close();

private:
    int fd_ = -1;
};

} // namespace tomrel32
