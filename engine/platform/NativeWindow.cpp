#include "platform/NativeWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Files.h"

#include <GL/glx.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>

struct vyx::platform::NativeIcon {
    SDL_Surface* Surface = nullptr;
};
struct vyx::platform::NativeCursor {
    SDL_Cursor* Cursor = nullptr;
};
struct vyx::platform::NativeContext {
    SDL_GLContext Context = nullptr;
};

namespace vyx::platform {

namespace {

struct ClassEntry {
    std::u16string Name;
    uint32_t Style = 0;
    WindowProcedure Procedure = nullptr;
    NativeIcon* Icon = nullptr;
    NativeCursor* Cursor = nullptr;
    int Windows = 0;
};

struct FormatEntry {
    PixelFormat Format;
    bool Exact = false; // a multisample format found by a real try: never relaxed
};

} // namespace

struct NativeWindow {
    SDL_Window* Sdl = nullptr;
    ClassEntry* Class = nullptr;
    std::string Title;
    uint32_t Style = 0, ExStyle = 0;
    int X = 0, Y = 0; // client position, or SDL_WINDOWPOS_UNDEFINED
    int ClientWidth = 0, ClientHeight = 0;
    bool FullScreen = false;
    SDL_DisplayMode Mode{};
    int Format = 0; // set pixel format, 0 until SetPixelFormat
    bool Closed = false;
    bool Minimized = false;
    int ReportedWidth = -1, ReportedHeight = -1;
    int ReportedActive = -1;
    uint32_t Buttons = 0; // MK_ button bits, tracked from SDL's button events
    // The press that a second one may make a double click of (Button 0: none).
    uint8_t PressButton = 0;
    uint32_t PressTime = 0;
    int PressX = 0, PressY = 0;
    // Placed by the caller: the outer rectangle asked for, centred again by the frame a window manager
    // really puts around the window once it says how wide that is (until CentreUntil, SDL's ticks).
    bool Placed = false;
    int OuterX = 0, OuterY = 0, OuterWidth = 0, OuterHeight = 0;
    bool CentrePending = false;
    uint32_t CentreUntil = 0;
};

namespace {

std::vector<std::unique_ptr<ClassEntry>> classes;
std::vector<NativeWindow*> windows;
std::vector<FormatEntry> formats; // format n is formats[n - 1]
std::deque<Message> queue;
int waitCalls = 0;
int cursorCount = 0;
bool pendingModeSet = false;
SDL_DisplayMode pendingMode{};
int openGLModuleRefs = 0;
int openGLModuleToken = 0;
int failCreationAfter = -1;
int instanceToken = 0;
uint32_t keyModifiers = 0; // modifiers of the last key event: typed text belongs to that key

bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // GLEW needs GLX, so SDL stays on X11. SDL would switch the screen saver off on its own: the engine
    // decides that itself.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SIGINT and SIGTERM (Ctrl+C, a logout, kill) become SDL_QUIT, which asks every window to close, as
    // the close button does, so a program ends in order. SDL_QUIT means nothing else: closing the last
    // window is that window's own WM_CLOSE.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

ClassEntry* FindClass(const char16_t* name) {
    if (!name) return nullptr;
    for (auto& entry : classes)
        if (entry->Name == name) return entry.get();
    return nullptr;
}

bool IsLive(NativeWindow* window) {
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

NativeWindow* FromSdlId(uint32_t id) {
    for (NativeWindow* window : windows)
        if (window->Sdl && SDL_GetWindowID(window->Sdl) == id) return window;
    return nullptr;
}

// The frame of a style: left, top, right, bottom growth.
WindowRect FrameOf(uint32_t style, uint32_t exStyle) {
    WindowRect frame;
    int side = 0;
    if (style & WS_THICKFRAME)
        side = 4;
    else if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_CAPTION)
        side = 3;
    else if (style & WS_BORDER)
        side = 1;
    frame.Left = frame.Right = frame.Top = frame.Bottom = side;
    if ((style & WS_CAPTION) == WS_CAPTION) frame.Top += 19;
    return frame;
}

void ApplyAttributes(const PixelFormat& f) {
    SDL_GL_ResetAttributes();
    int red = 8, green = 8, blue = 8;
    if (f.ColorBits <= 16) red = 5, green = 6, blue = 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, f.AlphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.DepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, f.StencilBits);
    const int accum = f.AccumBits / 4;
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, f.DoubleBuffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, f.Samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, f.Samples > 1 ? f.Samples : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// The attribute sets tried for a requested format, nearest first, as the desktop system's format
// choice gives the closest format it has rather than none.
std::vector<PixelFormat> Relaxations(const PixelFormat& want) {
    std::vector<PixelFormat> list{want};
    PixelFormat f = want;
    if (f.DepthBits > 24) f.DepthBits = 24, list.push_back(f);
    if (f.AccumBits) f.AccumBits = 0, list.push_back(f);
    if (f.StencilBits > 8) f.StencilBits = 8, list.push_back(f);
    if (f.DepthBits > 16) f.DepthBits = 16, list.push_back(f);
    if (f.AlphaBits > 8) f.AlphaBits = 8, list.push_back(f);
    if (f.AlphaBits) f.AlphaBits = 0, list.push_back(f);
    f.DepthBits = f.StencilBits = 0;
    list.push_back(f);
    return list;
}

SDL_Window* MakeSdlWindow(NativeWindow* w, const PixelFormat* format) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if ((w->Style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
    if (w->Style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    if (w->ExStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (w->FullScreen) flags |= SDL_WINDOW_FULLSCREEN;
    if (format) ApplyAttributes(*format);
    SDL_Window* sdl = SDL_CreateWindow(w->Title.c_str(), w->X, w->Y, std::max(1, w->ClientWidth),
                                       std::max(1, w->ClientHeight), flags);
    if (!sdl) return nullptr;
    if (w->FullScreen) SDL_SetWindowDisplayMode(sdl, &w->Mode);
    if (w->Class && w->Class->Icon) SDL_SetWindowIcon(sdl, w->Class->Icon->Surface);
    return sdl;
}

// The X window is made when it is first needed: normally by SetPixelFormat with its format, so that a
// window given a format is made only once (and nothing sees a first window that goes away again).
// The client position for the outer rectangle asked for when the window's real frame is left, top,
// right and bottom pixels wide: the same centre, with the frame and client area on the screen where
// they fit, else the client area alone.
void PlaceClient(NativeWindow* w, int left, int top, int right, int bottom) {
    w->X = w->OuterX + (w->OuterWidth - (w->ClientWidth + left + right)) / 2 + left;
    w->Y = w->OuterY + (w->OuterHeight - (w->ClientHeight + top + bottom)) / 2 + top;
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(0, &screen) != 0) return;
    const auto keep = [](int at, int size, int before, int after, int start, int length) {
        if (size + before + after <= length) return std::clamp(at, start + before, start + length - size - after);
        if (size <= length) return std::clamp(at, start, start + length - size);
        return at;
    };
    w->X = keep(w->X, w->ClientWidth, left, right, screen.x, screen.w);
    w->Y = keep(w->Y, w->ClientHeight, top, bottom, screen.y, screen.h);
}

// Once a window manager has said how wide the frame it put around a shown window is
// (_NET_FRAME_EXTENTS, which SDL reads), the window is centred again by that frame.
void CentreByFrame(NativeWindow* w) {
    if (!w->CentrePending || !w->Sdl) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w->Sdl, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right)) {
        w->CentrePending = false;
        PlaceClient(w, left, top, right, bottom);
        // A move asks for the frame's corner (the window manager keeps the client at the same offset
        // inside it); SDL passes the position on as it is.
        SDL_SetWindowPosition(w->Sdl, w->X - left, w->Y - top);
    } else if (static_cast<int32_t>(SDL_GetTicks() - w->CentreUntil) > 0) {
        w->CentrePending = false; // no window manager, or one that keeps its frame to itself
    }
}

bool EnsureSdl(NativeWindow* w) {
    if (w->Sdl) return true;
    const PixelFormat plain;
    w->Sdl = MakeSdlWindow(w, &plain);
    if (!w->Sdl) return false;
    SDL_GetWindowSize(w->Sdl, &w->ClientWidth, &w->ClientHeight);
    return true;
}

uint32_t ModifierState() {
    const SDL_Keymod mod = SDL_GetModState();
    uint32_t bits = 0;
    if (mod & KMOD_SHIFT) bits |= MK_SHIFT;
    if (mod & KMOD_CTRL) bits |= MK_CONTROL;
    if (mod & KMOD_ALT) bits |= ModifierAlt;
    return bits;
}

void Post(NativeWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam, uint32_t modifiers) {
    Message m;
    m.Window = window;
    m.Id = id;
    m.WParam = wParam;
    m.LParam = lParam;
    m.Time = SDL_GetTicks();
    m.Modifiers = modifiers;
    queue.push_back(m);
}

uint32_t ButtonBit(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return MK_MBUTTON;
    case SDL_BUTTON_X1:
        return MK_XBUTTON1;
    case SDL_BUTTON_X2:
        return MK_XBUTTON2;
    default:
        return 0;
    }
}

uintptr_t MouseKeyState(const NativeWindow* w) {
    return w->Buttons | (ModifierState() & (MK_SHIFT | MK_CONTROL));
}

// The virtual key of a physical key. The keypad gives its navigation keys while Num Lock is off, as
// on the desktop system; both sides of Shift, Ctrl and Alt give the generic keys.
uint32_t VirtualKey(SDL_Scancode sc, bool numLock) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return VK_F13 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) {
        static const uint32_t nav[10] = {VK_END,   VK_DOWN, VK_NEXT, VK_LEFT,  VK_CLEAR,
                                         VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR, VK_INSERT};
        const int index = sc - SDL_SCANCODE_KP_1; // 1..9 then 0
        if (numLock) return index == 9 ? VK_NUMPAD0 : VK_NUMPAD0 + 1 + index;
        return nav[index];
    }
    switch (sc) {
    case SDL_SCANCODE_RETURN:
        return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_PERIOD:
        return numLock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_LGUI:
        return VK_LWIN;
    case SDL_SCANCODE_RGUI:
        return VK_RWIN;
    default:
        return 0;
    }
}

