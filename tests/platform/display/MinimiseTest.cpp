// A window reported minimised by a program on a desktop without a window manager stays on screen:
// what brings it back, and what must not. On a server of its own, so that no other program's pointer
// moves or focus changes reach the window.
#include "platform/NativeWindow.h"

#include "fixtures/display/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

using namespace vyx::platform;

namespace {

orvex_test::PrivateDisplay privateDisplay;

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

class MinimiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(privateDisplay.name.empty()) << "no X server of its own";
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
    // Drains for a while: what the server sends on its own comes in.
    void Settle() {
        for (int i = 0; i < 15; ++i) {
            Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    NativeWindow* window = nullptr;
};

// Without a window manager (or with one that ignores the request) a minimised window stays on screen;
// the first sign that it is still shown reports it restored, so its program does not wait for ever.
TEST_F(MinimiseTest, AMinimiseThatNeverHappensIsUndoneWhenTheWindowIsShownAgain) {
    ASSERT_NE(Make(), nullptr);
    ShowWindow(window, SW_SHOW);
    // The server's own exposes and focus changes of the new window come in first.
    for (int i = 0; i < 15; ++i) {
        Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    seen.clear();
    ShowWindow(window, SW_MINIMIZE);
    Drain();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().Id, WM_SIZE);
    EXPECT_EQ(seen.back().WParam, SIZE_MINIMIZED);
    seen.clear();
    InjectExpose(window);
    InjectExpose(window);
    Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Id, WM_SIZE);
    EXPECT_EQ(seen[0].WParam, SIZE_RESTORED);
    EXPECT_EQ(seen[0].LParam, MakeLParam(320, 200));
}

// Any input that reaches a window reported minimised shows that it is still on screen; the release of
// the key that minimised it does not.
TEST_F(MinimiseTest, InputInAWindowThatStayedShownReportsItRestored) {
    ASSERT_NE(Make(), nullptr);
    ShowWindow(window, SW_SHOW);
    Settle();
    struct Case {
        const char* input;
        void (*give)(NativeWindow*);
        bool restores;
    } cases[] = {
        {"pointer move", [](NativeWindow* w) { InjectMouseMove(w, 5, 5); }, true},
        {"key press", [](NativeWindow* w) { InjectKey(w, 4, true); }, true},
        {"click", [](NativeWindow* w) { InjectMouseButton(w, 1, true, 5, 5, 0); }, true},
        {"key release", [](NativeWindow* w) { InjectKey(w, 44, false); }, false},
    };
    for (const Case& c : cases) {
        ShowWindow(window, SW_MINIMIZE);
        Settle();
        seen.clear();
        c.give(window);
        Drain();
        std::vector<uintptr_t> sizes;
        for (const Seen& m : seen)
            if (m.Id == WM_SIZE) sizes.push_back(m.WParam);
        EXPECT_EQ(sizes, c.restores ? std::vector<uintptr_t>{SIZE_RESTORED} : std::vector<uintptr_t>{}) << c.input;
        ShowWindow(window, SW_RESTORE);
        Drain();
    }
}

// A full-screen window minimises too, and comes back full screen in its own mode. Leaving the mode
// moves nothing the user did: only the pointer move restores it.
TEST_F(MinimiseTest, AFullScreenWindowMinimisesAndComesBackFullScreen) {
    ASSERT_TRUE(ChangeDisplayMode(1024, 768, 32, 0));
    window = CreateWindowEx(0, u"Test Class", u"Full", WS_POPUP, 0, 0, 1024, 768);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    Settle();
    seen.clear();
    const auto sizes = [] {
        std::vector<std::pair<uintptr_t, intptr_t>> out;
        for (const Seen& m : seen)
            if (m.Id == WM_SIZE) out.emplace_back(m.WParam, m.LParam);
        return out;
    };
    ShowWindow(window, SW_MINIMIZE);
    Settle();
    using Sizes = std::vector<std::pair<uintptr_t, intptr_t>>;
    EXPECT_EQ(sizes(), (Sizes{{SIZE_MINIMIZED, 0}}));
    InjectMouseMove(window, 100, 100);
    Drain();
    EXPECT_EQ(sizes(), (Sizes{{SIZE_MINIMIZED, 0}, {SIZE_RESTORED, MakeLParam(1024, 768)}}));
}

} // namespace
