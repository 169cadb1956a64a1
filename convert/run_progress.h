#pragma once
// How far a run has got, told to the user interface while the run waits
// for its workers: the input whose chunks' results are handed on (pass 1's
// names merged, pass 2's CSV written), pass by pass.

#include <algorithm>
#include <cstdint>

#include "byte_stream.h"
#include "conv_ui.h"

namespace tomrel32 {

// The input of a run, and how far the run has got through it in each pass.
// Progress is counted where results are handed on, in input order, not where
// bytes are read: workers read ahead of a slow output by as much as the
// output waiting for its turn may hold, and a count of reads would end a
// pass long before its CSV is written.
class RunInput final : public RandomAccessSource {
public:
    explicit RunInput(RandomAccessSource& input) : input_(input) {}

    std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t capacity) override
    {
        return input_.read_at(offset, buffer, capacity);
    }
    std::uint64_t size() const override { return input_.size(); }
    // The run (or its new start) will go through the input passes times;
    // what comes before its first pass is not counted as one.
    void begin_run(int passes)
    {
        pass_ = 0;
        passes_ = passes;
    }
    // A pass over the input begins (the second goes through it again).
    void begin_pass()
    {
        ++pass_;
        bytes_done_ = 0;
    }
    // The results of the input up to input_end have been handed on.
    void hand_on(std::uint64_t input_end) { bytes_done_ = std::max(bytes_done_, input_end); }

    int pass() const { return pass_; }
    int passes() const { return passes_; }
    std::uint64_t bytes_done() const { return bytes_done_; }

private:
    RandomAccessSource& input_;
    // All on the run's thread.
    int pass_ = 0;
    int passes_ = 0;
    std::uint64_t bytes_done_ = 0;
};

// The run's user interface, told the progress each time it is asked to keep
// its window painted; the item limit question goes through unchanged.
class ProgressUi final : public ConvUi {
public:
    ProgressUi(ConvUi& ui, const RunInput& input) : ui_(ui), input_(input) {}

    bool go_past_item_limit() override { return ui_.go_past_item_limit(); }
    void keep_painted() override
    {
        ui_.keep_painted();
        ui_.show_progress(input_.pass(), input_.passes(), input_.bytes_done());
    }

private:
    ConvUi& ui_;
    const RunInput& input_;
};

} // namespace tomrel32
