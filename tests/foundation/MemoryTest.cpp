/*
 * Checks the raw memory helpers for moving, comparing and filling against results known
 * beforehand. The overlap cases run FastCopy and MemMove on identical buffers and compare the
 * whole buffer with what std::memmove gives, so a stray write outside the target shows as well.
 * The remaining tests pin down signs, end positions and the unit in which each helper counts.
 */
#include "foundation/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

using namespace vyx;

namespace {

// Steps of 7 modulo 256 repeat only after 256 bytes (index 36 gives 255, index 37 gives 6), so a
// byte copied from a slightly wrong place is noticed.
std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 7 + 3);
    return v;
}

// Offsets and length are in bytes; from + bytes and to + bytes must both stay within size, or the
// test itself would leave its vector.
struct MoveCase {
    size_t size;
    size_t from;
    size_t to;
    size_t bytes;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.bytes << " bytes from " << c.from << " to " << c.to;
}

class OverlapTest : public testing::TestWithParam<MoveCase> {};

// Every offset, length and direction, including the large blocks and odd alignments.
TEST_P(OverlapTest, FastCopyAndMemMoveMoveOverlappingBlocks) {
    const MoveCase& c = GetParam();
    std::vector<uint8_t> expected = Counting(c.size);
    // std::memmove is defined for overlapping blocks, which makes it the reference here.
    std::memmove(expected.data() + c.to, expected.data() + c.from, c.bytes);

    std::vector<uint8_t> copied = Counting(c.size);
    // FastCopy returns the destination pointer, not the buffer's start or the end of the copy.
    EXPECT_EQ(FastCopy(copied.data() + c.to, copied.data() + c.from, c.bytes), copied.data() + c.to);
    EXPECT_EQ(copied, expected);

    std::vector<uint8_t> moved = Counting(c.size);
    MemMove(moved.data() + c.to, moved.data() + c.from, c.bytes);
    EXPECT_EQ(moved, expected);
}

INSTANTIATE_TEST_SUITE_P(Moves, OverlapTest,
                         testing::Values(MoveCase{64, 4, 0, 60},          // a list's tail moved down one pointer
                                         MoveCase{64, 1, 0, 63},          // by one byte
                                         MoveCase{64, 0, 5, 59},          // upward
                                         MoveCase{20000, 8, 0, 19992},    // past the 2 KB blocks, aligned
                                         MoveCase{20000, 3, 1, 19990},    // misaligned
                                         MoveCase{20000, 0, 4096, 15000}, // upward, large
                                         MoveCase{16, 0, 0, 16},          // onto itself
                                         MoveCase{16, 3, 9, 0}));         // nothing

TEST(MemoryTest, MemCompareGivesTheByteDifferenceUnsigned) {
    const uint8_t a[] = {1, 2, 200, 4};
    const uint8_t b[] = {1, 2, 10, 9};
    // The first differing pair decides: 200 - 10 = 190, and the later 4 and 9 are not looked at.
    // Signed bytes would give -56 - 10 = -66.
    EXPECT_EQ(MemCompare(a, b, 4), 190);
    EXPECT_EQ(MemCompare(b, a, 4), -190);
    EXPECT_EQ(MemCompare(a, b, 2), 0);
    EXPECT_EQ(MemCompare(a, b, 0), 0);
    EXPECT_EQ(MemCompare(a, a, 4), 0);
}

TEST(MemoryTest, Fills) {
    std::vector<uint8_t> bytes(300, 0);
    // Covers indexes 3 to 292, since 3 + 290 = 293 is the first one past the fill; both neighbours
    // must keep their 0.
    FastFill(bytes.data() + 3, 0xAB, 290);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0xAB);
    EXPECT_EQ(bytes[292], 0xAB);
    EXPECT_EQ(bytes[293], 0);

    uint32_t words[5] = {};
    // The count is in 32-bit words, so four words are set and the fifth stays 0.
    MemFill32(words, 0xDEADBEEF, 4);
    EXPECT_EQ(words[3], 0xDEADBEEFu);
    EXPECT_EQ(words[4], 0u);
}

TEST(MemoryTest, WordAndUnitCopies) {
    uint32_t words[6] = {1, 2, 3, 4, 5, 6};
    // Moving up by one word must not overwrite words still to be read; a plain forward loop would
    // spread the first 1 over everything.
    MemMove32(words + 1, words, 5);
    EXPECT_EQ(std::vector<uint32_t>(words, words + 6), (std::vector<uint32_t>{1, 1, 2, 3, 4, 5}));
    // Downward the last two words are outside the target and keep 4 and 5.
    MemMove32(words, words + 2, 4);
    EXPECT_EQ(std::vector<uint32_t>(words, words + 6), (std::vector<uint32_t>{2, 3, 4, 5, 4, 5}));

    uint32_t copy[3] = {};
    MemCopy32(copy, words, 3);
    EXPECT_EQ(copy[2], 4u);
    char16_t units[4] = {};
    // Four units include the terminator that the string comparison relies on.
    MemCopy16(units, u"abc", 4);
    EXPECT_EQ(std::u16string(units), u"abc");
}

} // namespace
