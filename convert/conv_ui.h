#pragma once
// What a run needs from its user while it runs; how the run ended is its
// result (conversion.h), which the window and the command line put into words.

#include <cstdint>

namespace tomrel32 {

class ConvUi {
public:
    virtual ~ConvUi() = default;

    // The input names more items than the table holds: true to go on with
    // the names found so far (the others get no column), false to end the
    // run with nothing written.
    virtual bool go_past_item_limit() = 0;

    // Called now and then while a run reads its input, at least every few
    // milliseconds: a window repaints what was uncovered meanwhile. It takes
    // no input (no clicks, keys or close requests) and does not change what
    // the window shows; pacing the repaints is up to the implementation.
    virtual void keep_painted() {}

    // Called right after keep_painted: the pass a run is in, of the passes
    // it makes over the input (one or two), and the bytes of the input it is
    // done with in that pass (in pass 2, those whose records are written). A
    // run that starts over goes back to pass 1.
    virtual void show_progress(int /*pass*/, int /*passes*/, std::uint64_t /*bytes_done*/) {}
};

} // namespace tomrel32
