#pragma once
// The two passes of a conversion, between any byte source and sink.

#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_stream.h"
#include "chunk_plan.h"
#include "conv_ui.h"
#include "line_rules.h"
#include "memory_limits.h"

namespace tomrel32 {

// Buffer sizes; tests make them tiny to force lines and fields across fills.
struct ConversionBuffers {
    std::size_t read = memory_limits::read_buffer;
    std::size_t write = memory_limits::write_buffer;
    ChunkPlan chunks = {};
};

// Rules a run may follow beyond the format's own.
struct ConversionOptions {
    // Lines that are not item lines continue the value of the item line
    // before them (wrapped_values.h).
    bool join_wrapped = false;
    // A lone LF ends a line as a CR does (line_rules.h).
    bool lf_line_ends = false;
};

// How a run ended.
enum class ConversionOutcome {
    completed,  // header and records written
    no_data,    // no item line at all; nothing written
    cancelled,  // the item limit question was answered no; nothing written
    file_error, // a file error stopped the run; the output as far as written
};

struct ConversionResult {
    ConversionOutcome outcome;
    std::int64_t records = 0; // record lines written
    // Lines that pass 2 dropped although they hold text: neither item lines
    // nor separator lines (without join_wrapped; 0 with it).
    std::int64_t dropped_lines = 0;
    // Values that replaced an earlier non-empty value of the same item in
    // the same document, which the record then does not hold (the format
    // keeps the last one).
    std::int64_t replaced_values = 0;
    // completed and no_data: the input held an LF but no line end, as an
    // export does whose CR LF line ends lost their CR (never with
    // lf_line_ends).
    bool lf_without_line_end = false;
    // file_error only: the system error number the user is shown
    // (file_error.h), and the file it concerns, empty when none is known.
    int error_number = 0;
    std::string error_path = {};
};

// Learns the item names, writes the header and one record per separator
// line, asking ui at the item limit, and returns how the run ended (never
// file_error: the streams' file errors leave as FileError). Every byte has
// been handed to the output when it returns. On an output that can start
// over, the input is read once where its first chunk names every item
// (conversion.cpp); the bytes written are the same either way.
ConversionResult convert_view_text(RandomAccessSource& input, ByteSink& output, ConvUi& ui,
                                   ConversionBuffers buffers = {}, ConversionOptions options = {});

} // namespace tomrel32
