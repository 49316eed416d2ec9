// The built Keyboard.Vantor plug-in, loaded by name: keys typed into a real window from outside
// (xdotool through the X server), a game controller through SDL's virtual joystick, and the lines it
// writes into the engine log.
#include "KeyboardPlugInInterface.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/LogCapture.h"
#include "foundation/Core.h"
#include "foundation/PlugIn.h"
#include "foundation/PlugInManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// After the test headers: the X11 headers define macros that collide with their names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace {

using vyx::KeyboardPlugInInterface;

// What the plug-in called, in order: 'd'own, 'r'epeat, 'u'p for keys; 'D', 'R', 'U' for the joystick.
struct Call {
    char What;
    int32_t Code;
    bool operator==(const Call&) const = default;
};
std::vector<Call> calls;
std::vector<std::chrono::steady_clock::time_point> callTimes; // when each call came

void PrintTo(const Call& call, std::ostream* os) {
    *os << call.What << call.Code;
}

void KeyDown(int32_t code) {
    calls.push_back({'d', code});
    callTimes.push_back(std::chrono::steady_clock::now());
}
void KeyRepeat(int32_t code) {
    calls.push_back({'r', code});
    callTimes.push_back(std::chrono::steady_clock::now());
}
void KeyUp(int32_t code) {
    calls.push_back({'u', code});
    callTimes.push_back(std::chrono::steady_clock::now());
}
void JoyDown(int32_t code) {
    calls.push_back({'D', code});
    callTimes.push_back(std::chrono::steady_clock::now());
}
void JoyRepeat(int32_t code) {
    calls.push_back({'R', code});
    callTimes.push_back(std::chrono::steady_clock::now());
}
void JoyUp(int32_t code) {
    calls.push_back({'U', code});
    callTimes.push_back(std::chrono::steady_clock::now());
}

std::vector<Call> Without(const std::vector<Call>& list, char what) {
    std::vector<Call> out;
    for (const Call& call : list)
        if (call.What != what) out.push_back(call);
    return out;
}

// Keys pressed through xdotool and not yet let go: the X server keeps them down for the next test
// program, so a test that stops early releases them in its tear-down.
std::vector<std::string> heldKeys;

bool Xdotool(std::vector<std::string> args) {
    if (args.size() == 2 && args[0] == "keydown") heldKeys.push_back(args[1]);
    if (args.size() == 2 && args[0] == "keyup") std::erase(heldKeys, args[1]);
    orvex_test::ChildProcess child("/usr/bin/xdotool", std::move(args));
    if (!child.Start()) return false;
    const orvex_test::ChildResult result = child.Wait();
    if (!result.exited || result.exitCode != 0) ADD_FAILURE() << "xdotool: " << result.err;
    return result.exited && result.exitCode == 0;
}

class InputPlugInTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        callTimes.clear();
        vyx::SetString(vyx::GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);
        plugIn = vyx::LoadPlugIn(u"Keyboard.Vantor", 0);
        ASSERT_NE(plugIn, nullptr);
        ASSERT_NE(plugIn->GetInterface, nullptr);
        ASSERT_TRUE(plugIn->GetInterface(vyx::KeyboardPlugInInterfaceVersion, &input));
    }

    void TearDown() override {
        while (!heldKeys.empty())
            Xdotool({"keyup", heldKeys.back()});
        CloseInput();
        for (SDL_Window* w : windows)
            SDL_DestroyWindow(w);
        if (SDL_WasInit(0)) SDL_Quit();
        log.Close();
        vyx::FreeStringTable();
    }

    void CloseInput() {
        if (input.CloseInput) input.CloseInput();
        input = {};
    }

    // The log's lines; closing the log unloads the plug-in, so the input is closed first.
    std::vector<std::u16string> LogLines() {
        CloseInput();
        return log.Lines();
    }

    // A shown window with the keyboard focus, as the host's window is.
    SDL_Window* MakeWindow(const char* title) {
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
        SDL_Window* window = SDL_CreateWindow(title, 0, 0, 160, 120, SDL_WINDOW_SHOWN);
        if (window) windows.push_back(window);
        return window;
    }

    bool Focus(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info)) return false;
        if (!Xdotool({"windowfocus", "--sync", std::to_string(info.info.x11.window)})) return false;
        return Until([&] { return SDL_GetKeyboardFocus() == window; });
    }

    bool Start(bool withFocus = true) {
        window = MakeWindow("input");
        if (!window) return false;
        if (!input.InitInput(nullptr, window, KeyDown, KeyRepeat, KeyUp, JoyDown, JoyRepeat, JoyUp)) return false;
        return !withFocus || Focus(window);
    }

    // One frame of the host: the plug-in's update, then the host drains its own queue.
    bool Frame() {
        const bool result = input.UpdateInput();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        return result;
    }

    // Runs frames until done() holds (at most about five seconds).
    bool Until(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    bool Has(Call call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    bool WaitFor(Call call) {
        return Until([&] { return Has(call); });
    }

    // A key event from this process, as SDL's own queue would carry it to our window.
    void PushKey(SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(window);
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }

    orvex_test::LogCapture log{u"Input"};
    vyx::PlugIn* plugIn = nullptr;
    KeyboardPlugInInterface input{};
    SDL_Window* window = nullptr;
    std::vector<SDL_Window*> windows;
};

TEST_F(InputPlugInTest, Exports) {
    EXPECT_EQ(plugIn->Version, 2);
    EXPECT_EQ(std::u16string(plugIn->Intro), u"DirectInput 键盘、游戏杆输入处理(DirectInput8,2008-11-18)");
    for (int32_t version : {1, 3}) {
        KeyboardPlugInInterface other;
        std::memset(&other, 0x5A, sizeof other);
        const KeyboardPlugInInterface before = other;
        EXPECT_FALSE(plugIn->GetInterface(version, &other)) << version;
        EXPECT_EQ(std::memcmp(&other, &before, sizeof other), 0) << version;
    }
    void* const* entries = reinterpret_cast<void* const*>(&input);
    for (size_t i = 0; i < sizeof input / sizeof(void*); ++i)
        EXPECT_NE(entries[i], nullptr) << i;
}

TEST_F(InputPlugInTest, SetUpFailures) {
    // Without the host's video layer there is no keyboard to read.
    EXPECT_FALSE(input.InitInput(nullptr, nullptr, KeyDown, KeyRepeat, KeyUp, JoyDown, JoyRepeat, JoyUp));
    // With it, but no window to follow.
    ASSERT_NE(MakeWindow("input"), nullptr);
    EXPECT_FALSE(input.InitInput(nullptr, nullptr, KeyDown, KeyRepeat, KeyUp, JoyDown, JoyRepeat, JoyUp));
    EXPECT_FALSE(input.UpdateInput());
    EXPECT_FALSE(input.IsKeyDown(vyx::PKC_A));
    input.CloseInput();
    input.CloseInput();
    EXPECT_FALSE(input.UpdateInput());
    const auto lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"创建键盘设备失败！"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"设置键盘工作协作级失败"), lines.end());
}

