// The window layer's small program under real input: it opens its 800 x 600 window titled from its
// start-up record, draws, answers clicks and keys, and closes on Escape.
#include "fixtures/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Command(std::vector<std::string> args) {
    const std::string program = args.front();
    args.erase(args.begin());
    orvex_test::ChildProcess child(program, args);
    return child.Run().out;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Reads the program's lines until one equal to want (true), or false once its output has ended (an
// ended output reads as empty lines for ever; the log's own empty lines are few).
bool WaitFor(orvex_test::ChildProcess& program, const std::string& want) {
    for (int empty = 0; empty < 200;) {
        const std::string line = program.ReadLine();
        if (line == want) return true;
        if (line.empty()) ++empty;
    }
    return false;
}

// The colour at the window's centre.
std::vector<int> Centre(const std::string& window) {
    const std::string rgb =
        Command({"/usr/bin/import", "-window", window, "-depth", "8", "-crop", "1x1+400+300", "rgb:-"});
    if (rgb.size() < 3) return {};
    return {uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])};
}

bool Near(const std::vector<int>& colour, int r, int g, int b) {
    return colour.size() == 3 && std::abs(colour[0] - r) <= 2 && std::abs(colour[1] - g) <= 2 &&
           std::abs(colour[2] - b) <= 2;
}

TEST(DemoProgram, OpensDrawsAnswersAndCloses) {
    orvex_test::ChildProcess demo(ORVEX_TEST_BIN_DIR "/orvex_window_demo");
    demo.Env("ALSOFT_DRIVERS", "null").Env("ORVEX_DIALOGS", "stderr");
    ASSERT_TRUE(demo.Start());
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        window = Trimmed(Command({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Window Demo V1$"}));
        if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(window.empty()) << "no window titled from the record";
    EXPECT_EQ(Trimmed(Command({"/usr/bin/xdotool", "getwindowgeometry", window})),
              "Window " + window + "\n  Position: 112,83 (screen: 0)\n  Geometry: 800x600");
    Command({"/usr/bin/xdotool", "windowfocus", "--sync", window});

    auto settle = [&](int r, int g, int b) {
        std::vector<int> colour;
        for (int i = 0; i < 40 && !Near(colour = Centre(window), r, g, b); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return colour;
    };
    EXPECT_TRUE(Near(settle(0, 0, 128), 0, 0, 128));
    Command({"/usr/bin/xdotool", "mousemove", "--window", window, "400", "300", "click", "1"});
    EXPECT_TRUE(WaitFor(demo, "LeftDown 400 300 48"));
    EXPECT_TRUE(Near(settle(0, 255, 128), 0, 255, 128));
    Command({"/usr/bin/xdotool", "click", "3"});
    EXPECT_TRUE(WaitFor(demo, "RightDown 400 300 12288"));
    EXPECT_TRUE(Near(settle(255, 0, 128), 255, 0, 128));
    Command({"/usr/bin/xdotool", "key", "x"});
    EXPECT_TRUE(WaitFor(demo, "Char 120"));
    Command({"/usr/bin/xdotool", "key", "Escape"});
    EXPECT_TRUE(WaitFor(demo, "closed"));
    const orvex_test::ChildResult result = demo.Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("关闭日志!"), std::string::npos); // shut down in order, to the end
}

} // namespace
