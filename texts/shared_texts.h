#pragma once
// The texts both the window and the command line show, UTF-8, byte for byte
// as the window shows them: what a file error says, and the no-data notice.
// Each is named by an identity; the command line finds its translation
// through that identity's Japanese text, never by comparing shown text.

#include <string>
#include <string_view>

namespace tomrel32 {

enum class SharedText {
    no_data,
    file_not_found,
    bad_file_name,
    too_many_open_files,
    access_denied,
    not_enough_memory,
    read_past_end,
    disk_full,
    not_numeric,
    io_error, // any other file error number; its text holds "%d" for it
};

// The Japanese text of a shared message (UTF-8), io_error's with its "%d".
const char* japanese_text(SharedText text) noexcept;

// Which text a file error number is shown with.
SharedText file_error_message(int number) noexcept;

// format with its first "%d" replaced by number in decimal.
std::string with_error_number(std::string_view format, int number);

// The Japanese text of a file error number, as the error box shows it before
// error_box_text() adds its full stop.
std::string file_error_text(int number);

// The error box's text: the message, with "." appended when its last byte
// sorts after "." (as every Japanese character's does).
std::string error_box_text(std::string_view message);

} // namespace tomrel32
