/*
 * Checks the in-memory stream by driving it through its whole life: no block, a created block, a
 * resized one, and one filled from another stream or a file. The helpers put known bytes into a
 * block, so a test can set Position and then read off counts, contents and the new position.
 * Growable and fixed blocks are run through the same steps, since they differ only once a write or
 * a new size goes past the end. The load tests also check what a refused load leaves behind: no
 * block in the target, and a source that has moved no further than the length prefix.
 */
#include "foundation/MemStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "fixtures/LittleEndian.h"
#include "fixtures/LogCapture.h"
#include "fixtures/TempDir.h"
#include "foundation/PlugInManager.h"

using namespace vyx;

namespace {

// Each byte holds its own index, so a value read back tells where it came from; beyond 255 the
// values wrap. The stream is the caller's own and is only handed back.
MemStream* Filled(MemStream& s, int64_t size, bool fixed) {
    s.Create(size, fixed);
    for (int64_t i = 0; i < size; ++i)
        s.Data[i] = uint8_t(i);
    return &s;
}

TEST(MemStreamTest, WithoutABlock) {
    MemStream s;
    char buffer[4] = {};
    EXPECT_EQ(s.Data, nullptr);
    // Position -1 marks a stream without a block, while 0 is the start of an existing one.
    EXPECT_EQ(s.Position.Get(), -1);
    EXPECT_EQ(s.Size.Get(), 0);
    EXPECT_EQ(s.Read(buffer, 4), 0);
    // A null buffer is an error (-1), unlike having nothing to read (0).
    EXPECT_EQ(s.Read(nullptr, 4), -1);
    s.Position = 5; // no block: ignored
    s.Size = 10;    // no block: ignored
    EXPECT_EQ(s.Position.Get(), -1);
    EXPECT_EQ(s.Size.Get(), 0);
    EXPECT_EQ(s.Write(nullptr, 4), -1);
    // The first write makes a block of exactly its size.
    EXPECT_EQ(s.Write("abc", 3), 3);
    ASSERT_NE(s.Data, nullptr);
    EXPECT_EQ(s.Size.Get(), 3);
    EXPECT_EQ(s.Position.Get(), 3);
    s.Clear();
    EXPECT_EQ(s.Data, nullptr);
    EXPECT_EQ(s.Position.Get(), -1);
}

TEST(MemStreamTest, ReadIsCutAtTheEnd) {
    MemStream s;
    Filled(s, 10, false);
    // Two bytes remain from position 8 of 10, so a request for five gives bytes 8 and 9, and the
    // next one gives 0 rather than an error.
    s.Position = 8;
    uint8_t buffer[5] = {};
    EXPECT_EQ(s.Read(buffer, 5), 2);
    EXPECT_EQ(buffer[0], 8);
    EXPECT_EQ(buffer[1], 9);
    EXPECT_EQ(s.Read(buffer, 5), 0);
}

TEST(MemStreamTest, PositionIsClampedToTheBlock) {
    MemStream s;
    Filled(s, 10, false);
    s.Position = 100;
    // The end itself is a valid position: 100 becomes 10, not 9.
    EXPECT_EQ(s.Position.Get(), 10);
    s.Position = -3;
    EXPECT_EQ(s.Position.Get(), 0);
}

// One kind of block with the result expected from writing four bytes at position 8 of 10.
struct WriteCase {
    bool fixed;
    int written;
    int64_t sizeAfter;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << (c.fixed ? "fixed" : "growable");
}

class MemStreamWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(MemStreamWriteTest, FourBytesAtPositionEightOfTen) {
    const WriteCase& c = GetParam();
    MemStream s;
    Filled(s, 10, c.fixed);
    s.Position = 8;
    EXPECT_EQ(s.Write("WXYZ", 4), c.written);
    EXPECT_EQ(s.Size.Get(), c.sizeAfter);
    // Position advances by the bytes stored, not by those asked for: to 12 when growable, to 10
    // when fixed.
    EXPECT_EQ(s.Position.Get(), 8 + c.written);
    EXPECT_EQ(std::memcmp(s.Data + 8, "WXYZ", size_t(c.written)), 0);
    // Both streams now stand at their end, so one more byte grows the first and finds no room in
    // the second.
    EXPECT_EQ(s.Write("Q", 1), c.fixed ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemStreamWriteTest, testing::Values(WriteCase{false, 4, 12}, WriteCase{true, 2, 10}));

TEST(MemStreamTest, SettingTheSize) {
    MemStream growable;
    Filled(growable, 10, false);
    growable.Position = 9;
    // Reducing the size leaves position 9 beyond the new end 4, so a read has to cope with a
    // position larger than the size.
    growable.Size = 4;
    EXPECT_EQ(growable.Size.Get(), 4);
    EXPECT_EQ(growable.Position.Get(), 9); // left as it is
    uint8_t b;
    EXPECT_EQ(growable.Read(&b, 1), 0); // beyond the reduced end
    // Byte 4 held the value 4 before the cut. Growing from 4 to 6 must clear it, or old contents
    // would reappear.
    growable.Size = 6;
    EXPECT_EQ(growable.Data[4], 0); // grown bytes are zero

    MemStream fixed;
    Filled(fixed, 10, true);
    // A fixed block ignores a new size, even a smaller one.
    fixed.Size = 4;
    EXPECT_EQ(fixed.Size.Get(), 10);
}

TEST(MemStreamTest, SeekUsesTheBaseForm) {
    MemStream s;
    Filled(s, 10, false);
    // The second argument picks the base: 2 is the end (10 - 4 = 6), 1 the current position (6 + 3
    // = 9), 0 the start. The result is the new absolute position, clamped like Position.
    EXPECT_EQ(s.Seek(-4, 2), 6);
    EXPECT_EQ(s.Seek(0, 1), 6);
    EXPECT_EQ(s.Seek(3, 1), 9);
    EXPECT_EQ(s.Seek(2, 0), 2);
    EXPECT_EQ(s.Seek(50, 0), 10);
}

// The layout LoadFromStream reads: a 32-bit little-endian length, then the bytes. The length is
// given separately so that it can disagree with them.
std::string Counted(uint32_t length, const std::string& bytes) {
    return orvex_test::Le32(length) + bytes;
}

// Creating the block anew also puts the position back to 0, so one source can be reused for
// several loads.
MemStream* Source(MemStream& s, const std::string& bytes) {
    s.Create(int64_t(bytes.size()), true);
    std::memcpy(s.Data, bytes.data(), bytes.size());
    return &s;
}

TEST(MemStreamTest, LoadFromStream) {
    MemStream source, target;
    EXPECT_TRUE(target.LoadFromStream(Source(source, Counted(3, "abcdef"))));
    EXPECT_EQ(target.Size.Get(), 3);
    EXPECT_EQ(target.Position.Get(), 0);
    EXPECT_EQ(std::memcmp(target.Data, "abc", 3), 0);
    // Four bytes of length and three of data are consumed; "def" stays unread for whoever reads
    // the source next.
    EXPECT_EQ(source.Position.Get(), 7);

    // A length of 0 is a success, but it leaves no block, and the three bytes loaded before are
    // gone.
    EXPECT_TRUE(target.LoadFromStream(Source(source, Counted(0, ""))));
    EXPECT_EQ(target.Data, nullptr);
    // Two bytes cannot hold the four-byte length.
    EXPECT_FALSE(target.LoadFromStream(Source(source, "ab")));
    EXPECT_FALSE(target.LoadFromStream(nullptr));
}

TEST(MemStreamTest, LoadFromStreamRefusesALengthBeyondTheSource) {
    MemStream source, target;
    // 7 is one more than the six bytes present; the other two are the largest signed 32-bit value
    // and one that would turn into -1 if taken as signed.
    for (uint32_t length : {7u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        Source(source, Counted(length, "abcdef"));
        EXPECT_FALSE(target.LoadFromStream(&source)) << length;
        EXPECT_EQ(target.Data, nullptr);
        EXPECT_EQ(source.Position.Get(), 4) << "nothing read past the length";
    }
}

TEST(MemStreamTest, LoadFromFile) {
    orvex_test::TempDir dir;
    // The explicit count of 4 is needed because the zero byte would otherwise end the string after
    // two bytes. The file is then opened with a name in different case.
    ASSERT_TRUE(dir.WriteFile("Glimmora.Dat", std::string("\x01\x02\x00\x03", 4)));
    MemStream s;
    EXPECT_TRUE(s.LoadFromFile(dir.FileU16("glimmora.dat").c_str()));
    EXPECT_EQ(s.Size.Get(), 4);
    EXPECT_EQ(s.Data[3], 3);
    EXPECT_FALSE(s.LoadFromFile(dir.FileU16("missing").c_str()));
    // A failed load also drops the block of the earlier successful one.
    EXPECT_EQ(s.Data, nullptr);
    EXPECT_FALSE(s.LoadFromFile(nullptr));
}

// A file longer than the limit is refused by its size with a line, before a byte is allocated or read:
// a 3 GB sparse file, and one a byte past a small limit.
TEST(MemStreamTest, LoadFromFileWithALimitChecksTheSizeFirst) {
    InitPlugInManager();
    orvex_test::LogCapture log;
    const orvex_test::TempDir& dir = log.Dir();
    ASSERT_TRUE(dir.WriteFile("huge.ogg", ""));
    std::filesystem::resize_file(dir.File("huge.ogg"), 3000000000u);
    ASSERT_TRUE(dir.WriteFile("four.dat", "abcd"));
    struct Case {
        const char* file;
        int64_t limit;
        // The limit is inclusive: four bytes pass with limit 4 and fail with limit 3.
        bool loads;
    } const cases[] = {{"huge.ogg", INT32_MAX, false}, {"four.dat", 3, false}, {"four.dat", 4, true}};
    for (const Case& c : cases) {
        MemStream s;
        EXPECT_EQ(s.LoadFromFile(dir.FileU16(c.file).c_str(), c.limit), c.loads) << c.file << " " << c.limit;
        EXPECT_EQ(s.Data != nullptr, c.loads);
        EXPECT_EQ(s.Size.Get(), c.loads ? 4 : 0);
    }
    const std::vector<std::u16string> lines = log.Lines();
    // Each refusal is logged exactly once, so the load of four.dat that succeeds must not add a
    // second line.
    for (const std::u16string& line :
         {u"文件<" + dir.FileU16("huge.ogg") + u">有3000000000字节，超过可整个读入的2147483647字节，不读入！",
          u"文件<" + dir.FileU16("four.dat") + u">有4字节，超过可整个读入的3字节，不读入！"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << orvex_test::ToU8(line);
}

} // namespace
