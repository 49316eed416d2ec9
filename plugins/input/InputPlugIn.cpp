// The Keyboard.Vantor plug-in: its exports, the seven entries of its table, the log it writes
// through and the event watch that feeds both devices' buffers.
#include "InputState.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

#define INPUT_EXPORT extern "C" __attribute__((visibility("default")))

namespace vyx::input {

namespace {
// Defined before the unload guard below, so it is destroyed after the guard has closed the input.
ModuleState moduleState;
} // namespace

ModuleState& State() {
    return moduleState;
}

void EventBuffer::Push(uint32_t offset, uint32_t data) {
    if (Count == EventBufferSize) {
        Overflow = true;
        return;
    }
    Events[Count++] = DeviceEvent{offset, data};
}

namespace {

void Append(char16_t* out, int& length, int capacity, char16_t unit) {
    if (length < capacity - 1) out[length++] = unit;
}

} // namespace

void WriteLog(const char16_t* format, ...) {
    ModuleState& state = State();
    if (!state.Log.WriteLine || !format) return;
    constexpr int Capacity = 1024;
    char16_t line[Capacity];
    int length = 0;
    va_list args;
    va_start(args, format);
    for (const char16_t* p = format; *p; ++p) {
        if (*p != u'%' || !p[1]) {
            Append(line, length, Capacity, *p);
            continue;
        }
        ++p;
        if (*p == u's') {
            const char16_t* text = va_arg(args, const char16_t*);
            for (; text && *text; ++text)
                Append(line, length, Capacity, *text);
        } else if (*p == u'd') {
            const int value = va_arg(args, int);
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", value);
            for (const char* d = digits; *d; ++d)
                Append(line, length, Capacity, char16_t(*d));
        } else {
            Append(line, length, Capacity, *p);
        }
    }
    va_end(args);
    line[length] = 0;
    state.Log.WriteLine(line);
}

uint32_t TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

uint32_t DeadlineFrom(uint32_t tick) {
    const uint32_t deadline = tick + State().RepeatTime;
    return deadline ? deadline : 1;
}

namespace {

// The degrees of a hat position times 100, or "centred", as the state record holds a point of view.
uint32_t PovOf(uint8_t hat) {
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return 0xFFFFFFFFu;
    }
}

// Axes in the order of the state record: X, Y, Z, the three rotations, the two sliders.
constexpr uint32_t AxisOffsets[8] = {0, 4, 8, 12, 16, 20, 24, 28};

} // namespace

int WatchEvents(void*, SDL_Event* event) {
    ModuleState& state = State();
    std::lock_guard<std::mutex> lock(state.BufferLock);
    KeyboardDevice* keyboard = state.Keyboard.get();
    JoystickDevice* joystick = state.Joystick.get();
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // SDL's own repeats are dropped: the plug-in makes its repeats with its own timing.
        if (!keyboard || !keyboard->Acquired || event->key.windowID != state.WindowId || event->key.repeat) break;
        const uint8_t scan = ScanCodeOf(event->key.keysym.scancode);
        if (scan) keyboard->Buffer.Push(scan, event->type == SDL_KEYDOWN ? 0x80u : 0u);
        break;
    }
    case SDL_WINDOWEVENT:
        if (event->window.windowID != state.WindowId || event->window.event != SDL_WINDOWEVENT_FOCUS_LOST) break;
        if (keyboard && keyboard->Acquired) keyboard->Buffer.Push(FocusLostOffset, 0);
        if (joystick && joystick->Acquired) joystick->Buffer.Push(FocusLostOffset, 0);
        break;
    case SDL_JOYAXISMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        // The joystick is taken in the foreground only: nothing reaches it while the window has no focus.
        if (!joystick || !joystick->Acquired || event->jaxis.which != joystick->Instance) break;
        if (!state.Window || SDL_GetKeyboardFocus() != state.Window) break;
        if (event->type == SDL_JOYAXISMOTION) {
            // SDL reports an axis's resting value once before its first move; that is no change.
            const uint8_t axis = event->jaxis.axis;
            if (axis < 8 && joystick->Axes[axis] != event->jaxis.value) {
                joystick->Axes[axis] = event->jaxis.value;
                joystick->Buffer.Push(AxisOffsets[axis], uint32_t(int32_t(event->jaxis.value) + 32768));
            }
        } else if (event->type == SDL_JOYHATMOTION) {
            if (event->jhat.hat < 4)
                joystick->Buffer.Push(JoyOffsetPov + 4u * event->jhat.hat, PovOf(event->jhat.value));
        } else if (event->jbutton.button < 128) {
            joystick->Buffer.Push(JoyOffsetButtons + event->jbutton.button,
                                  event->type == SDL_JOYBUTTONDOWN ? 0x80u : 0u);
        }
        break;
    }
    case SDL_JOYDEVICEREMOVED:
        if (joystick && event->jdevice.which == joystick->Instance) joystick->Lost = true;
        break;
    default:
        break;
    }
    return 0;
}