// The plug-in's own numbers, typed from outside; Space and the arrows differ from the engine's.
TEST_F(InputPlugInTest, KeysTypedIntoTheWindow) {
    ASSERT_TRUE(Start());
    const struct {
        const char* Key;
        int32_t Code;
    } keys[] = {
        {"space", 69},  {"Up", 81},        {"Down", 82},    {"Left", 83},  {"Right", 84},  {"Escape", 1},
        {"F1", 2},      {"F12", 13},       {"grave", 14},   {"0", 15},     {"9", 24},      {"a", 43},
        {"Return", 54}, {"KP_Enter", 101}, {"Shift_L", 55}, {"Prior", 79}, {"KP_Add", 95}, {"Super_L", 0},
    };
    for (const auto& key : keys) {
        calls.clear();
        ASSERT_TRUE(Xdotool({"keydown", key.Key})) << key.Key;
        EXPECT_TRUE(WaitFor({'d', key.Code})) << key.Key;
        if (key.Code) {
            EXPECT_TRUE(input.IsKeyDown(key.Code)) << key.Key;
        }
        ASSERT_TRUE(Xdotool({"keyup", key.Key})) << key.Key;
        EXPECT_TRUE(WaitFor({'u', key.Code})) << key.Key;
        EXPECT_FALSE(input.IsKeyDown(key.Code)) << key.Key;
        EXPECT_EQ(Without(calls, 'r'), (std::vector<Call>{{'d', key.Code}, {'u', key.Code}})) << key.Key;
    }
    // Keys xdotool cannot press alone (it adds the left-hand modifier to a right-hand one).
    const struct {
        SDL_Scancode Key;
        int32_t Code;
    } pushed[] = {
        {SDL_SCANCODE_RSHIFT, 66},     {SDL_SCANCODE_LALT, 68},        {SDL_SCANCODE_RALT, 70},
        {SDL_SCANCODE_RCTRL, 71},      {SDL_SCANCODE_PRINTSCREEN, 72}, {SDL_SCANCODE_PAUSE, 74},
        {SDL_SCANCODE_KP_PERIOD, 100}, {SDL_SCANCODE_APPLICATION, 0},
    };
    for (const auto& key : pushed) {
        calls.clear();
        PushKey(key.Key, true);
        Frame();
        if (key.Code) {
            EXPECT_TRUE(input.IsKeyDown(key.Code)) << key.Code;
        }
        PushKey(key.Key, false);
        Frame();
        EXPECT_EQ(Without(calls, 'r'), (std::vector<Call>{{'d', key.Code}, {'u', key.Code}})) << key.Code;
    }
    EXPECT_FALSE(input.IsKeyDown(0));
    EXPECT_FALSE(input.IsKeyDown(102));
    EXPECT_FALSE(input.IsKeyDown(-1));
    // Without a controller the update answers false, though the keys still come.
    EXPECT_FALSE(Frame());
    const auto lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"初始化键盘成功！"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"没有找到游戏杆"), lines.end());
}

TEST_F(InputPlugInTest, RepeatTimeZeroRepeatsInEveryUpdate) {
    ASSERT_TRUE(Start());
    input.SetKeyRepeatTime(0);
    ASSERT_TRUE(Xdotool({"keydown", "a"}));
    ASSERT_TRUE(WaitFor({'d', 43}));
    // Reported down and repeated in the same update.
    EXPECT_EQ(calls, (std::vector<Call>{{'d', 43}, {'r', 43}}));
    calls.clear();
    Frame();
    Frame();
    EXPECT_EQ(calls, (std::vector<Call>{{'r', 43}, {'r', 43}}));
    ASSERT_TRUE(Xdotool({"keyup", "a"}));
    ASSERT_TRUE(WaitFor({'u', 43}));
    calls.clear();
    Frame();
    EXPECT_TRUE(calls.empty());
}

TEST_F(InputPlugInTest, HeldKeyRepeatsAfterTheRepeatTime) {
    using namespace std::chrono;
    ASSERT_TRUE(Start());
    input.SetKeyRepeatTime(500);
    ASSERT_TRUE(Xdotool({"keydown", "s"}));
    ASSERT_TRUE(WaitFor({'d', 44}));
    ASSERT_EQ(calls.size(), 1u);
    // Held for 1.2 s from the down; the X server's own auto-repeat runs meanwhile, and only the
    // plug-in's timing counts.
    const auto down = callTimes[0];
    auto last = steady_clock::now();
    steady_clock::duration longestFrame{};
    while (steady_clock::now() - down < milliseconds(1200)) {
        Frame();
        std::this_thread::sleep_for(milliseconds(5));
        longestFrame = std::max(longestFrame, steady_clock::now() - last);
        last = steady_clock::now();
    }
    ASSERT_TRUE(Xdotool({"keyup", "s"}));
    ASSERT_TRUE(WaitFor({'u', 44}));
    // About 0.5 s and 1.0 s after the down; each at least the repeat time after the one before.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), (Call{'d', 44}));
    EXPECT_EQ(calls.back(), (Call{'u', 44}));
    for (size_t i = 1; i + 1 < calls.size(); ++i) {
        EXPECT_EQ(calls[i], (Call{'r', 44})) << i;
        EXPECT_GE(duration_cast<milliseconds>(callTimes[i] - callTimes[i - 1]).count(), 499) << i;
    }
    // Two repeats, unless a frame came so late (a loaded machine) that the second fell after the release.
    if (longestFrame < milliseconds(100)) {
        EXPECT_EQ(calls, (std::vector<Call>{{'d', 44}, {'r', 44}, {'r', 44}, {'u', 44}}));
    } else {
        EXPECT_LE(calls.size(), 4u);
    }
}

