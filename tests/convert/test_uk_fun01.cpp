// The numeric value test: the grammar's forms, the overflow bound, locales.

#include "uk_fun01.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The tables, the huge texts and the boundary tests ask is_numeric whether a text is a number
// under a given separator, covering the accepted forms, the exponent stop, the overflow bound and
// NUL bytes. A second group runs plain_number_shape, a quick check that may answer "undecided",
// and holds its decisions against is_numeric. The boundary tests take their digits from the C
// library's own LDBL_MAX and are skipped where long double has another format. The last tests call
// the form without a separator, which follows the process locale, so their fixture saves that
// locale and puts it back.
struct NumericCase {
    std::string name;
    std::string text;
    std::string separator;
    bool numeric;
};

// Prints the name rather than the text, since some rows hold thousands of digits or bytes that do
// not print.
void PrintTo(const NumericCase& row, std::ostream* out)
{
    *out << row.name;
}

// Writes out long runs by count, so that a row shows its magnitude: "1" + zeros(4932) has 4933
// digits and equals 1e4932.
std::string zeros(std::size_t count)
{
    return std::string(count, '0');
}

class IsNumeric : public testing::TestWithParam<NumericCase> {};

// The separator comes from the row, so one body serves all the tables: a comma fails under "." in
// "1,200" and passes under "," in "3,5".
TEST_P(IsNumeric, DecidesAsTheRowSays)
{
    const NumericCase& row = GetParam();
    EXPECT_EQ(tomrel32::is_numeric(row.text, row.separator), row.numeric);
}

// GoogleTest builds the test name from this, so row names must be unique within an instantiation
// and use only letters, digits and underscores.
std::string row_name(const testing::TestParamInfo<NumericCase>& info)
{
    return info.param.name;
}

// Plain values as they come out of a view, and the forms the grammar allows.
INSTANTIATE_TEST_SUITE_P(Grammar, IsNumeric, testing::Values(
    NumericCase{"zero", "0", ".", true},
    NumericCase{"integer", "12", ".", true},
    NumericCase{"minus", "-3", ".", true},
    NumericCase{"plus", "+7", ".", true},
    NumericCase{"fraction", "3.25", ".", true},
    NumericCase{"negative_fraction", "-0.5", ".", true},
    NumericCase{"exponent", "1e3", ".", true},
    NumericCase{"capital_negative_exponent", "1E-3", ".", true},
    NumericCase{"signed_exponent", "2.5e+10", ".", true},
    NumericCase{"lone_point", ".", ".", true},
    NumericCase{"sign_and_point", "+.", ".", true},
    NumericCase{"minus_and_point", "-.", ".", true},
    NumericCase{"trailing_point", "5.", ".", true},
    NumericCase{"leading_point", ".5", ".", true},
    NumericCase{"exponent_without_digits", "1e", ".", true},
    NumericCase{"exponent_sign_without_digits", "1e+", ".", true},
    NumericCase{"point_then_empty_exponent", ".e-", ".", true},
    NumericCase{"spaces_around", "  -12.5e2  ", ".", true},
    NumericCase{"lone_plus", "+", ".", false},
    NumericCase{"lone_minus", "-", ".", false},
    NumericCase{"exponent_without_mantissa", "e5", ".", false},
    NumericCase{"sign_then_exponent", "-e5", ".", false},
    NumericCase{"empty", "", ".", false},
    NumericCase{"only_spaces", "   ", ".", false},
    NumericCase{"thousands_comma", "1,200", ".", false},
    NumericCase{"space_inside", "1 2", ".", false},
    NumericCase{"space_after_sign", "+ 1", ".", false},
    NumericCase{"space_in_exponent", "1e 5", ".", false},
    NumericCase{"two_signs", "--1", ".", false},
    NumericCase{"two_exponent_signs", "1e+-5", ".", false},
    NumericCase{"two_points", "1.2.3", ".", false},
    NumericCase{"tab_is_not_a_space", "\t12", ".", false},
    NumericCase{"trailing_tab", "12\t", ".", false},
    NumericCase{"fullwidth_digits_sjis", "\x82\x50\x82\x51", ".", false},
    NumericCase{"fullwidth_digits_utf8", "\xEF\xBC\x91\xEF\xBC\x92", ".", false},
    NumericCase{"hexadecimal", "0x10", ".", false},
    NumericCase{"infinity_word", "inf", ".", false},
    NumericCase{"nan_word", "nan", ".", false},
    NumericCase{"currency", "$5", ".", false},
    NumericCase{"clock_time", "10:30", ".", false}),
    row_name);

