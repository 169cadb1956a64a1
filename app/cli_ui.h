#pragma once
// The converter's user interface on a terminal: one line per message on
// standard error, "tomrel32-convert: FILE: text", in the user's language;
// questions answered by --yes, never by reading input.

#include <cstdint>
#include <string>
#include <string_view>

#include "conv_ui.h"
#include "conversion.h"
#include "progress_line.h"

namespace tomrel32 {

inline constexpr std::string_view program_name = "tomrel32-convert";

// The command-line converter's exit statuses.
namespace exit_status {
inline constexpr int completed = 0;
inline constexpr int no_data = 1;
inline constexpr int usage_error = 2;
inline constexpr int not_done = 3; // output exists, or the item limit was not passed
inline constexpr int file_error = 4;
} // namespace exit_status

class CliUi final : public ConvUi {
public:
    // answer_yes: how the item limit question is answered; input_path: the
    // file a notice about the input names; quiet: no progress and no notice;
    // input_size: the bytes a pass reads, for the progress line.
    CliUi(bool answer_yes, std::string input_path, bool quiet, std::uint64_t input_size)
        : answer_yes_(answer_yes), input_path_(std::move(input_path)), quiet_(quiet), progress_(!quiet, input_size)
    {
    }

    // The converter's only question is the item limit's. With --yes a notice
    // says what is kept; without, it is answered no in silence.
    bool go_past_item_limit() override;
    // On a terminal, a line that rewrites itself once a run lasts.
    void show_progress(int pass, int passes, std::uint64_t bytes_done) override
    {
        progress_.update(pass, passes, bytes_done);
    }

private:
    bool answer_yes_;
    std::string input_path_;
    bool quiet_;
    ProgressLine progress_; // cleared when the run's interface goes, before any final message
};

// When standard error is the file output_path names, no message is written
// from here on: the CSV's bytes stay as they would be with standard error
// elsewhere, and the exit status alone tells the outcome.
void withhold_messages_from(const std::string& output_path);

// Writes "tomrel32-convert: path: message" (path left out when empty) to
// standard error; message is UTF-8 and is written in the locale's encoding,
// path as its bytes with control bytes escaped (shown_name.h).
void print_message(std::string_view path, std::string_view message);

// Tells how a run ended, how many lines it dropped that held text and how
// many values later ones replaced (quiet: failures only); its exit status. A file error on a new output that
// is there already is told by report_output_exists().
int report_result(const ConversionResult& result, const std::string& input_path, const std::string& output_path,
                  bool quiet);

// Tells that the output was already there and nothing was written; exit 3.
int report_output_exists(const std::string& output_path);

// Tells file error number with the file it concerns (path, bytes; left out
// when empty); exit 4.
int report_file_error(int number, std::string_view path);

// Makes the out-of-memory report's text, in the user's language, while there
// is memory for it. Call after init_messages().
void prepare_out_of_memory_report();

// Tells that memory ran out, as a file error on path (the input; left out
// when empty), the way report_file_error() tells one; exit 4. Allocates
// nothing: the text is the one prepared, else the Japanese one.
int report_out_of_memory(std::string_view path) noexcept;

} // namespace tomrel32
