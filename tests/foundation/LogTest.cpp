// The log's file bytes, its limits, its conversion buffer, its table and its boxes, in-process.
#include "foundation/Log.h"
#include "foundation/Core.h"
#include "foundation/LogPlugIn.h"
#include "foundation/PlugInManager.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include "fixtures/LittleEndian.h"
#include "fixtures/LogCapture.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace vyx;
using orvex_test::LogLines;
using orvex_test::TempDir;
using orvex_test::ToU16;
using orvex_test::ToU8;
using orvex_test::Utf16LE;

namespace {

// The length is given because the text holds zero bytes: without it the string would end at the
// first one and hold only 0D.
const std::string CrLf("\x0D\x00\x0A\x00", 4);

class LogTest : public ::testing::Test {
protected:
    // Clears the recorded boxes as well as setting up the manager, since the tests count boxes and
    // must not see those of an earlier test.
    void SetUp() override {
        InitPlugInManager();
        platform::ClearRecordedMessageBoxes();
    }
    // Runs Close even when a test stopped at a failed ASSERT, so no log stays open into the next
    // one. After a test that closed its own log this is a second Close, which must do no harm.
    void TearDown() override { Close(); }

    LogPlugIn* Open(bool errorDialogs = false, const char16_t* name = u"Run") {
        return InitLogPlugIn(dir.PathU16().c_str(), name, 936, errorDialogs);
    }
    // The order matters: deleting the plug-ins writes a release line, which needs an open log.
    // With CloseLog first that line would be dropped and the line counts in the tests would be
    // three lines short of matching: the file ends with the release line, an empty line and the
    // close line.
    void Close() {
        ClearAllPlugIn();
        CloseLog();
    }
    std::string Bytes(const std::string& name = "Run.Loginfo") const { return dir.ReadFile(name); }
    std::vector<std::u16string> Lines(const std::string& name = "Run.Loginfo") const { return LogLines(Bytes(name)); }

    TempDir dir;
};

TEST_F(LogTest, FileStartsWithMarkHeaderAndCreditsAndEndsWithCloseLine) {
    ASSERT_NE(Open(), nullptr);
    PutInfo(u"abc");
    Close();

    const std::string bytes = Bytes();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::vector<std::u16string> lines = Lines();
    // Five lines come from the header, at 0 to 4, one from PutInfo and three from closing. The
    // other tests rely on this too: their first own line is at index 5.
    ASSERT_EQ(lines.size(), 9u);
    // Numbers carry no leading zero, and hour and minute may be a lone 0: five past nine must read
    // 9点5分, not 09点05分.
    EXPECT_TRUE(std::regex_match(ToU8(lines[0]), std::regex("创建日志,时间:[0-9]{4}年[1-9][0-9]?月[1-9][0-9]?日 "
                                                            "(0|[1-9][0-9]?)点(0|[1-9][0-9]?)分")))
        << ToU8(lines[0]);
    EXPECT_EQ(lines[1], u"");
    EXPECT_EQ(lines[2], u"这个软件使用了《Orvex游戏开发套件》进行开发");
    EXPECT_EQ(lines[3], u"这个软件所使用的版本是：v18.47 for Linux(X86-64Bit)");
    EXPECT_EQ(lines[4], u"");
    EXPECT_EQ(lines[5], u"abc");
    // The log plug-in is deleted by ClearAllPlugIn while the log is still open.
    EXPECT_EQ(lines[6], u"释放插件<UNICODE格式文本日志输出>:<LogPlugIn.CPP>完成");
    EXPECT_EQ(lines[7], u"");
    EXPECT_EQ(lines[8], u"关闭日志!");
    // Every line is its UTF-16LE units and 0D 00 0A 00; the file ends with the close line's CR LF.
    EXPECT_NE(bytes.find(CrLf + Utf16LE(u"abc") + CrLf), std::string::npos);
    // The close line is five units, so 10 bytes, and its CR LF is 4 more: 14.
    EXPECT_EQ(bytes.substr(bytes.size() - 14), Utf16LE(u"关闭日志!") + CrLf);
}

// The limit belongs to the formatting Put functions, wide, error and 8-bit alike.
// EngineLog->WriteLineA is not bound by it: the conversion buffer test writes 3000 units on one
// line.
TEST_F(LogTest, LinesAreCutAt1024Units) {
    ASSERT_NE(Open(), nullptr);
    const std::u16string wide(3000, u'w');
    const std::string narrow(3000, 'n');
    PutInfo(u"%s", wide.c_str());
    PutError(u"%s", wide.c_str());
    PutInfoA(936, "%s", narrow.c_str());
    // Exactly at the limit: all 1024 units must come through, with none given up for a terminator.
    PutInfo(u"%s", wide.substr(0, 1024).c_str());
    Close();
    const std::vector<std::u16string> lines = Lines();
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[5], wide.substr(0, 1024));
    EXPECT_EQ(lines[6], wide.substr(0, 1024));
    EXPECT_EQ(lines[7], std::u16string(1024, u'n'));
    EXPECT_EQ(lines[8], wide.substr(0, 1024));
}

