// A stand-in OpenAL runtime for the set-up paths a real runtime cannot be made to take. Built once per
// variant; each variant's switches are compile definitions:
//   FAKEAL_NO_PROC       no alGetProcAddress export (every entry point from the export table)
//   FAKEAL_NO_ENUM       no device enumeration extension
//   FAKEAL_NAMED_FAILS   opening a device by a name other than the default's fails
//   FAKEAL_NO_DEVICE     every open fails
//   FAKEAL_NO_CONTEXT    alcCreateContext gives null
//   FAKEAL_NO_CURRENT    alcMakeContextCurrent refuses
//   FAKEAL_EXTRAS        "Fake Second" gives no version, and the devices claim "EAX-RAM"
// Every variant also streams: buffers and a source whose queued buffers count as played at once, so
// a music player can run on it; a buffer name it never made fails with an error that stays pending
// for 2 ms, long enough for another thread to read it if the engine let it.
// FakeALCalls() gives a text of the calls made, for the tests.
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct FakeDevice {
    std::string name;
};
struct FakeContext {
    FakeDevice* device;
};

const char DefaultName[] = "Fake Default";
const char DeviceList[] = "Fake Default\0Fake Second\0";
constexpr int MaxSources = 12;

std::string calls;
std::atomic<int> error{0};
std::mutex stateMutex;
unsigned nextBuffer = 1;
int queued = 0;
int sourceState = 0x1011; // AL_INITIAL
std::atomic<int> bufferDataCount{0};
int deviceError = 0; // alcGetError's, set by a failed open as OpenAL Soft does

void SetError(int code) {
    int none = 0;
    error.compare_exchange_strong(none, code);
}
int liveSources = 0;
unsigned nextSource = 1;
FakeContext* current = nullptr;

void Note(const std::string& text) {
    calls += text + ";";
}

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT const char* FakeALCalls() {
    return calls.c_str();
}
FAKE_EXPORT int FakeALLiveSources() {
    return liveSources;
}

FAKE_EXPORT char alcIsExtensionPresent(void*, const char* name) {
#ifdef FAKEAL_NO_ENUM
    (void)name;
    return 0;
#else
#ifdef FAKEAL_EXTRAS
    if (name && std::strcmp(name, "EAX-RAM") == 0) return 1;
#endif
    return name && std::strcmp(name, "ALC_ENUMERATION_EXT") == 0;
#endif
}

FAKE_EXPORT const char* alcGetString(void* device, int param) {
    if (param == 0x1004) // ALC_DEFAULT_DEVICE_SPECIFIER
        return DefaultName;
    if (param == 0x1005) // ALC_DEVICE_SPECIFIER
        return device ? static_cast<FakeDevice*>(device)->name.c_str() : DeviceList;
    if (param == 0x1006) return "ALC_FAKE_ONE ALC_FAKE_TWO";
    return nullptr;
}

FAKE_EXPORT void* alcOpenDevice(const char* name) {
    Note(std::string("open:") + (name ? name : "(null)"));
    constexpr int InvalidValue = 0xA004;
#ifdef FAKEAL_NO_DEVICE
    deviceError = InvalidValue;
    return nullptr;
#endif
    const bool isDefault = !name || !*name || std::strcmp(name, DefaultName) == 0;
#ifdef FAKEAL_NAMED_FAILS
    if (!isDefault) {
        deviceError = InvalidValue;
        return nullptr;
    }
#endif
    if (!isDefault && std::strcmp(name, "Fake Second") != 0) {
        deviceError = InvalidValue;
        return nullptr;
    }
    return new FakeDevice{isDefault ? DefaultName : name};
}

FAKE_EXPORT char alcCloseDevice(void* device) {
    Note("close:" + static_cast<FakeDevice*>(device)->name);
    delete static_cast<FakeDevice*>(device);
    return 1;
}

FAKE_EXPORT void* alcCreateContext(void* device, const int*) {
    Note("context");
#ifdef FAKEAL_NO_CONTEXT
    (void)device;
    return nullptr;
#else
    return new FakeContext{static_cast<FakeDevice*>(device)};
#endif
}

FAKE_EXPORT char alcMakeContextCurrent(void* context) {
#ifdef FAKEAL_NO_CURRENT
    if (context) return 0;
#endif
    current = static_cast<FakeContext*>(context);
    return 1;
}

FAKE_EXPORT void alcDestroyContext(void* context) {
    Note("destroy");
    delete static_cast<FakeContext*>(context);
}

FAKE_EXPORT void alcGetIntegerv(void* device, int param, int size, int* values) {
    if (size < 1 || !values) return;
#ifdef FAKEAL_EXTRAS
    if (device && static_cast<FakeDevice*>(device)->name == "Fake Second" && param == 0x1000) {
        *values = 0;
        return;
    }
#else
    (void)device;
#endif
    if (param == 0x1000)
        *values = 1;
    else if (param == 0x1001)
        *values = 1;
}

