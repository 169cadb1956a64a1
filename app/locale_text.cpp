#include "locale_text.h"

#include <algorithm>
#include <cerrno>

#include <iconv.h>
#include <langinfo.h>

namespace tomrel32 {
namespace {

// How many bytes the UTF-8 character starting with lead takes; 1 for a byte
// that cannot start one, so a broken sequence is skipped byte by byte.
std::size_t utf8_sequence_length(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::string ascii_only(std::string_view utf8)
{
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        text.push_back(byte < 0x80 ? utf8[i] : '?');
        i += utf8_sequence_length(byte);
    }
    return text;
}

class Converter {
public:
    explicit Converter(iconv_t descriptor) : descriptor_(descriptor) {}
    ~Converter() { iconv_close(descriptor_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string convert(std::string_view utf8)
    {
        std::string converted;
        char* in = const_cast<char*>(utf8.data());  // iconv does not write through it
        std::size_t in_left = utf8.size();
        while (!step(&in, &in_left, converted)) {
            // A character the target cannot hold, or one cut short: replace it.
            const std::size_t skip = std::min(utf8_sequence_length(static_cast<unsigned char>(*in)), in_left);
            in += skip;
            in_left -= skip;
            append_replacement(converted);
        }
        step(nullptr, nullptr, converted);  // back to the initial shift state
        return converted;
    }

private:
    // Converts as much as it can; false when it stopped at a character it
    // could not convert, true when all input is consumed.
    bool step(char** in, std::size_t* in_left, std::string& converted)
    {
        for (;;) {
            char chunk[256];
            char* out = chunk;
            std::size_t out_left = sizeof chunk;
            const std::size_t result = iconv(descriptor_, in, in_left, &out, &out_left);
            const int error = errno;
            converted.append(chunk, static_cast<std::size_t>(out - chunk));
            if (result != static_cast<std::size_t>(-1))
                return true;
            if (error != E2BIG)
                return false;
        }
    }

    void append_replacement(std::string& converted)
    {
        char question_mark[] = "?";
        char* in = question_mark;
        std::size_t in_left = 1;
        if (!step(&in, &in_left, converted))
            converted.push_back('?');
    }

    iconv_t descriptor_;
};

} // namespace

std::string locale_text(std::string_view utf8)
{
    const std::string codeset = nl_langinfo(CODESET);
    if (codeset == "UTF-8")
        return std::string(utf8);
    const iconv_t descriptor = iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return ascii_only(utf8);
    return Converter(descriptor).convert(utf8);
}

void print_line(std::FILE* stream, std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace tomrel32
