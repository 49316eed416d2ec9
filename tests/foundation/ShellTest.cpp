/*
 * Checks the command that ShellOpen builds for a target. The fixture installs Record as the
 * platform layer's recorder, Record copies the argument list into started, and the tests compare
 * that with the expected opener and target.
 */
#include "foundation/Shell.h"
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// At namespace scope because the recorder is a plain function pointer and cannot carry an object
// along.
std::vector<std::vector<std::string>> started;

void Record(const char* const* argv) {
    std::vector<std::string> args;
    // The list ends with a null pointer. The strings are copied, so they stay readable after the
    // call returns.
    for (; *argv; ++argv)
        args.emplace_back(*argv);
    started.push_back(args);
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        started.clear();
        vyx::platform::SetShellOpenRecorder(&Record);
    }
    // Takes Record out again, so later tests do not write into started.
    void TearDown() override { vyx::platform::SetShellOpenRecorder(nullptr); }
};

// The target is the opener's one argument, as UTF-8, whatever a shell would make of it.
TEST_F(ShellTest, TargetIsOneArgumentOfTheOpener) {
    const struct {
        const char16_t* target;
        const char* utf8;
    } cases[] = {
        {u"http://www.example.com/game?a=1&b=2", "http://www.example.com/game?a=1&b=2"},
        {u"a b; rm -rf ~ $(id) `id` | x > y", "a b; rm -rf ~ $(id) `id` | x > y"},
        {u"'quoted' \"twice\" \\back", "'quoted' \"twice\" \\back"},
        {u"/tmp/游戏 说明.txt", "/tmp/\xE6\xB8\xB8\xE6\x88\x8F \xE8\xAF\xB4\xE6\x98\x8E.txt"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the size of 1 below counts this call alone.
        started.clear();
        vyx::ShellOpen(c.target);
        ASSERT_EQ(started.size(), 1u) << c.utf8;
        EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", c.utf8}));
    }
}

TEST_F(ShellTest, NothingStartsWithoutATarget) {
    vyx::ShellOpen(nullptr);
    vyx::ShellOpen(u"");
    EXPECT_TRUE(started.empty());
}

} // namespace