FAKE_EXPORT int alcGetError(void*) {
    const int code = deviceError;
    deviceError = 0;
    return code;
}

FAKE_EXPORT int alGetError() {
    return error.exchange(0);
}
FAKE_EXPORT int FakeALBufferDataCount() {
    return bufferDataCount;
}

FAKE_EXPORT const char* alGetString(int param) {
    switch (param) {
    case 0xB001:
        return "Fake Vendor";
    case 0xB002:
        return "1.1 Fake";
    case 0xB003:
        return "Fake Renderer";
    case 0xB004:
        return "AL_FAKE_EXT";
    default:
        return nullptr;
    }
}

FAKE_EXPORT void alGenSources(int n, unsigned* sources) {
    std::lock_guard<std::mutex> lock(stateMutex);
    if (liveSources + n > MaxSources) {
        SetError(0xA004);
        return;
    }
    for (int i = 0; i < n; ++i)
        sources[i] = nextSource++;
    liveSources += n;
}

FAKE_EXPORT void alDeleteSources(int n, const unsigned*) {
    std::lock_guard<std::mutex> lock(stateMutex);
    liveSources -= n;
}

FAKE_EXPORT void alGenBuffers(int n, unsigned* buffers) {
    std::lock_guard<std::mutex> lock(stateMutex);
    for (int i = 0; i < n; ++i)
        buffers[i] = nextBuffer++;
}
FAKE_EXPORT void alDeleteBuffers(int, const unsigned*) {}
FAKE_EXPORT void alBufferData(unsigned buffer, int, const void*, int size, int) {
    if (buffer == 0 || buffer >= nextBuffer || size <= 0) {
        SetError(0xA003);
        return;
    }
    // Slow enough for the other thread's calls to fall between this and the check that follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++bufferDataCount;
}
FAKE_EXPORT void alSourcei(unsigned, int param, int value) {
    if (param == 0x1009 && value != 0 && unsigned(value) >= nextBuffer) {
        SetError(0xA003);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return;
    }
    std::lock_guard<std::mutex> lock(stateMutex);
    if (param == 0x1009 && value == 0) queued = 0;
}
FAKE_EXPORT void alSourcef(unsigned, int, float) {}
FAKE_EXPORT void alGetSourcef(unsigned, int, float* value) {
    *value = 1.0f;
}
FAKE_EXPORT void alGetSourcefv(unsigned, int, float* values) {
    values[0] = values[1] = values[2] = 0.0f;
}
FAKE_EXPORT void alGetSourcei(unsigned, int param, int* value) {
    std::lock_guard<std::mutex> lock(stateMutex);
    switch (param) {
    case 0x1010:
        *value = sourceState;
        break;
    case 0x1015: // queued
    case 0x1016:
        *value = queued;
        break; // everything queued counts as played
    default:
        *value = 0;
        break;
    }
}
FAKE_EXPORT void alSourceQueueBuffers(unsigned, int n, const unsigned*) {
    std::lock_guard<std::mutex> lock(stateMutex);
    queued += n;
}
FAKE_EXPORT void alSourceUnqueueBuffers(unsigned, int n, unsigned* buffers) {
    std::lock_guard<std::mutex> lock(stateMutex);
    if (n > queued) {
        SetError(0xA003);
        return;
    }
    queued -= n;
    for (int i = 0; i < n; ++i)
        buffers[i] = 1;
}
FAKE_EXPORT void alSourcePlay(unsigned) {
    std::lock_guard<std::mutex> lock(stateMutex);
    sourceState = 0x1012;
}
FAKE_EXPORT void alSourceStop(unsigned) {
    std::lock_guard<std::mutex> lock(stateMutex);
    sourceState = 0x1014;
}
FAKE_EXPORT void alSourcePause(unsigned) {
    std::lock_guard<std::mutex> lock(stateMutex);
    sourceState = 0x1013;
}

FAKE_EXPORT int alGetEnumValue(const char*) {
    return 0;
}

#ifndef FAKEAL_NO_PROC
template <typename F> void* Address(F function) {
    void* address;
    std::memcpy(&address, &function, sizeof address);
    return address;
}

FAKE_EXPORT void* alGetProcAddress(const char* name) {
    struct Entry {
        const char* name;
        void* address;
    };
    static const Entry entries[] = {
        {"alGetError", Address(&alGetError)},         {"alGetString", Address(&alGetString)},
        {"alGenSources", Address(&alGenSources)},     {"alDeleteSources", Address(&alDeleteSources)},
        {"alGetEnumValue", Address(&alGetEnumValue)},
    };
    Note(std::string("proc:") + name);
    for (const Entry& entry : entries)
        if (std::strcmp(entry.name, name) == 0) return entry.address;
    return nullptr;
}
#endif
