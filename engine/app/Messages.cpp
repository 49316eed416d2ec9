/*
 * Turns Windows messages into calls on a single GraphicsApplication. InitMessageHandlers stores
 * the receivers and fills a table indexed by message number; PeekAndDispatchMessage takes a
 * message off the queue, and WindowProc picks its handler from the table, which unpacks the two
 * parameters and calls the matching event. Receivers, tables and key state are file-level, so one
 * application and window are served at a time, and messages get default processing alone until the
 * setup has run. Joystick buttons bypass the table: the plug-in calls the application through two
 * callbacks and is polled when the queue is empty.
 */
#include "app/Messages.h"

#include <cstring>

#include "app/FlowControl.h"
#include "app/GraphicsApplication.h"
#include "app/WinGLWindow.h"
#include "foundation/PlugInManager.h"

namespace vyx {

namespace {

using namespace platform;

GraphicsApplication* application = nullptr;
WinGLWindow* window = nullptr;
MessageHandler handlers[MessageHandlerCount] = {};
EngineKeyCode keyTable[KeyTableSize] = {};
uint8_t keyState[KeyCodeCount] = {};
PlugIn* joystickPlugIn = nullptr;
JoystickPlugInInterface joystick = {};
// True once the plug-in has filled the interface. Its function pointers are still tested one by
// one before use, since an entry may be null.
bool joystickReady = false;

// The low word is x or a width, the high word y or a height: 0x00C80064 unpacks to 100 and 200.
int LowX(intptr_t lParam) {
    return static_cast<int>(LowWord(static_cast<uintptr_t>(lParam)));
}
int HighY(intptr_t lParam) {
    return static_cast<int>(HighWord(static_cast<uintptr_t>(lParam)));
}

// Only posts the quit message; the flow controller is asked to exit when PeekAndDispatchMessage
// takes that message off the queue.
void OnWMClose(uintptr_t, intptr_t) {
    PostQuitMessage(0);
}

using PointerEvent = bool (GraphicsApplication::*)(int x, int y, MouseFlags flags);

// One body serves the nine button messages. The window's mouse position is stored first, so an
// event handler that reads it sees this click. A left press with Shift held gives 0x10 |
// 0x10000000 | 0x20 = 0x10000030.
template <uint32_t EventBit, PointerEvent Event> void OnMouseButton(uintptr_t wParam, intptr_t lParam) {
    const int x = LowX(lParam), y = HighY(lParam);
    window->SetMousePos(x, y);
    (application->*Event)(x, y, ConvertMouseFlags(wParam) | MouseFlags(EventBit));
}

void OnWMMouseMove(uintptr_t wParam, intptr_t lParam) {
    const int x = LowX(lParam), y = HighY(lParam);
    window->SetMousePos(x, y);
    application->MouseMove(x, y, ConvertMouseFlags(wParam) | MouseMoveEvent);
}

// The delta is the high word read as a signed number: 0xFF88 becomes -120, where plain widening
// would give 65416.
void OnWMMouseWheel(uintptr_t wParam, intptr_t lParam) {
    // Screen coordinates; the stored mouse position stays as it was.
    const int delta = static_cast<int16_t>(HighWord(wParam));
    application->MouseWheel(LowX(lParam), HighY(lParam), delta);
}

// The first message for a key is KeyDown; repeats become KeyPress until OnWMKeyUp clears the
// entry.
void OnWMKeyDown(uintptr_t wParam, intptr_t) {
    const EngineKeyCode key = KeyCodeOf(wParam);
    if (keyState[key] == 0) {
        application->KeyDown(key);
        keyState[key] = 1;
    } else {
        application->KeyPress(key); // the system's auto-repeat
    }
}

void OnWMKeyUp(uintptr_t wParam, intptr_t) {
    const EngineKeyCode key = KeyCodeOf(wParam);
    application->KeyUp(key);
    keyState[key] = 0;
}

// Passes one UTF-16 unit, so a character outside the basic plane arrives as two calls.
void OnWMChar(uintptr_t wParam, intptr_t) {
    application->Char(static_cast<char16_t>(wParam & 0xFFFF));
}

// The high word carries the minimised state, so only the low word may be compared.
void OnWMActivate(uintptr_t wParam, intptr_t) {
    const bool active = LowWord(wParam) != WA_INACTIVE;
    if (joystickReady && joystick.SetActive) joystick.SetActive(active);
    application->Active = active;
}

// The window takes the size before the application does, so code run by Resize finds both in step.
void OnWMSize(uintptr_t, intptr_t lParam) {
    const int width = LowX(lParam), height = HighY(lParam);
    window->SetSize(width, height);
    application->Resize(width, height);
}

} // namespace

// The parameter hides the file's keyState table; here it is the button and modifier word of a
// mouse message.
MouseFlags ConvertMouseFlags(uintptr_t keyState) {
    MouseFlags flags = MouseNone;
    if (keyState & MK_LBUTTON) flags |= MouseLeftHeld;
    if (keyState & MK_RBUTTON) flags |= MouseRightHeld;
    if (keyState & MK_MBUTTON) flags |= MouseMiddleHeld;
    if (keyState & MK_SHIFT) flags |= MouseShiftHeld;
    if (keyState & MK_CONTROL) flags |= MouseCtrlHeld;
    return flags;
}

void InitKeyCodeTable() {
    std::memset(keyTable, 0, sizeof keyTable);
    auto set = [](uint32_t vk, EngineKeyCode code) { keyTable[vk] = code; };
    set(VK_ESCAPE, KeyEscape);
    // Relies on both numberings being consecutive: i = 11 maps VK_F12 to 2 + 11 = 13, KeyF12.
    for (int i = 0; i < 12; ++i)
        set(VK_F1 + i, EngineKeyCode(KeyF1 + i));
    set(VK_OEM_3, KeyGrave);
    for (int i = 0; i < 10; ++i)
        set('0' + i, EngineKeyCode(Key0 + i));
    set(VK_OEM_MINUS, KeyMinus);
    set(VK_OEM_PLUS, KeyEquals);
    set(VK_OEM_5, KeyBackslash);
    set(VK_BACK, KeyBackspace);
    set(VK_TAB, KeyTab);
    // Engine codes for letters follow the keyboard rows, not the alphabet. 'S' is row 1, index 1,
    // so it gets KeyA + 1 = 44, KeyS. A change to the enum's order must be matched here.
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const EngineKeyCode firsts[] = {KeyQ, KeyA, KeyZ};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i)
            set(static_cast<uint32_t>(rows[r][i]), EngineKeyCode(firsts[r] + i));
    set(VK_OEM_4, KeyLeftBracket);
    set(VK_OEM_6, KeyRightBracket);
    set(VK_CAPITAL, KeyCapsLock);
    set(VK_OEM_1, KeySemicolon);
    set(VK_OEM_7, KeyApostrophe);
    set(VK_RETURN, KeyEnter);
    set(VK_SHIFT, KeyShift);
    set(VK_LSHIFT, KeyShift);
    set(VK_OEM_COMMA, KeyComma);
    set(VK_OEM_PERIOD, KeyPeriod);
    set(VK_OEM_2, KeySlash);
    set(VK_RSHIFT, KeyRightShift);
    set(VK_CONTROL, KeyCtrl);
    set(VK_LCONTROL, KeyCtrl);
    set(VK_LWIN, KeyLeftWindows);
    set(VK_MENU, KeyAlt);
    set(VK_LMENU, KeyAlt);
    set(VK_SPACE, KeySpace);
    set(VK_RMENU, KeyRightAlt);
    set(VK_RWIN, KeyRightWindows);
    set(VK_RCONTROL, KeyRightCtrl);
    set(VK_SCROLL, KeyScrollLock);
    set(VK_PAUSE, KeyPause);
    set(VK_INSERT, KeyInsert);
    set(VK_DELETE, KeyDelete);
    set(VK_HOME, KeyHome);
    set(VK_END, KeyEnd);
    set(VK_PRIOR, KeyPageUp);
    set(VK_NEXT, KeyPageDown);
    set(VK_UP, KeyArrowUp);
    set(VK_DOWN, KeyArrowDown);
    set(VK_LEFT, KeyArrowLeft);
    set(VK_RIGHT, KeyArrowRight);
    set(VK_NUMLOCK, KeyNumLock);
    set(VK_DIVIDE, KeyPadDivide);
    set(VK_MULTIPLY, KeyPadMultiply);
    set(VK_SUBTRACT, KeyPadSubtract);
    // The engine numbers the pad by its physical rows, with 7 at 91 but 1 at 98, so an offset from
    // KeyPad0 would not work.
    const EngineKeyCode pad[10] = {KeyPad0, KeyPad1, KeyPad2, KeyPad3, KeyPad4,
                                   KeyPad5, KeyPad6, KeyPad7, KeyPad8, KeyPad9};
    for (int i = 0; i < 10; ++i)
        set(VK_NUMPAD0 + i, pad[i]);
    set(VK_ADD, KeyPadAdd);
    set(VK_DECIMAL, KeyPadDecimal);
}

