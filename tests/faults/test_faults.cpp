// Faults on the real file system: a disk that fills up, an input that changes
// between the two passes, inputs and outputs that are not regular files, no
// write permission, paths at the length limits and unusual bytes in names.
// Every run must end with a clear outcome, close what it opened and never
// write a file of another name.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conversion.h"
#include "file_error.h"
#include "file_fixture.h"
#include "file_layer.h"
#include "memory_stream.h"
#include "recording_ui.h"
#include "request_paths.h"
#include "u_sub1.h"

namespace tomrel32 {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::RecordingUi;
using testing::write_bytes;
using Events = std::vector<std::string>;

Events completed(int count) { return {"completed " + std::to_string(count)}; }

std::size_t open_descriptor_count()
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

std::set<std::string> names_in(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// The output path the request derives for an input path.
std::string output_path_for(const std::string& input)
{
    const SplitPath split = split_path(input, native_path_rules());
    return split.folder + derive_output_name(split.name, native_path_rules());
}

// n documents, each with a numeric and a quoted value.
std::string documents(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "No: " + std::to_string(i) + "\r\nTitle: document " + std::to_string(i) + "\r\n\f\r\n";
    return text;
}

std::string records_csv(int n)
{
    std::string csv = "\"No\",\"Title\"\r\n";
    for (int i = 0; i < n; ++i)
        csv += std::to_string(i) + ",\"document " + std::to_string(i) + "\"\r\n";
    return csv;
}

class Faults : public testing::ConversionFiles {};

// --- A full disk in the middle of the output.

// A write that fails: the error names the output, the user is told nothing
// else, and both files are closed when it leaves.
TEST_F(Faults, DevFullIsDiskFullOnTheOutputWithBothFilesClosed)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    write_bytes(input, documents(3));
    const std::size_t before = open_descriptor_count();
    const ConversionResult result = conv_csv(input.string(), "/dev/full", ui);
    EXPECT_EQ(result.outcome, ConversionOutcome::file_error);
    EXPECT_EQ(result.error_number, disk_full);
    EXPECT_EQ(result.error_path, "/dev/full");
    EXPECT_EQ(open_descriptor_count(), before);
    ui.ended(result);
    EXPECT_EQ(ui.events, Events{"file error 101"});
}

TEST_F(Faults, SmallFileSystemFillingUpMidOutputIsErrorOneHundredOne)
{
    const fs::path small = dir / "small";
    fs::create_directory(small);
    if (::mount("tomrel32", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const int documents_over_64k = 4000;
    write_bytes(input, documents(documents_over_64k));
    const fs::path partial = small / "view.CSV";
    const std::size_t before = open_descriptor_count();
    const int error = convert(input, partial);
    const std::size_t after = open_descriptor_count();
    const std::string written = read_bytes(partial);
    ::umount2(small.c_str(), MNT_DETACH);

    EXPECT_EQ(error, disk_full);
    EXPECT_EQ(after, before);
    EXPECT_EQ(ui.events, Events{"file error 101"});
    // Partial output is kept and is a prefix of the complete output.
    EXPECT_GT(written.size(), 0u);
    EXPECT_EQ(records_csv(documents_over_64k).substr(0, written.size()), written);
}

// --- The input changing between the two passes. The file layer's output is
// wrapped so that the change happens when the header reaches it: a run
// writes the header after its first pass has read its last byte and before
// its second reads.

class ChangedAtTheHeader final : public ByteSink {
public:
    ChangedAtTheHeader(OutputFile& file, std::function<void()> change) : file_(file), change_(std::move(change)) {}
    void write(const char* data, std::size_t size) override
    {
        if (change_)
            std::exchange(change_, {})();
        file_.write(data, size);
    }

private:
    OutputFile& file_;
    std::function<void()> change_;
};

struct ChangeCase {
    const char* name;
    std::function<void(const fs::path& input)> change;
    std::string csv;
    Events events;
};

std::ostream& operator<<(std::ostream& os, const ChangeCase& c) { return os << c.name; }

const std::string three = documents(3);
// The first document whole, then "No: 1\r\nTitle: d": cut inside a value.
const std::size_t cut_inside_second_title = 44;

const ChangeCase change_cases[] = {
    // The open file stays readable whole: the run completes as if nothing happened.
    {"removed", [](const fs::path& in) { fs::remove(in); }, records_csv(3), completed(3)},
    {"replaced_by_rename",
     [](const fs::path& in) {
         write_bytes(in.string() + ".new", "Other: 1\r\n\f\r\n");
         fs::rename(in.string() + ".new", in);
     },
     records_csv(3), completed(3)},
    // The same file shrinks: pass 2 reads what is left; the header keeps pass 1's names.
    {"truncated_to_nothing", [](const fs::path& in) { fs::resize_file(in, 0); }, records_csv(0),
     completed(0)},
    {"truncated_inside_a_value",
     [](const fs::path& in) { fs::resize_file(in, cut_inside_second_title); },
     records_csv(1), completed(1)},
    {"emptied_and_rewritten_with_other_names",
     [](const fs::path& in) { write_bytes(in, "Other: 1\r\n\f\r\n"); },
     "\"No\",\"Title\"\r\n,\r\n", completed(1)},
};

class InputChangedBetweenPasses : public Faults, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(InputChangedBetweenPasses, EndsWithAClearResult)
{
    write_bytes(input, three);
    {
        InputFile file(input.string());
        OutputFile out(output.string(), file);
        ChangedAtTheHeader changing(out, [&] { GetParam().change(input); });
        ui.ended(convert_view_text(file, changing, ui));
        out.close();
    }
    EXPECT_EQ(read_bytes(output), GetParam().csv);
    EXPECT_EQ(ui.events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Changes, InputChangedBetweenPasses, ::testing::ValuesIn(change_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// conv_csv itself, with the input removed while the item limit question is
// shown: the run completes from the file it already holds open.
class RemovingUi final : public ConvUi {
public:
    explicit RemovingUi(fs::path victim) : victim_(std::move(victim)) {}
    bool go_past_item_limit() override { return fs::remove(victim_); }

private:
    fs::path victim_;
};

TEST_F(Faults, InputRemovedDuringTheLimitQuestionStillConverts)
{
    std::string text;
    for (int i = 0; i < 257; ++i) {
        const std::string number = std::to_string(i);
        text.append("N").append(number).append(": ").append(number).append("\r\n");
    }
    write_bytes(input, text + "\f\r\n");
    RemovingUi removing(input);
    const ConversionResult result = conv_csv(input.string(), output.string(), removing);
    EXPECT_FALSE(fs::exists(input));
    EXPECT_EQ(result.outcome, ConversionOutcome::completed);
    EXPECT_EQ(result.records, 1);
    EXPECT_TRUE(read_bytes(output).ends_with(",254,255\r\n"));
}

// --- Inputs and outputs that are not regular files: a clear error, no hang.

TEST_F(Faults, EndlessOrBlockingInputsAreRefusedAtOnce)
{
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer_side = ::open(fifo.c_str(), O_RDWR);  // a FIFO with a peer that never writes
    ASSERT_GE(writer_side, 0);
    for (const fs::path& device : {fs::path("/dev/zero"), fs::path("/dev/null"), fifo}) {
        SCOPED_TRACE(device.string());
        EXPECT_EQ(convert(device, output), access_denied);
    }
    ::close(writer_side);
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(Faults, OutputFifoWithoutReaderFailsInsteadOfWaiting)
{
    write_bytes(input, three);
    const fs::path fifo = dir / "out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int error = convert(input, fifo);
    EXPECT_NE(error, 0);
    EXPECT_EQ(error, not_ready);
}

TEST_F(Faults, OutputDeviceIsWrittenAsItIs)
{
    write_bytes(input, three);
    EXPECT_EQ(convert(input, "/dev/null"), 0);
    EXPECT_EQ(ui.events, completed(3));
}

// --- No write permission, as an ordinary user: root would be let in anyway,
// so a root test run drops to nobody in a child process.

int convert_unprivileged(const fs::path& from, const fs::path& to)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(255);
        RecordingUi quiet;
        const ConversionResult result = conv_csv(from.string(), to.string(), quiet);
        ::_exit(result.outcome == ConversionOutcome::file_error ? result.error_number & 0xff : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Faults, FolderWithoutWritePermissionIsAccessDenied)
{
    write_bytes(input, three);
    fs::permissions(input, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path kept = dir / "kept.CSV";
    write_bytes(kept, "old");
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Readable and searchable by everyone, writable by nobody but its owner.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                             | fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() != 0)
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);

    EXPECT_EQ(convert_unprivileged(input, output), access_denied);
    EXPECT_EQ(convert_unprivileged(input, kept), access_denied);
    EXPECT_EQ(read_bytes(kept), "old");
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"view.txt", "kept.CSV"}));
}

// --- Paths at and over the limits: a name of NAME_MAX bytes, a path of
// PATH_MAX - 1 bytes (the longest open() takes). Over them, the output
// cannot be created and nothing else is written in its place.

TEST_F(Faults, NameAtAndOverTheLengthLimit)
{
    const std::string at_limit = std::string(NAME_MAX - 4, 'a') + ".txt";  // output name also NAME_MAX
    const std::string over_by_output = std::string(NAME_MAX, 'b');        // output name NAME_MAX + 4
    for (const std::string& name : {at_limit, over_by_output})
        write_bytes(dir / name, three);

    EXPECT_EQ(convert(dir / at_limit, output_path_for((dir / at_limit).string())), 0);
    EXPECT_EQ(read_bytes(dir / (std::string(NAME_MAX - 4, 'a') + ".CSV")), records_csv(3));

    EXPECT_EQ(convert(dir / over_by_output, output_path_for((dir / over_by_output).string())), path_not_found);
    EXPECT_EQ(names_in(dir).size(), 3u);  // the two inputs and the one output
}

TEST_F(Faults, PathAtAndOverTheLengthLimit)
{
    // Folders of 200 bytes until the next one would not leave room for a name.
    fs::path deep = dir;
    while (deep.string().size() + 1 + 200 + 1 + 20 < PATH_MAX - 1)
        deep /= std::string(200, 'd');
    fs::create_directories(deep);
    const std::size_t room = PATH_MAX - 1 - deep.string().size() - 1;  // bytes left for the name
    const std::string fits = std::string(room - 4, 'f') + ".txt";       // output path PATH_MAX - 1
    const std::string over = std::string(room - 4, 'o') + "x";          // output path PATH_MAX
    write_bytes(deep / fits, three);
    write_bytes(deep / over, three);
    ASSERT_EQ((deep / fits).string().size(), static_cast<std::size_t>(PATH_MAX - 1));

    const std::string fits_output = output_path_for((deep / fits).string());
    EXPECT_EQ(convert(deep / fits, fits_output), 0);
    EXPECT_EQ(read_bytes(fits_output), records_csv(3));

    const std::string over_output = output_path_for((deep / over).string());
    ASSERT_EQ(over_output.size(), static_cast<std::size_t>(PATH_MAX));
    EXPECT_EQ(convert(deep / over, over_output), path_not_found);
    EXPECT_EQ(names_in(deep), (std::set<std::string>{fits, over, fs::path(fits_output).filename().string()}));
}

// --- Names with bytes of other encodings and control bytes: written beside
// the input under exactly the derived name.

struct NameCase {
    const char* label;
    std::string input_name;
    std::string output_name;
};

std::ostream& operator<<(std::ostream& os, const NameCase& c) { return os << c.label; }

const NameCase name_cases[] = {
    // 表示 in code page 932: its first character's second byte is 0x5C, '\'.
    {"shift_jis", "\x95\x5c\x8e\xa6.txt", "\x95\x5c\x8e\xa6.CSV"},
    {"utf8", "ビュー.txt", "ビュー.CSV"},
    {"newline", "two\nlines.txt", "two\nlines.CSV"},
    {"carriage_return_and_tab", "a\rb\tc", "a\rb\tc.CSV"},
};

class UnusualNames : public Faults, public ::testing::WithParamInterface<NameCase> {};

TEST_P(UnusualNames, OutputGoesToTheDerivedName)
{
    const fs::path named = dir / GetParam().input_name;
    write_bytes(named, three);
    EXPECT_EQ(convert(named, output_path_for(named.string())), 0);
    EXPECT_EQ(read_bytes(dir / GetParam().output_name), records_csv(3));
    EXPECT_EQ(names_in(dir), (std::set<std::string>{GetParam().input_name, GetParam().output_name}));
}

INSTANTIATE_TEST_SUITE_P(Names, UnusualNames, ::testing::ValuesIn(name_cases),
                         [](const auto& row) { return std::string(row.param.label); });

} // namespace
} // namespace tomrel32
