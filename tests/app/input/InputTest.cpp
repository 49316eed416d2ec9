// Real input from outside (xdotool against the test server) through the main loop to the active flow
// object: keys with their repeat, system keys, typed text, the three buttons, a double click, the wheel
// and a drag.
#include "../support/AppTestSupport.h"

#include "app/FlowControl.h"
#include "app/WinGLWindow.h"
#include "app/WinOpenGLApplication.h"
#include "fixtures/ChildProcess.h"
#include "foundation/Clock.h"
#include "platform/NativeWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using app_test::RecordingFlow;

namespace {

bool Has(const std::vector<std::string>& events, const std::string& line) {
    return std::find(events.begin(), events.end(), line) != events.end();
}

// The events from the first one equal to first on, as far as the first one equal to last.
std::vector<std::string> Between(const std::vector<std::string>& events, const std::string& first,
                                 const std::string& last) {
    auto from = std::find(events.begin(), events.end(), first);
    auto to = std::find(from, events.end(), last);
    return {from, to == events.end() ? to : to + 1};
}

std::string Joined(const std::vector<std::string>& events) {
    std::string text;
    for (const std::string& e : events)
        text += e + "\n";
    return text;
}

class InputTest : public ::testing::Test {
protected:
    // Runs the game's loop while xdotool plays the commands against the window; Escape released ends it.
    std::vector<std::string> Play(const std::vector<std::string>& commands) {
        app_test::QuietAudio();
        vyx::WinOpenGLApplication app;
        vyx::SystemInitInfo record;
        app_test::SmallProgram(record);
        EXPECT_TRUE(app.Init(&record));
        auto* flow = new RecordingFlow;
        app.SetStart(flow);
        const std::string window = std::to_string(vyx::platform::GetNativeWindowId(app.GLWindow->Handle));
        std::vector<std::string> args = {"windowfocus", "--sync", window, "mousemove", "--window", window, "50", "60"};
        for (const std::string& c : commands)
            args.push_back(c == "W" ? window : c);
        args.insert(args.end(), {"sleep", "0.2", "key", "Escape"});
        orvex_test::ChildProcess xdotool("/usr/bin/xdotool", args);
        EXPECT_TRUE(xdotool.Start());
        const int64_t start = vyx::GetTime();
        std::vector<std::string>* events = &flow->Events;
        std::vector<std::string> result;
        flow->OnUpdateStep = [&](RecordingFlow& f) {
            const bool done = !f.Events.empty() && f.Events.back() == "KeyUp 1";
            if (done || vyx::GetTime() - start > 20000) {
                result = *events;
                f.RequestExitFlow();
            }
        };
        app.Run();
        const orvex_test::ChildResult ended = xdotool.Wait();
        EXPECT_TRUE(ended.exited && ended.exitCode == 0) << ended.err;
        EXPECT_FALSE(result.empty() || result.back() != "KeyUp 1") << "timed out:\n" << Joined(result);
        return result;
    }
};

TEST_F(InputTest, MouseButtonsWheelDoubleClickAndDrag) {
    const std::vector<std::string> events = Play({
        "click", "1",     "sleep",     "0.6", "click",     "3",        "sleep", "0.6",   "click", "2",       "sleep",
        "0.6",   "click", "--repeat",  "2",   "--delay",   "80",       "1",     "sleep", "0.6",   "click",   "4",
        "click", "5",     "mousedown", "1",   "mousemove", "--window", "W",     "200",   "150",   "mouseup", "1",
    });
    const std::vector<std::string> buttons = [&] {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("MouseMove", 0) != 0 && e.rfind("Key", 0) != 0 && e.rfind("Char", 0) != 0) out.push_back(e);
        return out;
    }();
    // The wheel carries screen coordinates: the 800 x 600 client area sits at (112, 83) on the
    // 1024 x 768 screen, centred as a window of the game's style is, with no frame around it.
    EXPECT_EQ(buttons, (std::vector<std::string>{
                           "LeftDown 50 60 0x30", "LeftUp 50 60 0x40", "RightDown 50 60 0x3000", "RightUp 50 60 0x4000",
                           "MiddleDown 50 60 0x300", "MiddleUp 50 60 0x400", "LeftDown 50 60 0x30", "LeftUp 50 60 0x40",
                           "LeftDoubleClick 50 60 0x90", "LeftUp 50 60 0x40", "MouseWheel 162 143 120",
                           "MouseWheel 162 143 -120", "LeftDown 50 60 0x30", "LeftUp 200 150 0x40"}));
    EXPECT_TRUE(Has(events, "MouseMove 50 60 0x1"));
    EXPECT_TRUE(Has(events, "MouseMove 200 150 0x11")); // dragged with the left button held
}

TEST_F(InputTest, KeysRepeatSystemKeysAndText) {
    const std::vector<std::string> events = Play({
        "keydown", "a",       "sleep", "1",    "keyup", "a",       "sleep", "0.1",    "key",    "alt+b",
        "sleep",   "0.1",     "key",   "Menu", "sleep", "0.1",     "key",   "Return", "key",    "ctrl+c",
        "key",     "KP_Home", "sleep", "0.1",  "key",   "--delay", "300",   "z",      "eacute",
    });
    // Held: one KeyDown, the server's repeats as KeyPress, one KeyUp; each repeat types again.
    const std::vector<std::string> held = Between(events, "KeyDown 43", "KeyUp 43");
    ASSERT_GE(held.size(), 4u);
    EXPECT_EQ(held[1], "Char 0x61");
    const long presses = std::count(held.begin(), held.end(), "KeyPress 43");
    EXPECT_GE(presses, 3);
    EXPECT_EQ(std::count(held.begin(), held.end(), "Char 0x61"), presses + 1);
    // Alt+B: the same key events as B, its character as the system character.
    EXPECT_EQ(Between(events, "KeyDown 69", "KeyUp 60"),
              (std::vector<std::string>{"KeyDown 69", "KeyDown 60", "Char 0x62", "KeyUp 69", "KeyUp 60"}));
    // A key without a code.
    EXPECT_EQ(Between(events, "KeyDown 0", "KeyUp 0"), (std::vector<std::string>{"KeyDown 0", "KeyUp 0"}));
    EXPECT_EQ(Between(events, "KeyDown 54", "KeyUp 54"),
              (std::vector<std::string>{"KeyDown 54", "Char 0xd", "KeyUp 54"}));
    // Ctrl+C: the control character; xdotool lets the keys go in the order it pressed them.
    EXPECT_EQ(Between(events, "KeyDown 67", "KeyUp 58"),
              (std::vector<std::string>{"KeyDown 67", "KeyDown 58", "Char 0x3", "KeyUp 67", "KeyUp 58"}));
    EXPECT_TRUE(Has(events, "KeyDown 79")); // the keypad's 7 without Num Lock is Home
    EXPECT_TRUE(Has(events, "Char 0x7a"));
    EXPECT_TRUE(Has(events, "Char 0xe9")); // typed text as UTF-16 units
}

} // namespace
