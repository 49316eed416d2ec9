/*
 * Checks FileStream on real files in a temporary folder: which open modes create, empty or refuse
 * a file, how an open stream keeps others out, and what Read, Write, Seek, Position and Size give
 * back. The mode table is a parameterised test that opens data.bin once per row and then tries one
 * read and one write. The other tests mostly hold several streams side by side, so the order of
 * Open and Close decides what the next Open may do. The last one reads the log back and compares
 * the lines that refused opens left there.
 */
#include "foundation/FileStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "fixtures/LogCapture.h"
#include "fixtures/TempDir.h"
#include "foundation/Log.h"
#include "foundation/LogPlugIn.h"
#include "foundation/PlugInManager.h"

using namespace vyx;
using orvex_test::TempDir;

namespace {

struct ModeCase {
    int mode;
    bool fileExists;
    // Expected result of both Open and IsOpen. When it is false the test returns early, so canRead
    // and canWrite are not looked at.
    bool opens;
    const char* contentAfterOpen; // what the file holds right after the open (null: no file)
    bool canRead;
    bool canWrite;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ModeCase. A
// failing row then reads "mode 2 on a missing file" instead of a dump of bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "mode " << c.mode << (c.fileExists ? " on an existing file" : " on a missing file");
}

class FileStreamModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(FileStreamModeTest, OpensByTheModeTable) {
    const ModeCase& c = GetParam();
    TempDir dir;
    if (c.fileExists) {
        ASSERT_TRUE(dir.WriteFile("data.bin", "old content"));
    }
    const std::u16string name = dir.FileU16("data.bin");

    FileStream file;
    ASSERT_EQ(file.Open(name.c_str(), c.mode), c.opens);
    EXPECT_EQ(file.IsOpen(), c.opens);
    // The one refused row starts without a file, so Exists proves that the failed open created
    // nothing. A new row refused on an existing file would need another check here.
    if (!c.opens) {
        EXPECT_FALSE(dir.Exists("data.bin"));
        EXPECT_EQ(file.Position.Get(), -1);
        EXPECT_EQ(file.Size.Get(), -1);
        // Leaving here also keeps the null contentAfterOpen of a refused row away from the string
        // comparison below.
        return;
    }
    // Read while the stream is still open and before any write, so it shows what Open alone did to
    // the content.
    EXPECT_EQ(dir.ReadFile("data.bin"), c.contentAfterOpen);
    EXPECT_EQ(file.Position.Get(), 0);

    char buffer[4] = {};
    // A permitted read gives 3 on "old content" but 0 on an emptied or new file, so the test asks
    // for >= 0 and not for 3.
    EXPECT_EQ(file.Read(buffer, 3) >= 0, c.canRead);
    // The read may have moved the position to 3; the write has to land on the first three bytes
    // for the check after Close.
    file.Position = 0;
    EXPECT_EQ(file.Write("NEW", 3) == 3, c.canWrite);
    file.Close();
    if (c.canWrite) {
        // Modes 4 and 6 keep the rest of an existing file, "NEW content" here, so just the first
        // three characters are compared.
        EXPECT_EQ(dir.ReadFile("data.bin").substr(0, 3), "NEW");
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FileStreamModeTest,
                         testing::Values(ModeCase{1, true, true, "", true, true},             // emptied
                                         ModeCase{1, false, true, "", true, true},            // created
                                         ModeCase{2, true, true, "old content", true, false}, // read only
                                         ModeCase{2, false, false, nullptr, false, false},    // must exist
                                         ModeCase{4, true, true, "old content", false, true}, // opened as is
                                         ModeCase{4, false, true, "", false, true},
                                         ModeCase{6, true, true, "old content", true, true},
                                         ModeCase{6, false, true, "", true, true}));

TEST(FileStreamTest, UnknownModeOpensNothing) {
    TempDir dir;
    const std::u16string name = dir.FileU16("x");
    FileStream file;
    // These numbers lie between and around the accepted 1, 2, 4 and 6. Looking for the file after
    // each try catches a mode check that comes after the file was created.
    for (int mode : {0, 3, 5, 7}) {
        EXPECT_FALSE(file.Open(name.c_str(), mode)) << mode;
        EXPECT_FALSE(dir.Exists("x"));
    }
}

TEST(FileStreamTest, SecondNoSharingOpenIsRefused) {
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("save.dat", "keep me"));
    const std::u16string name = dir.FileU16("save.dat");
    FileStream first;
    ASSERT_TRUE(first.Open(name.c_str(), FileStream::OpenReadWrite));
    for (int mode : {1, 2, 4, 6}) {
        // A fresh stream per mode, while first keeps the file open throughout. Even the read-only
        // mode 2 is refused.
        FileStream second;
        EXPECT_FALSE(second.Open(name.c_str(), mode)) << mode;
    }
    first.Close();
    EXPECT_EQ(dir.ReadFile("save.dat"), "keep me"); // the refused mode 1 emptied nothing
    // The same file opens once first is closed, which shows that the refusals came from the open
    // stream and not from the file.
    FileStream third;
    EXPECT_TRUE(third.Open(name.c_str(), FileStream::CreateReadWrite));
}

// Open closes what the stream held first, also when the new open fails: no lock is left behind.
TEST(FileStreamTest, OpenReleasesTheFileItHeld) {
    TempDir dir;
    const std::u16string a = dir.FileU16("a.dat");
    const std::u16string b = dir.FileU16("b.dat");
    FileStream file, other;
    ASSERT_TRUE(file.Open(a.c_str(), FileStream::OpenReadWrite));
    // No Close in between: that other can open a.dat afterwards proves that this second Open let
    // go of it.
    ASSERT_TRUE(file.Open(b.c_str(), FileStream::OpenReadWrite));
    EXPECT_EQ(std::u16string(file.FileName()), b);
    EXPECT_TRUE(other.Open(a.c_str(), FileStream::OpenReadWrite));
    other.Close();
    // Mode 3 is unknown, yet b.dat is released as well, so the held file has to be closed before
    // the mode is judged.
    EXPECT_FALSE(file.Open(b.c_str(), 3));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(other.Open(b.c_str(), FileStream::OpenReadWrite));
}

TEST(FileStreamTest, SharedReadersOpenTogether) {
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("images.Vaq", "pkg"));
    const std::u16string name = dir.FileU16("images.Vaq");
    FileStream a, b;
    EXPECT_TRUE(a.Open(name.c_str(), FileStream::OpenRead));
    EXPECT_TRUE(b.Open(name.c_str(), FileStream::OpenRead));
    // Readers share the file with each other but not with a writer: this open fails while a and b
    // still hold it.
    FileStream writer;
    EXPECT_FALSE(writer.Open(name.c_str(), FileStream::OpenWrite));
}