// Exponent digits stop being taken once the exponent reaches 500.
INSTANTIATE_TEST_SUITE_P(ExponentStop, IsNumeric, testing::Values(
    NumericCase{"exponent_499", "1e499", ".", true},
    NumericCase{"exponent_500", "1e500", ".", true},
    NumericCase{"digit_left_after_500", "1e5000", ".", false},
    NumericCase{"negative_digit_left_after_500", "1e-5000", ".", false},
    NumericCase{"exponent_4999_taken_but_overflows", "1e4999", ".", false},
    NumericCase{"exponent_minus_4999_underflows", "1e-4999", ".", true},
    NumericCase{"leading_exponent_zeros_do_not_count", "1e0000000500", ".", true},
    NumericCase{"zero_with_exponent_4999", "0e4999", ".", true},
    NumericCase{"zero_fraction_with_exponent_4999", "0.000e4999", ".", true}),
    row_name);

// The value must not exceed the largest extended value, 1.18973149535723176502126...e4932.
INSTANTIATE_TEST_SUITE_P(Overflow, IsNumeric, testing::Values(
    NumericCase{"boundary_21_digits", "1.18973149535723176502e4932", ".", true},
    NumericCase{"above_at_21st_digit", "1.18973149535723176503e4932", ".", false},
    NumericCase{"below_at_24th_digit", "1.18973149535723176502125e4932", ".", true},
    NumericCase{"above_at_24th_digit", "1.18973149535723176502127e4932", ".", false},
    NumericCase{"negative_above", "-1.19e4932", ".", false},
    NumericCase{"one_e4932", "1e4932", ".", true},
    NumericCase{"just_below_magnitude", "9.99e4931", ".", true},
    NumericCase{"magnitude_4933", "1e4933", ".", false},
    NumericCase{"fraction_reaches_4932", "0.1e4933", ".", true},
    NumericCase{"integer_digits_reach_above", "12e4931", ".", false},
    NumericCase{"integer_digits_reach_below", "11e4931", ".", true},
    NumericCase{"leading_zeros_skipped", "000000000001e4932", ".", true},
    NumericCase{"leading_zeros_skipped_above", "0000012e4931", ".", false},
    NumericCase{"fraction_zeros_below", "0.0000000001e4942", ".", true},
    NumericCase{"fraction_zeros_above", "0.00000000012e4942", ".", false},
    NumericCase{"digits_across_point_above", "11.9e4931", ".", false},
    NumericCase{"digits_across_point_below", "11.8e4931", ".", true},
    NumericCase{"integer_4933_digits_below", "1" + zeros(4932), ".", true},
    NumericCase{"integer_4933_digits_above", "2" + zeros(4932), ".", false},
    NumericCase{"integer_4934_digits", "1" + zeros(4933), ".", false},
    NumericCase{"many_fraction_zeros", "0." + zeros(7) + "1e4940", ".", true},
    NumericCase{"many_fraction_zeros_above", "0." + zeros(7) + "2e4940", ".", false},
    NumericCase{"thousands_of_fraction_zeros", "0." + zeros(4000) + "9e4999", ".", true},
    NumericCase{"long_integer_scaled_down_below", "1" + zeros(9931) + "e-4999", ".", true},
    NumericCase{"long_integer_scaled_down_above", "12" + zeros(9930) + "e-4999", ".", false}),
    row_name);

// Digit counts far past any exponent: built here rather than in a table, which
// every test process would hold.
TEST(IsNumericHugeText, CountsDigitsPastTheExponentRange)
{
    // In turn: leading zeros leave the value 1; a 1 before ten million zeros is far above the
    // bound; e-4999 lowers that only to 10^9995001, still above it; and 0.00...01e4999 is about
    // 10^-9995002, which underflows and still counts as a number. A digit count held in 16 bits
    // would wrap long before the end of these texts.
    constexpr std::size_t kMany = 10'000'000;
    EXPECT_TRUE(tomrel32::is_numeric(zeros(kMany) + "1", "."));
    EXPECT_FALSE(tomrel32::is_numeric("1" + zeros(kMany) + ".5", "."));
    EXPECT_FALSE(tomrel32::is_numeric("1" + zeros(kMany) + "e-4999", "."));
    EXPECT_TRUE(tomrel32::is_numeric("0." + zeros(kMany) + "1e4999", "."));
}

