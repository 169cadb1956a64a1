// The file layer on Windows: the system's own share modes and error numbers,
// and names given as byte text in WTF-8, whatever the ANSI code page (932
// here: the suite runs as on Japanese Windows) can hold.

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include "file_error.h"
#include "file_fixture.h"
#include "file_layer.h"
#include "u_sub1.h"
#include "wtf8.h"

namespace tomrel32 {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::write_bytes;

using testing::sample_view_csv;
using testing::sample_view_text;

// The bytes of a file named by its wide name; the C++ streams of this C
// library cannot open names outside the ASCII range.
std::string read_wide(const fs::path& path)
{
    std::string bytes;
    if (std::FILE* file = ::_wfopen(path.c_str(), L"rb")) {
        for (int c; (c = std::fgetc(file)) != EOF;)
            bytes.push_back(static_cast<char>(c));
        std::fclose(file);
    }
    return bytes;
}

void write_wide(const fs::path& path, const std::string& bytes)
{
    std::FILE* file = ::_wfopen(path.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A handle opened the way another program might hold a file.
class HeldFile {
public:
    HeldFile(const fs::path& path, DWORD access, DWORD sharing)
        : handle_(::CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~HeldFile()
    {
        if (is_open())
            ::CloseHandle(handle_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

class Win32FileLayer : public testing::ConversionFiles {
protected:
    void SetUp() override
    {
        ConversionFiles::SetUp();
        ASSERT_EQ(::GetACP(), 932u) << "run the suite with a Japanese locale (LC_ALL=ja_JP.UTF-8 under wine)";
        write_bytes(input, sample_view_text);
    }

    // The file name in the test folder as byte text, as the program holds paths.
    std::string byte_path(const std::wstring& name) const { return wtf8_from_wide((dir / name).wstring()); }

    // Runs conv_csv on paths of byte text, past std::filesystem's own
    // conversions; the number of the file error it ended with, 0 for none.
    int convert_bytes(const std::string& from, const std::string& to)
    {
        const ConversionResult result = conv_csv(from, to, ui);
        return result.outcome == ConversionOutcome::file_error ? result.error_number : 0;
    }
};

TEST_F(Win32FileLayer, OutputThatIsTheInputByAnyNameIsTheSystemsSharingViolation)
{
    ASSERT_TRUE(::CreateHardLinkW((dir / "hard.CSV").c_str(), input.c_str(), nullptr));
    // Names differ in letter case only: one file on Windows, as view.csv is
    // to the view.CSV derived from it.
    for (const fs::path& same : {input, dir / "VIEW.TXT", dir / "hard.CSV"}) {
        SCOPED_TRACE(same.string());
        EXPECT_EQ(convert(input, same), sharing_violation);
        EXPECT_EQ(read_bytes(input), sample_view_text);
    }
}

TEST_F(Win32FileLayer, FileHeldWithoutSharingIsRefusedUntouched)
{
    write_bytes(output, "kept");
    {
        const HeldFile holder(output, GENERIC_READ, 0);
        ASSERT_TRUE(holder.is_open());
        EXPECT_EQ(convert(input, output), sharing_violation);
    }
    EXPECT_EQ(read_bytes(output), "kept");
    fs::remove(output);
    {
        const HeldFile holder(input, GENERIC_READ, 0);
        ASSERT_TRUE(holder.is_open());
        EXPECT_EQ(convert(input, output), sharing_violation);
    }
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(Win32FileLayer, InputAndOutputMayBeReadByOthersButNotWritten)
{
    const InputFile in(input.string());
    OutputFile out(output.string(), in);
    EXPECT_TRUE(HeldFile(input, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE).is_open());
    EXPECT_TRUE(HeldFile(output, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE).is_open());
    EXPECT_FALSE(HeldFile(input, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE).is_open());
    EXPECT_FALSE(HeldFile(output, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE).is_open());
    out.close();
}

struct OpenErrorCase {
    const char* name;
    std::string input;  // relative to the test folder
    std::string output;
    int number;
};

TEST_F(Win32FileLayer, OpenErrorsAreTheSystemsNumbers)
{
    fs::create_directory(dir / "folder");
    const OpenErrorCase cases[] = {
        {"missing input", "absent.txt", "view.CSV", file_not_found},
        {"missing folder of the input", "no\\view.txt", "view.CSV", path_not_found},
        {"missing folder of the output", "view.txt", "no\\view.CSV", path_not_found},
        {"input that is a folder", "folder", "view.CSV", access_denied},
        {"output that is a folder", "view.txt", "folder", access_denied},
    };
    for (const OpenErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(dir / c.input, dir / c.output), c.number);
        EXPECT_EQ(read_bytes(input), sample_view_text);
    }
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(Win32FileLayer, DeviceAsInputIsRefusedAtOnceAndAsOutputIsWritten)
{
    EXPECT_EQ(convert("NUL", output), access_denied);  // never waits on a device
    EXPECT_NE(convert("CON", output), 0);  // 5 with a console, the system's 6 without one
    EXPECT_EQ(convert(input, "NUL"), 0);
}

TEST_F(Win32FileLayer, EveryNameOpensAsItself)
{
    // Each name beside the file its best fit in code page 932 would name,
    // where that fit can name a file ('?' cannot).
    const struct {
        std::wstring name;
        std::wstring best_fit;
    } names[] = {
        {L"ビュー", L""}, // in code page 932, 0x5C as a second byte
        {L"café", L"cafe"},
        {L"𠮷野家", L""},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(byte_path(n.name));
        write_wide(dir / (n.name + L".txt"), sample_view_text);
        const std::string other = "Z: other\r\n";
        if (!n.best_fit.empty())
            write_wide(dir / (n.best_fit + L".txt"), other);
        EXPECT_TRUE(is_existing_file(byte_path(n.name + L".txt")));
        EXPECT_EQ(convert_bytes(byte_path(n.name + L".txt"), byte_path(n.name + L".CSV")), 0);
        EXPECT_EQ(read_wide(dir / (n.name + L".CSV")), sample_view_csv);
        if (!n.best_fit.empty()) {
            EXPECT_EQ(read_wide(dir / (n.best_fit + L".txt")), other);
            EXPECT_FALSE(fs::exists(dir / (n.best_fit + L".CSV")));
        }
    }
}

TEST_F(Win32FileLayer, BytesThatAreNoNameNameNoFile)
{
    // A lead byte without what follows it: no name, so nothing is created
    // under a name with a replacement character either.
    const std::string broken = byte_path(L"view") + "\xC3.CSV";
    EXPECT_EQ(convert_bytes(input.string(), broken), path_not_found);
    EXPECT_EQ(convert_bytes(broken, output.string()), path_not_found);
    EXPECT_FALSE(is_existing_file(broken));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

} // namespace
} // namespace tomrel32