bool Inside(const NativeWindow* w, int x, int y) {
    return x >= 0 && y >= 0 && x < w->ClientWidth && y < w->ClientHeight;
}

void ReportSize(NativeWindow* w, uint32_t kind, int width, int height, bool send) {
    w->ReportedWidth = width;
    w->ReportedHeight = height;
    if (send)
        SendMessage(w, WM_SIZE, kind, MakeLParam(width, height));
    else
        Post(w, WM_SIZE, kind, MakeLParam(width, height), 0);
}

void ReportActive(NativeWindow* w, bool active, bool send) {
    if (w->ReportedActive == (active ? 1 : 0)) return;
    w->ReportedActive = active ? 1 : 0;
    if (send)
        SendMessage(w, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    else
        Post(w, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0, 0);
}

// Minimising a full-screen window gave the display its own mode back. SDL takes the window's mode
// again when it sees the window restored; a window it never saw minimised is put back here.
void ReenterFullScreen(NativeWindow* w) {
    if (!w->FullScreen || !w->Sdl) return;
    SDL_SetWindowFullscreen(w->Sdl, 0);
    SDL_SetWindowDisplayMode(w->Sdl, &w->Mode);
    SDL_SetWindowFullscreen(w->Sdl, SDL_WINDOW_FULLSCREEN);
    SDL_GetWindowSize(w->Sdl, &w->ClientWidth, &w->ClientHeight);
}

// A window reported minimised that is still drawn, focused or clicked was never iconified (no window
// manager, or one that ignores the request): it is reported restored, or the program would wait for ever.
void RestoreIfStillShown(NativeWindow* w) {
    if (!w->Minimized || (SDL_GetWindowFlags(w->Sdl) & SDL_WINDOW_MINIMIZED)) return;
    w->Minimized = false;
    ReenterFullScreen(w);
    ReportSize(w, SIZE_RESTORED, w->ClientWidth, w->ClientHeight, false);
}

void WindowEvent(const SDL_WindowEvent& e) {
    NativeWindow* w = FromSdlId(e.windowID);
    if (!w || w->Closed) return;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        Post(w, WM_CLOSE, 0, 0, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        RestoreIfStillShown(w);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Coming back to a window that had lost the focus shows it; a repeated gain (as when a display
        // mode is left) does not.
        if (w->ReportedActive != 1) RestoreIfStillShown(w);
        ReportActive(w, true, false);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        ReportActive(w, false, false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        w->ClientWidth = e.data1;
        w->ClientHeight = e.data2;
        if (!w->Minimized && (e.data1 != w->ReportedWidth || e.data2 != w->ReportedHeight))
            ReportSize(w, SIZE_RESTORED, e.data1, e.data2, false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // Without a window manager nothing else says so: the layer reports it itself.
        if (!w->Minimized) {
            w->Minimized = true;
            ReportSize(w, SIZE_MINIMIZED, 0, 0, false);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (w->Minimized) {
            w->Minimized = false;
            ReportSize(w, e.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED, w->ClientWidth,
                       w->ClientHeight, false);
        }
        break;
    default:
        break;
    }
}

void KeyEvent(const SDL_KeyboardEvent& e) {
    NativeWindow* w = FromSdlId(e.windowID);
    if (!w && windows.size() == 1) w = windows.front();
    if (!w || w->Closed) return;
    const bool down = e.type == SDL_KEYDOWN;
    // A key pressed in the window shows it is on screen; the release of the key that minimised it
    // does not.
    if (down) RestoreIfStillShown(w);
    const uint32_t vk = VirtualKey(e.keysym.scancode, (e.keysym.mod & KMOD_NUM) != 0);
    const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
    // Alt with a key (not with Ctrl: that is AltGr), Alt itself and F10 are system keys.
    const bool sys = (alt && !ctrl) || vk == VK_MENU || vk == VK_F10;
    uint32_t bits = 1 | ((e.keysym.scancode & 0xFF) << 16);
    const SDL_Scancode sc = e.keysym.scancode;
    if (sc == SDL_SCANCODE_RCTRL || sc == SDL_SCANCODE_RALT || sc == SDL_SCANCODE_KP_ENTER ||
        (sc >= SDL_SCANCODE_INSERT && sc <= SDL_SCANCODE_UP) || sc == SDL_SCANCODE_KP_DIVIDE)
        bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (!down)
        bits |= (1u << 30) | (1u << 31);
    else if (e.repeat)
        bits |= 1u << 30;
    uint32_t modifiers =
        (ctrl ? MK_CONTROL : 0) | ((e.keysym.mod & KMOD_SHIFT) ? MK_SHIFT : 0) | (alt ? ModifierAlt : 0);
    const uint32_t id = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    keyModifiers = modifiers;
    Post(w, id, vk, static_cast<intptr_t>(bits), modifiers);
}

void TextEvent(const SDL_TextInputEvent& e) {
    NativeWindow* w = FromSdlId(e.windowID);
    if (!w && windows.size() == 1) w = windows.front();
    if (!w || w->Closed) return;
    const uint32_t modifiers = keyModifiers;
    const uint32_t id = (modifiers & ModifierAlt) && !(modifiers & MK_CONTROL) ? WM_SYSCHAR : WM_CHAR;
    for (char16_t unit : Utf8ToWide(e.text))
        Post(w, id, unit, 1, modifiers);
}

void MouseButtonEvent(const SDL_MouseButtonEvent& e) {
    NativeWindow* w = FromSdlId(e.windowID);
    if (!w || w->Closed || e.which == SDL_TOUCH_MOUSEID) return;
    const uint32_t bit = ButtonBit(e.button);
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (down) RestoreIfStillShown(w);
    if (down)
        w->Buttons |= bit;
    else
        w->Buttons &= ~bit;
    // Outside the client area (SDL keeps the mouse captured while a button is held) nothing is sent,
    // as the desktop system sends nothing there to a window that did not capture the mouse.
    if (!Inside(w, e.x, e.y) || !bit) return;
    // A double click is a second press of the same button within the double-click time and within 2
    // pixels either way of the first press; the press after it starts anew. SDL's own click count
    // reaches much farther.
    bool doubleClick = false;
    if (down && w->Class && (w->Class->Style & CS_DBLCLKS)) {
        doubleClick = w->PressButton == e.button && e.timestamp - w->PressTime < GetDoubleClickTime() &&
                      std::abs(e.x - w->PressX) <= 2 && std::abs(e.y - w->PressY) <= 2;
        w->PressButton = doubleClick ? 0 : e.button;
        w->PressTime = e.timestamp;
        w->PressX = e.x;
        w->PressY = e.y;
    }
    uint32_t id = 0;
    switch (e.button) {
    case SDL_BUTTON_LEFT:
        id = WM_LBUTTONDOWN;
        break;
    case SDL_BUTTON_RIGHT:
        id = WM_RBUTTONDOWN;
        break;
    case SDL_BUTTON_MIDDLE:
        id = WM_MBUTTONDOWN;
        break;
    default:
        id = WM_XBUTTONDOWN;
        break;
    }
    if (!down)
        id += 1;
    else if (doubleClick)
        id += 2;
    uintptr_t wParam = MouseKeyState(w);
    if (id >= WM_XBUTTONDOWN) wParam |= static_cast<uintptr_t>(e.button == SDL_BUTTON_X1 ? 1 : 2) << 16;
    Post(w, id, wParam, MakeLParam(e.x, e.y), ModifierState());
}

void MouseMotionEvent(const SDL_MouseMotionEvent& e) {
    NativeWindow* w = FromSdlId(e.windowID);
    if (!w || w->Closed || e.which == SDL_TOUCH_MOUSEID) return;
    // A move of the pointer; not the report of where it stands that comes without one (when SDL first
    // learns of the pointer, as a display mode is left).
    if (e.xrel != 0 || e.yrel != 0) RestoreIfStillShown(w);
    if (!Inside(w, e.x, e.y)) return;
    Post(w, WM_MOUSEMOVE, MouseKeyState(w), MakeLParam(e.x, e.y), ModifierState());
}

void MouseWheelEvent(const SDL_MouseWheelEvent& e) {
    NativeWindow* w = FromSdlId(e.windowID);
    if (!w || w->Closed || e.which == SDL_TOUCH_MOUSEID || e.y == 0) return;
    RestoreIfStillShown(w);
    int steps = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
    const int delta = steps * WHEEL_DELTA;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y); // the wheel message carries screen coordinates
    const uintptr_t wParam = (static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16) | MouseKeyState(w);
    Post(w, WM_MOUSEWHEEL, wParam, MakeLParam(x, y), ModifierState());
}

void Collect(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        WindowEvent(e.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        KeyEvent(e.key);
        break;
    case SDL_TEXTINPUT:
        TextEvent(e.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        MouseButtonEvent(e.button);
        break;
    case SDL_MOUSEMOTION:
        MouseMotionEvent(e.motion);
        break;
    case SDL_MOUSEWHEEL:
        MouseWheelEvent(e.wheel);
        break;
    case SDL_QUIT:
        for (NativeWindow* w : windows)
            if (!w->Closed) Post(w, WM_CLOSE, 0, 0, 0);
        break;
    default:
        break;
    }
}

void CollectAll() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Collect(e);
    for (NativeWindow* w : windows)
        CentreByFrame(w);
}

} // namespace

bool FindWindowClass(const char16_t* name) {
    return FindClass(name) != nullptr;
}

bool RegisterWindowClass(const WindowClass& windowClass) {
    if (!windowClass.Name || !*windowClass.Name || !windowClass.Procedure || FindClass(windowClass.Name)) return false;
    auto entry = std::make_unique<ClassEntry>();
    entry->Name = windowClass.Name;
    entry->Style = windowClass.Style;
    entry->Procedure = windowClass.Procedure;
    entry->Icon = windowClass.Icon;
    entry->Cursor = windowClass.Cursor;
    classes.push_back(std::move(entry));
    return true;
}

bool UnregisterWindowClass(const char16_t* name) {
    ClassEntry* entry = FindClass(name);
    if (!entry || entry->Windows > 0) return false;
    FreeIcon(entry->Icon);
    FreeCursor(entry->Cursor);
    classes.erase(std::find_if(classes.begin(), classes.end(), [&](auto& e) { return e.get() == entry; }));
    return true;
}

NativeIcon* LoadIconFile(const char16_t* path) {
    if (!path || !*path) return nullptr;
    const std::string file = ResolvePath(ToSystemPath(path), false);
    if (file.empty()) return nullptr;
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (!surface) return nullptr;
    return new NativeIcon{surface};
}

NativeCursor* LoadCursorFile(const char16_t* path) {
    if (!path || !*path || !EnsureVideo()) return nullptr;
    const std::string file = ResolvePath(ToSystemPath(path), false);
    if (file.empty()) return nullptr;
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (!surface) return nullptr;
    // A .cur file keeps its hot spot in the first directory entry (bytes 10-13 of the file).
    int hotX = 0, hotY = 0;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        unsigned char head[14];
        if (std::fread(head, 1, sizeof head, f) == sizeof head && head[0] == 0 && head[1] == 0 && head[2] == 2 &&
            head[3] == 0) {
            hotX = std::min<int>(head[10] | (head[11] << 8), surface->w - 1);
            hotY = std::min<int>(head[12] | (head[13] << 8), surface->h - 1);
        }
        std::fclose(f);
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, std::max(0, hotX), std::max(0, hotY));
    SDL_FreeSurface(surface);
    if (!cursor) return nullptr;
    return new NativeCursor{cursor};
}

NativeCursor* LoadArrowCursor() {
    if (!EnsureVideo()) return nullptr;
    SDL_Cursor* cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return cursor ? new NativeCursor{cursor} : nullptr;
}

NativeCursor* LoadHandCursor() {
    if (!EnsureVideo()) return nullptr;
    SDL_Cursor* cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    return cursor ? new NativeCursor{cursor} : nullptr;
}

void SetCursor(NativeCursor* cursor) {
    if (cursor && cursor->Cursor) SDL_SetCursor(cursor->Cursor);
}

void FreeIcon(NativeIcon* icon) {
    if (!icon) return;
    SDL_FreeSurface(icon->Surface);
    delete icon;
}

void FreeCursor(NativeCursor* cursor) {
    if (!cursor) return;
    if (SDL_GetCursor() == cursor->Cursor) SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(cursor->Cursor);
    delete cursor;
}

void AdjustWindowRectEx(WindowRect* rect, uint32_t style, bool, uint32_t exStyle) {
    if (!rect) return;
    const WindowRect frame = FrameOf(style, exStyle);
    rect->Left -= frame.Left;
    rect->Top -= frame.Top;
    rect->Right += frame.Right;
    rect->Bottom += frame.Bottom;
}

int GetSystemMetrics(int index) {
    if ((index != SM_CXSCREEN && index != SM_CYSCREEN) || !EnsureVideo()) return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return 0;
    return index == SM_CXSCREEN ? mode.w : mode.h;
}

NativeWindow* CreateWindowEx(uint32_t exStyle, const char16_t* className, const char16_t* caption, uint32_t style,
                             int x, int y, int width, int height) {
    ClassEntry* entry = FindClass(className);
    if (!entry || !EnsureVideo()) return nullptr;
    if (failCreationAfter >= 0 && failCreationAfter-- == 0) return nullptr;
    auto* w = new NativeWindow;
    w->Class = entry;
    w->Title = WideToUtf8(caption ? caption : u"");
    w->Style = style;
    w->ExStyle = exStyle;
    const WindowRect frame = FrameOf(style, exStyle);
    w->ClientWidth = std::max(0, width - frame.Left - frame.Right);
    w->ClientHeight = std::max(0, height - frame.Top - frame.Bottom);
    if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) {
        w->X = w->Y = SDL_WINDOWPOS_UNDEFINED;
    } else {
        // The frame the style gives is the desktop system's, not the one this window will have: the
        // client area goes where the rectangle asked for is centred, by no frame until a window
        // manager tells its own.
        w->Placed = true;
        w->OuterX = x;
        w->OuterY = y;
        w->OuterWidth = width;
        w->OuterHeight = height;
        PlaceClient(w, 0, 0, 0, 0);
    }
    if ((style & WS_POPUP) && pendingModeSet && width == pendingMode.w && height == pendingMode.h) {
        w->FullScreen = true;
        w->Mode = pendingMode;
        w->X = w->Y = 0;
        w->Placed = false;
    }
    ++entry->Windows;
    windows.push_back(w);
    return w;
}

bool DestroyWindow(NativeWindow* window) {
    if (!IsLive(window)) return false;
    windows.erase(std::find(windows.begin(), windows.end(), window));
    if (window->Sdl) SDL_DestroyWindow(window->Sdl);
    if (window->Class) --window->Class->Windows;
    // Messages still queued for it go nowhere.
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const Message& m) { return m.Window == window; }),
                queue.end());
    delete window;
    return true;
}

