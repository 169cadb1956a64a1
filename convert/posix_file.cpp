#include "file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "file_error.h"

namespace tomrel32 {

namespace {

[[noreturn]] void raise_errno(IoDirection direction, const std::string& path)
{
    throw FileError(file_error_number(errno, direction), path);
}

void close_quietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Callers work the number out from errno before this closes the descriptor.
[[noreturn]] void close_and_raise(int fd, int number, const std::string& path)
{
    ::close(fd);
    throw FileError(number, path);
}

// Whole-file advisory lock on the open file description. Programs that lock
// honour it (another run of this program among them); a file system without
// lock support is not an error.
bool lock_whole_file(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    return errno != EAGAIN && errno != EACCES;
}

// Opening without O_NONBLOCK would wait forever on a FIFO without a peer.
int open_without_waiting(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        raise_errno(IoDirection::open, path);
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0)
        close_and_raise(fd, file_error_number(errno, IoDirection::open), path);
    return fd;
}

struct stat stat_or_raise(int fd, const std::string& path)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        close_and_raise(fd, file_error_number(errno, IoDirection::open), path);
    return info;
}

int open_flags(OutputMode mode)
{
    switch (mode) {
    case OutputMode::create_new: return O_WRONLY | O_CREAT | O_EXCL;
    case OutputMode::open_or_create: break;
    }
    return O_WRONLY | O_CREAT;
}

} // namespace

bool is_existing_file(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

InputFile::InputFile(const std::string& path) : path_(path)
{
    const int fd = open_without_waiting(path, O_RDONLY);
    const struct stat info = stat_or_raise(fd, path);
    // Both passes read from the start, so the input must be a regular file:
    // a folder, FIFO or device is refused at once rather than hanging.
    if (!S_ISREG(info.st_mode))
        close_and_raise(fd, file_error_number(S_ISDIR(info.st_mode) ? EISDIR : EACCES, IoDirection::open), path);
    if (!lock_whole_file(fd, F_RDLCK))
        close_and_raise(fd, sharing_violation, path);
    file_ = fd;
    identity_ = {info.st_dev, info.st_ino};
    size_ = static_cast<std::uint64_t>(info.st_size);
}

InputFile::~InputFile() { close_quietly(file_); }

std::size_t InputFile::read_at(std::uint64_t offset, char* buffer, std::size_t capacity)
{
    // Beyond what an offset can name, the file has ended.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return 0;
    for (;;) {
        const ssize_t got = ::pread(file_, buffer, capacity, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            raise_errno(IoDirection::read, path_);
    }
}

OutputFile::OutputFile(const std::string& path, const InputFile& input, OutputMode mode) : path_(path)
{
    const int fd = open_without_waiting(path, open_flags(mode));
    const struct stat info = stat_or_raise(fd, path);
    if (FileIdentity{info.st_dev, info.st_ino} == input.identity())
        close_and_raise(fd, sharing_violation, path);
    // Devices such as /dev/null are written as they are; only a regular file
    // is locked and emptied.
    if (S_ISREG(info.st_mode)) {
        if (!lock_whole_file(fd, F_WRLCK))
            close_and_raise(fd, sharing_violation, path);
        // An empty file, one just created among them, is not truncated:
        // ext4 takes a truncation to nothing for a file being replaced and
        // pushes all of its new data towards the disk when it is closed,
        // which the converter would wait for.
        if (info.st_size > 0 && ::ftruncate(fd, 0) != 0)
            close_and_raise(fd, file_error_number(errno, IoDirection::write), path);
        regular_ = true;
    }
    file_ = fd;
}

OutputFile::~OutputFile() { close_quietly(file_); }

void OutputFile::write(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(file_, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            raise_errno(IoDirection::write, path_);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void OutputFile::start_over()
{
    if (::ftruncate(file_, 0) != 0 || ::lseek(file_, 0, SEEK_SET) != 0)
        raise_errno(IoDirection::write, path_);
}

void OutputFile::close()
{
    const int fd = file_;
    file_ = no_native_file;
    if (::close(fd) != 0 && errno != EINTR)
        raise_errno(IoDirection::write, path_);
}

} // namespace tomrel32
