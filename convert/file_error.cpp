#include "file_error.h"

#include <cerrno>
#include <string>
#include <utility>

namespace tomrel32 {

FileError::FileError(int number, std::string path)
    : std::runtime_error("file error " + std::to_string(number)), number_(number), path_(std::move(path))
{
}

int file_error_number(int posix_errno, IoDirection direction)
{
    const bool opening = direction == IoDirection::open;
    switch (posix_errno) {
    case ENOENT: return file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG: return path_not_found;
    // Only a path can be invalid when opening; later it is a device's complaint.
    case EINVAL: return opening ? path_not_found : general_failure;
    case EMFILE:
    case ENFILE: return too_many_open_files;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return access_denied;
    case ENOSPC:
#ifdef EDQUOT // not in every C library (Windows has no quotas of this kind)
    case EDQUOT:
#endif
        return disk_full;
    case EIO:
        switch (direction) {
        case IoDirection::read: return read_fault;
        case IoDirection::write: return write_fault;
        case IoDirection::open: return general_failure;
        }
        return general_failure;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return sharing_violation;
    case EBADF: return invalid_handle;
    case ENOMEM: return not_enough_memory;
    case ENXIO:
    case ENODEV: return not_ready;
    case ESPIPE: return seek_error;
    case EEXIST: return file_exists;
    case EPIPE: return broken_pipe;
    case EFBIG:
    case EOVERFLOW: return file_too_large;
    case ELOOP: return cant_resolve_filename;
    case ENOLCK: return sharing_buffer_exceeded;
    default: return general_failure;
    }
}

int thread_error_number(int posix_errno)
{
    // glibc tells of a stack or thread data it cannot allocate with EAGAIN,
    // as of the limit on threads; Windows fails both with "not enough
    // memory". Anything else is the system's complaint, as when reading.
    if (posix_errno == EAGAIN || posix_errno == ENOMEM)
        return not_enough_memory;
    return file_error_number(posix_errno, IoDirection::read);
}

} // namespace tomrel32
