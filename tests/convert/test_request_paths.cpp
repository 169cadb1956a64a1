// Splitting the chosen path and naming the output, for both rule sets on
// every platform: each row splits `path` and derives the output name from the
// name part, as the window and the command-line converter do.

#include <gtest/gtest.h>

#include <string>

#include "request_paths.h"

namespace tomrel32 {
namespace {

// Every row is self-contained: the rule set travels with the path as an argument, so Windows rows
// run on Linux and POSIX rows on Windows. A row goes through split_path first, and the name that
// call returned goes on to derive_output_name, so one row checks the two calls as a chain. The two
// tables feed the same test body under separate instantiations, and one last test ties the native
// rules to the platform of the build.
struct PathCase {
    const char* label;
    PathRules rules;
    std::string path;
    std::string folder;
    std::string name;
    std::string output_name;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing row by its label instead
// of dumping the struct's bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.label; }

class RequestPaths : public testing::TestWithParam<PathCase> {};

TEST_P(RequestPaths, SplitsAndDerivesOutputName)
{
    const PathCase& c = GetParam();
    const SplitPath split = split_path(c.path, c.rules);
    EXPECT_EQ(split.folder, c.folder);
    EXPECT_EQ(split.name, c.name);
    // The input is the name that was split off, not the row's expected one, so a wrong split can
    // fail here a second time.
    EXPECT_EQ(derive_output_name(split.name, c.rules), c.output_name);
}

constexpr auto win = PathRules::windows;
constexpr auto posix = PathRules::posix;

// 表 in code page 932: its second byte is 0x5C ('\'), a name byte on POSIX.
const std::string hyo = "\x95\x5C";
// U+D800 alone, as WTF-8 keeps a Windows name that holds it.
const std::string lone_surrogate = "\xED\xA0\x80";

// In every row folder and name joined give the path back, because the delimiter stays with the
// folder. The extension starts at the last dot of the name: "a.b.txt" gives "a.b.CSV", ".profile"
// gives ".CSV", and the dot in "old.data" does not count.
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
    {"WinJapaneseFolderAndName", win, "C:\\データ\\表.txt", "C:\\データ\\", "表.txt", "表.CSV"},
    {"WinAccentedName", win, "C:\\data\\café.txt", "C:\\data\\", "café.txt", "café.CSV"},
    {"WinCharacterBeyondUtf16Unit", win, "C:\\data\\𠮷野家.txt", "C:\\data\\", "𠮷野家.txt", "𠮷野家.CSV"},
    {"WinLoneSurrogate", win, "C:\\" + lone_surrogate + "\\" + lone_surrogate + ".txt", "C:\\" + lone_surrogate + "\\",
     lone_surrogate + ".txt", lone_surrogate + ".CSV"},
    {"WinSlashIsNoDelimiter", win, "C:/data/view.txt", "C:", "/data/view.txt", "/data/view.CSV"},
};

// Only the slash splits here, so "/data/C:\x.txt" keeps "C:\x.txt" as its name, where the Windows
// rules would cut again.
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

// Labels become part of the test names, so they must be unique within a table and hold only
// letters, digits and underscores.
std::string case_name(const testing::TestParamInfo<PathCase>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(Windows, RequestPaths, testing::ValuesIn(windows_cases), case_name);
INSTANTIATE_TEST_SUITE_P(Posix, RequestPaths, testing::ValuesIn(posix_cases), case_name);

TEST(RequestPaths, NativeRulesMatchThePlatform)
{
#ifdef _WIN32
    EXPECT_EQ(native_path_rules(), PathRules::windows);
#else
    EXPECT_EQ(native_path_rules(), PathRules::posix);
#endif
}

} // namespace
} // namespace tomrel32
