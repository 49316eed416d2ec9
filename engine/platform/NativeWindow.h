// Windows, window classes, OpenGL pixel formats and contexts, and the message queue, on SDL2 (X11/GLX).
// The calls keep the shape the engine's window code expects of a desktop window system: a class with a
// window procedure, windows created hidden and shown later, numbered messages with wParam/lParam
// packing (WindowMessages.h) drained by PeekMessage and handed to the procedure by DispatchMessage.
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/WindowMessages.h"

namespace vyx::platform {

struct NativeWindow;  // a window (the window handle)
struct NativeIcon;    // a picture for the window icon
struct NativeCursor;  // a mouse cursor
struct NativeContext; // an OpenGL rendering context

using WindowProcedure = intptr_t (*)(NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct WindowClass {
    uint32_t Style = 0; // CS_DBLCLKS
    WindowProcedure Procedure = nullptr;
    const char16_t* Name = nullptr;
    NativeIcon* Icon = nullptr;     // owned by the class from registration on
    NativeCursor* Cursor = nullptr; // owned by the class; null: the system's arrow
};

// Window classes. Registration fails (false) when the name is taken; unregistering frees the class's
// icon and cursor and fails while a window of the class exists.
bool FindWindowClass(const char16_t* name);
bool RegisterWindowClass(const WindowClass& windowClass);
bool UnregisterWindowClass(const char16_t* name);

// Icons and cursors from .ico/.cur (and other picture) files; null when the file cannot be read.
NativeIcon* LoadIconFile(const char16_t* path);
NativeCursor* LoadCursorFile(const char16_t* path);
NativeCursor* LoadArrowCursor();
// The system's hand (link) cursor.
NativeCursor* LoadHandCursor();
// Makes the cursor the pointer's shape; null does nothing.
void SetCursor(NativeCursor* cursor);
void FreeIcon(NativeIcon* icon);
void FreeCursor(NativeCursor* cursor);

struct WindowRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// Grows a client rectangle by the frame that style and exStyle give (the desktop system's classic
// metrics: a 3-pixel dialog frame, a 4-pixel sizing frame, a 1-pixel border, a 19-pixel caption).
void AdjustWindowRectEx(WindowRect* rect, uint32_t style, bool menu, uint32_t exStyle);
// SM_CXSCREEN / SM_CYSCREEN: the primary display's current mode; 0 for other indices or without video.
int GetSystemMetrics(int index);

// Creates a hidden window of a registered class. x, y, width and height are the outer rectangle
// (CW_USEDEFAULT lets the system place it). Null when the class is unknown or no display is usable. The
// X window itself comes when first needed, normally with the pixel format.
NativeWindow* CreateWindowEx(uint32_t exStyle, const char16_t* className, const char16_t* caption, uint32_t style,
                             int x, int y, int width, int height);
// Destroys the window (false when null or already destroyed).
bool DestroyWindow(NativeWindow* window);
// True once a WM_CLOSE reached DefWindowProc: the window is hidden and waits to be destroyed.
bool IsWindowClosed(NativeWindow* window);
// SW_SHOW shows and activates; WM_ACTIVATE and WM_SIZE reach the procedure before it returns, as they
// do on the desktop system. SW_HIDE, SW_MINIMIZE, SW_MAXIMIZE, SW_RESTORE likewise report what changed.
bool ShowWindow(NativeWindow* window, int command);
bool SetForegroundWindow(NativeWindow* window);
void SetFocus(NativeWindow* window);
void UpdateWindow(NativeWindow* window);
bool SetWindowText(NativeWindow* window, const char16_t* text);
// The cursor's display count as the desktop system keeps it: shown while it is 0 or more.
int ShowCursor(bool show);
void GetClientSize(NativeWindow* window, int* width, int* height);
// The X window id (for tests that send input from outside), 0 when none.
uint64_t GetNativeWindowId(NativeWindow* window);

// The program's instance handle (one token per process).
void* GetModuleInstance();
// The name of display device index (0 the first), empty past the last; attached tells whether it is
// part of the desktop.
bool GetDisplayDevice(int index, char16_t* name, int capacity, bool* attached);

// Screen saver: SDL's inhibit for this process only; the desktop's own setting is never touched.
void SetScreenSaverActive(bool active);
bool ScreenSaverEnabled();

// Display modes. ChangeDisplayMode accepts only a mode the primary display offers exactly (width and
// height; 24 and 32 colour bits count alike; a refresh of 0 in either matches any); the next window of
// style WS_POPUP with that size then opens full screen in it. False leaves everything as it was.
bool ChangeDisplayMode(int width, int height, int bits, int refresh);
// Switches a live window between its window and full screen in a display mode of its client size,
// keeping its context. False, with the window as it was, when the display offers no such mode.
bool SetWindowFullScreen(NativeWindow* window, bool fullScreen);

// Pixel formats and contexts. A format is a set of framebuffer attributes; since the X visual is fixed
// when a window is made, SetPixelFormat makes the window anew with them (once per window).
struct PixelFormat {
    int ColorBits = 32, AlphaBits = 0, DepthBits = 0, StencilBits = 0, AccumBits = 0;
    bool DoubleBuffer = true;
    int Samples = 0; // 0 or 1: no multisample buffer
};
// A format number (1 or more) for the attributes, 0 when none can be had.
int ChoosePixelFormat(NativeWindow* window, const PixelFormat& format);
// A multisample format: tried for real (a hidden window and a context with exactly those samples);
// 0 when the display offers none.
int ChooseMultisampleFormat(NativeWindow* window, const PixelFormat& format);
bool SetPixelFormat(NativeWindow* window, int format);
NativeContext* CreateContext(NativeWindow* window);
// window null (or context null) releases the current context.
bool MakeCurrent(NativeWindow* window, NativeContext* context);
bool DeleteContext(NativeContext* context);
bool SwapBuffers(NativeWindow* window);
// The multisample extension as the current context reports it.
bool HasMultisampleExtension();
// The window system's own OpenGL extension list for the window's display, null without one.
const char* WindowSystemExtensions(NativeWindow* window);

// The OpenGL library as a module: loading gives a handle (null without video), and the one entry the
// window code takes from it is "SwapBuffers", a bool (*)(NativeWindow*).
void* LoadOpenGLLibrary();
void* OpenGLLibrarySymbol(void* module, const char* name);
void FreeOpenGLLibrary(void* module);
using SwapBuffersFunction = bool (*)(NativeWindow*);

// Messages.
struct Message {
    NativeWindow* Window = nullptr;
    uint32_t Id = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    uint32_t Time = 0;      // milliseconds of SDL's clock
    uint32_t Modifiers = 0; // MK_SHIFT | MK_CONTROL, and 0x100 for Alt, when the message was made
};
constexpr uint32_t ModifierAlt = 0x100;

// Takes the oldest message (after collecting what SDL has); false when there is none.
bool PeekMessage(Message* message, bool remove);
// Blocks until a message is queued (at once when one is, or when no window is open).
void WaitMessage();
// Key messages give character messages: Return, Backspace, Escape, Tab and Ctrl+letter; typed text
// already arrives as WM_CHAR units. True when it queued one.
bool TranslateMessage(const Message& message);
// Calls the procedure of the message's window (nothing for WM_QUIT or a destroyed window). The class
// cursor is set again before a WM_MOUSEMOVE is dispatched.
intptr_t DispatchMessage(const Message& message);
// Calls the window's procedure at once.
intptr_t SendMessage(NativeWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam);
bool PostMessage(NativeWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int exitCode);
// What the system does with a message: WM_CLOSE hides the window and marks it closed.
intptr_t DefWindowProc(NativeWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam);

// The longest time between the two presses of a double click, in milliseconds: SDL's double-click
// setting (SDL_MOUSE_DOUBLE_CLICK_TIME), 500 without one.
uint32_t GetDoubleClickTime();

// For tests: how often WaitMessage was called, and an emptied queue (SDL's and ours).
int WaitMessageCalls();
void FlushMessages();
// For tests: the window creation after the next skip ones fails (-1: none fails).
void FailWindowCreation(int skip);
// For tests: reports the window minimised or restored as the window system would (the layer turns it
// into WM_SIZE), through SDL's own event queue.
void InjectMinimize(NativeWindow* window, bool minimized);
// For tests: a press (down) or release of SDL mouse button (1 left, 2 middle, 3 right) at client
// pixel (x, y) at SDL time time, taken as the window system's own.
void InjectMouseButton(NativeWindow* window, int button, bool down, int x, int y, uint32_t time);
// For tests: the pointer moved to client pixel (x, y), and the key of SDL scancode scancode (the USB
// usage id: 44 Space) pressed or released, as the window system reports them.
void InjectMouseMove(NativeWindow* window, int x, int y);
void InjectKey(NativeWindow* window, int scancode, bool down);
// For tests: the window system's request to close the window (its close button).
void InjectClose(NativeWindow* window);
// For tests: the window system asks the window to draw itself again (part of it came into view).
void InjectExpose(NativeWindow* window);

} // namespace vyx::platform
