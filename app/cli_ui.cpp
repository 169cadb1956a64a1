#include "cli_ui.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "file_error.h"
#include "locale_text.h"
#include "shared_texts.h"
#include "shown_name.h"
#include "standard_streams.h"

namespace tomrel32 {
namespace {

// A shared text in the user's language: the catalogue holds it under its
// Japanese text.
std::string translated(SharedText text) { return tr(japanese_text(text)); }

// The out-of-memory report's text, in the locale's encoding; empty until
// prepared.
std::string out_of_memory_text;

// Set when standard error is the output file itself (2>out.csv with --output
// out.csv): a message would be written over the CSV's bytes.
bool messages_withheld = false;

// A message line put together without allocating, for when memory has run
// out: written to standard error in one piece when it fits. A longer line is
// written in pieces that end where a character ends, so that each can be
// turned into the console's text on its own.
class FixedLine {
public:
    FixedLine() = default;
    FixedLine(const FixedLine&) = delete;
    FixedLine& operator=(const FixedLine&) = delete;
    ~FixedLine() { write(size_); }

    void append(std::string_view bytes)
    {
        for (const char byte : bytes) {
            if (size_ == sizeof bytes_)
                write(whole_characters());
            bytes_[size_++] = byte;
        }
    }
    void append_shown(std::string_view name)
    {
        char room[4];
        for (const char byte : name)
            append(shown_byte(byte, room));
    }

private:
    // The bytes before the last character when it may go on past them (a
    // lead byte of UTF-8 and what follows it, three bytes at most); all of
    // them when they are no UTF-8.
    std::size_t whole_characters() const
    {
        for (std::size_t start = size_; start > 0 && size_ - start < 3; --start) {
            const auto byte = static_cast<unsigned char>(bytes_[start - 1]);
            if (byte >= 0xC0)
                return start - 1;
            if (byte < 0x80)
                break;
        }
        return size_;
    }

    // Writes the first count bytes and keeps the rest.
    void write(std::size_t count)
    {
        if (!messages_withheld)
            write_text(stderr, {bytes_, count});
        std::memmove(bytes_, bytes_ + count, size_ - count);
        size_ -= count;
    }

    char bytes_[1024];
    std::size_t size_ = 0;
};

} // namespace

void withhold_messages_from(const std::string& output_path)
{
    messages_withheld = standard_error_is_file(output_path);
}

void print_message(std::string_view path, std::string_view message)
{
    if (messages_withheld)
        return;
    std::string line(program_name);
    line += ": ";
    if (!path.empty()) {
        line += shown_name(path);
        line += ": ";
    }
    line += locale_text(message);
    print_line(stderr, line);
}

bool CliUi::go_past_item_limit()
{
    progress_.clear();
    if (answer_yes_ && !quiet_)
        print_message(input_path_, tr("項目名が２５６個を超えています。最初の２５６項目だけを出力します"));
    return answer_yes_;
}

namespace {

// An input whose line ends are LF alone reads as one line: the CSV's header
// then has one name and no record follows. Said before the outcome's line.
void tell_lf_without_line_end(const ConversionResult& result, const std::string& input_path)
{
    if (result.lf_without_line_end)
        print_message(input_path, tr("改行が CR のない LF だけなので、全体を１行として読みました"
                                     "（--lf-line-ends で LF を行の終わりとして読みます）"));
}

} // namespace

int report_result(const ConversionResult& result, const std::string& input_path, const std::string& output_path,
                  bool quiet)
{
    switch (result.outcome) {
    case ConversionOutcome::completed: {
        if (quiet)
            return exit_status::completed;
        tell_lf_without_line_end(result, input_path);
        if (result.dropped_lines > 0) {
            const auto count = static_cast<unsigned long>(result.dropped_lines);
            const std::string dropped = tr_plural("%s 行は項目の行ではないため出力していません"
                                                  "（--join-wrapped で前の値に続けて出力します）",
                                                  "%s 行は項目の行ではないため出力していません"
                                                  "（--join-wrapped で前の値に続けて出力します）",
                                                  count);
            print_message(input_path, with_argument(dropped, std::to_string(result.dropped_lines)));
        }
        if (result.replaced_values > 0) {
            const auto count = static_cast<unsigned long>(result.replaced_values);
            const std::string replaced = tr_plural("%s 個の値は同じ文書の同じ項目の後の値に置き換えられたため出力していません",
                                                   "%s 個の値は同じ文書の同じ項目の後の値に置き換えられたため出力していません",
                                                   count);
            print_message(input_path, with_argument(replaced, std::to_string(result.replaced_values)));
        }
        const std::string written =
            tr_plural("%s件を書き出しました", "%s件を書き出しました", static_cast<unsigned long>(result.records));
        print_message(output_path, with_argument(written, std::to_string(result.records)));
        return exit_status::completed;
    }
    case ConversionOutcome::no_data:
        tell_lf_without_line_end(result, input_path);
        print_message(input_path, translated(SharedText::no_data));
        return exit_status::no_data;
    case ConversionOutcome::cancelled:
        print_message(input_path, tr("項目名が２５６個を超えています。何も書き出していません"
                                     "（--yes で最初の２５６項目を出力します）"));
        return exit_status::not_done;
    case ConversionOutcome::file_error:
        if (result.error_number == file_exists && result.error_path == output_path)
            return report_output_exists(output_path);
        return report_file_error(result.error_number, result.error_path);
    }
    return exit_status::not_done;
}

int report_output_exists(const std::string& output_path)
{
    print_message(output_path, tr("出力ファイルが既にあります。何も書き出していません（--yes で上書きします）"));
    return exit_status::not_done;
}

int report_file_error(int number, std::string_view path)
{
    const std::string text = with_error_number(translated(file_error_message(number)), number);
    print_message(path, error_box_text(text));
    return exit_status::file_error;
}

void prepare_out_of_memory_report()
{
    out_of_memory_text = locale_text(error_box_text(translated(SharedText::not_enough_memory)));
}

int report_out_of_memory(std::string_view path) noexcept
{
    FixedLine line;
    line.append(program_name);
    line.append(": ");
    if (!path.empty()) {
        line.append_shown(path);
        line.append(": ");
    }
    if (!out_of_memory_text.empty()) {
        line.append(out_of_memory_text);
    } else {
        // As error_box_text() ends it.
        line.append(japanese_text(SharedText::not_enough_memory));
        line.append(".");
    }
    line.append("\n");
    return exit_status::file_error;
}

} // namespace tomrel32
