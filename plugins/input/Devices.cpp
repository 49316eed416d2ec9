// The keyboard and the game controller: set-up with the log lines of each step, and the reads that
// turn buffered events into down, repeat and up calls.
#include "InputState.h"

#include <string>

namespace vyx::input {

namespace {

std::u16string FromUtf8(const char* text) {
    std::u16string out;
    if (!text) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p;
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0) {
            out += u'\uFFFD';
            ++p;
            continue;
        }
        c &= extra ? 0x3Fu >> extra : 0x7Fu;
        int i = 1;
        for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i)
            c = (c << 6) | (p[i] & 0x3F);
        if (i <= extra) {
            out += u'\uFFFD';
            p += i;
            continue;
        }
        p += i;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// What the last read left in a buffer, taken out under the lock.
struct Batch {
    std::array<DeviceEvent, EventBufferSize> Events;
    int Count = 0;
    bool Overflow = false;
};

Batch TakeBatch(EventBuffer& buffer) {
    std::lock_guard<std::mutex> lock(State().BufferLock);
    Batch batch;
    batch.Events = buffer.Events;
    batch.Count = buffer.Count;
    batch.Overflow = buffer.Overflow;
    buffer.Count = 0;
    buffer.Overflow = false;
    return batch;
}

void ClearBuffer(EventBuffer& buffer) {
    std::lock_guard<std::mutex> lock(State().BufferLock);
    buffer.Count = 0;
    buffer.Overflow = false;
}

// Every held key goes up, so that no key stays down once its release can no longer be seen.
void ReleaseKeys(KeyboardDevice& keyboard) {
    for (int scan = 0; scan < 256; ++scan) {
        if (!(keyboard.KeyState[scan] & 0x80)) continue;
        keyboard.KeyState[scan] = 0;
        keyboard.Repeat[scan] = 0;
        if (keyboard.Up) keyboard.Up(keyboard.ScanToCode[scan]);
    }
    keyboard.Repeat.fill(0);
}

// The same for the stick's directions and the buttons.
void ReleaseJoystick(JoystickDevice& joystick) {
    for (int32_t code = JOY_UP; code <= JOY_RIGHT; ++code) {
        if (!joystick.Repeat[code]) continue;
        joystick.Repeat[code] = 0;
        if (joystick.Up) joystick.Up(code);
    }
    for (int button = 0; button < 32; ++button) {
        if (!(joystick.Buttons[button] & 0x80)) continue;
        joystick.Buttons[button] = 0;
        if (joystick.Up) joystick.Up(button + JOY_BUTTON0);
    }
    joystick.Repeat.fill(0);
}

} // namespace

bool InitKeyboard(SDL_Window* window, KeyDownProc down, KeyRepeatProc repeat, KeyUpProc up) {
    ModuleState& state = State();
    // The system keyboard reaches us through the host's video layer.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        WriteLog(u"创建键盘设备失败！");
        return false;
    }
    auto keyboard = std::make_unique<KeyboardDevice>();
    // Our data format is the 256-byte key state by scan code; there is nothing that can refuse it.
    // Non-exclusive, foreground: the keys of this window while it has the focus.
    const uint32_t windowId = window ? SDL_GetWindowID(window) : 0;
    if (!windowId) {
        WriteLog(u"设置键盘工作协作级失败");
        return false;
    }
    state.Window = window;
    state.WindowId = windowId;
    BuildKeyMap(keyboard->CodeToScan.data(), keyboard->ScanToCode.data());
    keyboard->Down = down;
    keyboard->RepeatProc = repeat;
    keyboard->Up = up;
    keyboard->Acquired = true;
    {
        std::lock_guard<std::mutex> lock(state.BufferLock);
        state.Keyboard = std::move(keyboard);
    }
    if (!state.Watching) {
        SDL_AddEventWatch(WatchEvents, nullptr);
        state.Watching = true;
    }
    WriteLog(u"初始化键盘成功！");
    return true;
}

