/*
 * Checks a stream that shows a window of another stream as if it were a whole one, with positions
 * counted from the window's start. Reads and writes go through to the base at offset plus position
 * and are cut at the window's end. The base's position is shared by every window onto it, so the
 * tests look at both positions and also alternate between two windows.
 */
#include "foundation/PartStream.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/TempDir.h"
#include "foundation/FileStream.h"
#include "foundation/MemStream.h"

using namespace vyx;

namespace {

// The pattern repeats every 251 bytes, so offset 1000 holds 1000 - 3 * 251 = 247 and offset 0
// holds 0; a read that ignored the window's offset would be noticed.
void FillCounting(MemStream& s, int64_t size) {
    s.Create(size, true);
    for (int64_t i = 0; i < size; ++i)
        s.Data[i] = uint8_t(i % 251);
}

TEST(PartStreamTest, WindowOfAHundredAtOffsetAThousand) {
    MemStream base;
    FillCounting(base, 2000);
    // The arguments are the base, the window's offset in it, its length, and whether it is read
    // only.
    PartStream part(&base, 1000, 100, true);
    EXPECT_EQ(part.Position.Get(), 0);
    EXPECT_EQ(part.Size.Get(), 100);

    uint8_t buffer[150];
    EXPECT_EQ(part.Read(buffer, 150), 100);
    EXPECT_EQ(buffer[0], 1000 % 251);
    // The base has moved along with the window: 1000 + 100.
    EXPECT_EQ(base.Position.Get(), 1100);
    EXPECT_EQ(part.Position.Get(), 100);
    EXPECT_EQ(part.Read(buffer, 150), 0); // at the end
    EXPECT_EQ(part.Read(buffer, 0), 0);

    part.Position = -5;
    EXPECT_EQ(part.Position.Get(), 0);
    // Setting the window's position moves the base at once, without waiting for a read.
    EXPECT_EQ(base.Position.Get(), 1000);
    part.Position = 500;
    EXPECT_EQ(part.Position.Get(), 100);
    EXPECT_EQ(part.Read(buffer, 1), 0); // past the end too
    part.Size = 10;                     // does nothing
    EXPECT_EQ(part.Size.Get(), 100);
    EXPECT_EQ(part.Write(buffer, 1), -1); // read only
}

// A file answers -1 when asked for 0 bytes; a window at its end must not pass that on.
TEST(PartStreamTest, EndOfAWindowOntoAFileReadsZero) {
    orvex_test::TempDir dir;
    ASSERT_TRUE(dir.WriteFile("pkg", "HEADERmemberTAIL"));
    FileStream file;
    ASSERT_TRUE(file.Open(dir.FileU16("pkg").c_str(), FileStream::OpenRead));
    // "HEADER" fills bytes 0 to 5, so the member occupies 6 to 11 and "TAIL" must not show up in
    // the 16-byte read.
    PartStream member(&file, 6, 6, true);
    char buffer[16] = {};
    EXPECT_EQ(member.Read(buffer, 16), 6);
    EXPECT_EQ(std::string(buffer, 6), "member");
    EXPECT_EQ(member.Read(buffer, 16), 0);
    member.Position = 100;
    EXPECT_EQ(member.Read(buffer, 4), 0);

    // A window that runs past the end of its file reads what there is, then 0.
    PartStream tail(&file, 12, 10, true);
    // The file has 16 bytes, so from offset 12 only four of the window's ten exist.
    EXPECT_EQ(tail.Read(buffer, 16), 4);
    EXPECT_EQ(tail.Read(buffer, 16), 0);
}

TEST(PartStreamTest, WindowsSharingABaseInterleave) {
    MemStream base;
    FillCounting(base, 64);
    PartStream a(&base, 0, 32, true);
    PartStream b(&base, 32, 32, true);
    uint8_t x = 0, y = 0;
    for (int i = 0; i < 32; ++i) {
        // Each window has to put the base back to its own place before reading: after b has read
        // byte 32 the base stands at 33, while a needs byte 1 next.
        ASSERT_EQ(a.Read(&x, 1), 1);
        ASSERT_EQ(b.Read(&y, 1), 1);
        EXPECT_EQ(x, i);
        EXPECT_EQ(y, 32 + i);
    }
}

TEST(PartStreamTest, WritesStayInsideTheWindow) {
    MemStream base;
    base.Create(8, true);
    for (int i = 0; i < 8; ++i)
        base.Data[i] = '.';
    PartStream part(&base, 2, 4, false);
    // Only bytes 2 to 5 belong to the window. "EF" is dropped, the count says so, and the next
    // write finds no room.
    EXPECT_EQ(part.Write("ABCDEF", 6), 4);
    EXPECT_EQ(part.Write("G", 1), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(base.Data), 8), "..ABCD..");
}

} // namespace
