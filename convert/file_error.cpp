#include "file_error.h"

#include <cerrno>

namespace tomrel32 {

namespace {

// System error numbers the user is shown; those with texts of their own are
// the ones the file layer's Japanese edition names.
enum SystemError : int {
    file_not_found = 2,
    path_not_found = 3,
    too_many_open_files = 4,
    access_denied = 5,
    invalid_handle = 6,
    not_enough_memory = 8,
    not_ready = 21,
    seek_error = 25,
    write_fault = 29,
    read_fault = 30,
    general_failure = 31,
    sharing_violation = 32,
    sharing_buffer_exceeded = 36,
    file_exists = 80,
    read_past_end = 100,
    disk_full = 101,
    not_numeric = 106,
    broken_pipe = 109,
    file_too_large = 223,
    cant_resolve_filename = 1921,
};

} // namespace

FileError::FileError(int number) : std::runtime_error(file_error_text(number)), number_(number) {}

std::string file_error_text(int number)
{
    switch (number) {
    case file_not_found: return "ファイルが見つかりません";
    case path_not_found: return "不正なファイル名です";
    case too_many_open_files: return "オープンしたファイルが多すぎます";
    case access_denied: return "ファイルへのアクセスが拒否されました";
    case read_past_end: return "ファイルの末尾以降を読み込みました";
    case disk_full: return "ディスクがいっぱいです";
    case not_numeric: return "入力値が数値ではありません";
    default: return "I/O エラー (" + std::to_string(number) + ")";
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
    case EDQUOT: return disk_full;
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

std::string error_box_text(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace tomrel32