bool InitJoystick(SDL_Window* window, JoyDownProc down, JoyRepeatProc repeat, JoyUpProc up) {
    ModuleState& state = State();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        WriteLog(u"取得游戏杆配置失败");
        return false;
    }
    state.JoystickLayer = true;
    const int count = SDL_NumJoysticks();
    if (count < 0) {
        WriteLog(u"枚举游戏杆失败");
        return false;
    }
    // The first attached controller that can be opened is used.
    SDL_Joystick* opened = nullptr;
    bool heldElsewhere = false;
    for (int i = 0; i < count && !opened; ++i) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        const bool wasOpen = id >= 0 && SDL_JoystickFromInstanceID(id) != nullptr;
        opened = SDL_JoystickOpen(i);
        if (opened) {
            heldElsewhere = wasOpen;
            WriteLog(u"游戏杆设备:%s", FromUtf8(SDL_JoystickName(opened)).c_str());
        }
    }
    if (!opened) {
        WriteLog(u"没有找到游戏杆");
        return false;
    }
    // A controller whose set-up fails is closed again: nothing is kept half made.
    auto fail = [&](const char16_t* line) {
        WriteLog(line);
        SDL_JoystickClose(opened);
        return false;
    };
    // The extended state record is filled from SDL's joystick events.
    if (SDL_JoystickEventState(SDL_ENABLE) < 0) return fail(u"设置游戏杆数据格式失败");
    // Exclusive and foreground: the controller must not be held by anyone else in the process,
    // and the window must be there to follow.
    if (heldElsewhere || !window || !SDL_GetWindowID(window)) return fail(u"设置游戏杆工作协作级失败");
    // Every axis reports 0 to 65535: SDL's range shifted by 32768.
    if (SDL_JoystickNumAxes(opened) < 0) return fail(u"枚举游戏杆属性失败");

    auto joystick = std::make_unique<JoystickDevice>();
    joystick->Joystick = opened;
    joystick->Instance = SDL_JoystickInstanceID(opened);
    for (int axis = 0; axis < 8; ++axis)
        joystick->Axes[axis] = SDL_JoystickGetAxis(opened, axis);
    joystick->Down = down;
    joystick->RepeatProc = repeat;
    joystick->Up = up;
    joystick->Acquired = true;
    {
        std::lock_guard<std::mutex> lock(state.BufferLock);
        state.Joystick = std::move(joystick);
    }
    WriteLog(u"初始化游戏杆完成！");
    return true;
}

void CloseKeyboard() {
    ModuleState& state = State();
    std::lock_guard<std::mutex> lock(state.BufferLock);
    state.Keyboard.reset();
}