bool IsWindowClosed(NativeWindow* window) {
    return !IsLive(window) || window->Closed;
}

bool ShowWindow(NativeWindow* w, int command) {
    if (!IsLive(w) || !EnsureSdl(w)) return false;
    const bool wasVisible = (SDL_GetWindowFlags(w->Sdl) & SDL_WINDOW_SHOWN) != 0;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(w->Sdl);
        ReportActive(w, false, true);
        break;
    case SW_MINIMIZE:
        SDL_MinimizeWindow(w->Sdl);
        if (!w->Minimized) {
            w->Minimized = true;
            ReportSize(w, SIZE_MINIMIZED, 0, 0, true);
        }
        break;
    case SW_MAXIMIZE:
    case SW_RESTORE:
    case SW_SHOW:
    default:
        if (command == SW_MAXIMIZE) SDL_MaximizeWindow(w->Sdl);
        if (command == SW_RESTORE) SDL_RestoreWindow(w->Sdl);
        SDL_ShowWindow(w->Sdl);
        if (!wasVisible && w->Placed) {
            w->CentrePending = true;
            w->CentreUntil = SDL_GetTicks() + 2000;
            CentreByFrame(w);
        }
        if (w->Minimized && !(SDL_GetWindowFlags(w->Sdl) & SDL_WINDOW_MINIMIZED)) ReenterFullScreen(w);
        SDL_GetWindowSize(w->Sdl, &w->ClientWidth, &w->ClientHeight);
        ReportActive(w, true, true);
        if (w->Minimized || w->ClientWidth != w->ReportedWidth || w->ClientHeight != w->ReportedHeight) {
            w->Minimized = false;
            ReportSize(w, command == SW_MAXIMIZE ? SIZE_MAXIMIZED : SIZE_RESTORED, w->ClientWidth, w->ClientHeight,
                       true);
        }
        break;
    }
    return wasVisible;
}

