#pragma once
// The converter's user interface on a terminal: messages on standard error in
// the locale's encoding, questions answered by --yes, never by reading input.

#include <cstdint>
#include <string_view>

#include "conv_ui.h"

namespace tomrel32 {

// How a run of conv_csv ended, as learnt from the calls it made on its ui.
enum class RunOutcome { unfinished, completed, no_data, cancelled };

// The command-line converter's exit statuses.
namespace exit_status {
inline constexpr int completed = 0;
inline constexpr int no_data = 1;
inline constexpr int usage_error = 2;
inline constexpr int not_done = 3;  // output exists, or the item limit was not passed
inline constexpr int file_error = 4;
} // namespace exit_status

class CliUi final : public ConvUi {
public:
    // answer_yes: how every confirmation is answered.
    explicit CliUi(bool answer_yes) : answer_yes_(answer_yes) {}

    // The outcome of the run so far.
    RunOutcome outcome() const { return outcome_; }

    void set_status_hidden() override;
    void set_status_processing() override;
    void set_status_count(std::int64_t count) override;
    bool confirm(std::string_view text) override;
    void inform(std::string_view text) override;
    void keep_painted() override {}

private:
    bool answer_yes_;
    RunOutcome outcome_ = RunOutcome::unfinished;
};

// The exit status that reports outcome.
int exit_status_of(RunOutcome outcome);

} // namespace tomrel32
