// Window messages into engine events, against the window procedure directly: the mouse flags, the key
// codes with press and repeat tracking, characters, activation, size and the quit message.
#include "support/AppTestSupport.h"

#include "app/FlowControl.h"
#include "app/Messages.h"
#include "app/WinGLWindow.h"
#include "app/WinOpenGLApplication.h"
#include "platform/NativeWindow.h"

#include <gtest/gtest.h>

#include <memory>

using app_test::RecordingFlow;
using namespace vyx::platform;

namespace {

// Feeds window messages to the window procedure of a fully started application and compares the
// text RecordingFlow notes for each event with the expected one. SetUp empties the message queue
// before it hands over the flow object, so leftovers of the start-up stay out of the results. Send
// bypasses the queue and its effects are complete when it returns. The quit message that follows a
// close is queued instead and has to be fetched.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_test::QuietAudio();
        app = std::make_unique<vyx::WinOpenGLApplication>();
        app_test::SmallProgram(record);
        ASSERT_TRUE(app->Init(&record));
        FlushMessages();
        flow = new RecordingFlow;
        app->SetStart(flow);
    }
    intptr_t Send(uint32_t id, uintptr_t wParam, intptr_t lParam) {
        return vyx::WindowProc(app->GLWindow->Handle, id, wParam, lParam);
    }
    std::string Last() const { return flow->Events.empty() ? "" : flow->Events.back(); }

    // Declared before app and so destroyed after it: the application keeps the address it got in
    // Init.
    vyx::SystemInitInfo record;
    std::unique_ptr<vyx::WinOpenGLApplication> app;
    RecordingFlow* flow = nullptr;
};

TEST_F(MessagesTest, MouseMessagesBecomeEventsWithTheirFlags) {
    // The flags add up from what is held and what happened: 0x30 is the left button 0x10 plus 0x20
    // for its press. On a release wParam no longer has the button, so LeftUp is 0x40 alone. The
    // extra buttons add nothing: 0x1011 is the move 0x1, left 0x10 and right 0x1000.
    struct Case {
        uint32_t id;
        uintptr_t wParam;
        const char* event;
    } cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, "LeftDown 10 20 0x30"},
        {WM_LBUTTONUP, 0, "LeftUp 10 20 0x40"},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, "LeftDoubleClick 10 20 0x90"},
        {WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL, "MiddleDown 10 20 0x20000300"},
        {WM_MBUTTONUP, MK_CONTROL, "MiddleUp 10 20 0x20000400"},
        {WM_MBUTTONDBLCLK, MK_MBUTTON, "MiddleDoubleClick 10 20 0x900"},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, "RightDown 10 20 0x10003000"},
        {WM_RBUTTONUP, MK_SHIFT, "RightUp 10 20 0x10004000"},
        {WM_RBUTTONDBLCLK, MK_RBUTTON, "RightDoubleClick 10 20 0x9000"},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_XBUTTON1 | MK_XBUTTON2, "MouseMove 10 20 0x1011"},
    };
    for (const Case& c : cases) {
        // Cleared each time, so that every case must store 10, 20 itself instead of passing on the
        // last one's position.
        app->GLWindow->SetMousePos(0, 0);
        Send(c.id, c.wParam, MakeLParam(10, 20));
        EXPECT_EQ(Last(), c.event);
        EXPECT_EQ(app->GLWindow->MouseX, 10);
        EXPECT_EQ(app->GLWindow->MouseY, 20);
    }
    // Coordinates are the unsigned words of lParam.
    Send(WM_MOUSEMOVE, 0, MakeLParam(799, 599));
    EXPECT_EQ(Last(), "MouseMove 799 599 0x1");
}

TEST_F(MessagesTest, TheWheelGivesItsSignedDeltaAtScreenCoordinates) {
    app->GLWindow->SetMousePos(5, 6);
    // The delta is the signed high word: -120 travels as 0xFF88 and must not come back as 65416.
    Send(WM_MOUSEWHEEL, uintptr_t(uint16_t(-120)) << 16, MakeLParam(300, 400));
    EXPECT_EQ(Last(), "MouseWheel 300 400 -120");
    Send(WM_MOUSEWHEEL, uintptr_t(240) << 16 | MK_LBUTTON, MakeLParam(1, 2));
    EXPECT_EQ(Last(), "MouseWheel 1 2 240");
    EXPECT_EQ(app->GLWindow->MouseX, 5); // the stored position stays
    EXPECT_EQ(app->GLWindow->MouseY, 6);
}

