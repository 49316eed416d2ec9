// Finding and binding the OpenAL runtime at run time, opening its device and context, and the
// helpers every audio object uses after its OpenAL calls.
#pragma once

#include "audio/OpenAL.h"

#include <cstdint>

namespace vyx {

namespace platform {
struct SystemLibrary;
}

constexpr int OpenALDeviceNameBytes = 256;

// Process-wide OpenAL state; the library's strings (device names) are UTF-8.
extern platform::SystemLibrary* OpenALModule;
extern ALCdevice* OpenALDevice;
extern ALCcontext* OpenALContext;
extern char OpenALDeviceName[OpenALDeviceNameBytes];
extern bool OpenALHasEFX;
extern bool OpenALHasXRam;
// The text and the source path of the last OpenAL error CheckALError reported, written under the
// audio lock. CheckALError hands back a constant text, so its result stays valid whatever another
// thread reports next.
constexpr int ALErrorTextUnits = 32;
constexpr int ALErrorSourceUnits = 256;
extern char16_t ALErrorText[ALErrorTextUnits];
extern char16_t ALErrorSource[ALErrorSourceUnits];

// The start-up entry: an empty device name asks for the default device.
bool InitOpenALDevice(const char16_t* libraryName, const char16_t* deviceName, bool listDevices);
bool InitOpenAL(const char16_t* libraryName, const char* deviceName, bool listDevices);
// Safe at any time, also when nothing was set up.
void CloseOpenAL();
bool LoadOpenALLibrary(const char16_t* name);

// NUL-separated names ended by an empty name, or null.
const char* GetOpenALDeviceList();
const char* GetDefaultOpenALDevice();
void ListOpenALDevices();

// Reads alGetError: null when there is none; otherwise logs the error with the caller's source path
// and line and returns its text. Call it under the audio lock that also covered the call it checks.
const char16_t* CheckALError(const char* sourcePath, int line);

long double AudioTime(uint32_t bytes, ALenum format, int frequency);
int64_t AudioDataSize(ALenum format, int frames);

int CountAvailableSources();
void LogOpenALInfo();

void LoadALFunctions();
void ClearALFunctions();
void LoadALCFunctions();
void ClearALCFunctions();
bool LoadEFXFunctions(ALCdevice* device);
void ClearEFXFunctions();
bool CheckXRam(ALCdevice* device);
void ClearXRam();

// OpenAL keeps one error state for the whole process, shared by the main thread's effects and every
// music thread. Each OpenAL call and the CheckALError that reads its result are made while one
// AudioLock is held, so no thread reads another's error. Recursive; never hold it while taking a
// music player's lock (the player's lock always comes first).
class AudioLock {
public:
    AudioLock();
    ~AudioLock();
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

} // namespace vyx
