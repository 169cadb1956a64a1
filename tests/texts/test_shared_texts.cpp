// The file error texts both programs show, as the error box shows them, and
// the full stop the box adds.

#include <gtest/gtest.h>

#include <string>

#include "file_error.h"
#include "shared_texts.h"

namespace tomrel32 {
namespace {

struct NumberCase {
    int number;
    const char* box_text;
};

TEST(FileErrorText, EachNumberHasItsTextInTheErrorBox)
{
    const NumberCase cases[] = {
        {file_not_found, "ファイルが見つかりません."},
        {path_not_found, "不正なファイル名です."},
        {too_many_open_files, "オープンしたファイルが多すぎます."},
        {access_denied, "ファイルへのアクセスが拒否されました."},
        {not_enough_memory, "メモリが足りません."},
        {read_past_end, "ファイルの末尾以降を読み込みました."},
        {disk_full, "ディスクがいっぱいです."},
        // Windows' own numbers for a full disk read as the same text.
        {handle_disk_full, "ディスクがいっぱいです."},
        {system_disk_full, "ディスクがいっぱいです."},
        {not_numeric, "入力値が数値ではありません."},
        // The generic text ends in ")", before "." in byte order: no full stop.
        {sharing_violation, "I/O エラー (32)"},
        {read_fault, "I/O エラー (30)"},
        {cant_resolve_filename, "I/O エラー (1921)"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(error_box_text(file_error_text(c.number)), c.box_text);
    }
}

TEST(ErrorBoxText, AppendsAFullStopOnlyAfterBytesAboveIt)
{
    EXPECT_EQ(error_box_text("done."), "done.");
    EXPECT_EQ(error_box_text("abc"), "abc.");
    EXPECT_EQ(error_box_text("(1)"), "(1)");
    EXPECT_EQ(error_box_text(""), "");
}

} // namespace
} // namespace tomrel32