// A NUL byte ends the text, whatever follows it.
INSTANTIATE_TEST_SUITE_P(NulByte, IsNumeric, testing::Values(
    NumericCase{"garbage_after_nul", "12\0abc"s, ".", true},
    NumericCase{"space_then_nul", "12 \0x"s, ".", true},
    NumericCase{"nul_in_exponent", "1e\0" "5000"s, ".", true},
    NumericCase{"only_nul", "\0"s, ".", false},
    NumericCase{"nul_before_digits", "\0" "12"s, ".", false},
    NumericCase{"sign_then_nul", "+\0" ".5"s, ".", false},
    NumericCase{"nul_separator_never_matches", "\0"s, "\0"s, false}),
    row_name);

// The separator is the locale's: a comma, or several bytes.
INSTANTIATE_TEST_SUITE_P(Separator, IsNumeric, testing::Values(
    NumericCase{"comma_fraction", "3,5", ",", true},
    NumericCase{"comma_locale_rejects_point", "3.5", ",", false},
    NumericCase{"comma_lone", ",", ",", true},
    NumericCase{"comma_with_exponent", "-1,5e3", ",", true},
    NumericCase{"comma_twice", "1,2,3", ",", false},
    NumericCase{"multibyte_fraction", "3\xD9\xAB" "5", "\xD9\xAB", true},
    NumericCase{"multibyte_lone", "\xD9\xAB", "\xD9\xAB", true},
    NumericCase{"multibyte_trailing", "3\xD9\xAB", "\xD9\xAB", true},
    NumericCase{"multibyte_partial", "3\xD9" "5", "\xD9\xAB", false},
    NumericCase{"multibyte_cut_at_end", "3\xD9", "\xD9\xAB", false},
    NumericCase{"multibyte_rejects_point", "3.5", "\xD9\xAB", false},
    NumericCase{"no_separator_integer", "35", "", true},
    NumericCase{"no_separator_rejects_point", "3.5", "", false},
    NumericCase{"no_separator_empty_text", "", "", false}),
    row_name);

// The plain shapes decide the test at once for short texts.
std::uint32_t non_digits_of(std::string_view text)
{
    // Bit i is set when byte i is not a digit: "-3.5" gives bits 0 and 2, so the mask is 5. The
    // text may be at most 32 bytes long, since a shift by 32 or more is undefined for this type.
    // Bytes above 0x7F count as non-digits whether char is signed or not.
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        mask |= static_cast<std::uint32_t>(text[i] < '0' || text[i] > '9') << i;
    return mask;
}

// Derives the mask from the same text it passes on, so the two arguments cannot disagree. The
// 32-byte limit of the mask applies to callers of this helper too.
tomrel32::NumberShape shape_of(std::string_view text, std::string_view separator)
{
    return tomrel32::plain_number_shape(text, non_digits_of(text), separator);
}

