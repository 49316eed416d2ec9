// The border between the window layer's messages and the engine's events: the window procedure with
// its table of handlers, mouse flags, the key-code table with press and repeat tracking, the message
// pump step of the main loop and the optional joystick plug-in.
#pragma once

#include <cstdint>

#include "app/InputCodes.h"
#include "platform/NativeWindow.h"

namespace vyx {

class GraphicsApplication;
class WinGLWindow;
class PlugIn;

// Interface version 2 of the "Joystick" plug-in; the plug-in fills it.
using JoystickCallback = bool (*)(int32_t button);
struct JoystickPlugInInterface {
    int32_t (*Init)(void* instance, void* window, JoystickCallback down, JoystickCallback up);
    void (*Close)();
    void (*Update)();
    void (*Reserved)();
    void (*SetActive)(bool active);
};

constexpr int MessageHandlerCount = 2048;
constexpr int KeyTableSize = 256;

using MessageHandler = void (*)(uintptr_t wParam, intptr_t lParam);

// Stores the receivers, clears the key state and the handler table, fills the key table, binds the
// joystick plug-in when asked and fills the handler table.
void InitMessageHandlers(GraphicsApplication* application, WinGLWindow* window, bool useJoystick);
// The window procedure of the engine's window class: the message's handler when it has one and the
// tables are set up, then always the system's default processing.
intptr_t WindowProc(platform::NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// One step of the message pump: true when a message was taken and dispatched (the quit message asks the
// flow controller to exit); false when the queue was empty, after updating the joystick plug-in.
bool PeekAndDispatchMessage(WinGLWindow* window);
// The held bits of MouseFlags from a key-state word (the extra buttons are dropped).
MouseFlags ConvertMouseFlags(uintptr_t keyState);
// All entries 0, then the engine's codes.
void InitKeyCodeTable();
// The engine key code of a virtual key; 0 for every key without one, and for values of 256 and more.
EngineKeyCode KeyCodeOf(uintptr_t virtualKey);
void BindJoystickPlugIn(void* instance, void* windowHandle);
bool JoystickDownCallback(int32_t button);
bool JoystickUpCallback(int32_t button);

// The joystick plug-in bound by BindJoystickPlugIn, null when none.
PlugIn* GetJoystickPlugIn();
// For tests: forgets the handlers, the receivers and the joystick binding.
void ResetMessageHandlers();

} // namespace vyx