TEST_F(LogTest, WriteWritesItsLengthToTheFileAndTheWholeTextToTheConsole) {
    ::testing::internal::CaptureStdout();
    // Opened after the capture starts, so the header's echo is caught too; the check below that
    // the console begins with the creation line depends on it.
    ASSERT_NE(Open(), nullptr);
    EngineLog->Write(u"abcdef", 3);
    EngineLog->WriteLineA(936, "\xd6\xd0\xce\xc4"); // "中文" in code page 936
    EngineLog->NewLine();
    Close();
    const std::string console = ::testing::internal::GetCapturedStdout();
    const std::vector<std::u16string> lines = Lines();
    ASSERT_GE(lines.size(), 8u);
    // Write ends its entry with a line break of its own, so the three units stand alone and the
    // next text starts at index 6.
    EXPECT_EQ(lines[5], u"abc");
    EXPECT_EQ(lines[6], u"中文");
    EXPECT_EQ(lines[7], u"");
    // The console gets every line but the bare CR LF ones, as UTF-8 with '\n'.
    EXPECT_NE(console.find("\nabcdef\n中文\n"), std::string::npos) << console;
    EXPECT_NE(console.find("\n关闭日志!\n"), std::string::npos);
    // Searching backwards from position 0 can match only there, so this tests that the console
    // starts with the creation line.
    EXPECT_EQ(console.rfind("创建日志,时间:", 0), 0u);
    // Closing the log closed only its duplicate: standard output still works.
    ::testing::internal::CaptureStdout();
    std::printf("still here\n");
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "still here\n");
}

// Capacity is 0 without a log and 1024 once it opens. A longer text raises it to the next multiple
// of 1024, a shorter one never lowers it, and closing the log brings it back to 0.
TEST_F(LogTest, ConversionBufferGrowsInStepsOf1024AndIsKept) {
    EXPECT_EQ(LogConversionCapacity(), 0);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(LogConversionCapacity(), 1024);
    struct Case {
        int bytes;
        int capacity;
    } cases[] = {{1024, 1024}, {1025, 2048}, {3000, 3072}, {10, 3072}, {3072, 3072}};
    // The cases share one log, so their order counts: 1025 rounds up to 2048 and 3000 to 3072, and
    // 10 still finds 3072 only because 3000 came before. The exact fits, 1024 and 3072, must not
    // grow the buffer.
    for (const Case& c : cases) {
        EngineLog->WriteLineA(936, std::string(static_cast<size_t>(c.bytes), 'a').c_str());
        EXPECT_EQ(LogConversionCapacity(), c.capacity) << c.bytes;
    }
    // "中" is two bytes and one unit: 6000 bytes need 3000 units.
    std::string chinese;
    for (int i = 0; i < 3000; ++i)
        chinese += "\xd6\xd0";
    // Sized by bytes, the buffer would grow to 6144 here; staying at 3072 shows that units are
    // counted.
    EngineLog->WriteLineA(936, chinese.c_str());
    EXPECT_EQ(LogConversionCapacity(), 3072);
    Close();
    EXPECT_EQ(LogConversionCapacity(), 0);
    const std::vector<std::u16string> lines = Lines();
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[7], std::u16string(3000, u'a'));
    EXPECT_EQ(lines[10], std::u16string(3000, u'中'));
}

TEST_F(LogTest, InvalidCodePageGivesAnEmptyLine) {
    ASSERT_NE(Open(), nullptr);
    // A failed conversion still writes its line, only empty, so the following entry lands at index
    // 6 and not 5.
    EngineLog->WriteLineA(12345, "abc");
    EngineLog->WriteA(936, "abcdef", 2);
    Close();
    const std::vector<std::u16string> lines = Lines();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[5], u"");
    EXPECT_EQ(lines[6], u"ab");
}

