// conv_csv on the real file system: what reaches the disk, and the file
// errors the user is shown.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "conversion.h"
#include "file_error.h"
#include "file_fixture.h"
#include "file_layer.h"
#include "standard_streams.h"
#include "u_sub1.h"

namespace tomrel32 {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::write_bytes;
using Events = std::vector<std::string>;

// Tests of POSIX means (FIFOs, locks, links, mode bits) skip on Windows with
// this reason: its own behaviours are rows of test_file_layer_win32.
#ifdef _WIN32
#define SKIP_ON_WINDOWS(what) GTEST_SKIP() << what << ": POSIX only; see test_file_layer_win32"
#else
// Skipping happens at run time, so POSIX-only calls still need their own #ifndef _WIN32 around
// them to compile on Windows. Here the macro is an empty statement. On Windows GTEST_SKIP returns
// from the test body, so the call has to stand before anything that must not run there.
#define SKIP_ON_WINDOWS(what) (void)0
#endif

using testing::sample_view_csv;
using testing::sample_view_text;

// Each test starts with the sample text in input. SetUp writes nothing to output, because several
// tests check that a failed run leaves no such file behind.
class FileLayer : public testing::ConversionFiles {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base's preparation happens through
        // this call, and it must come before input is written.
        ConversionFiles::SetUp();
        write_bytes(input, sample_view_text);
    }
};

TEST_F(FileLayer, CompletedRunWritesTheCsvAndTellsTheCount)
{
    write_bytes(output, std::string(10000, 'z'));  // an older, longer file is emptied first
    EXPECT_EQ(convert(input, output), 0);
    // The whole file is compared, so any of the 10000 old bytes left after the new text would fail
    // here.
    EXPECT_EQ(read_bytes(output), sample_view_csv);
    EXPECT_EQ(ui.events, Events{"completed 1"});
    // The window gets its turn to repaint before each of both passes' reads.
    EXPECT_GE(ui.paint_turns, 2);
}

TEST_F(FileLayer, ReturnsHowTheRunEndedAndWhichFileAnErrorConcerns)
{
    const ConversionResult done = conv_csv(input.string(), output.string(), ui);
    EXPECT_EQ(done.outcome, ConversionOutcome::completed);
    EXPECT_EQ(done.records, 1);
    // The run above has just created output, and that is what makes create_new fail here. Swapping
    // the two calls would let this one succeed.
    const ConversionResult refused = conv_csv(input.string(), output.string(), ui, OutputMode::create_new);
    EXPECT_EQ(refused.outcome, ConversionOutcome::file_error);
    EXPECT_EQ(refused.error_number, file_exists);
    EXPECT_EQ(refused.error_path, output.string());
    write_bytes(input, "no item line\r\n");
    EXPECT_EQ(conv_csv(input.string(), output.string(), ui).outcome, ConversionOutcome::no_data);
}

// A writer that ignores the lock appends to the input after it was opened:
// the run converts the input as it stood then.
TEST_F(FileLayer, InputKeepsItsSizeAtOpenWhileAWriterAppends)
{
    SKIP_ON_WINDOWS("a writer past the lock");
    InputFile file(input.string());
    {
        // The inner block destroys the stream, which flushes the appended bytes to disk before the
        // size is checked. The file is then longer than the size expected below.
        std::ofstream appending(input, std::ios::binary | std::ios::app);
        appending << "Later: 1\r\n\f\r\n";
    }
    EXPECT_EQ(file.size(), sample_view_text.size());
    OutputFile out(output.string(), file);
    convert_view_text(file, out, ui);
    out.close();
    EXPECT_EQ(read_bytes(output), sample_view_csv);
}

// A run that starts over empties the file and writes it again from its first
// byte; a device only goes forward.
TEST_F(FileLayer, OutputFileStartsOverFromItsFirstByteAndADeviceCannot)
{
    InputFile file(input.string());
    {
        OutputFile out(output.string(), file);
        EXPECT_TRUE(out.can_start_over());
        // The first try is 18 bytes and the second 5. If start_over only went back to the first
        // byte without emptying the file, the result would be "againger first try".
        out.write("a longer first try", 18);
        out.start_over();
        out.write("again", 5);
        out.close();
    }
    EXPECT_EQ(read_bytes(output), "again");
#ifdef _WIN32
    const std::string null_device = "NUL";
#else
    const std::string null_device = "/dev/null";
#endif
    OutputFile device(null_device, file);
    EXPECT_FALSE(device.can_start_over());
}

TEST_F(FileLayer, MissingInputIsErrorTwoAndCreatesNoOutput)
{
    // The result is the error's number, or 0 for a completed run. The input has to fail before
    // output is created, or an empty file would remain.
    EXPECT_EQ(convert(dir / "absent.txt", output), file_not_found);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(ui.events, Events{"file error 2"});
}

TEST_F(FileLayer, OutputThatIsAFolderIsAccessDenied)
{
    fs::create_directory(output);
    EXPECT_EQ(convert(input, output), access_denied);
    EXPECT_EQ(read_bytes(input), sample_view_text);
}

