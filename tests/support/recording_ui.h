#pragma once
// A ConvUi that records what a run asked, in order, and how it ended, and
// answers its questions from a script.

#include <deque>
#include <string>
#include <vector>

#include "conv_ui.h"
#include "conversion.h"

namespace tomrel32::testing {

class RecordingUi final : public ConvUi {
public:
    // Answers for the item limit question, in order; no once they run out.
    std::deque<bool> answers;
    // "limit question" for each question asked, then what ended() adds.
    std::vector<std::string> events;

    bool go_past_item_limit() override
    {
        events.emplace_back("limit question");
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Counted apart from the events: how often depends on buffer sizes.
    void keep_painted() override { ++paint_turns; }
    int paint_turns = 0;

    // Records how a run ended: "completed N" (N records), "no data",
    // "cancelled" or "file error N"; returns result.
    const ConversionResult& ended(const ConversionResult& result)
    {
        switch (result.outcome) {
        case ConversionOutcome::completed: events.push_back("completed " + std::to_string(result.records)); break;
        case ConversionOutcome::no_data: events.emplace_back("no data"); break;
        case ConversionOutcome::cancelled: events.emplace_back("cancelled"); break;
        case ConversionOutcome::file_error:
            events.push_back("file error " + std::to_string(result.error_number));
            break;
        }
        return result;
    }
};

} // namespace tomrel32::testing