// Texts built from the grammar's parts and from bytes that break it, alone
// and behind digits that bring their last byte to the 31st and the 32nd:
// wherever the shape decides, it decides as the full test does.
TEST(PlainNumberShape, NeverDisagreesWithTheFullTest)
{
    // Each list mixes valid parts with broken ones, and the loops join every choice with every
    // other, so a fault in one part also meets valid neighbours on both sides.
    const std::vector<std::string> signs = {"", "+", "-", " ", "x", "--"};
    const std::vector<std::string> mantissas = {"", "0", "9", "12", ".", "1.", ".5", "3.25", "1.2.3", "1,5", ",",
                                                "x", "1x", "1 ", "1\0"s, "\xD9\xAB", "3\xD9\xAB" "5", "3\xD9"};
    // These lie on both sides of two limits: three exponent digits against four, and e4999 against
    // e5000, where the full test leaves a digit over. "e0500" has four digits but a small value.
    const std::vector<std::string> exponents = {"", "e", "E", "e+", "e-", "e5", "E-7", "e999", "e-999", "e1000",
                                                "e4999", "e5000", "e-5000", "e0500", "e+-5", "ee", "e.", "e 1"};
    const std::vector<std::string> tails = {"", " ", "x", "\0"s, "5", ".", ",", "e"};
    // Besides usual separators there are an empty one, one of two bytes, and some that clash with
    // the grammar: a space, NUL, "e", "-" and "5" already mean something else in a number.
    const std::vector<std::string> separators = {".", ",", "", "\xD9\xAB", " ", "\0"s, "e", "-", "5"};
    for (const std::string& sign : signs)
        for (const std::string& mantissa : mantissas)
            for (const std::string& exponent : exponents)
                for (const std::string& tail : tails) {
                    const std::string text = sign + mantissa + exponent + tail;
                    // The subtraction 31 - text.size() below is unsigned and would wrap to a huge
                    // count for a longer text. The longest combination of the present lists has 14
                    // bytes, so the limit matters only when longer parts are added.
                    if (text.empty() || text.size() > 31)
                        continue;
                    // At 32 bytes the mask uses its top bit and at 31 it leaves that bit clear, so
                    // both sides of the width limit are run. The padding goes in front, which also
                    // moves a sign behind digits: "-3" becomes "7...7-3", which is no number.
                    for (const std::string& padded : {text, std::string(31 - text.size(), '7') + text,
                                                      std::string(32 - text.size(), '7') + text}) {
                        for (const std::string& separator : separators) {
                            const tomrel32::NumberShape shape = shape_of(padded, separator);
                            // An undecided shape claims nothing, so there is nothing to compare.
                            // That the quick check does decide common values is demanded by the
                            // PlainShapes rows.
                            if (shape == tomrel32::NumberShape::undecided)
                                continue;
                            // An assertion that ends the test at the first disagreement: the loops
                            // make about 420,000 comparisons, and one mistake could otherwise
                            // print thousands of failures.
                            ASSERT_EQ(shape == tomrel32::NumberShape::number, tomrel32::is_numeric(padded, separator))
                                << "text \"" << padded << "\" (" << padded.size() << " bytes), separator \""
                                << separator << "\"";
                        }
                    }
                }
}

// The expected shape may be undecided, so a row can also pin down what the quick check must leave
// to the full test. Texts are limited to 32 bytes by the mask.
struct ShapeCase {
    const char* name;
    std::string text;
    tomrel32::NumberShape shape;
};

void PrintTo(const ShapeCase& row, std::ostream* out)
{
    *out << row.name;
}

std::string shape_row_name(const testing::TestParamInfo<ShapeCase>& info)
{
    return info.param.name;
}

// Kept apart from IsNumeric because a row here expects one of three answers, not a yes or no.
class PlainShapes : public testing::TestWithParam<ShapeCase> {};

// The forms values mostly have are decided without the full test.
TEST_P(PlainShapes, AreDecidedAtOnce)
{
    EXPECT_EQ(shape_of(GetParam().text, "."), GetParam().shape);
}

using tomrel32::NumberShape;
// With three exponent digits a text of at most 32 bytes stays below 10^1031, far under the
// overflow bound, so its form alone settles it. With four digits the value matters: 1e4932 is a
// number and 1e4933 is not.
INSTANTIATE_TEST_SUITE_P(Values, PlainShapes, testing::Values(
    ShapeCase{"integer", "8901947", NumberShape::number},
    ShapeCase{"negative_fraction", "-666385.23", NumberShape::number},
    ShapeCase{"exponent", "8.353e+14", NumberShape::number},
    ShapeCase{"exponent_of_three_digits", "6e-999", NumberShape::number},
    ShapeCase{"digits_to_the_32nd_byte", std::string(32, '9'), NumberShape::number},
    ShapeCase{"date", "2008/04/10 22:15:17", NumberShape::not_number},
    ShapeCase{"clock_time", "20:33:58", NumberShape::not_number},
    ShapeCase{"thousands_comma", "1,200", NumberShape::not_number},
    ShapeCase{"exponent_of_four_digits", "1e5000", NumberShape::undecided}),
    shape_row_name);

