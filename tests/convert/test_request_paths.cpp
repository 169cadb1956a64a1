// Splitting the chosen path and naming the output, for both rule sets on
// every platform: each row splits `path` and derives the output name from the
// name part, as the window and the command-line converter do.

#include <gtest/gtest.h>

#include <string>

#include "request_paths.h"

namespace tomrel32 {
namespace {

struct PathCase {
    const char* label;
    PathRules rules;
    std::string path;
    std::string folder;
    std::string name;
    std::string output_name;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.label; }

class RequestPaths : public testing::TestWithParam<PathCase> {};

TEST_P(RequestPaths, SplitsAndDerivesOutputName)
{
    const PathCase& c = GetParam();
    const SplitPath split = split_path(c.path, c.rules);
    EXPECT_EQ(split.folder, c.folder);
    EXPECT_EQ(split.name, c.name);
    EXPECT_EQ(derive_output_name(split.name, c.rules), c.output_name);
}

constexpr auto win = PathRules::windows_cp932;
constexpr auto posix = PathRules::posix;

// Code page 932 characters whose second byte is 0x5C ('\').
const std::string hyo = "\x95\x5C";  // 表
const std::string so = "\x83\x5C";   // ソ
const std::string half_width_a = "\xB1";  // ｱ, a single byte, not a lead byte

const PathCase windows_cases[] = {
    {"WinPlain", win, R"(C:\data\view.txt)", R"(C:\data\)", "view.txt", "view.CSV"},
    {"WinNoExtension", win, R"(C:\data\view)", R"(C:\data\)", "view", "view.CSV"},
    {"WinSeveralDots", win, R"(C:\data\a.b.txt)", R"(C:\data\)", "a.b.txt", "a.b.CSV"},
    {"WinDotOnlyInFolder", win, R"(C:\old.data\view)", R"(C:\old.data\)", "view", "view.CSV"},
    {"WinAlreadyCsv", win, R"(C:\data\view.csv)", R"(C:\data\)", "view.csv", "view.CSV"},
    {"WinNoDelimiter", win, "view.txt", "", "view.txt", "view.CSV"},
    {"WinDriveColonOnly", win, "C:view.txt", "C:", "view.txt", "view.CSV"},
    {"WinTrailingDelimiter", win, R"(C:\data\)", R"(C:\data\)", "", ".CSV"},
    {"WinDotFile", win, R"(C:\home\.profile)", R"(C:\home\)", ".profile", ".CSV"},
    {"WinCp932FolderEndsIn5C", win, "C:\\" + hyo + "\\view.txt", "C:\\" + hyo + "\\", "view.txt",
     "view.CSV"},
    {"WinCp932NameEndsIn5C", win, "C:\\data\\" + hyo, "C:\\data\\", hyo, hyo + ".CSV"},
    {"WinCp932NameWith5CBeforeDot", win, "C:\\data\\" + so + ".txt", "C:\\data\\", so + ".txt",
     so + ".CSV"},
    {"WinCp932NoDelimiter", win, so + hyo, "", so + hyo, so + hyo + ".CSV"},
    {"WinHalfWidthKanaBeforeDelimiter", win, "C:\\" + half_width_a + "\\view.txt",
     "C:\\" + half_width_a + "\\", "view.txt", "view.CSV"},
    {"WinLeadByteAtEnd", win, "C:\\data\\a.b\x81", "C:\\data\\", "a.b\x81", "a.CSV"},
    {"WinSlashIsNoDelimiter", win, "C:/data/view.txt", "C:", "/data/view.txt", "/data/view.CSV"},
};

const PathCase posix_cases[] = {
    {"PosixPlain", posix, "/data/view.txt", "/data/", "view.txt", "view.CSV"},
    {"PosixNoExtension", posix, "/data/view", "/data/", "view", "view.CSV"},
    {"PosixSeveralDots", posix, "/data/a.b.txt", "/data/", "a.b.txt", "a.b.CSV"},
    {"PosixDotOnlyInFolder", posix, "/old.data/view", "/old.data/", "view", "view.CSV"},
    {"PosixAlreadyCsv", posix, "/data/view.csv", "/data/", "view.csv", "view.CSV"},
    {"PosixNoDelimiter", posix, "view.txt", "", "view.txt", "view.CSV"},
    {"PosixTrailingDelimiter", posix, "/data/", "/data/", "", ".CSV"},
    {"PosixDotFile", posix, "/home/u/.profile", "/home/u/", ".profile", ".CSV"},
    {"PosixBackslashAndColonAreNameBytes", posix, "/data/C:\\x.txt", "/data/", "C:\\x.txt", "C:\\x.CSV"},
    {"PosixCp932BytesAreNotSkipped", posix, "/d/" + hyo + ".txt", "/d/", hyo + ".txt", hyo + ".CSV"},
    {"PosixUtf8Name", posix, "/データ/表.txt", "/データ/", "表.txt", "表.CSV"},
};

std::string case_name(const testing::TestParamInfo<PathCase>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(Windows, RequestPaths, testing::ValuesIn(windows_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Posix, RequestPaths, testing::ValuesIn(posix_cases), case_name);

TEST(RequestPaths, NativeRulesMatchThePlatform)
{
#ifdef _WIN32
    EXPECT_EQ(native_path_rules(), PathRules::windows_cp932);
#else
    EXPECT_EQ(native_path_rules(), PathRules::posix);
#endif
}

} // namespace
} // namespace tomrel32
