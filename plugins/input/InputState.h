// The input plug-in's module state and its internal operations. Every entry runs on the host's
// window thread; only the event buffers are also filled from SDL's event watch, under their lock.
#pragma once

#include "KeyMap.h"
#include "KeyboardPlugInInterface.h"
#include "foundation/LogInterface.h"
#include "foundation/PlugInInterface.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace vyx::input {

// One buffered device event: the offset of what changed in the device's state record (a scan code
// for the keyboard) and its new data, as the buffered device mode reports them.
struct DeviceEvent {
    uint32_t Offset;
    uint32_t Data;
};

// Stands in the buffer where the window lost the input focus: everything held is let go there.
constexpr uint32_t FocusLostOffset = 0xFFFFFFFFu;
constexpr int EventBufferSize = 256;

// The 256 events a device buffers between two reads; on overflow the next read drops them all.
struct EventBuffer {
    std::array<DeviceEvent, EventBufferSize> Events{};
    int Count = 0;
    bool Overflow = false;

    void Push(uint32_t offset, uint32_t data);
};

struct KeyboardDevice {
    bool Acquired = false;
    bool ReleasePending = false; // unacquired since the last read: let go of every held key
    EventBuffer Buffer;
    std::array<uint8_t, 256> KeyState{}; // by scan code, bit 7 = pressed
    std::array<uint32_t, 256> Repeat{};  // by scan code, tick of the next repeat, 0 = none
    std::array<uint8_t, 256> CodeToScan{};
    std::array<uint8_t, 256> ScanToCode{};
    KeyDownProc Down = nullptr;
    KeyRepeatProc RepeatProc = nullptr;
    KeyUpProc Up = nullptr;
};

// Offsets in the extended joystick state record.
constexpr uint32_t JoyOffsetX = 0, JoyOffsetY = 4, JoyOffsetPov = 32, JoyOffsetButtons = 48;

struct JoystickDevice {
    SDL_Joystick* Joystick = nullptr;
    SDL_JoystickID Instance = -1;
    bool Acquired = false;
    bool ReleasePending = false;
    bool Lost = false;             // unplugged: every read fails
    std::array<int32_t, 8> Axes{}; // the value of each axis as last buffered: only changes are events
    EventBuffer Buffer;
    std::array<uint8_t, 32> Buttons{}; // bit 7 = pressed
    std::array<uint32_t, 37> Repeat{}; // by joystick number 1 to 36, 0 = none
    int32_t LastX = JOY_LEFT;
    int32_t LastY = JOY_UP;
    JoyDownProc Down = nullptr;
    JoyRepeatProc RepeatProc = nullptr;
    JoyUpProc Up = nullptr;
};

struct ModuleState {
    LogInterface Log{};
    GetPlugInInterfaceByNameFunc ByName = nullptr;
    GetPlugInInterfaceByKindFunc ByKind = nullptr;

    bool Started = false;       // the event layer is held (our stand-in for the input object)
    bool JoystickLayer = false; // the joystick layer is held
    bool Watching = false;      // our event watch is installed
    SDL_Window* Window = nullptr;
    uint32_t WindowId = 0;
    std::mutex BufferLock;
    std::unique_ptr<KeyboardDevice> Keyboard;
    std::unique_ptr<JoystickDevice> Joystick;
    uint32_t RepeatTime = 0;
};

ModuleState& State();

// One line of at most 1024 units through the engine log; "%s" takes a UTF-16 text, "%d" an int.
void WriteLog(const char16_t* format, ...);
// Milliseconds of the monotonic clock, cut to 32 bits.
uint32_t TickCount();
// A repeat deadline: tick + repeat time, never the 0 that means "none".
uint32_t DeadlineFrom(uint32_t tick);

bool InitKeyboard(SDL_Window* window, KeyDownProc down, KeyRepeatProc repeat, KeyUpProc up);
bool InitJoystick(SDL_Window* window, JoyDownProc down, JoyRepeatProc repeat, JoyUpProc up);
void CloseKeyboard();
void CloseJoystick();
bool UpdateKeyboard();
bool UpdateJoystick();
void SetKeyboardAcquired(bool acquired);
void SetJoystickAcquired(bool acquired);

// SDL's event watch: buffers the events of our keyboard and joystick.
int WatchEvents(void* userData, SDL_Event* event);

} // namespace vyx::input