bool SetForegroundWindow(NativeWindow* window) {
    if (!IsLive(window) || !EnsureSdl(window)) return false;
    SDL_RaiseWindow(window->Sdl);
    return true;
}

void SetFocus(NativeWindow* window) {
    if (IsLive(window) && EnsureSdl(window)) SDL_SetWindowInputFocus(window->Sdl);
}

void UpdateWindow(NativeWindow* window) {
    // Nothing to paint: the OpenGL frames do it. Let the server catch up with what was asked.
    if (IsLive(window)) SDL_PumpEvents();
}

bool SetWindowText(NativeWindow* window, const char16_t* text) {
    if (!IsLive(window)) return false;
    window->Title = WideToUtf8(text ? text : u"");
    if (window->Sdl) SDL_SetWindowTitle(window->Sdl, window->Title.c_str());
    return true;
}

int ShowCursor(bool show) {
    cursorCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}

void GetClientSize(NativeWindow* window, int* width, int* height) {
    int w = 0, h = 0;
    if (IsLive(window)) w = window->ClientWidth, h = window->ClientHeight;
    if (width) *width = w;
    if (height) *height = h;
}

uint64_t GetNativeWindowId(NativeWindow* window) {
    if (!IsLive(window) || !EnsureSdl(window)) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->Sdl, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<uint64_t>(info.info.x11.window);
}

