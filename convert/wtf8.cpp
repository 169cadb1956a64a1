/*
 * Converts names between UTF-16 units and WTF-8 bytes, one code point at a time. Going to bytes,
 * wtf8_from joins surrogate pairs and passes each point to append_code_point; coming back,
 * units_from_wtf8 decodes and checks a sequence, then passes its point to append_utf16. Both loops
 * are templates over the unit type, which the functions at the end choose. Nothing is shared
 * between calls.
 */
#include "wtf8.h"

namespace tomrel32 {
namespace {

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append_code_point(std::string& text, char32_t point)
{
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (point < 0x80) {
        text += byte(point);
    } else if (point < 0x800) {
        // U+00E9 gives C3 A9: the top bits go into the lead, the low six into the next byte.
        text += byte(0xC0 | point >> 6);
        text += byte(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        // A lone surrogate takes this branch too: 0xD800 becomes ED A0 80.
        text += byte(0xE0 | point >> 12);
        text += byte(0x80 | (point >> 6 & 0x3F));
        text += byte(0x80 | (point & 0x3F));
    } else {
        text += byte(0xF0 | point >> 18);
        text += byte(0x80 | (point >> 12 & 0x3F));
        text += byte(0x80 | (point >> 6 & 0x3F));
        text += byte(0x80 | (point & 0x3F));
    }
}

template <class Unit>
void append_utf16(std::basic_string<Unit>& units, char32_t point)
{
    if (point < 0x10000) {
        units += static_cast<Unit>(point);
        return;
    }
    // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
    point -= 0x10000;
    units += static_cast<Unit>(0xD800 + (point >> 10));
    units += static_cast<Unit>(0xDC00 + (point & 0x3FF));
}

// The length of the sequence lead begins and the bits it carries; a length
// of 0 for a byte that begins none.
struct Lead {
    std::size_t length;
    char32_t bits;
};

Lead read_lead(unsigned char lead)
{
    if (lead < 0x80)
        return {1, lead};
    // C0 and C1 are left out because they could only begin overlong sequences; 80 to BF only
    // continue one.
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, lead & 0x1Fu};
    if (lead >= 0xE0 && lead <= 0xEF)
        return {3, lead & 0x0Fu};
    if (lead >= 0xF0 && lead <= 0xF4)
        return {4, lead & 0x07u};
    return {0, 0};
}

// The smallest code point each length may carry: below it a sequence is
// overlong, another spelling of a shorter one.
constexpr char32_t smallest_point[] = {0, 0, 0x80, 0x800, 0x10000};

// Unit is a 16-bit code unit: char16_t, or wchar_t on Windows.
template <class Unit>
std::string wtf8_from(std::basic_string_view<Unit> units)
{
    std::string text;
    text.reserve(units.size());
    const auto unit = [&](std::size_t at) -> char32_t { return static_cast<char16_t>(units[at]); };
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t point = unit(i);
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // stays lone.
        if (is_high_surrogate(point) && i + 1 < units.size() && is_low_surrogate(unit(i + 1))) {
            point = 0x10000 + ((point - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        }
        append_code_point(text, point);
    }
    return text;
}

template <class Unit>
std::optional<std::basic_string<Unit>> units_from_wtf8(std::string_view text)
{
    std::basic_string<Unit> units;
    // Enough for any input: one to three bytes give one unit, four give two.
    units.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Lead lead = read_lead(static_cast<unsigned char>(text[i]));
        // This also keeps text[i + k] below within the text.
        if (lead.length == 0 || text.size() - i < lead.length)
            return std::nullopt;
        char32_t point = lead.bits;
        for (std::size_t k = 1; k < lead.length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            point = point << 6 | (next & 0x3Fu);
        }
        // E0 80 80 fails as overlong (0 is below 0x800) and F4 90 80 80 as 0x110000. Surrogates
        // pass, so that a lone one can return to its unit.
        if (point < smallest_point[lead.length] || point > 0x10FFFF)
            return std::nullopt;
        append_utf16(units, point);
        i += lead.length;
    }
    return units;
}

} // namespace

std::string wtf8_from_utf16(std::u16string_view units) { return wtf8_from(units); }

std::optional<std::u16string> utf16_from_wtf8(std::string_view text) { return units_from_wtf8<char16_t>(text); }

#ifdef _WIN32
// append_utf16 splits points above 0xFFFF whatever Unit is, which is only right for 16-bit units.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "a wchar_t of Windows is a UTF-16 unit");

std::string wtf8_from_wide(std::wstring_view units) { return wtf8_from(units); }

std::optional<std::wstring> wide_from_wtf8(std::string_view text) { return units_from_wtf8<wchar_t>(text); }
#endif

} // namespace tomrel32
