#pragma once
// How far a run has read its input, told to the user interface while the run
// waits for its workers: the input counted as it is read, pass by pass.

#include <atomic>
#include <cstdint>

#include "byte_stream.h"
#include "conv_ui.h"

namespace tomrel32 {

// The input of a run, counting the bytes its reads give in each pass. Reads
// come from several workers at once; the count is only looked at, never
// waited on, so it is kept without ordering.
class CountingSource final : public RandomAccessSource {
public:
    explicit CountingSource(RandomAccessSource& input) : input_(input) {}

    std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t capacity) override
    {
        const std::size_t n = input_.read_at(offset, buffer, capacity);
        bytes_read_.fetch_add(n, std::memory_order_relaxed);
        return n;
    }
    std::uint64_t size() const override { return input_.size(); }
    // The run (or its new start) will go through the input passes times;
    // reads before its first pass are not counted as one.
    void begin_run(int passes)
    {
        pass_ = 0;
        passes_ = passes;
    }
    // A pass over the input begins (the second goes through it again), on
    // the run's thread before any read of that pass.
    void begin_pass()
    {
        ++pass_;
        bytes_read_.store(0, std::memory_order_relaxed);
    }

    int pass() const { return pass_; }
    int passes() const { return passes_; }
    std::uint64_t bytes_read() const { return bytes_read_.load(std::memory_order_relaxed); }

private:
    RandomAccessSource& input_;
    int pass_ = 0; // these two are changed on the run's thread only
    int passes_ = 0;
    std::atomic<std::uint64_t> bytes_read_ = 0;
};

// The run's user interface, told the progress each time it is asked to keep
// its window painted; the item limit question goes through unchanged.
class ProgressUi final : public ConvUi {
public:
    ProgressUi(ConvUi& ui, const CountingSource& input) : ui_(ui), input_(input) {}

    bool go_past_item_limit() override { return ui_.go_past_item_limit(); }
    void keep_painted() override
    {
        ui_.keep_painted();
        ui_.show_progress(input_.pass(), input_.passes(), input_.bytes_read());
    }

private:
    ConvUi& ui_;
    const CountingSource& input_;
};

} // namespace tomrel32
