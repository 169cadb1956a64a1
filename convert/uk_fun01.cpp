#include "uk_fun01.h"

#include <array>
#include <clocale>
#include <cstddef>
#include <cstdint>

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

constexpr bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a byte text in which a NUL byte, like the real end, ends the text.
class Cursor {
public:
    explicit Cursor(std::string_view text) : pos_(text.data()), end_(text.data() + text.size()) {}

    char peek() const { return pos_ != end_ ? *pos_ : '\0'; }
    bool at_end() const { return peek() == '\0'; }
    char next() { return *pos_++; }

    bool take(char c)
    {
        if (at_end() || *pos_ != c)
            return false;
        ++pos_;
        return true;
    }

    // Takes `text` when the bytes ahead spell it; an empty text is never taken.
    bool take_text(std::string_view text)
    {
        if (text.empty() || static_cast<std::size_t>(end_ - pos_) < text.size())
            return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\0' || pos_[i] != text[i])
                return false;
        pos_ += text.size();
        return true;
    }

    void skip_spaces()
    {
        while (take(' ')) {
        }
    }

private:
    const char* pos_;
    const char* end_;
};

enum class Order : unsigned char { equal, below, above };

// How the significant digits compare with the largest extended value's digits,
// both read from their first digit: the decision falls at the first difference.
Order compare_with_max(std::int64_t index, char digit)
{
    const bool within = index < static_cast<std::int64_t>(kMaxDigitCount);
    const char max_digit = within ? max_digits()[static_cast<std::size_t>(index)] : '0';
    if (digit == max_digit)
        return Order::equal;
    return digit < max_digit ? Order::below : Order::above;
}

// What the overflow check needs from the mantissa, gathered while it is read so
// that the text is passed over once, however many digits it holds.
class Significand {
public:
    void take_integer_digit(char digit)
    {
        if (!is_leading_zero(digit))
            take(digit);
    }

    void end_integer_part() { integer_digits_ = count_; }

    void take_fraction_digit(char digit)
    {
        if (is_leading_zero(digit))
            ++fraction_zeros_;
        else
            take(digit);
    }

    bool is_zero() const { return count_ == 0; }

    // Power of ten of the first significant digit, before the exponent is applied.
    std::int64_t magnitude() const
    {
        return integer_digits_ > 0 ? integer_digits_ - 1 : -(fraction_zeros_ + 1);
    }

    // Whether the digits, at the largest value's magnitude, would exceed it.
    bool above_max() const { return order_ == Order::above; }

private:
    bool is_leading_zero(char digit) const { return count_ == 0 && digit == '0'; }

    void take(char digit)
    {
        if (order_ == Order::equal)
            order_ = compare_with_max(count_, digit);
        ++count_;
    }

    std::int64_t count_ = 0;
    std::int64_t integer_digits_ = 0;
    std::int64_t fraction_zeros_ = 0;
    Order order_ = Order::equal;
};

// Digits before and after the separator; false when neither a digit nor the
// separator was there.
bool read_mantissa(Cursor& in, std::string_view decimal_separator, Significand& digits)
{
    bool took_any = false;
    for (; is_digit(in.peek()); took_any = true)
        digits.take_integer_digit(in.next());
    digits.end_integer_part();
    if (!in.take_text(decimal_separator))
        return took_any;
    while (is_digit(in.peek()))
        digits.take_fraction_digit(in.next());
    return true;
}

// Sign and digits after the 'E'; digits past the stop are left for the caller,
// which then sees text that is not a number.
int read_exponent(Cursor& in)
{
    const bool negative = in.take('-');
    if (!negative)
        in.take('+');
    int exponent = 0;
    while (exponent < kExponentStop && is_digit(in.peek()))
        exponent = exponent * 10 + (in.next() - '0');
    return negative ? -exponent : exponent;
}

// Whether the value fits in 80-bit extended; too small a value still counts.
bool fits_extended(const Significand& digits, int exponent)
{
    if (digits.is_zero())
        return true;
    const std::int64_t magnitude = digits.magnitude() + exponent;
    if (magnitude != kMaxMagnitude)
        return magnitude < kMaxMagnitude;
    return !digits.above_max();
}

// The locale's own decimal point, without copying it.
std::string_view current_decimal_point()
{
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && *point != '\0' ? std::string_view(point) : std::string_view(".");
}

} // namespace

std::string locale_decimal_separator()
{
    return std::string(current_decimal_point());
}

bool is_numeric(std::string_view text, std::string_view decimal_separator)
{
    Cursor in(text);
    in.skip_spaces();
    if (!in.take('+'))
        in.take('-');
    Significand digits;
    if (!read_mantissa(in, decimal_separator, digits))
        return false;
    int exponent = 0;
    if (in.take('E') || in.take('e'))
        exponent = read_exponent(in);
    in.skip_spaces();
    return in.at_end() && fits_extended(digits, exponent);
}

bool is_numeric(std::string_view text)
{
    return is_numeric(text, current_decimal_point());
}

} // namespace tomrel32
