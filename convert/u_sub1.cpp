#include "u_sub1.h"

#include "conversion.h"
#include "posix_file.h"

namespace tomrel32 {

std::int64_t g_kensu = 0;

void conv_csv(const std::string& input_path, const std::string& output_path, ConvUi& ui)
{
    ui.set_status_processing();
    InputFile input(input_path);
    // The input is open first, so an output naming the same file is refused
    // before anything of the input is lost.
    OutputFile output(output_path, input);
    convert_view_text(input, output, ui);
    // The output closes after the last box is dismissed, then the input.
    output.close();
}

} // namespace tomrel32