TEST(FileStreamTest, ReadWriteCountsPositionSizeAndSeek) {
    TempDir dir;
    const std::u16string name = dir.FileU16("f.bin");
    FileStream file;
    ASSERT_TRUE(file.Open(name.c_str(), FileStream::CreateReadWrite));
    char buffer[16];
    // A zero count is fine for Write and gives 0, while Read below refuses it with -1.
    EXPECT_EQ(file.Write(buffer, 0), 0);
    EXPECT_EQ(file.Write(buffer, -1), -1);
    EXPECT_EQ(file.Write("0123456789", 10), 10);
    EXPECT_EQ(file.Position.Get(), 10);
    EXPECT_EQ(file.Size.Get(), 10);
    file.Size = 3; // does nothing
    EXPECT_EQ(file.Size.Get(), 10);

    EXPECT_EQ(file.Read(buffer, 0), -1);
    EXPECT_EQ(file.Read(buffer, 4), 0); // at the end
    // Origin 2 counts from the end: 10 - 4 = 6. Four bytes are left there, so a read of 16 gives
    // 4.
    EXPECT_EQ(file.Seek(-4, 2), 6);
    EXPECT_EQ(file.Read(buffer, 16), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file.Seek(2, 0), 2);
    // Origin 1 counts from the current position: 2 + 3 = 5.
    EXPECT_EQ(file.Seek(3, 1), 5);
    EXPECT_EQ(file.Position.Get(), 5);
    // An origin outside 0 to 2 and a target before the start of the file both give -1.
    EXPECT_EQ(file.Seek(0, 3), -1);
    EXPECT_EQ(file.Seek(-20, 0), -1);
    file.Position = 1;
    EXPECT_EQ(file.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "12");

    file.Close();
    EXPECT_EQ(file.Read(buffer, 1), -1);
    EXPECT_EQ(file.Write(buffer, 1), -1);
    EXPECT_EQ(file.Seek(0, 0), -1);
    EXPECT_EQ(file.FileName(), nullptr);
}

TEST(FileStreamTest, BackslashPathInOtherCase) {
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("Music/MainLoop1.ogg", "ogg"));
    const std::u16string name = dir.PathU16() + u"\\music\\mainloop1.OGG";
    FileStream file;
    ASSERT_TRUE(file.Open(name.c_str(), FileStream::OpenRead));
    EXPECT_EQ(file.Size.Get(), 3);
    // FileName gives back the path as it was passed in, not the spelling found on disk.
    EXPECT_EQ(std::u16string(file.FileName()), name);
}

TEST(FileStreamTest, RefusedOpensWriteTheirLogLines) {
    InitPlugInManager();
    orvex_test::LogCapture log;
    ASSERT_NE(log.PlugIn(), nullptr);
    const TempDir& dir = log.Dir();
    ASSERT_TRUE(dir.WriteFile("held.dat", "x"));
    const std::u16string missing = dir.FileU16("missing.dat");
    const std::u16string held = dir.FileU16("held.dat");
    FileStream file, holder;
    EXPECT_FALSE(file.Open(missing.c_str(), 5));
    EXPECT_FALSE(file.Open(missing.c_str(), FileStream::OpenRead));
    ASSERT_TRUE(holder.Open(held.c_str(), FileStream::OpenReadWrite));
    EXPECT_FALSE(file.Open(held.c_str(), FileStream::OpenWrite));
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), -1); // closed: no line
    // Neither the closed stream nor the odd origin 9 may add a log line; the comparison below
    // would fail if one did.
    EXPECT_EQ(file.Seek(0, 9), -1);
    const std::u16string text = log.Text();

    // The three lines are searched as one block that runs straight into the plug-in release line,
    // so an extra line between them fails the test. The numbers are the errno values of this
    // system, although the text speaks of Windows.
    const std::u16string lines = u"\r\n打开文件<" + missing + u">使用了未知的打开方式:5\r\n" + u"打开文件<2><" +
                                 missing + u">失败！Windows错误代码:" + orvex_test::ToU16(std::to_string(ENOENT)) +
                                 u"\r\n" + u"打开文件<4><" + held + u">失败！Windows错误代码:" +
                                 orvex_test::ToU16(std::to_string(EWOULDBLOCK)) + u"\r\n释放插件<";
    EXPECT_NE(text.find(lines), std::u16string::npos) << orvex_test::ToU8(text);
}

} // namespace