TEST_F(InputPlugInTest, TwoKeysHeldTogether) {
    ASSERT_TRUE(Start());
    input.SetKeyRepeatTime(0);
    ASSERT_TRUE(Xdotool({"keydown", "a"}));
    ASSERT_TRUE(Xdotool({"keydown", "Left"}));
    ASSERT_TRUE(WaitFor({'d', 83}));
    EXPECT_TRUE(input.IsKeyDown(43) && input.IsKeyDown(83));
    calls.clear();
    Frame();
    // Repeats go from the highest scan code down: the arrow's before the letter's.
    EXPECT_EQ(calls, (std::vector<Call>{{'r', 83}, {'r', 43}}));
    ASSERT_TRUE(Xdotool({"keyup", "a"}));
    ASSERT_TRUE(WaitFor({'u', 43}));
    EXPECT_TRUE(input.IsKeyDown(83));
    EXPECT_FALSE(input.IsKeyDown(43));
    ASSERT_TRUE(Xdotool({"keyup", "Left"}));
    ASSERT_TRUE(WaitFor({'u', 83}));
}

// Keys whose release the plug-in can no longer see are let go at once, never left down.
TEST_F(InputPlugInTest, HeldKeysAreReleasedWhenTheirReleaseCannotBeSeen) {
    ASSERT_TRUE(Start());
    input.SetKeyRepeatTime(10000);

    // The window loses the focus while a key is held.
    ASSERT_TRUE(Xdotool({"keydown", "d"}));
    ASSERT_TRUE(WaitFor({'d', 45}));
    SDL_Window* other = MakeWindow("other");
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(Focus(other));
    ASSERT_TRUE(WaitFor({'u', 45}));
    EXPECT_FALSE(input.IsKeyDown(45));
    ASSERT_TRUE(Xdotool({"keyup", "d"}));
    ASSERT_TRUE(Focus(window));
    Frame();
    EXPECT_EQ(calls, (std::vector<Call>{{'d', 45}, {'u', 45}}));

    // The host deactivates the input while a key is held; nothing comes until it is active again.
    calls.clear();
    PushKey(SDL_SCANCODE_F, true);
    Frame();
    ASSERT_EQ(calls, (std::vector<Call>{{'d', 46}}));
    input.SetInputActive(false);
    PushKey(SDL_SCANCODE_G, true);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(calls, (std::vector<Call>{{'d', 46}, {'u', 46}}));
    EXPECT_FALSE(input.IsKeyDown(46));
    input.SetInputActive(true);
    PushKey(SDL_SCANCODE_H, true);
    Frame();
    EXPECT_EQ(calls.back(), (Call{'d', 48}));

    // More than 256 events between two updates: the batch is dropped and held keys go up.
    calls.clear();
    for (int i = 0; i < 150; ++i) {
        PushKey(SDL_SCANCODE_J, true);
        PushKey(SDL_SCANCODE_J, false);
    }
    Frame();
    EXPECT_EQ(calls, (std::vector<Call>{{'u', 48}}));
    EXPECT_FALSE(input.IsKeyDown(48));
    PushKey(SDL_SCANCODE_K, true);
    Frame();
    EXPECT_EQ(calls.back(), (Call{'d', 50}));
}

