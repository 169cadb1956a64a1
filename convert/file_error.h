#pragma once
// File errors: raised by the file layer, never caught by the converter, and
// shown to the user through error_box_text() in one place.

#include <stdexcept>
#include <string>
#include <string_view>

namespace tomrel32 {

// Which way the bytes were going when errno was set; EIO maps differently.
enum class IoDirection { open, read, write };

class FileError : public std::runtime_error {
public:
    // number: the system error number the user is shown (2, 3, 5, 32, 101 ...).
    explicit FileError(int number);
    int number() const noexcept { return number_; }

private:
    int number_;
};

// The Japanese text of a file error number (UTF-8), as the error box shows it
// before error_box_text() adds its full stop.
std::string file_error_text(int number);

// The error number the user is shown for a POSIX errno.
int file_error_number(int posix_errno, IoDirection direction);

// The error box's text: the message, with "." appended when its last byte
// sorts after "." (as every Japanese character's does).
std::string error_box_text(std::string_view message);

} // namespace tomrel32
