#include "cli_ui.h"

#include <cstdio>
#include <string>

#include "locale_text.h"
#include "messages.h"

namespace tomrel32 {
namespace {

constexpr std::string_view count_caption = "処理済件数：";

// Box texts separate their lines by CR LF; a terminal wants one line each.
void print_box_text(std::string_view text)
{
    constexpr std::string_view box_line_break = "\r\n";
    for (;;) {
        const auto end = text.find(box_line_break);
        print_line(stderr, locale_text(text.substr(0, end)));
        if (end == std::string_view::npos)
            return;
        text.remove_prefix(end + box_line_break.size());
    }
}

} // namespace

// The converter hides the status display only when the input held no data.
void CliUi::set_status_hidden() { outcome_ = RunOutcome::no_data; }

// The terminal shows nothing while the run is under way.
void CliUi::set_status_processing() {}

void CliUi::set_status_count(std::int64_t count)
{
    outcome_ = RunOutcome::completed;
    print_line(stderr, locale_text(std::string(count_caption) + std::to_string(count) + std::string(msg::count_suffix)));
}

bool CliUi::confirm(std::string_view text)
{
    print_box_text(text);
    if (!answer_yes_)
        outcome_ = RunOutcome::cancelled;
    return answer_yes_;
}

void CliUi::inform(std::string_view text) { print_box_text(text); }

int exit_status_of(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::completed:
        return exit_status::completed;
    case RunOutcome::no_data:
        return exit_status::no_data;
    case RunOutcome::unfinished:
    case RunOutcome::cancelled:
        break;
    }
    return exit_status::not_done;
}

} // namespace tomrel32
