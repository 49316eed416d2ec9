// The keyboard and joystick input plug-in's function table (interface version 2) and its own key
// and joystick numbering, for hosts that load "Keyboard.Vantor". Plain C types only.
//
// The plug-in's numbers are its own: they are not the engine's key codes (Space is 69 here, the
// arrows 81 to 84).
#pragma once

#include <cstdint>

namespace vyx {

constexpr int32_t KeyboardPlugInInterfaceVersion = 2;

// Key numbers of the plug-in; 0 is no key.
enum PlugInKeyCode : int32_t {
    PKC_NONE = 0,
    PKC_ESCAPE = 1,
    PKC_F1 = 2, // F1 to F10 are 2 to 11
    PKC_F11 = 12,
    PKC_F12 = 13,
    PKC_GRAVE = 14,
    PKC_0 = 15,
    PKC_1 = 16, // 1 to 9 are 16 to 24
    PKC_MINUS = 25,
    PKC_EQUALS = 26,
    PKC_BACKSLASH = 27,
    PKC_BACK = 28,
    PKC_TAB = 29,
    PKC_Q = 30, // Q W E R T Y U I O P [ ] are 30 to 41
    PKC_CAPITAL = 42,
    PKC_A = 43, // A S D F G H J K L ; ' are 43 to 53
    PKC_RETURN = 54,
    PKC_LSHIFT = 55,
    PKC_Z = 56, // Z X C V B N M , . / are 56 to 65
    PKC_RSHIFT = 66,
    PKC_LCONTROL = 67,
    PKC_LMENU = 68,
    PKC_SPACE = 69,
    PKC_RMENU = 70,
    PKC_RCONTROL = 71,
    PKC_SYSRQ = 72,
    PKC_SCROLL = 73,
    PKC_PAUSE = 74,
    PKC_INSERT = 75,
    PKC_DELETE = 76,
    PKC_HOME = 77,
    PKC_END = 78,
    PKC_PRIOR = 79,
    PKC_NEXT = 80,
    PKC_UP = 81,
    PKC_DOWN = 82,
    PKC_LEFT = 83,
    PKC_RIGHT = 84,
    PKC_NUMLOCK = 85,
    PKC_DIVIDE = 86,
    PKC_MULTIPLY = 87,
    PKC_SUBTRACT = 88,
    PKC_NUMPAD7 = 89,
    PKC_NUMPAD8 = 90,
    PKC_NUMPAD9 = 91,
    PKC_NUMPAD4 = 92,
    PKC_NUMPAD5 = 93,
    PKC_NUMPAD6 = 94,
    PKC_ADD = 95,
    PKC_NUMPAD1 = 96,
    PKC_NUMPAD2 = 97,
    PKC_NUMPAD3 = 98,
    PKC_NUMPAD0 = 99,
    PKC_DECIMAL = 100,
    PKC_NUMPADENTER = 101,
    PKC_LAST = 101,
};

// Joystick numbers: the four directions of the stick, then buttons 0 to 31 as 5 to 36.
enum JoystickCode : int32_t {
    JOY_UP = 1,
    JOY_DOWN = 2,
    JOY_LEFT = 3,
    JOY_RIGHT = 4,
    JOY_BUTTON0 = 5,
    JOY_BUTTON31 = 36,
};

extern "C" {
// The host's callbacks, each given one key or joystick number.
typedef void (*KeyDownProc)(int32_t code);
typedef void (*KeyRepeatProc)(int32_t code);
typedef void (*KeyUpProc)(int32_t code);
typedef void (*JoyDownProc)(int32_t code);
typedef void (*JoyRepeatProc)(int32_t code);
typedef void (*JoyUpProc)(int32_t code);

// instance is not used; window is the host's SDL_Window, whose focus the devices follow.
typedef bool (*InitInputFunc)(void* instance, void* window, KeyDownProc keyDown, KeyRepeatProc keyRepeat,
                              KeyUpProc keyUp, JoyDownProc joyDown, JoyRepeatProc joyRepeat, JoyUpProc joyUp);
typedef void (*CloseInputFunc)();
typedef bool (*UpdateInputFunc)();
typedef bool (*IsKeyDownFunc)(int32_t code);
typedef bool (*IsJoyButtonDownFunc)(int32_t code);
typedef void (*SetKeyRepeatTimeFunc)(int32_t milliseconds);
typedef void (*SetInputActiveFunc)(bool active);
}

// Seven entries in this order.
struct KeyboardPlugInInterface {
    InitInputFunc InitInput;               // 0: keyboard (required) and the first game controller (optional)
    CloseInputFunc CloseInput;             // 1: releases both; a second call does nothing
    UpdateInputFunc UpdateInput;           // 2: delivers the buffered events; false without a joystick
    IsKeyDownFunc IsKeyDown;               // 3: codes 1 to 101
    IsJoyButtonDownFunc IsJoyButtonDown;   // 4: codes 5 to 36
    SetKeyRepeatTimeFunc SetKeyRepeatTime; // 5: delay and interval of repeats, 0 repeats every update
    SetInputActiveFunc SetInputActive;     // 6: the host's window became active or inactive
};

static_assert(sizeof(KeyboardPlugInInterface) == 7 * sizeof(void (*)()), "seven function pointers");

} // namespace vyx