TEST_F(FileLayer, InputThatIsNotARegularFileFailsAtOnce)
{
    SKIP_ON_WINDOWS("FIFOs");
#ifndef _WIN32
    const fs::path fifo = dir / "fifo";
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A
    // blocking open would therefore hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(convert(fifo, output), access_denied);  // never waits for a writer
    EXPECT_EQ(convert(dir, output), access_denied);
    EXPECT_FALSE(fs::exists(output));
#endif
}

TEST_F(FileLayer, OutputNamingTheInputIsRefusedAndTheInputKept)
{
    SKIP_ON_WINDOWS("symbolic links");
    const fs::path symlink = dir / "link.CSV";
    const fs::path hardlink = dir / "hard.CSV";
    fs::create_symlink(input, symlink);
    // A hard link is a second name for the same file, with no link to resolve, so comparing paths,
    // even resolved ones, would not find the match. The input's bytes are read back after each try
    // to show it was not emptied first.
    fs::create_hard_link(input, hardlink);
    for (const fs::path& same : {input, symlink, hardlink}) {
        SCOPED_TRACE(same.string());
        EXPECT_EQ(convert(input, same), sharing_violation);
        EXPECT_EQ(read_bytes(input), sample_view_text);
    }
}

TEST_F(FileLayer, OutputLockedByAnotherWriterIsRefusedUntouched)
{
    SKIP_ON_WINDOWS("OFD locks");
#ifndef _WIN32
    write_bytes(output, "kept");
    const int holder = ::open(output.c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    // The braces set every field to zero. That gives a start and length of 0, which covers the
    // whole file, and the l_pid of 0 that OFD locks require.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    // An OFD lock belongs to the open file description, not the process, so it conflicts with a
    // second open in this same process. A classic F_SETLK lock would not.
    ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(convert(input, output), sharing_violation);
    ::close(holder);
    // Still reading "kept" shows that the file is not emptied before its lock is obtained.
    EXPECT_EQ(read_bytes(output), "kept");
#endif
}

TEST_F(FileLayer, UnreadableInputIsAccessDenied)
{
    SKIP_ON_WINDOWS("mode bits");
#ifndef _WIN32
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
#endif
    fs::permissions(input, fs::perms::none);
    EXPECT_EQ(convert(input, output), access_denied);
}

TEST_F(FileLayer, OverlongNameIsAnInvalidFileName)
{
#ifdef _WIN32
    // The system's own number, which differs between Windows (206) and wine (2).
    EXPECT_NE(convert(dir / std::string(300, 'n'), output), 0);
    EXPECT_NE(convert(input, dir / std::string(300, 'n')), 0);
#else
    // 300 characters exceed the usual limit of 255 bytes for one name. The system then reports
    // ENAMETOOLONG, which the errno table further down maps to path_not_found.
    EXPECT_EQ(convert(dir / std::string(300, 'n'), output), path_not_found);
    EXPECT_EQ(convert(input, dir / std::string(300, 'n')), path_not_found);
#endif
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(FileLayer, ExistingFileMeansARegularFileFollowingLinks)
{
    SKIP_ON_WINDOWS("symbolic links");
    fs::create_directory(dir / "folder");
    fs::create_symlink(input, dir / "link");
    // The link itself exists but its target does not. Following it finds nothing, so it does not
    // count as an existing file.
    fs::create_symlink(dir / "gone", dir / "dangling");
    EXPECT_TRUE(is_existing_file(input.string()));
    EXPECT_TRUE(is_existing_file((dir / "link").string()));
    EXPECT_FALSE(is_existing_file((dir / "folder").string()));
    EXPECT_FALSE(is_existing_file((dir / "dangling").string()));
    EXPECT_FALSE(is_existing_file((dir / "nothing").string()));
}

// The number and the path of the file error that opening output raises.
std::pair<int, std::string> create_new_error(const fs::path& input, const fs::path& output)
{
    // Both files are opened inside the try, so an error of the input is returned as well, and so
    // is one raised by close(). A result of 0 with an empty path means that nothing was thrown.
    try {
        const InputFile in(input.string());
        OutputFile out(output.string(), in, OutputMode::create_new);
        out.close();
    } catch (const FileError& e) {
        return {e.number(), e.path()};
    }
    return {0, {}};
}

TEST_F(FileLayer, CreateNewRefusesAnythingAlreadyThereUntouched)
{
    write_bytes(dir / "file", "kept");
    fs::create_directory(dir / "folder");
    std::vector<fs::path> already_there = {dir / "file", dir / "folder", input};
#ifndef _WIN32
    fs::create_symlink(dir / "gone", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The dangling link is the subtle case: an open that followed it would create "gone", which is
    // checked after the loop.
    already_there.insert(already_there.end(), {dir / "dangling", dir / "fifo", fs::path("/dev/null")});
#endif
    for (const fs::path& there : already_there) {
        SCOPED_TRACE(there.string());
        EXPECT_EQ(create_new_error(input, there), std::make_pair(int{file_exists}, there.string()));
    }
    EXPECT_EQ(read_bytes(dir / "file"), "kept");
    EXPECT_FALSE(fs::exists(dir / "gone"));
    EXPECT_EQ(read_bytes(input), sample_view_text);
    // The same call with a free name succeeds, so the refusals above come from what was already
    // there.
    EXPECT_EQ(create_new_error(input, output), std::make_pair(0, std::string()));
    EXPECT_TRUE(fs::is_regular_file(output));
}

TEST_F(FileLayer, ErrorsNameTheFileTheyConcern)
{
    const fs::path absent = dir / "absent.txt";
    const fs::path no_folder = dir / "no" / "x.CSV";
    EXPECT_EQ(create_new_error(absent, output), std::make_pair(int{file_not_found}, absent.string()));
#ifdef _WIN32
    constexpr int missing_folder = path_not_found;  // Windows tells the two apart
#else
    // POSIX reports ENOENT both for a missing file and for a missing folder on the way to it, so
    // both end as the same number.
    constexpr int missing_folder = file_not_found;
#endif
    EXPECT_EQ(create_new_error(input, no_folder), std::make_pair(missing_folder, no_folder.string()));
}

// Standard input reads as empty; a standard output or error that was closed
// takes no write, neither through its number nor opened again by its name.
TEST(StandardStreams, ClosedOnesAreFilledWithStandInsThatTakeNoWrite)
{
    SKIP_ON_WINDOWS("descriptor numbers");
#ifndef _WIN32
    // In a child: closing this process's own standard streams would blind the test.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // A failed EXPECT in the child would not reach the parent's results, so the checks are
    // gathered in ok and handed over as the exit status. Leaving through _exit keeps the child
    // from running the parent's exit handlers or flushing its copied stdio buffers a second time.
    if (child == 0) {
        ::close(STDIN_FILENO);
        ::close(STDERR_FILENO);
        struct stat null_device {}, filled {};
        bool ok = open_standard_streams() && ::stat("/dev/null", &null_device) == 0;
        // Equal st_rdev values mean that descriptor 0 is the null device itself, whatever name it
        // was opened by.
        ok = ok && ::fstat(STDIN_FILENO, &filled) == 0 && filled.st_rdev == null_device.st_rdev;
        // EBADF comes from a descriptor not open for writing, but also from one that is closed.
        // The last check tells them apart: a closed one would give its number to the next open.
        ok = ok && ::write(STDERR_FILENO, "x", 1) == -1 && errno == EBADF;
        // On Linux this name leads to the file behind descriptor 2 and opens it anew with its own
        // access mode, so a read-only descriptor does not by itself rule out writing this way.
        ok = ok && ::open("/dev/stderr", O_WRONLY) == -1;
        // The next file opened no longer takes a standard stream's number.
        ok = ok && ::open("/dev/null", O_RDONLY) > STDERR_FILENO;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFEXITED is tested first because the exit status has no meaning if a signal ended the
    // child; a crash fails the test too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
}

// The direction is part of the case because one errno can give different numbers: EINVAL is
// path_not_found on open but general_failure on read, and EIO is read_fault or write_fault.
struct ErrnoCase {
    int posix_errno;
    IoDirection direction;
    int number;
};

TEST(FileErrorNumbers, MapEveryErrnoToANumberWhoseTextFits)
{
    const ErrnoCase cases[] = {
        {ENOENT, IoDirection::open, file_not_found},
        {ENOTDIR, IoDirection::open, path_not_found},
        {ENAMETOOLONG, IoDirection::open, path_not_found},
        {EINVAL, IoDirection::open, path_not_found},
        {EINVAL, IoDirection::read, general_failure},
        {EMFILE, IoDirection::open, too_many_open_files},
        {ENFILE, IoDirection::open, too_many_open_files},
        {EACCES, IoDirection::open, access_denied},
        {EPERM, IoDirection::open, access_denied},
        {EROFS, IoDirection::open, access_denied},
        {EISDIR, IoDirection::open, access_denied},
        {ENOSPC, IoDirection::write, disk_full},
#ifdef EDQUOT
        {EDQUOT, IoDirection::write, disk_full},
#endif
        {EIO, IoDirection::read, read_fault},
        {EIO, IoDirection::write, write_fault},
        {ENOTSUP, IoDirection::read, general_failure},
    };
    for (const ErrnoCase& c : cases) {
        SCOPED_TRACE(c.posix_errno);
        EXPECT_EQ(file_error_number(c.posix_errno, c.direction), c.number);
    }
}

TEST(FileErrorNumbers, AThreadThatCannotStartLacksMemoryUnlessTheSystemSaysOtherwise)
{
    EXPECT_EQ(thread_error_number(EAGAIN), not_enough_memory);
    EXPECT_EQ(thread_error_number(ENOMEM), not_enough_memory);
    EXPECT_EQ(thread_error_number(EPERM), access_denied);
    // Starting a thread involves no path, so EINVAL is a general failure here, unlike EINVAL on
    // open in the table above.
    EXPECT_EQ(thread_error_number(EINVAL), general_failure);
}

} // namespace
} // namespace tomrel32
