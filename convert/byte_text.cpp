#include "byte_text.h"

#include <cstring>

namespace tomrel32 {

namespace {
bool is_trimmed_byte(char c) { return static_cast<unsigned char>(c) <= 0x20; }
} // namespace

std::string_view trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_trimmed_byte(text[begin]))
        ++begin;
    while (end > begin && is_trimmed_byte(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::size_t find_item_colon(std::string_view line)
{
    const void* colon = std::memchr(line.data(), ':', line.size());
    if (colon == nullptr)
        return std::string_view::npos;
    const auto pos = static_cast<std::size_t>(static_cast<const char*>(colon) - line.data());
    // A ':' after a NUL byte does not count: the line ends there for this search.
    if (std::memchr(line.data(), '\0', pos) != nullptr)
        return std::string_view::npos;
    return pos;
}

} // namespace tomrel32
