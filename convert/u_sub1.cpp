// The converter on files: opens the input and the output, then converts.

#include "u_sub1.h"

#include <new>
#include <system_error>

#include "file_error.h"
#include "file_layer.h"

namespace tomrel32 {
namespace {

ConversionResult file_error_result(int number, const std::string& path)
{
    return {.outcome = ConversionOutcome::file_error, .error_number = number, .error_path = path};
}

} // namespace

ConversionResult conv_csv(const std::string& input_path, const std::string& output_path, ConvUi& ui, OutputMode mode,
                          ConversionOptions options)
{
    // Each handler runs once both files are closed (the output first) and
    // the room that ran out, if any, is given back: the error that stopped
    // the run is the one returned, and closing adds none of its own.
    try {
        InputFile input(input_path);
        // The input is open first, so an output naming the same file is
        // refused before anything of the input is lost.
        OutputFile output(output_path, input, mode);
        const ConversionResult result = convert_view_text(input, output, ui, {}, options);
        output.close();
        return result;
    } catch (const FileError& error) {
        return file_error_result(error.number(), error.path());
    } catch (const std::bad_alloc&) {
        return file_error_result(not_enough_memory, input_path);
    } catch (const std::system_error& error) {
        // Only a worker thread that could not start raises it.
        return file_error_result(thread_error_number(error.code().value()), input_path);
    }
}

} // namespace tomrel32