TEST_F(MessagesTest, KeysAreDownOncePressWhileHeldAndUp) {
    const std::pair<uint32_t, uintptr_t> messages[] = {
        {WM_KEYDOWN, 'A'},      {WM_KEYDOWN, 'A'},       {WM_KEYDOWN, 'A'},
        {WM_KEYUP, 'A'},        {WM_SYSKEYDOWN, 'B'},    {WM_SYSKEYUP, 'B'}, // Alt+B: the same events as B
        {WM_KEYDOWN, VK_F13},   {WM_KEYDOWN, VK_APPS},                       // two keys without a code share state 0
        {WM_KEYUP, VK_F13},     {WM_KEYDOWN, 0x10041},                       // a word beyond the table: no key, not 'A'
        {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_RSHIFT},
    };
    // lParam is 0 throughout, so its previous-state bit never marks a repeat; KeyPress can only
    // come from key state the engine tracks itself.
    for (auto [id, vk] : messages)
        Send(id, vk, 0);
    // State belongs to the key code, not the virtual key. F13 puts code 0 down, so the first press
    // of Apps counts as a repeat; F13's release clears it, and 0x10041 gives a fresh KeyDown 0.
    // Shift and right shift have codes 55 and 66, so the second is no repeat.
    EXPECT_EQ(flow->Events, (std::vector<std::string>{"KeyDown 43", "KeyPress 43", "KeyPress 43", "KeyUp 43",
                                                      "KeyDown 60", "KeyUp 60", "KeyDown 0", "KeyPress 0", "KeyUp 0",
                                                      "KeyDown 0", "KeyDown 55", "KeyDown 66"}));
}

