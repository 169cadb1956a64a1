#pragma once
// A ConvUi that records what the converter shows, in order, and answers its
// questions from a script.

#include <deque>
#include <string>
#include <vector>

#include "conv_ui.h"

namespace tomrel32::testing {

class RecordingUi final : public ConvUi {
public:
    // Answers for the confirmation boxes, in order; Cancel once they run out.
    std::deque<bool> answers;
    std::vector<std::string> events;

    void set_status_hidden() override { events.emplace_back("hidden"); }
    void set_status_processing() override { events.emplace_back("processing"); }
    void set_status_count(std::int64_t count) override { events.push_back("count " + std::to_string(count)); }
    bool confirm(std::string_view text) override
    {
        events.push_back("confirm " + std::string(text));
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void inform(std::string_view text) override { events.push_back("inform " + std::string(text)); }
    // Counted apart from the events: how often depends on buffer sizes.
    void keep_painted() override { ++paint_turns; }
    int paint_turns = 0;
};

} // namespace tomrel32::testing