TEST(LogInterfaceTest, OnlyVersion2FillsTheTable) {
    struct Case {
        int version;
        bool filled;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {-2, false}};
    for (const Case& c : cases) {
        LogInterface table;
        // The fill pattern makes a write visible: a refused version must leave every byte at 0xAB,
        // while an accepted one must change the table.
        std::memset(&table, 0xAB, sizeof table);
        EXPECT_EQ(GetLogInterface(c.version, &table), c.filled) << c.version;
        unsigned char untouched[sizeof table];
        std::memset(untouched, 0xAB, sizeof untouched);
        EXPECT_EQ(std::memcmp(&table, untouched, sizeof table) != 0, c.filled) << c.version;
        if (c.filled) {
            // Walks the table as an array of function pointers, which holds only while the
            // structure has no other kind of member. A slot added to it is then checked without a
            // change here.
            void (*const* slots)() = reinterpret_cast<void (*const*)()>(&table);
            for (size_t i = 0; i < sizeof table / sizeof slots[0]; ++i)
                EXPECT_NE(slots[i], nullptr) << i;
        }
    }
}

TEST_F(LogTest, ErrorsRaiseTheWarningBoxOnlyWithErrorDialogs) {
    for (bool dialogs : {false, true}) {
        SCOPED_TRACE(dialogs);
        // Cleared in each pass, or the box of the first pass would be counted in the second,
        // giving 4 instead of 3.
        platform::ClearRecordedMessageBoxes();
        ASSERT_NE(Open(dialogs), nullptr);
        PutError(u"错误 %d", 1);
        EngineLog->WriteErrorA(936, "\xb4\xed\xce\xf3"); // "错误"
        PutInfo(u"no box for this");
        EngineLog->ShowWarningA(936, "\xbe\xaf\xb8\xe6"); // "警告": a box whatever the switch says
        // With the switch off only ShowWarningA leaves a box. With it on, PutError and WriteErrorA
        // add theirs before it, in call order, and PutInfo adds none in either pass.
        const auto boxes = platform::RecordedMessageBoxes();
        Close();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, u"警告");
        EXPECT_EQ(boxes.back().caption, u"Warning");
        if (!dialogs) {
            EXPECT_EQ(boxes.size(), 1u);
            continue;
        }
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[0].text, u"错误 1");
        EXPECT_EQ(boxes[1].text, u"错误");
        for (const auto& box : boxes) {
            EXPECT_EQ(box.caption, u"Warning");
            EXPECT_EQ(box.style, platform::MessageBoxIconStop);
        }
        const std::vector<std::u16string> lines = Lines();
        ASSERT_GE(lines.size(), 8u);
        EXPECT_EQ(lines[5], u"错误 1");
        EXPECT_EQ(lines[6], u"错误");
    }
}

TEST_F(LogTest, LinesBeforeTheLogAndAfterItsCloseAreDropped) {
    PutInfo(u"before");
    PutError(u"before");
    PutInfoA(936, "before");
    PutNewLine();
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    // Error dialogs are on, so the missing box after Close comes from the closed log and not from
    // the switch.
    ASSERT_NE(Open(true), nullptr);
    Close();
    const std::string closed = Bytes();
    PutInfo(u"after");
    PutError(u"after");
    PutInfoA(936, "after");
    PutNewLine();
    EXPECT_EQ(Bytes(), closed);
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    // Only the five header lines and the three closing ones: none of the dropped texts left even
    // an empty line.
    EXPECT_EQ(Lines().size(), 8u);
}

// A failed start must leave nothing half done: no EngineLog and no registered plug-in. The box is
// then the only sign of the failure, and a later PutError is dropped without adding a second.
TEST_F(LogTest, ANameThatCannotBeCreatedShowsTheBoxAndLeavesNoLog) {
    const std::u16string missing = dir.FileU16("no/such/folder");
    EXPECT_EQ(InitLogPlugIn(missing.c_str(), u"Run", 936, true), nullptr);
    EXPECT_EQ(EngineLog, nullptr);
    EXPECT_EQ(GetKindPlugIn(1), nullptr);
    EXPECT_EQ(PlugInCount(), 0);
    const auto boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"创建日志文件<" + missing + u"><Run>失败");
    EXPECT_EQ(boxes[0].caption, u"Warning");
    PutError(u"dropped");
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 1u);
}

