#include "u_sub1.h"

#include <new>

#include "file_error.h"
#include "line_reader.h"
#include "posix_file.h"
#include "read_ahead.h"

namespace tomrel32 {

std::int64_t g_kensu = 0;

namespace {

// The input as the converter reads it, giving the user interface its turn
// before every buffer fill: a window stays painted through a long run.
class PaintingSource final : public ByteSource {
public:
    PaintingSource(ByteSource& source, ConvUi& ui) : source_(source), ui_(ui) {}

    std::size_t read(char* buffer, std::size_t capacity) override
    {
        ui_.keep_painted();
        return source_.read(buffer, capacity);
    }
    void rewind() override { source_.rewind(); }
    const char* view(std::size_t capacity, std::size_t& size) override
    {
        ui_.keep_painted();
        return source_.view(capacity, size);
    }

private:
    ByteSource& source_;
    ConvUi& ui_;
};

} // namespace

ConversionResult convert_file(const std::string& input_path, const std::string& output_path, ConvUi& ui,
                              OutputMode mode)
{
    ui.set_status_processing();
    try {
        InputFile input(input_path);
        // The input is open first, so an output naming the same file is
        // refused before anything of the input is lost.
        OutputFile output(output_path, input, mode);
        // Pieces the size of the converter's fills, each read while the one
        // before is converted.
        ReadAheadSource read_ahead(input, LineReader::default_buffer_size);
        PaintingSource painted_input(read_ahead, ui);
        const ConversionResult result = convert_view_text(painted_input, output, ui);
        // The output closes after the last box is dismissed, then the input.
        output.close();
        return result;
    } catch (const std::bad_alloc&) {
        // Both files are closed by now, and the room that ran out given back.
        throw FileError(not_enough_memory, input_path);
    }
}

void conv_csv(const std::string& input_path, const std::string& output_path, ConvUi& ui)
{
    convert_file(input_path, output_path, ui);
}

} // namespace tomrel32