void* GetModuleInstance() {
    return &instanceToken;
}

bool GetDisplayDevice(int index, char16_t* name, int capacity, bool* attached) {
    if (!EnsureVideo() || index < 0 || index >= SDL_GetNumVideoDisplays() || !name || capacity < 1) return false;
    const char* text = SDL_GetDisplayName(index);
    const std::u16string wide = Utf8ToWide(text ? text : "");
    const int units = std::min(static_cast<int>(wide.size()), capacity - 1);
    std::copy(wide.begin(), wide.begin() + units, name);
    name[units] = 0;
    if (attached) *attached = true; // every display SDL lists is part of the desktop
    return true;
}

void SetScreenSaverActive(bool active) {
    if (!EnsureVideo()) return;
    if (active)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool ScreenSaverEnabled() {
    return !SDL_WasInit(SDL_INIT_VIDEO) || SDL_IsScreenSaverEnabled();
}

bool ChangeDisplayMode(int width, int height, int bits, int refresh) {
    if (!EnsureVideo()) return false;
    const auto depth = [](int b) { return b == 24 ? 32 : b; };
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        const int modeBits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        if (mode.w != width || mode.h != height || depth(modeBits) != depth(bits)) continue;
        if (refresh != 0 && mode.refresh_rate != 0 && mode.refresh_rate != refresh) continue;
        pendingMode = mode;
        pendingModeSet = true;
        return true;
    }
    return false;
}