void CloseJoystick() {
    ModuleState& state = State();
    std::unique_ptr<JoystickDevice> joystick;
    {
        std::lock_guard<std::mutex> lock(state.BufferLock);
        joystick = std::move(state.Joystick);
    }
    // After the host has shut SDL down its joysticks are gone with it.
    if (joystick && joystick->Joystick && SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickClose(joystick->Joystick);
}

void SetKeyboardAcquired(bool acquired) {
    KeyboardDevice* keyboard = State().Keyboard.get();
    if (!keyboard) return;
    if (!acquired && keyboard->Acquired) {
        ClearBuffer(keyboard->Buffer);
        keyboard->ReleasePending = true;
    }
    std::lock_guard<std::mutex> lock(State().BufferLock);
    keyboard->Acquired = acquired;
}

void SetJoystickAcquired(bool acquired) {
    JoystickDevice* joystick = State().Joystick.get();
    if (!joystick) return;
    if (!acquired && joystick->Acquired) {
        ClearBuffer(joystick->Buffer);
        joystick->ReleasePending = true;
    }
    std::lock_guard<std::mutex> lock(State().BufferLock);
    joystick->Acquired = acquired;
}

bool UpdateKeyboard() {
    KeyboardDevice* keyboard = State().Keyboard.get();
    if (!keyboard) return false;
    if (keyboard->ReleasePending) {
        keyboard->ReleasePending = false;
        ReleaseKeys(*keyboard);
    }
    if (!keyboard->Acquired) return false;
    const Batch batch = TakeBatch(keyboard->Buffer);
    if (batch.Overflow) {
        // The batch is dropped, and with it the releases it held.
        ReleaseKeys(*keyboard);
        return false;
    }
    const uint32_t deadline = DeadlineFrom(TickCount());
    for (int i = 0; i < batch.Count; ++i) {
        const DeviceEvent& event = batch.Events[i];
        if (event.Offset == FocusLostOffset) {
            ReleaseKeys(*keyboard);
            continue;
        }
        const uint8_t scan = uint8_t(event.Offset);
        keyboard->KeyState[scan] = uint8_t(event.Data & 0x80);
        if (event.Data & 0x80) {
            if (keyboard->Down) keyboard->Down(keyboard->ScanToCode[scan]);
            keyboard->Repeat[scan] = deadline;
        } else {
            if (keyboard->Up) keyboard->Up(keyboard->ScanToCode[scan]);
            keyboard->Repeat[scan] = 0;
        }
    }
    const uint32_t now = TickCount();
    for (int scan = 255; scan >= 0; --scan) {
        if (!keyboard->Repeat[scan] || keyboard->Repeat[scan] > now) continue;
        if (keyboard->RepeatProc) keyboard->RepeatProc(keyboard->ScanToCode[scan]);
        keyboard->Repeat[scan] = deadline;
    }
    return true;
}

namespace {

// One axis of the stick: the low end, the high end, or anywhere between (which lets go).
void StickAxis(JoystickDevice& joystick, uint32_t value, int32_t low, int32_t high, int32_t& last, uint32_t deadline) {
    if (value == 0 || value == 65535) {
        const int32_t pressed = value == 0 ? low : high;
        const int32_t other = value == 0 ? high : low;
        joystick.Repeat[pressed] = deadline;
        joystick.Repeat[other] = 0;
        last = pressed;
        if (joystick.Down) joystick.Down(pressed);
    } else {
        joystick.Repeat[low] = 0;
        joystick.Repeat[high] = 0;
        if (joystick.Up) joystick.Up(last);
    }
}

} // namespace

bool UpdateJoystick() {
    JoystickDevice* joystick = State().Joystick.get();
    if (!joystick) return false;
    if (joystick->ReleasePending) {
        joystick->ReleasePending = false;
        ReleaseJoystick(*joystick);
    }
    if (!joystick->Acquired) return false;
    // An unplugged controller cannot be acquired again: every read fails.
    if (joystick->Lost) {
        ClearBuffer(joystick->Buffer);
        return false;
    }
    const Batch batch = TakeBatch(joystick->Buffer);
    if (batch.Overflow) {
        ReleaseJoystick(*joystick);
        return false;
    }
    const uint32_t deadline = DeadlineFrom(TickCount());
    for (int i = 0; i < batch.Count; ++i) {
        const DeviceEvent& event = batch.Events[i];
        if (event.Offset == FocusLostOffset) {
            ReleaseJoystick(*joystick);
        } else if (event.Offset == JoyOffsetX) {
            StickAxis(*joystick, event.Data, JOY_LEFT, JOY_RIGHT, joystick->LastX, deadline);
        } else if (event.Offset == JoyOffsetY) {
            StickAxis(*joystick, event.Data, JOY_UP, JOY_DOWN, joystick->LastY, deadline);
        } else if (event.Offset >= JoyOffsetButtons && event.Offset < JoyOffsetButtons + 32) {
            const int button = int(event.Offset - JoyOffsetButtons);
            const int32_t code = button + JOY_BUTTON0;
            joystick->Buttons[button] = uint8_t(event.Data & 0x80);
            if (event.Data & 0x80) {
                joystick->Repeat[code] = deadline;
                if (joystick->Down) joystick->Down(code);
            } else {
                joystick->Repeat[code] = 0;
                if (joystick->Up) joystick->Up(code);
            }
        }
    }
    const uint32_t now = TickCount();
    for (int32_t code = JOY_BUTTON31; code >= JOY_UP; --code) {
        if (!joystick->Repeat[code] || joystick->Repeat[code] > now) continue;
        if (joystick->RepeatProc) joystick->RepeatProc(code);
        joystick->Repeat[code] = deadline;
    }
    return true;
}

} // namespace vyx::input