// The decimal digits of the largest extended value, printed exactly by the C
// library; empty where long double is not the 80-bit extended format.
std::string extended_max_text()
{
    // Both limits are needed, because the 128-bit quad format has the same largest exponent and
    // differs only in its mantissa width.
    if constexpr (LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384)
        return {};
    // The 4933 digits and the terminating NUL fit with room to spare. The format asks for no
    // decimals, so no separator is printed and the result does not depend on the locale.
    std::vector<char> buffer(6000);
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.0Lf", LDBL_MAX);
    // snprintf returns the length without the NUL, so the terminator stays out of the string.
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

class ExtendedMax : public testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests below can
    // rely on 4933 digits in max_, the length of a number of magnitude e4932.
    void SetUp() override
    {
        max_ = extended_max_text();
        if (max_.empty())
            GTEST_SKIP() << "long double is not 80-bit extended here";
        ASSERT_EQ(max_.size(), 4933u);
    }

    std::string max_;
};

TEST_F(ExtendedMax, AllItsDigitsAreANumber)
{
    EXPECT_TRUE(tomrel32::is_numeric(max_, "."));
    // The same value written as a fraction: 4933 digits behind the point, moved back by e4933,
    // give exactly the maximum. The zeros in the next check add nothing to it.
    EXPECT_TRUE(tomrel32::is_numeric("0." + max_ + "e4933", "."));
    EXPECT_TRUE(tomrel32::is_numeric(max_ + "." + zeros(10'000), "."));
}

TEST_F(ExtendedMax, AnyFractionBeyondItIsNot)
{
    // The text exceeds the maximum only by 10^-10001, so a comparison that stopped after the 4933
    // integer digits, or rounded, would accept it.
    EXPECT_FALSE(tomrel32::is_numeric(max_ + "." + zeros(10'000) + "1", "."));
}

// Every digit of the boundary matters: raising any one overflows, lowering it
// does not.
TEST_F(ExtendedMax, EachDigitDecides)
{
    for (std::size_t i = 0; i < max_.size(); ++i) {
        std::string text = max_;
        // A 9 cannot be raised within one digit; the increment would turn it into ':' and the text
        // would fail for its form, not its size. Zeros are left out of the lowering below for the
        // like reason.
        if (max_[i] != '9') {
            ++text[i];
            EXPECT_FALSE(tomrel32::is_numeric(text, ".")) << "digit " << i << " raised";
            // Restores the digit before the second try, so that each text differs from the maximum
            // in one place only.
            text[i] = max_[i];
        }
        if (max_[i] != '0') {
            --text[i];
            EXPECT_TRUE(tomrel32::is_numeric(text, ".")) << "digit " << i << " lowered";
        }
    }
}

// The program sets the user's locale at start; the tests run it under C.UTF-8.
class LocaleSeparator : public testing::Test {
protected:
    // A null locale only queries. The returned string belongs to the C library and later setlocale
    // calls may overwrite it, so it is copied into saved_ at once.
    void SetUp() override { saved_ = std::setlocale(LC_ALL, nullptr); }
    // The locale is shared by the whole process; left changed, it would reach whichever test runs
    // next. This runs after a skipped or failed body too.
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

    std::string saved_;
};

TEST_F(LocaleSeparator, FullStopInTheCLocale)
{
    // The empty name selects the locale from the environment, so this test needs one that is
    // installed and uses a full stop.
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    EXPECT_EQ(tomrel32::locale_decimal_separator(), ".");
    EXPECT_TRUE(tomrel32::is_numeric("3.5"));
    EXPECT_FALSE(tomrel32::is_numeric("3,5"));
}

TEST_F(LocaleSeparator, CommaInAGermanLocale)
{
#ifdef TOMREL32_TEST_LOCALES
    // The build makes this locale beside the tests; the C library looks there.
    ::setenv("LOCPATH", TOMREL32_TEST_LOCALES, 1);
#endif
    // Only the numeric category changes. Where the locale is missing, setlocale returns null and
    // leaves the current one in force, so the checks below would meet the wrong separator.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    EXPECT_EQ(tomrel32::locale_decimal_separator(), ",");
    // Without a separator argument the answer must follow the locale just set: the two texts swap
    // their results compared with the full-stop test.
    EXPECT_TRUE(tomrel32::is_numeric("3,5"));
    EXPECT_FALSE(tomrel32::is_numeric("3.5"));
}

} // namespace
