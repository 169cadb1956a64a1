#pragma once
// The view text to CSV converter.

#include <cstdint>
#include <string>

#include "conv_ui.h"
#include "conversion.h"
#include "file_layer.h"

namespace tomrel32 {

// Records written by the last run that reached its second pass.
extern std::int64_t g_kensu;

// Converts the view text file at input_path into the CSV file at output_path
// (both byte paths), telling the user through ui how the run ended. File
// errors leave as FileError after both files are closed.
void conv_csv(const std::string& input_path, const std::string& output_path, ConvUi& ui);

// conv_csv, telling the caller how the run ended as well; mode says whether
// the output may already exist, options which rules beyond the format's own
// the run follows. Running out of memory, or a worker thread that cannot
// start, ends the run like a file error on the input (number 8 for memory),
// both files closed.
ConversionResult convert_file(const std::string& input_path, const std::string& output_path, ConvUi& ui,
                              OutputMode mode = OutputMode::open_or_create, ConversionOptions options = {});

} // namespace tomrel32