bool SetWindowFullScreen(NativeWindow* w, bool fullScreen) {
    if (!IsLive(w) || !w->Sdl) return false;
    if (!fullScreen) {
        if (SDL_SetWindowFullscreen(w->Sdl, 0) != 0) return false;
        w->FullScreen = false;
        return true;
    }
    // Only a mode of exactly the client size: the picture keeps its pixels.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w != w->ClientWidth || mode.h != w->ClientHeight) continue;
        if (SDL_SetWindowDisplayMode(w->Sdl, &mode) != 0 || SDL_SetWindowFullscreen(w->Sdl, SDL_WINDOW_FULLSCREEN) != 0)
            return false;
        w->FullScreen = true;
        w->Mode = mode;
        return true;
    }
    return false;
}

int ChoosePixelFormat(NativeWindow* window, const PixelFormat& format) {
    if (!IsLive(window)) return 0;
    formats.push_back({format, false});
    return static_cast<int>(formats.size());
}

int ChooseMultisampleFormat(NativeWindow* window, const PixelFormat& format) {
    if (!IsLive(window) || format.Samples < 2) return 0;
    // The only way to know whether the display has such a visual is to make a window with it. The try
    // leaves the current context as it was.
    SDL_Window* current = SDL_GL_GetCurrentWindow();
    SDL_GLContext currentContext = SDL_GL_GetCurrentContext();
    int found = 0;
    NativeWindow probe;
    probe.Style = WS_POPUP;
    probe.X = probe.Y = SDL_WINDOWPOS_UNDEFINED;
    probe.ClientWidth = probe.ClientHeight = 16;
    for (const PixelFormat& f : Relaxations(format)) {
        SDL_Window* sdl = MakeSdlWindow(&probe, &f);
        if (!sdl) continue;
        SDL_GLContext context = SDL_GL_CreateContext(sdl);
        int buffers = 0, samples = 0;
        if (context) {
            SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
            SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(sdl);
        if (context && buffers >= 1 && samples >= format.Samples) {
            formats.push_back({f, true});
            found = static_cast<int>(formats.size());
            break;
        }
    }
    if (current && currentContext) SDL_GL_MakeCurrent(current, currentContext);
    return found;
}

bool SetPixelFormat(NativeWindow* w, int format) {
    if (!IsLive(w) || w->Format != 0 || format < 1 || format > static_cast<int>(formats.size())) return false;
    const FormatEntry& entry = formats[format - 1];
    std::vector<PixelFormat> tries = entry.Exact ? std::vector<PixelFormat>{entry.Format} : Relaxations(entry.Format);
    for (const PixelFormat& f : tries) {
        SDL_Window* sdl = MakeSdlWindow(w, &f);
        if (!sdl) continue;
        if (w->Sdl) SDL_DestroyWindow(w->Sdl);
        w->Sdl = sdl;
        w->Format = format;
        SDL_GetWindowSize(w->Sdl, &w->ClientWidth, &w->ClientHeight);
        return true;
    }
    return false;
}

NativeContext* CreateContext(NativeWindow* window) {
    if (!IsLive(window) || !window->Sdl || window->Format == 0) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(window->Sdl);
    if (!context) return nullptr;
    return new NativeContext{context};
}

bool MakeCurrent(NativeWindow* window, NativeContext* context) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    if (!window || !context) return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    if (!IsLive(window) || !window->Sdl) return false;
    return SDL_GL_MakeCurrent(window->Sdl, context->Context) == 0;
}