TEST_F(MessagesTest, TheKeyTable) {
    // The generic Shift, Control and Alt keys share a code with their left versions, while the
    // right ones have their own. Code 0 answers for keys without a code and for the values above
    // 0xFF.
    struct Case {
        uintptr_t vk;
        int code;
    } cases[] = {
        {VK_ESCAPE, 1},
        {VK_F1, 2},
        {VK_F12, 13},
        {VK_OEM_3, 14},
        {'0', 15},
        {'9', 24},
        {VK_OEM_MINUS, 25},
        {VK_OEM_PLUS, 26},
        {VK_OEM_5, 27},
        {VK_BACK, 28},
        {VK_TAB, 29},
        {'Q', 30},
        {'P', 39},
        {VK_OEM_4, 40},
        {VK_OEM_6, 41},
        {VK_CAPITAL, 42},
        {'A', 43},
        {'L', 51},
        {VK_OEM_1, 52},
        {VK_OEM_7, 53},
        {VK_RETURN, 54},
        {VK_SHIFT, 55},
        {VK_LSHIFT, 55},
        {'Z', 56},
        {'M', 62},
        {VK_OEM_COMMA, 63},
        {VK_OEM_PERIOD, 64},
        {VK_OEM_2, 65},
        {VK_RSHIFT, 66},
        {VK_CONTROL, 67},
        {VK_LCONTROL, 67},
        {VK_LWIN, 68},
        {VK_MENU, 69},
        {VK_LMENU, 69},
        {VK_SPACE, 70},
        {VK_RMENU, 71},
        {VK_RWIN, 72},
        {VK_RCONTROL, 73},
        {VK_SCROLL, 75},
        {VK_PAUSE, 76},
        {VK_INSERT, 77},
        {VK_DELETE, 78},
        {VK_HOME, 79},
        {VK_END, 80},
        {VK_PRIOR, 81},
        {VK_NEXT, 82},
        {VK_UP, 83},
        {VK_DOWN, 84},
        {VK_LEFT, 85},
        {VK_RIGHT, 86},
        {VK_NUMLOCK, 87},
        {VK_DIVIDE, 88},
        {VK_MULTIPLY, 89},
        {VK_SUBTRACT, 90},
        {VK_NUMPAD0 + 7, 91},
        {VK_NUMPAD0 + 9, 93},
        {VK_NUMPAD0 + 4, 94},
        {VK_NUMPAD0 + 6, 96},
        {VK_ADD, 97},
        {VK_NUMPAD0 + 1, 98},
        {VK_NUMPAD0 + 3, 100},
        {VK_NUMPAD0, 101},
        {VK_DECIMAL, 102},
        {VK_F13, 0},
        {VK_CLEAR, 0},
        {VK_APPS, 0},
        {0xFF, 0},
        {0x100, 0},
        {0x10041, 0},
        {~uintptr_t(0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(vyx::KeyCodeOf(c.vk)), c.code) << std::hex << c.vk;
}

TEST_F(MessagesTest, CharactersActivationAndSize) {
    struct Listener {
        std::vector<bool> actives;
        void OnActive(vyx::BaseApplication*, bool active) { actives.push_back(active); }
    } listener;
    app->OnActive.Bind(&listener, &Listener::OnActive);

    Send(WM_CHAR, 0x4E2D, 1);
    Send(WM_SYSCHAR, 0x10061, 1); // one UTF-16 unit: the low 16 bits
    EXPECT_EQ(flow->Only("Char"), (std::vector<std::string>{"Char 0x4e2d", "Char 0x61"}));

    Send(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(app->Active);
    // The low word alone decides: the 1 in the high word, which marks a minimised window, does not
    // make this inactive.
    Send(WM_ACTIVATE, WA_CLICKACTIVE | (1 << 16), 0);
    EXPECT_TRUE(app->Active);
    EXPECT_EQ(listener.actives, (std::vector<bool>{false, true}));

    // The size is taken from lParam even when minimised, so 0 gives 0 x 0 here; the restore below
    // brings 800 x 600.
    Send(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(app->GLWindow->Width, 0);
    EXPECT_EQ(app->GLWindow->Height, 0);
    EXPECT_FLOAT_EQ(flow->Control.Width, 0.0f);
    Send(WM_SIZE, SIZE_RESTORED, MakeLParam(800, 600));
    EXPECT_EQ(app->GLWindow->Width, 800);
    EXPECT_FLOAT_EQ(flow->Control.Height, 600.0f);
}

TEST_F(MessagesTest, TheQuitMessageAsksTheFlowToExit) {
    Send(WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindowClosed(app->GLWindow->Handle)); // hidden and marked; destroyed at shut-down
    int dispatched = 0;
    // Runs until the queue is empty. A count of 1 shows that the quit message is dispatched with a
    // true return and that the close queued nothing else.
    while (vyx::PeekAndDispatchMessage(app->GLWindow))
        ++dispatched;
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(app->GLWindow->MessageRecord.Id, WM_QUIT);
    EXPECT_EQ(flow->GetState(), vyx::FlowObject::FlowObjectState::Exit);
}

TEST_F(MessagesTest, MessagesBeforeTheHandlersAreSetGetOnlyTheDefault) {
    // Takes away the handlers installed during SetUp, which brings back the state before they were
    // set.
    vyx::ResetMessageHandlers();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(1, 1));
    Send(WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(flow->Events.empty());
    Send(WM_CLOSE, 0, 0);
    Message m;
    EXPECT_FALSE(PeekMessage(&m, false)); // no quit message: only the default processing ran
}

TEST_F(MessagesTest, ConvertMouseFlagsKeepsTheHeldBitsOnly) {
    EXPECT_EQ(vyx::ConvertMouseFlags(0), vyx::MouseNone);
    // The sum of the held bits: left 0x10, middle 0x100, right 0x1000, shift 0x10000000, control
    // 0x20000000. No press, release or move bit is added here.
    EXPECT_EQ(uint32_t(vyx::ConvertMouseFlags(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)),
              0x30001110u);
    EXPECT_EQ(vyx::ConvertMouseFlags(MK_XBUTTON1 | MK_XBUTTON2), vyx::MouseNone);
}

} // namespace