namespace {

void CloseInput();

bool InitInput(void*, void* window, KeyDownProc keyDown, KeyRepeatProc keyRepeat, KeyUpProc keyUp, JoyDownProc joyDown,
               JoyRepeatProc joyRepeat, JoyUpProc joyUp) {
    ModuleState& state = State();
    CloseInput(); // a second set-up starts from nothing rather than leaving the first one behind
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
    state.Started = true;
    if (!InitKeyboard(static_cast<SDL_Window*>(window), keyDown, keyRepeat, keyUp)) return false;
    InitJoystick(static_cast<SDL_Window*>(window), joyDown, joyRepeat, joyUp);
    return true;
}

void CloseInput() {
    ModuleState& state = State();
    if (state.Watching) {
        SDL_DelEventWatch(WatchEvents, nullptr);
        state.Watching = false;
    }
    CloseJoystick();
    CloseKeyboard();
    if (state.JoystickLayer) {
        if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        state.JoystickLayer = false;
    }
    if (state.Started) {
        if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_QuitSubSystem(SDL_INIT_EVENTS);
        state.Started = false;
    }
    state.Window = nullptr;
    state.WindowId = 0;
}

bool UpdateInput() {
    // Brings what the system has into SDL's queue, and so through our watch into the buffers; the
    // events stay queued for the host.
    if (State().Started) SDL_PumpEvents();
    UpdateKeyboard();
    return UpdateJoystick();
}

bool IsKeyDown(int32_t code) {
    const KeyboardDevice* keyboard = State().Keyboard.get();
    if (!keyboard || code < 1 || code > PKC_LAST) return false;
    return keyboard->KeyState[keyboard->CodeToScan[code]] & 0x80;
}

bool IsJoyButtonDown(int32_t code) {
    const JoystickDevice* joystick = State().Joystick.get();
    if (!joystick || code < JOY_BUTTON0 || code > JOY_BUTTON31) return false;
    return joystick->Buttons[code - JOY_BUTTON0] & 0x80;
}

void SetKeyRepeatTime(int32_t milliseconds) {
    State().RepeatTime = uint32_t(milliseconds);
}

void SetInputActive(bool active) {
    SetJoystickAcquired(active);
    SetKeyboardAcquired(active);
}

// The watch must not outlive the code it points at, whether or not the host closed the input.
struct UnloadGuard {
    ~UnloadGuard() { CloseInput(); }
} unloadGuard;

} // namespace

} // namespace vyx::input

using namespace vyx;

INPUT_EXPORT int32_t GetPlugInVersion() {
    return 2;
}

INPUT_EXPORT const char16_t* GetPlugInIntro() {
    return u"DirectInput 键盘、游戏杆输入处理(DirectInput8,2008-11-18)";
}

INPUT_EXPORT bool GetPlugInInterface(int32_t version, void* table) {
    if (version != KeyboardPlugInInterfaceVersion || !table) return false;
    KeyboardPlugInInterface entries{};
    entries.InitInput = &input::InitInput;
    entries.CloseInput = &input::CloseInput;
    entries.UpdateInput = &input::UpdateInput;
    entries.IsKeyDown = &input::IsKeyDown;
    entries.IsJoyButtonDown = &input::IsJoyButtonDown;
    entries.SetKeyRepeatTime = &input::SetKeyRepeatTime;
    entries.SetInputActive = &input::SetInputActive;
    std::memcpy(table, &entries, sizeof entries);
    return true;
}

// Keeps both services and fetches the engine's log (kind 1, version 2) at once.
INPUT_EXPORT bool SetPlugInInterface(GetPlugInInterfaceByNameFunc byName, GetPlugInInterfaceByKindFunc byKind) {
    input::ModuleState& state = input::State();
    state.ByName = byName;
    state.ByKind = byKind;
    if (!byKind) return false;
    return byKind(LogPlugInKind, LogInterfaceVersion, &state.Log);
}
