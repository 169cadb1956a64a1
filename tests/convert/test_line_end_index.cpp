// The line-end index at the edges of its blocks (sixteen, thirty-two and
// sixty-four bytes, by instruction set), in whichever instruction set the
// run chose; ctest runs it once per set (TOMREL32_INSTRUCTION_SET).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "instruction_set.h"
#include "line_end_index.h"

namespace tomrel32 {
namespace {

// The positions of the line ends among the first size bytes of text, which
// is padded here as the reader pads its buffer.
std::vector<std::uint32_t> indexed(std::string text, std::size_t size, LineEnds ends = LineEnds::cr,
                                   bool cr_before = false)
{
    text.resize(size + line_end_block, '\r'); // CRs in the padding are no line ends
    std::vector<std::uint32_t> out(size + line_end_block);
    const std::uint32_t* const end = index_line_ends(text.data(), size, out.data(), ends, cr_before);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

// A CR just before, at and just after each block edge, alone, in a buffer
// that ends right after it or a block later; and every byte a CR.
TEST(LineEndIndex, FindsEveryCrAtEachBlockEdgeAndNoneAfterTheEnd)
{
    for (const std::size_t position : {0, 1, 15, 16, 17, 31, 32, 33, 62, 63, 64, 65, 127, 128, 191}) {
        for (const std::size_t size : {position + 1, position + 1 + line_end_block}) {
            SCOPED_TRACE("CR at " + std::to_string(position) + ", size " + std::to_string(size));
            std::string text(size, 'x');
            text[position] = '\r';
            EXPECT_EQ(indexed(text, size), std::vector<std::uint32_t>{static_cast<std::uint32_t>(position)});
        }
    }
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{200}}) {
        std::vector<std::uint32_t> all(size);
        for (std::size_t i = 0; i < size; ++i)
            all[i] = static_cast<std::uint32_t>(i);
        EXPECT_EQ(indexed(std::string(size, '\r'), size), all) << "size " << size;
    }
    // Bytes that differ from a CR in one bit, and a CR's neighbours.
    EXPECT_EQ(indexed("\x0c\x0e\x8d\x0d\x4d\x0f", 6), std::vector<std::uint32_t>{3});
}

// Under cr_or_lf a lone LF is a line end and an LF right after a CR is not,
// with the CR in the block before (the carry from bit 63) or in the same
// block; an LF first in the buffer has none unless the data before it ended
// in one. Without cr_or_lf no LF is one.
TEST(LineEndIndex, FindsLoneLfsAtEachBlockEdgeButNoLfAfterACr)
{
    using Positions = std::vector<std::uint32_t>;
    for (const std::size_t position : {0, 1, 15, 16, 17, 31, 32, 33, 62, 63, 64, 65, 127, 128, 191}) {
        const auto at = static_cast<std::uint32_t>(position);
        const std::size_t size = position + 2 + line_end_block;
        SCOPED_TRACE("at " + std::to_string(position));
        std::string lone_lf(size, 'x');
        lone_lf[position] = '\n';
        EXPECT_EQ(indexed(lone_lf, size, LineEnds::cr_or_lf), Positions{at});
        EXPECT_EQ(indexed(lone_lf, size), Positions{});
        std::string cr_lf(size, 'x');
        cr_lf.replace(position, 2, "\r\n");
        EXPECT_EQ(indexed(cr_lf, size, LineEnds::cr_or_lf), Positions{at});
        std::string lf_lf(size, 'x');
        lf_lf.replace(position, 2, "\n\n");
        EXPECT_EQ(indexed(lf_lf, size, LineEnds::cr_or_lf), (Positions{at, at + 1}));
        std::string lf_cr(size, 'x');
        lf_cr.replace(position, 2, "\n\r");
        EXPECT_EQ(indexed(lf_cr, size, LineEnds::cr_or_lf), (Positions{at, at + 1}));
    }
    // A CR, then two LFs: the second is a line end of its own.
    EXPECT_EQ(indexed("x\r\n\nx", 5, LineEnds::cr_or_lf), (Positions{1, 3}));
    // An LF first, after a CR that ended the data before: part of its break.
    EXPECT_EQ(indexed("\nx\n", 3, LineEnds::cr_or_lf, true), Positions{2});
    EXPECT_EQ(indexed("\nx\n", 3, LineEnds::cr_or_lf, false), (Positions{0, 2}));
    // Past the end, an LF is no line end either.
    EXPECT_EQ(indexed("xx\n", 2, LineEnds::cr_or_lf), Positions{});
}

// The runs that name a set test that set, not another (a set this
// processor lacks skips the whole run: named_instruction_set.h).
TEST(LineEndIndex, UsesTheInstructionSetTheEnvironmentNames)
{
    const char* const named = std::getenv("TOMREL32_INSTRUCTION_SET");
    if (named == nullptr)
        GTEST_SKIP() << "no instruction set named";
    EXPECT_EQ(instruction_set_name(chosen_instruction_set()), named);
}

} // namespace
} // namespace tomrel32