bool DeleteContext(NativeContext* context) {
    if (!context) return false;
    if (SDL_GL_GetCurrentContext() == context->Context) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context->Context);
    delete context;
    return true;
}

bool SwapBuffers(NativeWindow* window) {
    if (!IsLive(window) || !window->Sdl) return false;
    SDL_GL_SwapWindow(window->Sdl);
    return true;
}

bool HasMultisampleExtension() {
    return SDL_GL_GetCurrentContext() && SDL_GL_ExtensionSupported("GL_ARB_multisample");
}

const char* WindowSystemExtensions(NativeWindow* window) {
    if (!IsLive(window) || !EnsureSdl(window)) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->Sdl, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    using QueryFunction = const char* (*)(Display*, int);
    auto query = reinterpret_cast<QueryFunction>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!query) return nullptr;
    Display* display = info.info.x11.display;
    return query(display, DefaultScreen(display));
}

void* LoadOpenGLLibrary() {
    if (!EnsureVideo()) return nullptr;
    if (openGLModuleRefs == 0 && SDL_GL_LoadLibrary(nullptr) != 0) return nullptr;
    ++openGLModuleRefs;
    return &openGLModuleToken;
}

void* OpenGLLibrarySymbol(void* module, const char* name) {
    if (module != &openGLModuleToken || openGLModuleRefs == 0 || !name) return nullptr;
    if (std::strcmp(name, "SwapBuffers") == 0) return reinterpret_cast<void*>(&SwapBuffers);
    return nullptr;
}

