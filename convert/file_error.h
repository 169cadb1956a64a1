#pragma once
// File errors: raised by the file layer and returned as a run's result
// (u_sub1.h) with the system error number the user is shown.

#include <stdexcept>
#include <string>

namespace tomrel32 {

// Which way the bytes were going when errno was set; EIO maps differently.
enum class IoDirection { open, read, write };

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
    handle_disk_full = 39, // Windows: the disk filled while writing
    file_exists = 80,
    read_past_end = 100,
    disk_full = 101,
    not_numeric = 106,
    broken_pipe = 109,
    system_disk_full = 112, // Windows: no room for the file
    file_too_large = 223,
    cant_resolve_filename = 1921,
};

class FileError : public std::runtime_error {
public:
    // number: the system error number the user is shown (2, 3, 5, 32, 101 ...);
    // path: the file it concerns (bytes), empty when none is known. what()
    // describes it for logs and debuggers; users are shown the number's text.
    explicit FileError(int number, std::string path = {});
    int number() const noexcept { return number_; }
    // The file the error concerns, as it was named; empty when not known.
    const std::string& path() const noexcept { return path_; }

private:
    int number_;
    std::string path_;
};

// The error number the user is shown for a POSIX errno.
int file_error_number(int posix_errno, IoDirection direction);

// The error number the user is shown for a worker thread that could not
// start, from its POSIX errno.
int thread_error_number(int posix_errno);

} // namespace tomrel32
