#pragma once
// A temporary folder holding view.txt and its output view.CSV, and conv_csv
// run on real files with a recording user interface.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "recording_ui.h"
#include "u_sub1.h"

namespace tomrel32::testing {

// A two-item document and its CSV: what the file-layer suites convert.
inline const std::string sample_view_text = "A: 1\r\nB: x\r\n\f\r\n";
inline const std::string sample_view_csv = "\"A\",\"B\"\r\n1,\"x\"\r\n";

inline std::string read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A new, empty folder in the system's temporary folder, on POSIX and Windows.
inline std::filesystem::path make_temporary_folder()
{
    std::random_device random;
    for (;;) {
        const auto name = "tomrel32-test-" + std::to_string(random()) + std::to_string(random());
        auto folder = std::filesystem::temp_directory_path() / name;
        if (std::filesystem::create_directory(folder))
            return folder;
    }
}

class ConversionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = make_temporary_folder();
        input = dir / "view.txt";
        output = dir / "view.CSV";
    }
    void TearDown() override
    {
        namespace fs = std::filesystem;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }

    // Runs conv_csv, recording how it ended; the number of the file error it
    // ended with, 0 for none.
    int convert(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        const ConversionResult result = ui.ended(conv_csv(from.string(), to.string(), ui));
        return result.outcome == ConversionOutcome::file_error ? result.error_number : 0;
    }

    std::filesystem::path dir, input, output;
    RecordingUi ui;
};

} // namespace tomrel32::testing
