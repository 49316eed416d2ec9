// The window layer against the X server: what the window code above it relies on.
#include "platform/NativeWindow.h"

#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace vyx::platform;

namespace {

struct Seen {
    uint32_t Id;
    uintptr_t WParam;
    intptr_t LParam;
};
std::vector<Seen> seen;

intptr_t Record(NativeWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam) {
    seen.push_back({id, wParam, lParam});
    return DefWindowProc(window, id, wParam, lParam);
}

class NativeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowClass c;
        c.Style = CS_DBLCLKS;
        c.Procedure = Record;
        c.Name = u"Test Class";
        ASSERT_TRUE(RegisterWindowClass(c));
        seen.clear();
    }
    void TearDown() override {
        if (window) DestroyWindow(window);
        EXPECT_TRUE(UnregisterWindowClass(u"Test Class"));
        FlushMessages();
    }
    NativeWindow* Make(uint32_t style = WS_CAPTION | WS_SYSMENU) {
        WindowRect r{0, 0, 320, 200};
        AdjustWindowRectEx(&r, style, false, 0);
        window = CreateWindowEx(0, u"Test Class", u"Test", style, 10, 10, r.Right - r.Left, r.Bottom - r.Top);
        return window;
    }
    void Drain() {
        Message m;
        while (PeekMessage(&m, true)) {
            TranslateMessage(m);
            DispatchMessage(m);
        }
    }
    NativeWindow* window = nullptr;
};

TEST_F(NativeWindowTest, ClassNamesAreUniqueAndHeldByTheirWindows) {
    WindowClass again;
    again.Procedure = Record;
    again.Name = u"Test Class";
    EXPECT_FALSE(RegisterWindowClass(again));
    ASSERT_NE(Make(), nullptr);
    EXPECT_FALSE(UnregisterWindowClass(u"Test Class"));
    EXPECT_EQ(CreateWindowEx(0, u"No Such Class", u"", WS_POPUP, 0, 0, 10, 10), nullptr);
}

TEST_F(NativeWindowTest, FrameArithmetic) {
    struct Case {
        uint32_t style, exStyle;
        int width, height;
    } cases[] = {
        {WS_POPUP, 0, 800, 600},
        {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW, 806, 625},
        {WS_CAPTION | WS_THICKFRAME, 0, 808, 627},
    };
    for (const Case& c : cases) {
        WindowRect r{0, 0, 800, 600};
        AdjustWindowRectEx(&r, c.style, false, c.exStyle);
        EXPECT_EQ(r.Right - r.Left, c.width) << std::hex << c.style;
        EXPECT_EQ(r.Bottom - r.Top, c.height) << std::hex << c.style;
    }
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

TEST_F(NativeWindowTest, ShowSendsActivationAndSizeBeforeItReturns) {
    ASSERT_NE(Make(), nullptr);
    int w = 0, h = 0;
    GetClientSize(window, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_TRUE(seen.empty()); // created hidden: nothing yet
    ShowWindow(window, SW_SHOW);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Id, WM_ACTIVATE);
    EXPECT_EQ(LowWord(seen[0].WParam), WA_ACTIVE);
    EXPECT_EQ(seen[1].Id, WM_SIZE);
    EXPECT_EQ(seen[1].LParam, MakeLParam(320, 200));
}

TEST_F(NativeWindowTest, MinimiseAndRestoreAreReportedAsSizes) {
    ASSERT_NE(Make(), nullptr);
    ShowWindow(window, SW_SHOW);
    Drain();
    seen.clear();
    InjectMinimize(window, true);
    Drain();
    InjectMinimize(window, false);
    Drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Id, WM_SIZE);
    EXPECT_EQ(seen[0].WParam, SIZE_MINIMIZED);
    EXPECT_EQ(seen[0].LParam, 0);
    EXPECT_EQ(seen[1].WParam, SIZE_RESTORED);
    EXPECT_EQ(seen[1].LParam, MakeLParam(320, 200));
}

