/*
 * Maps a file error number to the Japanese text shown for it. The number first selects a
 * SharedText, which then selects a UTF-8 literal, and last the number itself goes into the literal
 * if that has a place for it. The closing full stop is a separate step that a caller applies to
 * the finished text.
 */
#include "shared_texts.h"

#include "file_error.h"

namespace tomrel32 {

const char* japanese_text(SharedText text) noexcept
{
    switch (text) {
    case SharedText::no_data: return "データが１件もありません";
    case SharedText::file_not_found: return "ファイルが見つかりません";
    case SharedText::bad_file_name: return "不正なファイル名です";
    case SharedText::too_many_open_files: return "オープンしたファイルが多すぎます";
    case SharedText::access_denied: return "ファイルへのアクセスが拒否されました";
    case SharedText::not_enough_memory: return "メモリが足りません";
    case SharedText::read_past_end: return "ファイルの末尾以降を読み込みました";
    case SharedText::disk_full: return "ディスクがいっぱいです";
    case SharedText::not_numeric: return "入力値が数値ではありません";
    case SharedText::io_error: return "I/O エラー (%d)";
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return "";
}

SharedText file_error_message(int number) noexcept
{
    switch (number) {
    case file_not_found: return SharedText::file_not_found;
    case path_not_found: return SharedText::bad_file_name;
    case too_many_open_files: return SharedText::too_many_open_files;
    case access_denied: return SharedText::access_denied;
    case not_enough_memory: return SharedText::not_enough_memory;
    case read_past_end: return SharedText::read_past_end;
    case disk_full:
    case handle_disk_full:
    case system_disk_full: return SharedText::disk_full;
    case not_numeric: return SharedText::not_numeric;
    default: return SharedText::io_error;
    }
}

std::string with_error_number(std::string_view format, int number)
{
    std::string text(format);
    const auto at = text.find("%d");
    // Texts without "%d" come back unchanged; replace() at npos would throw std::out_of_range.
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

std::string file_error_text(int number) { return with_error_number(japanese_text(file_error_message(number)), number); }

std::string error_box_text(std::string_view message)
{
    std::string text(message);
    // Compared unsigned, because UTF-8 bytes from 0x80 up are negative where char is signed and
    // would sort before ".". A text ending in す (last byte 0x99) gets the full stop; "I/O エラー (5)"
    // ends in ")", 0x29 against 0x2E, and does not.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace tomrel32