TEST_F(LogTest, AHeldNameIsSkippedForTheNextNumberAndNotEmptied) {
    ASSERT_TRUE(dir.WriteFile("Run.Loginfo", "held"));
    ASSERT_TRUE(dir.WriteFile("Run.1.Loginfo", "held too"));
    // Opening with no sharing stands in for another process holding the file. Both names are
    // taken, so the log must try the plain name, then 1, and settle on 2.
    const int first = platform::OpenFile(dir.FileU16("Run.Loginfo").c_str(), platform::FileAccess::Read,
                                         platform::FileShare::None, platform::FileCreate::OpenExisting, nullptr);
    const int second = platform::OpenFile(dir.FileU16("Run.1.Loginfo").c_str(), platform::FileAccess::Read,
                                          platform::FileShare::None, platform::FileCreate::OpenExisting, nullptr);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    LogPlugIn* log = Open();
    // Released before the log is checked, because a failed ASSERT leaves the test at once and
    // would keep both files open.
    platform::CloseFile(first);
    platform::CloseFile(second);
    ASSERT_NE(log, nullptr);
    PutInfo(u"third");
    Close();
    // The old contents prove that a held file was not truncated on the way to finding out that it
    // is held.
    EXPECT_EQ(dir.ReadFile("Run.Loginfo"), "held");
    EXPECT_EQ(dir.ReadFile("Run.1.Loginfo"), "held too");
    const std::vector<std::u16string> lines = Lines("Run.2.Loginfo");
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5], u"third");
}

// Opening the log again while it is open never empties the open file: the new log takes the next
// name and the old one stays as it was, without a close line.
TEST_F(LogTest, OpeningAgainTakesTheNextNameAndLeavesTheOpenLogAsItIs) {
    ASSERT_NE(Open(), nullptr);
    PutInfo(u"first");
    ASSERT_NE(Open(), nullptr);
    PutInfo(u"second");
    Close();
    const std::vector<std::u16string> first = Lines();
    // Five header lines and one entry: Close ends only the newer log, so neither release nor close
    // line reaches this file.
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[5], u"first");
    const std::vector<std::u16string> second = Lines("Run.1.Loginfo");
    ASSERT_GE(second.size(), 6u);
    EXPECT_EQ(second[5], u"second");
    EXPECT_EQ(second.back(), u"关闭日志!");
}

TEST_F(LogTest, TheLogPlugInIsKind1AndTheFirstPlugIn) {
    LogPlugIn* log = Open();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(GetKindPlugIn(1), log);
    EXPECT_EQ(GetPlugInAt(0), log);
    EXPECT_EQ(log->Kind, 1);
    EXPECT_EQ(log->RefCount, 1);
    EXPECT_EQ(log->Name.Compare(u"UNICODE格式文本日志输出"), 0);
    EXPECT_EQ(log->FileName.Compare(u"LogPlugIn.CPP"), 0);
    // Starts zeroed, so the matching WriteLine pointer can only come from the call by kind 1 and
    // version 2.
    LogInterface table{};
    EXPECT_TRUE(GetPlugInInterfaceByKind(1, 2, &table));
    EXPECT_EQ(table.WriteLine, EngineLog->WriteLine);
}

// Lines written from several threads at once come out whole: each entry is written under one lock,
// and the 8-bit lines share one conversion buffer.
TEST_F(LogTest, LinesOfSeveralThreadsNeverMix) {
    ASSERT_NE(Open(), nullptr);
    // The trailing underscore keeps the constant from hiding the fixture's Lines(), which is
    // called further down.
    constexpr int Threads = 8, Lines_ = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < Lines_; ++i) {
                // Odd lines take the 16-bit path and even ones the 8-bit path, so both compete for
                // the lock. The longest text is 740 characters plus its prefix, below the
                // 1024-unit cut.
                if (i % 2)
                    PutInfo(u"thread %d line %d %s", t, i, u"宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽");
                else
                    PutInfoA(936, "thread %d line %d %s", t, i,
                             std::string(static_cast<size_t>(40 + t * 100), 'x').c_str());
            }
        });
    }
    // Every thread must finish before Close, since a line put after it is dropped.
    for (auto& thread : threads)
        thread.join();
    Close();
    std::set<std::u16string> expected;
    for (int t = 0; t < Threads; ++t) {
        for (int i = 0; i < Lines_; ++i) {
            std::string line = "thread " + std::to_string(t) + " line " + std::to_string(i) + " ";
            line += i % 2 ? std::string("宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽宽")
                          : std::string(static_cast<size_t>(40 + t * 100), 'x');
            expected.insert(ToU16(line));
        }
    }
    const std::vector<std::u16string> lines = Lines();
    // 5 + 8 * 300 + 3 = 2408 lines. The exact count also catches a line written twice, which the
    // sets below would hide, and keeps the iterator range inside the vector.
    ASSERT_EQ(lines.size(), 5u + Threads * Lines_ + 3u);
    // Compared as sets because the order in which threads get the lock is not fixed; a mixed line
    // would match no expected one.
    std::set<std::u16string> seen(lines.begin() + 5, lines.begin() + 5 + Threads * Lines_);
    EXPECT_EQ(seen, expected);
}

} // namespace