void FreeOpenGLLibrary(void* module) {
    if (module != &openGLModuleToken || openGLModuleRefs == 0) return;
    if (--openGLModuleRefs == 0) SDL_GL_UnloadLibrary();
}

bool PeekMessage(Message* message, bool remove) {
    CollectAll();
    if (queue.empty()) return false;
    if (message) *message = queue.front();
    if (remove) queue.pop_front();
    return true;
}

void WaitMessage() {
    ++waitCalls;
    CollectAll();
    if (!queue.empty() || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Without an open window no message would ever come.
    if (std::all_of(windows.begin(), windows.end(), [](const NativeWindow* w) { return w->Closed; })) return;
    SDL_Event e;
    while (queue.empty() && SDL_WaitEvent(&e))
        Collect(e);
}

bool TranslateMessage(const Message& message) {
    if (message.Id != WM_KEYDOWN && message.Id != WM_SYSKEYDOWN) return false;
    const uint32_t vk = static_cast<uint32_t>(message.WParam);
    char16_t unit = 0;
    if (vk == VK_RETURN)
        unit = 0x0D;
    else if (vk == VK_BACK)
        unit = 0x08;
    else if (vk == VK_ESCAPE)
        unit = 0x1B;
    else if (vk == VK_TAB)
        unit = 0x09;
    else if ((message.Modifiers & MK_CONTROL) && !(message.Modifiers & ModifierAlt) && vk >= 'A' && vk <= 'Z')
        unit = static_cast<char16_t>(vk - 'A' + 1);
    if (!unit) return false;
    // The character follows its key at once, ahead of whatever came after the key.
    Message m = message;
    m.Id = message.Id == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    m.WParam = unit;
    queue.push_front(m);
    return true;
}

intptr_t DispatchMessage(const Message& message) {
    NativeWindow* w = message.Window;
    if (message.Id == WM_QUIT || !IsLive(w) || !w->Class || !w->Class->Procedure) return 0;
    if (message.Id == WM_MOUSEMOVE) {
        // SDL keeps whatever cursor was set last; the class cursor is the one this window shows.
        if (w->Class->Cursor)
            SDL_SetCursor(w->Class->Cursor->Cursor);
        else
            SDL_SetCursor(SDL_GetDefaultCursor());
    }
    return w->Class->Procedure(w, message.Id, message.WParam, message.LParam);
}

intptr_t SendMessage(NativeWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam) {
    if (!IsLive(window) || !window->Class || !window->Class->Procedure) return 0;
    return window->Class->Procedure(window, id, wParam, lParam);
}

bool PostMessage(NativeWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam) {
    if (window && !IsLive(window)) return false;
    Post(window, id, wParam, lParam, ModifierState());
    return true;
}

void PostQuitMessage(int exitCode) {
    Post(nullptr, WM_QUIT, static_cast<uintptr_t>(exitCode), 0, 0);
}

intptr_t DefWindowProc(NativeWindow* window, uint32_t id, uintptr_t, intptr_t) {
    if (id == WM_CLOSE && IsLive(window) && !window->Closed) {
        // The desktop system destroys the window here. Its context is still in use, so it is only hidden
        // and marked; the owner destroys it later with its context current.
        window->Closed = true;
        if (window->Sdl) SDL_HideWindow(window->Sdl);
    }
    return 0;
}

uint32_t GetDoubleClickTime() {
    const char* setting = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
    const long ms = setting ? std::strtol(setting, nullptr, 10) : 0;
    return ms > 0 ? static_cast<uint32_t>(ms) : 500;
}

int WaitMessageCalls() {
    return waitCalls;
}

void FlushMessages() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    queue.clear();
}

void FailWindowCreation(int skip) {
    failCreationAfter = skip;
}

namespace {
void InjectWindowEvent(NativeWindow* window, uint8_t event) {
    if (!IsLive(window) || !EnsureSdl(window)) return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window->Sdl);
    e.window.event = event;
    SDL_PushEvent(&e);
}
} // namespace

void InjectMinimize(NativeWindow* window, bool minimized) {
    InjectWindowEvent(window, minimized ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
}

void InjectMouseButton(NativeWindow* window, int button, bool down, int x, int y, uint32_t time) {
    if (!IsLive(window) || !EnsureSdl(window)) return;
    SDL_MouseButtonEvent e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.timestamp = time;
    e.windowID = SDL_GetWindowID(window->Sdl);
    e.button = static_cast<uint8_t>(button);
    e.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.clicks = 1;
    e.x = x;
    e.y = y;
    MouseButtonEvent(e);
}

void InjectMouseMove(NativeWindow* window, int x, int y) {
    if (!IsLive(window) || !EnsureSdl(window)) return;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window->Sdl);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = 1;
    SDL_PushEvent(&e);
}

void InjectKey(NativeWindow* window, int scancode, bool down) {
    if (!IsLive(window) || !EnsureSdl(window)) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window->Sdl);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    SDL_PushEvent(&e);
}

void InjectClose(NativeWindow* window) {
    InjectWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
}

void InjectExpose(NativeWindow* window) {
    InjectWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
}

} // namespace vyx::platform
