#include "locale_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <libintl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <system_error>

namespace tomrel32 {
namespace {

constexpr const char* text_domain = "tomrel32-convert";

// Where the catalogues are, relative to the folder of the running program:
// the same relation holds in the build tree and once installed, so neither
// needs a path fixed at build time.
std::string catalogue_folder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return TOMREL32_LOCALE_DIR_INSTALLED;
    return (program.parent_path() / TOMREL32_LOCALE_DIR_FROM_PROGRAM).lexically_normal().string();
}

class Converter {
public:
    explicit Converter(iconv_t descriptor) : descriptor_(descriptor) {}
    ~Converter() { iconv_close(descriptor_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // utf8 converted whole into converted; false at the first character the
    // target cannot hold (or a broken sequence).
    bool convert(std::string_view utf8, std::string& converted)
    {
        char* in = const_cast<char*>(utf8.data()); // iconv does not write through it
        std::size_t in_left = utf8.size();
        return step(&in, &in_left, converted) && step(nullptr, nullptr, converted);
    }

private:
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

    iconv_t descriptor_;
};

} // namespace

void init_messages()
{
    std::setlocale(LC_ALL, "");
    bindtextdomain(text_domain, catalogue_folder().c_str());
    // Always UTF-8 from the catalogue: locale_text() decides the encoding.
    bind_textdomain_codeset(text_domain, "UTF-8");
    textdomain(text_domain);
}

std::string tr(const char* msgid) { return dgettext(text_domain, msgid); }

std::string tr_plural(const char* msgid, const char* plural, unsigned long count)
{
    return dngettext(text_domain, msgid, plural, count);
}

std::string locale_text(std::string_view utf8)
{
    const std::string codeset = nl_langinfo(CODESET);
    if (codeset == "UTF-8")
        return std::string(utf8);
    const iconv_t descriptor = iconv_open(codeset.c_str(), "UTF-8");
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    std::string converted;
    return Converter(descriptor).convert(utf8, converted) ? converted : std::string(utf8);
}

bool write_text(std::FILE* stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

bool print_line(std::FILE* stream, std::string_view bytes)
{
    const bool taken =
        std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fputc('\n', stream) != EOF;
    return std::fflush(stream) == 0 && taken;
}

} // namespace tomrel32
