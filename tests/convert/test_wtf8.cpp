// Windows names as the program keeps them: every sequence of UTF-16 code
// units turns into WTF-8 and back unchanged, and bytes that no name gives
// are refused rather than read as another name.

#include <gtest/gtest.h>

#include <string>

#include "wtf8.h"

namespace tomrel32 {
namespace {

struct NameCase {
    const char* label;
    std::u16string units;
    std::string bytes;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class Wtf8Names : public testing::TestWithParam<NameCase> {};

TEST_P(Wtf8Names, TurnIntoBytesAndBack)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(wtf8_from_utf16(c.units), c.bytes);
    EXPECT_EQ(utf16_from_wtf8(c.bytes), c.units);
#ifdef _WIN32
    const std::wstring wide(c.units.begin(), c.units.end());
    EXPECT_EQ(wtf8_from_wide(wide), c.bytes);
    EXPECT_EQ(wide_from_wtf8(c.bytes), wide);
#endif
}

const NameCase names[] = {
    {"Empty", u"", ""},
    {"Ascii", u"C:\\data\\view.txt", "C:\\data\\view.txt"},
    {"TwoByteEdges", u"\u0080\u07FF", "\xC2\x80\xDF\xBF"},
    {"ThreeByteEdges", u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},
    {"Accented", u"café.txt", "caf\xC3\xA9.txt"},
    {"Japanese", u"表.txt", "\xE8\xA1\xA8.txt"},
    {"SurrogatePair", u"𠮷野家", "\xF0\xA0\xAE\xB7\xE9\x87\x8E\xE5\xAE\xB6"},
    {"LastCodePoint", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    {"LoneHighSurrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xED\xA0\x80" "b"},
    {"LoneLowSurrogate", std::u16string(1, char16_t(0xDC00)), "\xED\xB0\x80"},
    {"HighSurrogateAtEnd", std::u16string(u"x") + char16_t(0xDBFF), "x\xED\xAF\xBF"},
    {"SurrogatesInWrongOrder", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xED\xB0\x80\xED\xA0\x80"},
};

std::string case_name(const testing::TestParamInfo<NameCase>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(Names, Wtf8Names, testing::ValuesIn(names), case_name);

TEST(Wtf8Names, BytesNoNameGivesAreRefused)
{
    const std::string refused[] = {
        "\x80",             // a continuation byte first
        "\xFF",             // a byte of no sequence
        "\xC3",             // cut after its lead
        "a\xE3\x81",        // cut inside
        "\xC3\x28",         // a lead whose next byte continues nothing
        "\xC0\x80",         // overlong: NUL
        "\xC1\xBF",         // overlong: two bytes for ASCII
        "\xE0\x9F\xBF",     // overlong: three bytes for U+07FF
        "\xF0\x8F\xBF\xBF", // overlong: four bytes for U+FFFF
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\xF5\x80\x80\x80", // a lead past U+10FFFF
    };
    for (const std::string& bytes : refused) {
        EXPECT_FALSE(utf16_from_wtf8(bytes)) << testing::PrintToString(bytes);
#ifdef _WIN32
        EXPECT_FALSE(wide_from_wtf8(bytes)) << testing::PrintToString(bytes);
#endif
    }
}

} // namespace
} // namespace tomrel32
