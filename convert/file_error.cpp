#include "file_error.h"

#include <cerrno>
#include <utility>

namespace tomrel32 {

FileError::FileError(int number, std::string path)
    : std::runtime_error(file_error_text(number)), number_(number), path_(std::move(path))
{
}

std::string with_error_number(std::string_view format, int number)
{
    std::string text(format);
    const auto at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

std::string file_error_text(int number)
{
    switch (number) {
    case file_not_found: return "ファイルが見つかりません";
    case path_not_found: return "不正なファイル名です";
    case too_many_open_files: return "オープンしたファイルが多すぎます";
    case access_denied: return "ファイルへのアクセスが拒否されました";
    case not_enough_memory: return std::string(not_enough_memory_text);
    case read_past_end: return "ファイルの末尾以降を読み込みました";
    case disk_full:
    case handle_disk_full:
    case system_disk_full: return "ディスクがいっぱいです";
    case not_numeric: return "入力値が数値ではありません";
    default: return with_error_number(generic_file_error_format, number);
    }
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

std::string error_box_text(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace tomrel32
