// The numeric value test: the grammar of a number and the overflow bound.

#include "uk_fun01.h"

#include <array>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tomrel32 {
namespace {

// Decimal order of magnitude of the largest finite 80-bit extended value.
constexpr std::int64_t kMaxMagnitude = 4932;
constexpr std::size_t kMaxDigitCount = kMaxMagnitude + 1;

// Exponent digits are taken only while the exponent read so far is below this.
constexpr int kExponentStop = 500;

using MaxDigits = std::array<char, kMaxDigitCount>;

// The largest finite 80-bit extended value is (2^64 - 1) * 2^16320, an integer
// of 4933 decimal digits. Working them out, in base-10^9 limbs, makes the
// overflow boundary exact without trusting the compiler's long double.
MaxDigits extended_max_digits()
{
    constexpr std::uint64_t kLimbBase = 1'000'000'000;
    constexpr int kLimbDigits = 9;
    constexpr int kShift = 30;
    std::array<std::uint32_t, kMaxDigitCount / kLimbDigits + 1> limbs{};
    limbs[0] = 709'551'615; // 2^64 - 1 = 18'446'744'073'709'551'615
    limbs[1] = 446'744'073;
    limbs[2] = 18;
    std::size_t used = 3;
    for (int doubled = 0; doubled < 16320; doubled += kShift) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < used; ++i) {
            const std::uint64_t scaled = (std::uint64_t{limbs[i]} << kShift) + carry;
            limbs[i] = static_cast<std::uint32_t>(scaled % kLimbBase);
            carry = scaled / kLimbBase;
        }
        for (; carry != 0; carry /= kLimbBase)
            limbs[used++] = static_cast<std::uint32_t>(carry % kLimbBase);
    }
    MaxDigits digits{};
    std::size_t pos = digits.size();
    for (std::size_t i = 0; i < used; ++i) {
        std::uint32_t limb = limbs[i];
        for (int d = 0; d < kLimbDigits && pos > 0; ++d, limb /= 10)
            digits[--pos] = static_cast<char>('0' + limb % 10);
    }
    return digits;
}

// Worked out once, on first use; no call allocates.
const MaxDigits& max_digits()
{
    static const MaxDigits digits = extended_max_digits();
    return digits;
}

constexpr bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The text is read up to its end or its first NUL byte, whichever comes
// first; the scanners below stop at a NUL because it is neither a digit nor
// a space.
const char* skip_spaces(const char* p, const char* end)
{
    while (p != end && *p == ' ')
        ++p;
    return p;
}

const char* skip_digits(const char* p, const char* end)
{
    while (p != end && is_digit(*p))
        ++p;
    return p;
}

const char* skip_zeros(const char* p, const char* end)
{
    while (p != end && *p == '0')
        ++p;
    return p;
}

// Takes the decimal separator when the bytes at p spell it before the text's
// NUL end.
bool take_separator(const char*& p, const char* end, std::string_view separator)
{
    const std::size_t size = separator.size();
    if (size == 0 || static_cast<std::size_t>(end - p) < size || *p != separator.front() || *p == '\0')
        return false;
    // A separator of more than one byte, as some locales have.
    if (size > 1 &&
        (std::memcmp(p + 1, separator.data() + 1, size - 1) != 0 || std::memchr(p + 1, '\0', size - 1) != nullptr))
        return false;
    p += size;
    return true;
}

// Sign and digits after the 'E'; digits past the stop are left for the caller,
// which then sees text that is not a number.
int read_exponent(const char*& p, const char* end)
{
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    int exponent = 0;
    for (; exponent < kExponentStop && p != end && is_digit(*p); ++p)
        exponent = exponent * 10 + (*p - '0');
    return negative ? -exponent : exponent;
}

// The mantissa's digits: those before the separator and those after it.
struct Mantissa {
    std::string_view integer;
    std::string_view fraction;
};

// How the significant digits, read from the first non-zero one, compare with
// the largest extended value's digits; past its last digit it counts as zeros.
bool above_max_digits(const Mantissa& digits)
{
    const MaxDigits& max = max_digits();
    std::size_t index = 0;
    for (const std::string_view part : {digits.integer, digits.fraction}) {
        for (const char digit : part) {
            const char max_digit = index < max.size() ? max[index] : '0';
            if (digit != max_digit)
                return digit > max_digit;
            ++index;
        }
    }
    return false;
}

// Whether the value fits in 80-bit extended; too small a value still counts.
bool fits_extended(Mantissa digits, int exponent)
{
    const char* const int_end = digits.integer.data() + digits.integer.size();
    const char* const int_first = skip_zeros(digits.integer.data(), int_end);
    std::int64_t magnitude;
    if (int_first != int_end) {
        digits.integer = std::string_view(int_first, static_cast<std::size_t>(int_end - int_first));
        magnitude = static_cast<std::int64_t>(digits.integer.size()) - 1;
    } else {
        const char* const frac_end = digits.fraction.data() + digits.fraction.size();
        const char* const frac_first = skip_zeros(digits.fraction.data(), frac_end);
        if (frac_first == frac_end)
            return true; // zero
        magnitude = -(frac_first - digits.fraction.data()) - 1;
        digits = {{}, std::string_view(frac_first, static_cast<std::size_t>(frac_end - frac_first))};
    }
    magnitude += exponent;
    if (magnitude != kMaxMagnitude)
        return magnitude < kMaxMagnitude;
    return !above_max_digits(digits);
}

// The locale's own decimal point, without copying it.
std::string_view current_decimal_point()
{
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && *point != '\0' ? std::string_view(point) : std::string_view(".");
}

} // namespace

std::string locale_decimal_separator() { return std::string(current_decimal_point()); }

bool is_numeric(std::string_view text, std::string_view decimal_separator)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    p = skip_spaces(p, end);
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    Mantissa digits;
    const char* const integer = p;
    p = skip_digits(p, end);
    digits.integer = std::string_view(integer, static_cast<std::size_t>(p - integer));
    const bool has_separator = take_separator(p, end, decimal_separator);
    if (has_separator) {
        const char* const fraction = p;
        p = skip_digits(p, end);
        digits.fraction = std::string_view(fraction, static_cast<std::size_t>(p - fraction));
    }
    if (digits.integer.empty() && !has_separator)
        return false;
    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e'))
        exponent = read_exponent(++p, end);
    p = skip_spaces(p, end);
    return (p == end || *p == '\0') && fits_extended(digits, exponent);
}

bool is_numeric(std::string_view text) { return is_numeric(text, current_decimal_point()); }

} // namespace tomrel32
