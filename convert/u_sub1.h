#pragma once
// The view text to CSV converter on files.

#include <string>

#include "conv_ui.h"
#include "conversion.h"
#include "file_layer.h"

namespace tomrel32 {

// Converts the view text file at input_path into the CSV file at output_path
// (both byte paths) and returns how the run ended, both files closed by then;
// mode says whether the output may already exist, options which rules beyond
// the format's own the run follows. A file error, running out of memory
// (number 8) or a worker thread that cannot start ends the run as a
// file_error result, the last two on the input.
ConversionResult conv_csv(const std::string& input_path, const std::string& output_path, ConvUi& ui,
                          OutputMode mode = OutputMode::open_or_create, ConversionOptions options = {});

} // namespace tomrel32