EngineKeyCode KeyCodeOf(uintptr_t virtualKey) {
    // wParam is a whole machine word: only the table's own range is looked up.
    return virtualKey < KeyTableSize ? keyTable[virtualKey] : KeyNone;
}

void InitMessageHandlers(GraphicsApplication* app, WinGLWindow* win, bool useJoystick) {
    application = app;
    window = win;
    std::memset(keyState, 0, sizeof keyState);
    std::memset(handlers, 0, sizeof handlers);
    InitKeyCodeTable();
    if (useJoystick && win) BindJoystickPlugIn(win->Instance, win->Handle);

    handlers[WM_CLOSE] = OnWMClose;
    handlers[WM_LBUTTONDOWN] = OnMouseButton<MouseLeftDownEvent, &GraphicsApplication::LeftDown>;
    handlers[WM_LBUTTONUP] = OnMouseButton<MouseLeftUpEvent, &GraphicsApplication::LeftUp>;
    handlers[WM_LBUTTONDBLCLK] = OnMouseButton<MouseLeftDoubleClickEvent, &GraphicsApplication::LeftDoubleClick>;
    handlers[WM_MBUTTONDOWN] = OnMouseButton<MouseMiddleDownEvent, &GraphicsApplication::MiddleDown>;
    handlers[WM_MBUTTONUP] = OnMouseButton<MouseMiddleUpEvent, &GraphicsApplication::MiddleUp>;
    handlers[WM_MBUTTONDBLCLK] = OnMouseButton<MouseMiddleDoubleClickEvent, &GraphicsApplication::MiddleDoubleClick>;
    handlers[WM_RBUTTONDOWN] = OnMouseButton<MouseRightDownEvent, &GraphicsApplication::RightDown>;
    handlers[WM_RBUTTONUP] = OnMouseButton<MouseRightUpEvent, &GraphicsApplication::RightUp>;
    handlers[WM_RBUTTONDBLCLK] = OnMouseButton<MouseRightDoubleClickEvent, &GraphicsApplication::RightDoubleClick>;
    handlers[WM_MOUSEMOVE] = OnWMMouseMove;
    handlers[WM_MOUSEWHEEL] = OnWMMouseWheel;
    handlers[WM_KEYDOWN] = OnWMKeyDown;
    // Key messages arrive in the system form while Alt is held. Sharing the handlers keeps press
    // and release paired when a key goes down in one form and up in the other.
    handlers[WM_SYSKEYDOWN] = OnWMKeyDown;
    handlers[WM_KEYUP] = OnWMKeyUp;
    handlers[WM_SYSKEYUP] = OnWMKeyUp;
    handlers[WM_CHAR] = OnWMChar;
    handlers[WM_SYSCHAR] = OnWMChar;
    handlers[WM_ACTIVATE] = OnWMActivate;
    handlers[WM_SIZE] = OnWMSize;
}

