#pragma once
// The converter's only way to reach the user. The main window implements it
// with its status display and message boxes, the command-line converter with
// messages on standard error, and tests with a recording fake.

#include <cstdint>
#include <string_view>

namespace tomrel32 {

class ConvUi {
public:
    virtual ~ConvUi() = default;

    // Status display: caption and panel invisible.
    virtual void set_status_hidden() = 0;
    // Status display: "処理中", repainted before this call returns.
    virtual void set_status_processing() = 0;
    // Status display: the record count in decimal followed by "件".
    virtual void set_status_count(std::int64_t count) = 0;

    // Confirmation box (OK / Cancel); true only when the user chose OK.
    // The text is UTF-8; lines are separated by CR LF.
    virtual bool confirm(std::string_view text) = 0;
    // Information box with a single OK; returns when it is dismissed.
    virtual void inform(std::string_view text) = 0;

    // Called now and then while a run reads its input, at least every few
    // milliseconds: a window repaints what was uncovered meanwhile. It takes
    // no input (no clicks, keys or close requests) and does not change the
    // status display; pacing the repaints is up to the implementation.
    virtual void keep_painted() = 0;

    // Called right after keep_painted: the pass a run is in (1 or 2) and the
    // bytes of the input it has read in that pass, a little ahead of the
    // records written. Nothing by default: the window shows no progress.
    virtual void show_progress(int /*pass*/, std::uint64_t /*bytes_read*/) {}
};

} // namespace tomrel32
