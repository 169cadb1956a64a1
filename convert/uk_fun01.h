#pragma once
// The numeric value test: whether a value is written bare or quoted.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tomrel32 {

// The decimal separator of the user's locale (LC_NUMERIC), read now.
std::string locale_decimal_separator();

// True when text, read up to its first NUL byte, is a decimal number by the
// floating-point grammar (spaces, sign, digits, decimal_separator, exponent)
// and its value does not overflow 80-bit extended precision. Never throws.
bool is_numeric(std::string_view text, std::string_view decimal_separator);

// As above, with the locale's decimal separator.
bool is_numeric(std::string_view text);

// What the shape of a short text tells of the numeric test at once.
enum class NumberShape { number, not_number, undecided };

// Reads text, 1 to 32 bytes, by the numeric test's grammar in its plain
// forms: an optional sign, digits, at most one decimal_separator of one byte
// with digits after it, and an exponent of at most three digits; non_digits
// has bit i set where text[i] is not a digit, for i below text.size(), and no
// other bit. All of it read so, with at least one digit or the separator
// before any exponent, it is a number far below the overflow bound. A byte
// that stops the reading of the digits and can neither begin an exponent or
// the separator nor be a space or NUL, which the test skips or stops at,
// makes it no number. Anything else is left to is_numeric.
inline NumberShape plain_number_shape(std::string_view text, std::uint32_t non_digits,
                                      std::string_view decimal_separator)
{
    const std::size_t start = text.front() == '+' || text.front() == '-' ? 1 : 0;
    std::uint32_t others = non_digits >> start << start;
    if (others == 0)
        return text.size() > start ? NumberShape::number : NumberShape::not_number;
    auto stop = static_cast<std::size_t>(std::countr_zero(others));
    // A space or NUL as the separator would be skipped or end the text.
    const char separator = decimal_separator.size() == 1 ? decimal_separator.front() : '\0';
    if (text[stop] == separator && static_cast<unsigned char>(separator) > ' ') {
        others &= others - 1;
        if (others == 0)
            return NumberShape::number;
        stop = static_cast<std::size_t>(std::countr_zero(others));
    }
    const char byte = text[stop];
    if (!decimal_separator.empty() && byte == decimal_separator.front())
        return NumberShape::undecided;
    if ((byte == 'e' || byte == 'E') && stop > start) {
        std::size_t exponent = stop + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        // Up to three digits are all taken: the test stops only at 500.
        if (text.size() - exponent <= 3 && std::uint64_t{non_digits} >> exponent == 0)
            return NumberShape::number;
    }
    return byte == 'e' || byte == 'E' || byte == ' ' || byte == '\0' ? NumberShape::undecided : NumberShape::not_number;
}

} // namespace tomrel32
