// libFuzzer target for the numeric value test: never crashes, and agrees with
// a reference written from the grammar that uses strtold for the magnitude;
// the plain shapes of short texts agree with the test wherever they decide.
//
// Input: first byte picks the decimal separator, the rest is the text.

#include <cmath>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "uk_fun01.h"

namespace {

enum class Verdict { number, not_number, either };

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The grammar read straight from its description, one step at a time; the
// value's size is left to strtold on a normalised copy. strtold rounds, so a
// value that rounds to the largest finite one may sit on either side.
Verdict reference(std::string_view text, std::string_view separator)
{
    text = text.substr(0, text.find('\0'));
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (at(i) == ' ')
        ++i;
    std::string normalised;
    if (at(i) == '+' || at(i) == '-')
        normalised += text[i++];
    std::string integer_digits, fraction_digits;
    while (is_digit(at(i)))
        integer_digits += text[i++];
    bool separator_taken = false;
    if (!separator.empty() && text.substr(i, separator.size()) == separator) {
        separator_taken = true;
        i += separator.size();
        while (is_digit(at(i)))
            fraction_digits += text[i++];
    }
    if (integer_digits.empty() && !separator_taken)
        return Verdict::not_number;
    long exponent = 0;
    if (at(i) == 'e' || at(i) == 'E') {
        ++i;
        bool negative = false;
        if (at(i) == '+' || at(i) == '-')
            negative = text[i++] == '-';
        while (exponent < 500 && is_digit(at(i)))
            exponent = exponent * 10 + (text[i++] - '0');
        if (negative)
            exponent = -exponent;
    }
    while (at(i) == ' ')
        ++i;
    if (i != text.size())
        return Verdict::not_number;

    normalised += integer_digits.empty() ? "0" : integer_digits;
    if (!fraction_digits.empty())
        normalised.append(".").append(fraction_digits);
    normalised.append("e").append(std::to_string(exponent));
    const long double value = std::fabs(std::strtold(normalised.c_str(), nullptr));
    if (std::isinf(value))
        return Verdict::not_number;
    return value == LDBL_MAX ? Verdict::either : Verdict::number;
}

constexpr std::string_view separators[] = {".", ",", "\xc2\xb7", ""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view separator = separators[data[0] % std::size(separators)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const bool numeric = tomrel32::is_numeric(text, separator);
    switch (reference(text, separator)) {
    case Verdict::number:
        if (!numeric)
            std::abort();
        break;
    case Verdict::not_number:
        if (numeric)
            std::abort();
        break;
    case Verdict::either:
        break;
    }
    // Where the shape of a short text decides at once, it decides the same.
    if (!text.empty() && text.size() <= 32) {
        std::uint32_t non_digits = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            non_digits |= static_cast<std::uint32_t>(!is_digit(text[i])) << i;
        const tomrel32::NumberShape shape = tomrel32::plain_number_shape(text, non_digits, separator);
        if (shape != tomrel32::NumberShape::undecided && (shape == tomrel32::NumberShape::number) != numeric)
            std::abort();
    }
    // A NUL byte ends the text for this test: what follows it never matters.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos && tomrel32::is_numeric(text.substr(0, nul), separator) != numeric)
        std::abort();
    return 0;
}