// Numbers of 2048 and above, such as registered messages, skip the table. What an event returns
// has no effect on the default processing.
intptr_t WindowProc(NativeWindow* handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message < MessageHandlerCount && handlers[message] && window && application) handlers[message](wParam, lParam);
    return DefWindowProc(handle, message, wParam, lParam);
}

bool PeekAndDispatchMessage(WinGLWindow* win) {
    Message& record = win->MessageRecord;
    if (PeekMessage(&record, true)) {
        TranslateMessage(record);
        DispatchMessage(record);
        // The quit message belongs to no window and so does not reach WindowProc; it has to be
        // caught here.
        if (record.Id == WM_QUIT && application && application->Flow) application->Flow->RequestExit();
        return true;
    }
    if (joystickReady && joystick.Update) joystick.Update();
    return false;
}

// A plug-in that loads but refuses the interface stays stored, so it is not tried again, and
// joystickReady stays false.
void BindJoystickPlugIn(void* instance, void* windowHandle) {
    if (joystickPlugIn) return; // once per process
    joystickPlugIn = LoadPlugIn(u"Joystick", 0);
    if (!joystickPlugIn) return;
    joystick = JoystickPlugInInterface{};
    if (joystickPlugIn->GetInterface && joystickPlugIn->GetInterface(2, &joystick)) {
        joystickReady = true;
        if (joystick.Init) joystick.Init(instance, windowHandle, JoystickDownCallback, JoystickUpCallback);
    }
}

bool JoystickDownCallback(int32_t button) {
    return application && application->JoystickDown(button);
}

bool JoystickUpCallback(int32_t button) {
    return application && application->JoystickUp(button);
}

PlugIn* GetJoystickPlugIn() {
    return joystickPlugIn;
}

void ResetMessageHandlers() {
    application = nullptr;
    window = nullptr;
    std::memset(handlers, 0, sizeof handlers);
    std::memset(keyState, 0, sizeof keyState);
    joystickPlugIn = nullptr;
    joystick = JoystickPlugInInterface{};
    joystickReady = false;
}

} // namespace vyx
