// The engine's input numbering: key codes, the flag bits of mouse events, and the joystick buttons that
// stand for keys.
#pragma once

#include <cstdint>

namespace vyx {

// Key codes are stable numbers; code 74 is given by no key. The key-state table holds KeyCodeCount entries.
enum EngineKeyCode : int32_t {
    KeyNone = 0,
    KeyEscape = 1,
    KeyF1 = 2,
    KeyF2 = 3,
    KeyF3 = 4,
    KeyF4 = 5,
    KeyF5 = 6,
    KeyF6 = 7,
    KeyF7 = 8,
    KeyF8 = 9,
    KeyF9 = 10,
    KeyF10 = 11,
    KeyF11 = 12,
    KeyF12 = 13,
    KeyGrave = 14,
    Key0 = 15,
    Key1 = 16,
    Key2 = 17,
    Key3 = 18,
    Key4 = 19,
    Key5 = 20,
    Key6 = 21,
    Key7 = 22,
    Key8 = 23,
    Key9 = 24,
    KeyMinus = 25,
    KeyEquals = 26,
    KeyBackslash = 27,
    KeyBackspace = 28,
    KeyTab = 29,
    KeyQ = 30,
    KeyW = 31,
    KeyE = 32,
    KeyR = 33,
    KeyT = 34,
    KeyY = 35,
    KeyU = 36,
    KeyI = 37,
    KeyO = 38,
    KeyP = 39,
    KeyLeftBracket = 40,
    KeyRightBracket = 41,
    KeyCapsLock = 42,
    KeyA = 43,
    KeyS = 44,
    KeyD = 45,
    KeyF = 46,
    KeyG = 47,
    KeyH = 48,
    KeyJ = 49,
    KeyK = 50,
    KeyL = 51,
    KeySemicolon = 52,
    KeyApostrophe = 53,
    KeyEnter = 54,
    KeyShift = 55,
    KeyZ = 56,
    KeyX = 57,
    KeyC = 58,
    KeyV = 59,
    KeyB = 60,
    KeyN = 61,
    KeyM = 62,
    KeyComma = 63,
    KeyPeriod = 64,
    KeySlash = 65,
    KeyRightShift = 66,
    KeyCtrl = 67,
    KeyLeftWindows = 68,
    KeyAlt = 69,
    KeySpace = 70,
    KeyRightAlt = 71,
    KeyRightWindows = 72,
    KeyRightCtrl = 73,
    KeyUnused74 = 74,
    KeyScrollLock = 75,
    KeyPause = 76,
    KeyInsert = 77,
    KeyDelete = 78,
    KeyHome = 79,
    KeyEnd = 80,
    KeyPageUp = 81,
    KeyPageDown = 82,
    KeyArrowUp = 83,
    KeyArrowDown = 84,
    KeyArrowLeft = 85,
    KeyArrowRight = 86,
    KeyNumLock = 87,
    KeyPadDivide = 88,
    KeyPadMultiply = 89,
    KeyPadSubtract = 90,
    KeyPad7 = 91,
    KeyPad8 = 92,
    KeyPad9 = 93,
    KeyPad4 = 94,
    KeyPad5 = 95,
    KeyPad6 = 96,
    KeyPadAdd = 97,
    KeyPad1 = 98,
    KeyPad2 = 99,
    KeyPad3 = 100,
    KeyPad0 = 101,
    KeyPadDecimal = 102,
    KeyCodeCount = 104,
};

// Bits of the flags argument of mouse events: the held buttons and keys, and the one event bit of the message.
enum MouseFlags : uint32_t {
    MouseNone = 0,
    MouseMoveEvent = 0x1,
    MouseLeftHeld = 0x10,
    MouseLeftDownEvent = 0x20,
    MouseLeftUpEvent = 0x40,
    MouseLeftDoubleClickEvent = 0x80,
    MouseMiddleHeld = 0x100,
    MouseMiddleDownEvent = 0x200,
    MouseMiddleUpEvent = 0x400,
    MouseMiddleDoubleClickEvent = 0x800,
    MouseRightHeld = 0x1000,
    MouseRightDownEvent = 0x2000,
    MouseRightUpEvent = 0x4000,
    MouseRightDoubleClickEvent = 0x8000,
    MouseShiftHeld = 0x10000000,
    MouseCtrlHeld = 0x20000000,
};

constexpr MouseFlags operator|(MouseFlags a, MouseFlags b) {
    return MouseFlags(uint32_t(a) | uint32_t(b));
}
constexpr MouseFlags operator&(MouseFlags a, MouseFlags b) {
    return MouseFlags(uint32_t(a) & uint32_t(b));
}
constexpr MouseFlags& operator|=(MouseFlags& a, MouseFlags b) {
    return a = a | b;
}

// Joystick buttons 1-4 are the stick's directions. The buttons that stand for keys when nobody takes the
// button itself: the arrows, Enter, Esc, Page Up and Down, Home and End; KeyNone for every other button.
constexpr EngineKeyCode JoystickButtonKey(int button) {
    switch (button) {
    case 1:
        return KeyArrowUp;
    case 2:
        return KeyArrowDown;
    case 3:
        return KeyArrowLeft;
    case 4:
        return KeyArrowRight;
    case 6:
        return KeyEnter;
    case 7:
        return KeyEscape;
    case 9:
        return KeyPageUp;
    case 10:
        return KeyPageDown;
    case 11:
        return KeyHome;
    case 12:
        return KeyEnd;
    default:
        return KeyNone;
    }
}

} // namespace vyx
