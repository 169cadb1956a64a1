// The converter on files: opens the input and the output, then converts.

#include "u_sub1.h"

#include <new>
#include <system_error>

#include "file_error.h"
#include "file_layer.h"

namespace tomrel32 {

std::int64_t g_kensu = 0;

ConversionResult convert_file(const std::string& input_path, const std::string& output_path, ConvUi& ui,
                              OutputMode mode, ConversionOptions options)
{
    ui.set_status_processing();
    try {
        InputFile input(input_path);
        // The input is open first, so an output naming the same file is
        // refused before anything of the input is lost.
        OutputFile output(output_path, input, mode);
        const ConversionResult result = convert_view_text(input, output, ui, {}, options);
        // The output closes after the last box is dismissed, then the input.
        output.close();
        return result;
    } catch (const std::bad_alloc&) {
        // Both files are closed by now, and the room that ran out given back.
        throw FileError(not_enough_memory, input_path);
    } catch (const std::system_error& error) {
        // Only a worker thread that could not start raises it.
        throw FileError(thread_error_number(error.code().value()), input_path);
    }
}

void conv_csv(const std::string& input_path, const std::string& output_path, ConvUi& ui)
{
    convert_file(input_path, output_path, ui);
}

} // namespace tomrel32
