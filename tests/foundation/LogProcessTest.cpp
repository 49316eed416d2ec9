// The log as a program sees it: named after the executable beside it, echoed to the console, and
// moved to a numbered name while other processes hold the first ones.
#include "fixtures/ChildProcess.h"
#include "fixtures/LogCapture.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using orvex_test::ChildProcess;
using orvex_test::ChildResult;
using orvex_test::LogLines;
using orvex_test::TempDir;
using orvex_test::ToU16;

namespace {

class LogProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder with dots in its name: only the program's own name may lose an extension.
        ASSERT_TRUE(dir.MakeFolder("run.d"));
        program = orvex_test::CopyProgramTo(orvex_test::FoundationHelperPath(), dir.File("run.d"));
        ASSERT_FALSE(program.empty());
    }
    ChildResult Run(const char* mode) {
        ChildProcess child(program, {mode});
        child.WorkDir(dir.Path()).Env("ORVEX_DIALOGS", "stderr");
        return child.Run();
    }

    TempDir dir;
    std::string program;
};

TEST_F(LogProcessTest, TheLogIsNamedAfterTheProgramBesideItAndEchoedToTheConsole) {
    const ChildResult result = Run("log-lines");
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::u16string> lines = LogLines(dir.ReadFile("run.d/orvex_foundation_helper.Loginfo"));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[2], u"这个软件使用了《Orvex游戏开发套件》进行开发");
    EXPECT_EQ(lines[5], u"信息行 7");
    EXPECT_EQ(lines[6], u"中文");
    EXPECT_EQ(lines[7], u"错误行");
    EXPECT_EQ(lines[10], u"关闭日志!");
    // Every line on the console too, as UTF-8, but not the bare CR LF of the header and PutNewLine.
    const std::string out = result.out;
    EXPECT_EQ(out.rfind("创建日志,时间:", 0), 0u) << out;
    EXPECT_NE(out.find("\n这个软件使用了《Orvex游戏开发套件》进行开发\n这个软件所使用的版本是：v18.47 for "
                       "Linux(X86-64Bit)\n信息行 "
                       "7\n中文\n错误行\n释放插件<UNICODE格式文本日志输出>:<LogPlugIn.CPP>完成\n\n关闭日志!\n"),
              std::string::npos)
        << out;
    // Error dialogs are on for InitLog: the error line's box went to standard error.
    EXPECT_NE(result.err.find("[Warning] 错误行\n"), std::string::npos) << result.err;
    // Closing the log closed only its duplicate of standard output: the program still writes there.
    const std::string tail = "\n关闭日志!\nstdout still open\n";
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), tail.size())), tail) << out;
}

// Without a display (and without ORVEX_DIALOGS) the error line's box is written to standard error
// instead of being shown.
TEST_F(LogProcessTest, WithoutADisplayTheBoxGoesToStandardError) {
    ChildProcess child(program, {"log-lines"});
    child.WorkDir(dir.Path()).Unset("ORVEX_DIALOGS").Unset("DISPLAY").Unset("WAYLAND_DISPLAY");
    const ChildResult result = child.Run();
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("[Warning] 错误行\n"), std::string::npos) << result.err;
}

TEST_F(LogProcessTest, OtherProcessesHoldingTheLogMoveItToNumberedNames) {
    ChildProcess first(program, {"log-hold"}), second(program, {"log-hold"});
    for (ChildProcess* holder : {&first, &second}) {
        holder->WorkDir(dir.Path()).Env("ORVEX_DIALOGS", "stderr");
        ASSERT_TRUE(holder->Start());
        std::string line;
        do
            line = holder->ReadLine();
        while (line != "ready" && !line.empty());
        ASSERT_EQ(line, "ready");
    }
    const ChildResult third = Run("log-lines");
    EXPECT_EQ(third.exitCode, 0);
    const ChildResult firstDone = first.Wait(), secondDone = second.Wait();
    EXPECT_EQ(firstDone.exitCode, 0);
    EXPECT_EQ(secondDone.exitCode, 0);

    const std::vector<std::u16string> held = LogLines(dir.ReadFile("run.d/orvex_foundation_helper.Loginfo"));
    const std::vector<std::u16string> one = LogLines(dir.ReadFile("run.d/orvex_foundation_helper.1.Loginfo"));
    const std::vector<std::u16string> two = LogLines(dir.ReadFile("run.d/orvex_foundation_helper.2.Loginfo"));
    ASSERT_GE(held.size(), 6u);
    ASSERT_GE(one.size(), 6u);
    ASSERT_GE(two.size(), 8u);
    EXPECT_EQ(held[5], u"holding the log");
    EXPECT_EQ(one[5], u"holding the log");
    EXPECT_EQ(two[5], u"信息行 7");
    EXPECT_EQ(held.back(), u"关闭日志!");
    EXPECT_EQ(two.back(), u"关闭日志!");
    EXPECT_FALSE(dir.Exists("run.d/orvex_foundation_helper.3.Loginfo"));
}

TEST_F(LogProcessTest, AKilledHolderFreesTheName) {
    ChildProcess holder(program, {"log-hold"});
    holder.WorkDir(dir.Path()).Env("ORVEX_DIALOGS", "stderr");
    ASSERT_TRUE(holder.Start());
    std::string line;
    do
        line = holder.ReadLine();
    while (line != "ready" && !line.empty());
    ASSERT_EQ(line, "ready");
    holder.Kill();
    const ChildResult killed = holder.Wait();
    EXPECT_FALSE(killed.exited);
    const ChildResult next = Run("log-lines");
    EXPECT_EQ(next.exitCode, 0);
    const std::vector<std::u16string> lines = LogLines(dir.ReadFile("run.d/orvex_foundation_helper.Loginfo"));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5], u"信息行 7");
    EXPECT_FALSE(dir.Exists("run.d/orvex_foundation_helper.1.Loginfo"));
}

// A program path longer than the 260-unit path buffer is cut to its first 259 units, and the log is
// named from what is left, never from an empty path (which would put it in the file-system root).
TEST_F(LogProcessTest, ALongProgramPathIsCutBeforeTheLogIsNamed) {
    const std::string deep = "run.d/" + std::string(200, 'a') + "/" + std::string(100, 'b');
    ASSERT_TRUE(dir.MakeFolder(deep));
    const std::string copy = orvex_test::CopyProgramTo(orvex_test::FoundationHelperPath(), dir.File(deep));
    ASSERT_FALSE(copy.empty());
    const std::string full = std::filesystem::canonical(copy).string();
    ASSERT_GT(full.size(), 259u);
    const std::string cut = full.substr(0, 259);
    std::string log = cut.substr(0, cut.rfind('/') + 1);
    std::string name = cut.substr(log.size());
    log += name.substr(0, name.rfind('.')) + ".Loginfo";

    ChildProcess child(copy, {"log-lines"});
    child.WorkDir(dir.Path()).Env("ORVEX_DIALOGS", "stderr");
    const ChildResult result = child.Run();
    EXPECT_EQ(result.exitCode, 0);
    std::ifstream in(log, std::ios::binary);
    const std::vector<std::u16string> lines = LogLines(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_GE(lines.size(), 6u) << log;
    EXPECT_EQ(lines[5], u"信息行 7");
}

} // namespace