// A second press is a double click only with the same button, within the double-click time and within
// 2 pixels either way of the first press; every other press is a plain button-down.
TEST_F(NativeWindowTest, DoubleClicksNeedTheSameSpotAndAShortPause) {
    unsetenv("SDL_MOUSE_DOUBLE_CLICK_TIME");
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    ASSERT_NE(Make(), nullptr);
    ShowWindow(window, SW_SHOW);
    struct Case {
        int dx, dy, ms;    // where and when the second press comes after the first
        int first, second; // SDL buttons: 1 left, 3 right
        uint32_t message;  // of the second press
    } cases[] = {
        {0, 0, 100, 1, 1, WM_LBUTTONDBLCLK}, {2, 0, 100, 1, 1, WM_LBUTTONDBLCLK}, {-2, 2, 100, 1, 1, WM_LBUTTONDBLCLK},
        {3, 0, 100, 1, 1, WM_LBUTTONDOWN},   {0, -3, 100, 1, 1, WM_LBUTTONDOWN},  {5, 0, 100, 1, 1, WM_LBUTTONDOWN},
        {20, 0, 100, 1, 1, WM_LBUTTONDOWN},  {0, 0, 499, 1, 1, WM_LBUTTONDBLCLK}, {0, 0, 500, 1, 1, WM_LBUTTONDOWN},
        {2, 0, 700, 1, 1, WM_LBUTTONDOWN},   {20, 0, 700, 1, 1, WM_LBUTTONDOWN},  {0, 0, 100, 1, 3, WM_RBUTTONDOWN},
        {1, 1, 100, 3, 3, WM_RBUTTONDBLCLK},
    };
    uint32_t t = 100000;
    for (const Case& c : cases) {
        t += 5000; // long after the case before
        Drain();
        seen.clear();
        InjectMouseButton(window, c.first, true, 100, 100, t);
        InjectMouseButton(window, c.first, false, 100, 100, t + 20);
        InjectMouseButton(window, c.second, true, 100 + c.dx, 100 + c.dy, t + c.ms);
        Drain();
        std::vector<uint32_t> ids;
        for (const Seen& m : seen)
            if (m.Id >= WM_LBUTTONDOWN && m.Id <= WM_MBUTTONDBLCLK) ids.push_back(m.Id);
        const uint32_t down = c.first == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        EXPECT_EQ(ids, (std::vector<uint32_t>{down, down + 1, c.message})) << c.dx << "," << c.dy << " " << c.ms;
        InjectMouseButton(window, c.second, false, 100 + c.dx, 100 + c.dy, t + c.ms + 20);
    }
    // A third quick press after a double click starts anew.
    Drain();
    seen.clear();
    t += 5000;
    for (int i = 0; i < 3; ++i) {
        InjectMouseButton(window, 1, true, 50, 50, t + i * 100);
        InjectMouseButton(window, 1, false, 50, 50, t + i * 100 + 20);
    }
    Drain();
    std::vector<uint32_t> downs;
    for (const Seen& m : seen)
        if (m.Id == WM_LBUTTONDOWN || m.Id == WM_LBUTTONDBLCLK) downs.push_back(m.Id);
    EXPECT_EQ(downs, (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
    // The time is SDL's setting where there is one.
    setenv("SDL_MOUSE_DOUBLE_CLICK_TIME", "200", 1);
    EXPECT_EQ(GetDoubleClickTime(), 200u);
    unsetenv("SDL_MOUSE_DOUBLE_CLICK_TIME");
}

// The client area sits where the outer rectangle asked for is centred, by no frame when no window
// manager puts one around it, and stays on the screen.
TEST_F(NativeWindowTest, TheClientAreaIsCentredWhereTheRectangleAskedForIs) {
    struct Case {
        int x, y, width, height; // the outer rectangle, with the desktop system's frame
        int clientX, clientY;
    } cases[] = {
        {109, 71, 806, 625, 112, 83}, // the game's window on this 1024 x 768 screen
        {10, 10, 326, 225, 13, 22},
        {-50, -40, 806, 625, 0, 0}, // partly off the screen: kept on it
        {900, 700, 806, 625, 224, 168},
    };
    for (const Case& c : cases) {
        window = CreateWindowEx(WS_EX_DLGMODALFRAME, u"Test Class", u"Placed", WS_CAPTION | WS_SYSMENU, c.x, c.y,
                                c.width, c.height);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        Drain();
        char command[96];
        std::snprintf(command, sizeof command, "xdotool getwindowgeometry %llu",
                      static_cast<unsigned long long>(GetNativeWindowId(window)));
        std::string out;
        if (FILE* pipe = popen(command, "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        const std::string want = "Position: " + std::to_string(c.clientX) + "," + std::to_string(c.clientY) + " ";
        EXPECT_NE(out.find(want), std::string::npos) << out;
        DestroyWindow(window);
        window = nullptr;
    }
}

// SIGTERM and SIGINT ask every window to close, as its close button does.
TEST_F(NativeWindowTest, ATerminationSignalClosesTheWindow) {
    ASSERT_NE(Make(), nullptr);
    ShowWindow(window, SW_SHOW);
    Drain();
    seen.clear();
    ASSERT_EQ(raise(SIGTERM), 0);
    Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Id, WM_CLOSE);
    EXPECT_TRUE(IsWindowClosed(window));
}

TEST_F(NativeWindowTest, CloseHidesAndMarksTheWindowUntilItIsDestroyed) {
    ASSERT_NE(Make(), nullptr);
    ShowWindow(window, SW_SHOW);
    PostMessage(window, WM_CLOSE, 0, 0);
    Drain();
    EXPECT_TRUE(IsWindowClosed(window));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(DestroyWindow(window)); // a handle of a destroyed window: the call simply fails
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    window = nullptr;
}

TEST_F(NativeWindowTest, QuitMessageHasNoWindowAndOtherMessagesKeepTheirOrder) {
    ASSERT_NE(Make(), nullptr);
    PostMessage(window, WM_USER, 1, 2);
    PostQuitMessage(3);
    Message m;
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.Id, WM_USER);
    ASSERT_TRUE(PeekMessage(&m, true));
    EXPECT_EQ(m.Id, WM_QUIT);
    EXPECT_EQ(m.Window, nullptr);
    EXPECT_EQ(m.WParam, 3u);
    EXPECT_FALSE(PeekMessage(&m, true));
    const int waits = WaitMessageCalls();
    PostMessage(window, WM_USER, 0, 0);
    WaitMessage(); // returns at once: a message is waiting
    EXPECT_EQ(WaitMessageCalls(), waits + 1);
}

TEST_F(NativeWindowTest, KeysGiveTheirCharacterMessages) {
    ASSERT_NE(Make(), nullptr);
    struct Case {
        uint32_t id, vk, modifiers;
        uint32_t charId;
        uintptr_t unit; // 0: no character
    } cases[] = {
        {WM_KEYDOWN, VK_RETURN, 0, WM_CHAR, 0x0D},
        {WM_KEYDOWN, VK_BACK, 0, WM_CHAR, 0x08},
        {WM_KEYDOWN, VK_ESCAPE, 0, WM_CHAR, 0x1B},
        {WM_KEYDOWN, VK_TAB, 0, WM_CHAR, 0x09},
        {WM_KEYDOWN, 'A', MK_CONTROL, WM_CHAR, 0x01},
        {WM_KEYDOWN, 'Z', MK_CONTROL, WM_CHAR, 0x1A},
        {WM_SYSKEYDOWN, VK_RETURN, ModifierAlt, WM_SYSCHAR, 0x0D},
        {WM_KEYDOWN, 'A', 0, 0, 0}, // typed text brings its own characters
        {WM_KEYDOWN, VK_F1, MK_CONTROL, 0, 0},
        {WM_KEYUP, VK_RETURN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FlushMessages();
        Message key;
        key.Window = window;
        key.Id = c.id;
        key.WParam = c.vk;
        key.Modifiers = c.modifiers;
        EXPECT_EQ(TranslateMessage(key), c.unit != 0) << c.vk;
        Message m;
        if (c.unit) {
            ASSERT_TRUE(PeekMessage(&m, true));
            EXPECT_EQ(m.Id, c.charId);
            EXPECT_EQ(m.WParam, c.unit);
        }
    }
}

TEST_F(NativeWindowTest, DisplayModesMustBeOfferedExactly) {
    EXPECT_FALSE(ChangeDisplayMode(800, 600, 32, 60)); // the test server offers 1024 x 768 only
    EXPECT_FALSE(ChangeDisplayMode(1024, 768, 16, 0));
    EXPECT_TRUE(ChangeDisplayMode(1024, 768, 32, 60));
}

TEST_F(NativeWindowTest, PixelFormatAndContext) {
    ASSERT_NE(Make(), nullptr);
    PixelFormat f;
    f.DepthBits = 32; // more than the server has: the nearest format is taken
    const int format = ChoosePixelFormat(window, f);
    ASSERT_GT(format, 0);
    ASSERT_TRUE(SetPixelFormat(window, format));
    EXPECT_FALSE(SetPixelFormat(window, format)); // once per window
    NativeContext* context = CreateContext(window);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(MakeCurrent(window, context));
    EXPECT_TRUE(HasMultisampleExtension());
    f.Samples = 64;
    EXPECT_EQ(ChooseMultisampleFormat(window, f), 0);
    void* gl = LoadOpenGLLibrary();
    ASSERT_NE(gl, nullptr);
    auto swap = reinterpret_cast<SwapBuffersFunction>(OpenGLLibrarySymbol(gl, "SwapBuffers"));
    ASSERT_NE(swap, nullptr);
    EXPECT_TRUE(swap(window));
    EXPECT_EQ(OpenGLLibrarySymbol(gl, "Nothing"), nullptr);
    FreeOpenGLLibrary(gl);
    EXPECT_TRUE(MakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(DeleteContext(context));
}

// A one-pixel icon (type 1) or cursor (type 2, the hot spot in the entry's planes and bit-count fields).
std::string IconBytes(int type) {
    std::string b;
    auto le16 = [&](int v) { b += char(v & 0xFF), b += char((v >> 8) & 0xFF); };
    auto le32 = [&](uint32_t v) { le16(int(v & 0xFFFF)), le16(int(v >> 16)); };
    le16(0), le16(type), le16(1);                           // directory
    b += char(1), b += char(1), b += char(0), b += char(0); // 1 x 1, no palette
    le16(type == 1 ? 1 : 0), le16(type == 1 ? 32 : 0);      // planes, bits (hot spot 0, 0)
    le32(48), le32(22);                                     // bytes, offset
    le32(40), le32(1), le32(2), le16(1), le16(32), le32(0), le32(8), le32(0), le32(0), le32(0), le32(0);
    le32(0xFF2080C0); // the pixel, BGRA
    le32(0);          // the AND mask row
    return b;
}

TEST_F(NativeWindowTest, IconsAndCursorsComeFromTheirFiles) {
    orvex_test::TempDir dir;
    ASSERT_TRUE(dir.WriteFile("Game.ico", IconBytes(1)));
    ASSERT_TRUE(dir.WriteFile("Hand.cur", IconBytes(2)));
    ASSERT_TRUE(dir.WriteFile("Broken.ico", IconBytes(1).substr(0, 30)));
    const std::u16string folder = orvex_test::ToU16(dir.Path()) + u"/";
    NativeIcon* icon = LoadIconFile((folder + u"game.ICO").c_str()); // names match ignoring case
    NativeCursor* cursor = LoadCursorFile((folder + u"Hand.cur").c_str());
    EXPECT_NE(icon, nullptr);
    EXPECT_NE(cursor, nullptr);
    EXPECT_EQ(LoadIconFile((folder + u"Broken.ico").c_str()), nullptr);
    EXPECT_EQ(LoadIconFile((folder + u"Missing.ico").c_str()), nullptr);
    EXPECT_EQ(LoadCursorFile(u""), nullptr);
    WindowClass c;
    c.Procedure = Record;
    c.Name = u"Icon Class";
    c.Icon = icon;
    c.Cursor = cursor;
    ASSERT_TRUE(RegisterWindowClass(c));
    NativeWindow* w = CreateWindowEx(0, u"Icon Class", u"Icon", WS_POPUP, 0, 0, 32, 32);
    ASSERT_NE(w, nullptr);
    PostMessage(w, WM_MOUSEMOVE, 0, MakeLParam(1, 1)); // the class cursor is set as it is dispatched
    Drain();
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_TRUE(UnregisterWindowClass(u"Icon Class")); // frees the icon and the cursor
}

} // namespace