class VirtualJoystickTest : public InputPlugInTest {
protected:
    void SetUp() override {
        InputPlugInTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 32, 1);
        ASSERT_GE(device, 0) << SDL_GetError();
    }
    void TearDown() override {
        if (stick) SDL_JoystickClose(stick);
        InputPlugInTest::TearDown();
    }
    // The test's own handle on the device, which drives its axes and buttons.
    bool OpenStick() {
        stick = SDL_JoystickOpen(device);
        return stick != nullptr;
    }
    // Sets one axis or button and gives the plug-in's calls of the next updates.
    std::vector<Call> Axis(int axis, int16_t value) {
        calls.clear();
        SDL_JoystickSetVirtualAxis(stick, axis, value);
        Frame();
        Frame();
        return calls;
    }
    std::vector<Call> Button(int button, bool down) {
        calls.clear();
        SDL_JoystickSetVirtualButton(stick, button, down ? SDL_PRESSED : SDL_RELEASED);
        Frame();
        Frame();
        return Without(calls, 'R');
    }

    int device = -1;
    SDL_Joystick* stick = nullptr;
};

TEST_F(VirtualJoystickTest, ButtonsAndHat) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenStick());
    input.SetKeyRepeatTime(0);
    EXPECT_TRUE(Frame());
    for (int button : {0, 31}) {
        const int32_t code = button + 5;
        EXPECT_EQ(Button(button, true), (std::vector<Call>{{'D', code}})) << button;
        EXPECT_TRUE(input.IsJoyButtonDown(code));
        calls.clear();
        Frame();
        EXPECT_EQ(calls, (std::vector<Call>{{'R', code}})) << button;
        EXPECT_EQ(Button(button, false), (std::vector<Call>{{'U', code}})) << button;
        EXPECT_FALSE(input.IsJoyButtonDown(code));
    }
    for (int32_t code : {0, 1, 4, 37})
        EXPECT_FALSE(input.IsJoyButtonDown(code)) << code;
    // The hat is not part of what the plug-in reports.
    calls.clear();
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFT);
    Frame();
    Frame();
    EXPECT_TRUE(calls.empty());
    const auto lines = LogLines();
    EXPECT_NE(
        std::find_if(lines.begin(), lines.end(),
                     [](const std::u16string& line) { return line.rfind(u"游戏杆设备:", 0) == 0 && line.size() > 6; }),
        lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"初始化游戏杆完成！"), lines.end());
}

TEST_F(VirtualJoystickTest, AxesGiveTheFourDirections) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenStick());
    input.SetKeyRepeatTime(10000);
    Frame();
    EXPECT_EQ(Axis(0, -32768), (std::vector<Call>{{'D', 3}}));
    EXPECT_FALSE(input.IsJoyButtonDown(3)); // directions are no buttons
    // Every value between the ends lets go of the last direction.
    EXPECT_EQ(Axis(0, -16000), (std::vector<Call>{{'U', 3}}));
    EXPECT_EQ(Axis(0, 0), (std::vector<Call>{{'U', 3}}));
    EXPECT_EQ(Axis(0, 32767), (std::vector<Call>{{'D', 4}}));
    EXPECT_EQ(Axis(0, 100), (std::vector<Call>{{'U', 4}}));
    EXPECT_EQ(Axis(1, -32768), (std::vector<Call>{{'D', 1}}));
    EXPECT_EQ(Axis(1, 32767), (std::vector<Call>{{'D', 2}}));
    EXPECT_EQ(Axis(1, 0), (std::vector<Call>{{'U', 2}}));
    // A held direction repeats like a button.
    input.SetKeyRepeatTime(0);
    Axis(0, 32767);
    calls.clear();
    Frame();
    EXPECT_EQ(calls, (std::vector<Call>{{'R', 4}}));
}

// A controller that cannot be set up is given back whole: updates answer false and never touch it.
TEST_F(VirtualJoystickTest, ControllerHeldElsewhereIsNotKept) {
    ASSERT_TRUE(OpenStick()); // the host holds it already, so it cannot be taken exclusively
    ASSERT_TRUE(Start());
    input.SetKeyRepeatTime(0);
    SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(input.IsJoyButtonDown(5));
    PushKey(SDL_SCANCODE_A, true);
    Frame();
    EXPECT_EQ(Without(calls, 'r'), (std::vector<Call>{{'d', 43}}));
    CloseInput();
    // Our handle is still good: the plug-in closed only its own reference.
    EXPECT_EQ(SDL_JoystickGetAttached(stick), SDL_TRUE);
    const auto lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"设置游戏杆工作协作级失败"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), u"初始化游戏杆完成！"), lines.end());
}

} // namespace
