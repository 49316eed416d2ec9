/*
 * Opens the OpenAL runtime, binds its entry points into process-wide pointers and sets up one
 * device with one current context. InitOpenAL drives the order: library, ALC functions, device,
 * context, AL functions, then the X-RAM and EFX checks. CloseOpenAL undoes this from the context
 * back to the library, and it is also the way out when a step after loading fails. A null pointer
 * means a function is not available, so the queries, error reports and logs test the pointers they
 * need first. Set-up, close and error reporting share one recursive lock, so they can call each
 * other while holding it.
 */
#include "audio/OpenALDevice.h"

#include "foundation/Core.h"
#include "foundation/Log.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/SystemLibrary.h"

#include <cstring>
#include <mutex>
#include <string>

namespace vyx {

// Each pointer starts as null, which the code below reads as "not bound". Constant initialisation
// puts that in place before any constructor of a global object runs.
#define ORVEX_AL_DEFINE_POINTER(name, result, params) name##Function name = nullptr;
ORVEX_ALC_FUNCTIONS(ORVEX_AL_DEFINE_POINTER)
ORVEX_AL_FUNCTIONS(ORVEX_AL_DEFINE_POINTER)
ORVEX_EFX_FUNCTIONS(ORVEX_AL_DEFINE_POINTER)
#undef ORVEX_AL_DEFINE_POINTER

EAXSetBufferModeFunction EAXSetBufferMode = nullptr;
EAXGetBufferModeFunction EAXGetBufferMode = nullptr;
ALenum AL_EAX_RAM_SIZE = 0;
ALenum AL_EAX_RAM_FREE = 0;
ALenum AL_STORAGE_AUTOMATIC = 0;
ALenum AL_STORAGE_HARDWARE = 0;
ALenum AL_STORAGE_ACCESSIBLE = 0;

// Set by TryLoad and owned here. A non-null value means the library is open, and CloseOpenAL
// releases the device and context only in that case.
platform::SystemLibrary* OpenALModule = nullptr;
ALCdevice* OpenALDevice = nullptr;
ALCcontext* OpenALContext = nullptr;
// UTF-8 and always ended by a zero. It first holds the requested name and, once a context is
// current, the name the device reports for itself.
char OpenALDeviceName[OpenALDeviceNameBytes] = {};
// True only when every EFX entry point was bound. After a partial binding some pointers are set
// while this stays false, so test this flag and not a single pointer.
bool OpenALHasEFX = false;
bool OpenALHasXRam = false;
// Text and source path of the last error found by CheckALError. The next error overwrites both.
char16_t ALErrorText[ALErrorTextUnits] = {};
char16_t ALErrorSource[ALErrorSourceUnits] = {};

namespace {

// The runtime's file names, ended by an empty entry. A bare name is looked for by the system's
// library search (standing for the system folder), then as a copy in the plug-in folder.
const char16_t* const OpenALLibraryNames[] = {u"libopenal.so.1", u""};

// A named entry point and the process-wide pointer it is bound into. Addresses move between void*
// and the pointer's own type by copying their bytes, which this platform defines.
struct FunctionSlot {
    const char* name;
    // The address of the pointer variable, not of the function: SetSlot writes through it and
    // SlotBound reads through it.
    void* pointer;
};
static_assert(sizeof(void*) == sizeof(void (*)()), "function and object pointers have one size");

// A null address unbinds the slot, which is how the Clear functions use it.
void SetSlot(const FunctionSlot& slot, void* address) {
    std::memcpy(slot.pointer, &address, sizeof address);
}
bool SlotBound(const FunctionSlot& slot) {
    void* address = nullptr;
    std::memcpy(&address, slot.pointer, sizeof address);
    return address != nullptr;
}

// Takes the pointer by reference so that the result is the address of the global variable itself.
// By value it would be the address of a parameter that is gone on return.
template <typename F> void* Slot(F& pointer) {
    return static_cast<void*>(&pointer);
}

// alcOpenDevice becomes {"alcOpenDevice", Slot(alcOpenDevice)}, so the name looked up in the
// library and the variable filled from it cannot drift apart.
#define ORVEX_AL_SLOT(name, result, params) {#name, Slot(name)},
const FunctionSlot ALCSlots[] = {ORVEX_ALC_FUNCTIONS(ORVEX_AL_SLOT)};
// Keeps the list's order, which LoadALFunctions relies on: entry 0 has to be alGetProcAddress.
const FunctionSlot ALSlots[] = {ORVEX_AL_FUNCTIONS(ORVEX_AL_SLOT)};
const FunctionSlot EFXSlots[] = {ORVEX_EFX_FUNCTIONS(ORVEX_AL_SLOT)};
#undef ORVEX_AL_SLOT

// A local static is created on first use, so a lock taken by another global's constructor already
// finds it. It is recursive because InitOpenAL, for one, holds it while calling LoadOpenALLibrary,
// which locks again and calls CloseOpenAL, which locks a third time.
std::recursive_mutex& AudioMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// The length -1 makes the conversion count the ending zero. For "ab" the first call gives 3, the
// buffer is made 3 bytes long for the second call, and the last resize cuts it to 2. A null, empty
// or unconvertible text gives an empty string.
std::string ToUtf8(const char16_t* text) {
    std::string out;
    if (!text || !*text) return out;
    int bytes = platform::WideToMultiByte(platform::CodePageUtf8, text, -1, nullptr, 0);
    if (bytes <= 1) return out;
    out.resize(size_t(bytes));
    platform::WideToMultiByte(platform::CodePageUtf8, text, -1, out.data(), bytes);
    out.resize(size_t(bytes - 1));
    return out;
}

std::u16string ToUtf16(const char* text) {
    std::u16string out;
    if (!text || !*text) return out;
    int units = platform::MultiByteToWide(platform::CodePageUtf8, text, -1, nullptr, 0);
    if (units <= 1) return out;
    out.resize(size_t(units));
    platform::MultiByteToWide(platform::CodePageUtf8, text, -1, out.data(), units);
    out.resize(size_t(units - 1));
    return out;
}

// The engine's plug-in folder, UTF-8, without a trailing separator; empty when not known.
std::string PlugInFolder();

// An empty folder gives an empty path and not "/name", which would point to the root folder. The
// callers take an empty result as "no such place".
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return std::string();
    if (folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "/" + name;
}

// Overwrites OpenALModule, so no library may be open at this point; LoadOpenALLibrary closes the
// old one first. After a failure the module is null and the next place can be tried.
bool TryLoad(const std::string& path) {
    OpenALModule = platform::OpenSystemLibrary(path.c_str());
    if (!OpenALModule) return false;
    std::u16string shown = ToUtf16(path.c_str());
    PutInfo(u"加载OpenAL成功！使用动态链接库<%s>。", shown.c_str());
    return true;
}

// Cuts a long name so that the ending zero still fits, and stores a null name as empty, so the
// results of runtime queries can be passed straight in.
void SetDeviceName(const char* name) {
    if (!name) name = "";
    size_t length = std::strlen(name);
    if (length > size_t(OpenALDeviceNameBytes - 1)) length = OpenALDeviceNameBytes - 1;
    std::memcpy(OpenALDeviceName, name, length);
    OpenALDeviceName[length] = 0;
}

// Fails the set-up cleanly when a runtime lacks an entry point the set-up cannot do without.
bool RequireFunctions(std::initializer_list<std::pair<const char16_t*, bool>> functions) {
    // Stops at the first missing function, so the log names one even when several are missing.
    for (const auto& [name, present] : functions) {
        if (!present) {
            PutError(u"OpenAL动态链接库缺少函数<%s>！", name);
            return false;
        }
    }
    return true;
}

// One error line for a device that did not open, with the error the runtime reports for it.
void LogDeviceOpenFailure(const char* name) {
    // Asked without a device, because the open has failed and there is none to ask.
    const ALCenum error = alcGetError ? alcGetError(nullptr) : ALC_NO_ERROR;
    const char16_t* text;
    switch (error) {
    case ALC_NO_ERROR:
        text = u"没有报告错误";
        break;
    case ALC_INVALID_DEVICE:
        text = u"无效的设备";
        break;
    case ALC_INVALID_CONTEXT:
        text = u"无效的上下文";
        break;
    case ALC_INVALID_ENUM:
        text = u"无效的枚举";
        break;
    case ALC_INVALID_VALUE:
        text = u"无效的量";
        break;
    case ALC_OUT_OF_MEMORY:
        text = u"内存不足";
        break;
    default:
        text = u"未知错误！";
        break;
    }
    // A null or empty name means the default device was tried, and the message says so instead of
    // showing empty brackets.
    if (name && *name)
        PutError(u"打开音频设备<%s>失败！OpenAL错误<0x%04X>:%s", ToUtf16(name).c_str(), unsigned(error), text);
    else
        PutError(u"打开缺省音频设备失败！OpenAL错误<0x%04X>:%s", unsigned(error), text);
}

} // namespace

// Locks in the constructor and unlocks in the destructor, so each early return in the functions
// below lets go of the mutex. Nested locks on one thread only raise its count.
AudioLock::AudioLock() {
    AudioMutex().lock();
}
AudioLock::~AudioLock() {
    AudioMutex().unlock();
}

// Returns with OpenALModule set, or with false, no library open and an error logged. Only the
// library is opened; InitOpenAL binds the functions.
bool LoadOpenALLibrary(const char16_t* name) {
    AudioLock lock;
    // Bound pointers lead into the old library, so device, context and pointers have to go before
    // another one is opened.
    CloseOpenAL();
    const std::string plugInFolder = PlugInFolder();
    if (!name || !*name) {
        for (int i = 0; OpenALLibraryNames[i][0]; ++i) {
            const std::string candidate = ToUtf8(OpenALLibraryNames[i]);
            if (TryLoad(candidate)) return true;
            const std::string copy = JoinPath(plugInFolder, candidate);
            // The copy is opened only if its file is there; a candidate without one is passed
            // over.
            if (!copy.empty() && platform::SystemLibraryFileExists(copy.c_str()) && TryLoad(copy)) return true;
        }
    } else {
        // The file itself, else the system's search (bare names only), else the plug-in folder's copy.
        const std::string given = platform::ToSystemPath(name);
        const bool bare = given.find('/') == std::string::npos;
        if (platform::SystemLibraryFileExists(given.c_str())) {
            // A name without a slash would send the system looking in its library folders.
            // "libfoo.so" becomes "./libfoo.so", which names the very file just found. If that
            // file does not load, the search ends and no other place is tried.
            if (TryLoad(bare ? "./" + given : given)) return true;
        } else if (bare && TryLoad(given)) {
            return true;
        } else if (!given.empty() && given[0] != '/') {
            // Relative names are also tried below the plug-in folder, so "sub/libfoo.so" becomes
            // "<folder>/sub/libfoo.so". An absolute path already names one place and is not
            // joined.
            const std::string copy = JoinPath(plugInFolder, given);
            if (!copy.empty() && platform::SystemLibraryFileExists(copy.c_str()) && TryLoad(copy)) return true;
        }
    }
    // Software OpenAL comes from the distribution's package, never from a download.
    PutError(u"%s",
             u"加载OpenAL动态链接库失败！OpenAL动态链接库可能是: libopenal.so.1、Plug-Ins目录下的libopenal.so.1\n"
             u"软件实现的OpenAL(OpenAL Soft)请用发行版的软件包管理器安装, 例如: apt-get install libopenal1\n"
             u"硬件实现的OpenAL32.DLL请到对应您声卡的厂商网站下载对应的驱动程序!\n"
             u"从发行版安装或将其放入Plug-Ins目录下即可!");
    return false;
}

// Needs an open library. Nothing is checked here: InitOpenAL tests the five functions it cannot do
// without, and the other users test their own.
void LoadALCFunctions() {
    for (const FunctionSlot& slot : ALCSlots)
        SetSlot(slot, platform::SystemLibrarySymbol(OpenALModule, slot.name));
}

void ClearALCFunctions() {
    for (const FunctionSlot& slot : ALCSlots)
        SetSlot(slot, nullptr);
}

// Runs once a context is current, because what alGetProcAddress returns may depend on it. Entry 0
// comes from the library itself, and the others are then asked from it.
void LoadALFunctions() {
    AudioLock lock;
    SetSlot(ALSlots[0], platform::SystemLibrarySymbol(OpenALModule, ALSlots[0].name));
    for (const FunctionSlot& slot : ALSlots) {
        // Entry 0 is the function doing the asking; rebinding it inside the loop could replace it
        // halfway through.
        if (slot.pointer == ALSlots[0].pointer) continue;
        void* address = alGetProcAddress ? alGetProcAddress(slot.name) : nullptr;
        // A runtime may leave core functions out of alGetProcAddress and only export them, so the
        // library's own symbols are the second source.
        if (!address) address = platform::SystemLibrarySymbol(OpenALModule, slot.name);
        SetSlot(slot, address);
    }
}

void ClearALFunctions() {
    for (const FunctionSlot& slot : ALSlots)
        SetSlot(slot, nullptr);
}

// Has to follow LoadALFunctions, since it uses alGetProcAddress. The old pointers are cleared
// first, so a device without the extension leaves none behind.
bool LoadEFXFunctions(ALCdevice* device) {
    AudioLock lock;
    ClearEFXFunctions();
    if (!alcIsExtensionPresent || !alGetProcAddress || !alcIsExtensionPresent(device, "ALC_EXT_EFX")) return false;
    bool all = true;
    for (const FunctionSlot& slot : EFXSlots) {
        SetSlot(slot, alGetProcAddress(slot.name));
        // One miss makes the result false, but the loop still binds the remaining entries.
        all = all && SlotBound(slot);
    }
    return all;
}

void ClearEFXFunctions() {
    for (const FunctionSlot& slot : EFXSlots)
        SetSlot(slot, nullptr);
}

// The buffer-mode entry points are never bound, so X-RAM is never used.
bool CheckXRam(ALCdevice* device) {
    AudioLock lock;
    ClearXRam();
    if (!alcIsExtensionPresent || !alcIsExtensionPresent(device, "EAX-RAM")) return false;
    if (!EAXSetBufferMode || !EAXGetBufferMode || !alGetEnumValue) return false;
    AL_EAX_RAM_SIZE = alGetEnumValue("AL_EAX_RAM_SIZE");
    AL_EAX_RAM_FREE = alGetEnumValue("AL_EAX_RAM_FREE");
    AL_STORAGE_AUTOMATIC = alGetEnumValue("AL_STORAGE_AUTOMATIC");
    AL_STORAGE_HARDWARE = alGetEnumValue("AL_STORAGE_HARDWARE");
    AL_STORAGE_ACCESSIBLE = alGetEnumValue("AL_STORAGE_ACCESSIBLE");
    return AL_EAX_RAM_SIZE && AL_EAX_RAM_FREE && AL_STORAGE_AUTOMATIC && AL_STORAGE_HARDWARE && AL_STORAGE_ACCESSIBLE;
}

void ClearXRam() {
    EAXSetBufferMode = nullptr;
    EAXGetBufferMode = nullptr;
    AL_EAX_RAM_SIZE = AL_EAX_RAM_FREE = AL_STORAGE_AUTOMATIC = AL_STORAGE_HARDWARE = AL_STORAGE_ACCESSIBLE = 0;
}

// Returns the runtime's own memory, which the caller must not free. The wider enumeration
// extension is preferred, and null means the runtime can list no devices.
const char* GetOpenALDeviceList() {
    AudioLock lock;
    if (!alcIsExtensionPresent || !alcGetString) return nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        return alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT")) return alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    return nullptr;
}

// Unlike the device list this is one plain string. It has to use the same extension as the list,
// because the two extensions may name devices differently.
const char* GetDefaultOpenALDevice() {
    AudioLock lock;
    if (!alcIsExtensionPresent || !alcGetString) return nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        return alcGetString(nullptr, ALC_DEFAULT_ALL_DEVICES_SPECIFIER);
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT"))
        return alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    return nullptr;
}

// Opens and closes each device to ask for its version, so InitOpenAL runs it before opening the
// device it will keep.
void ListOpenALDevices() {
    AudioLock lock;
    const char* list = GetOpenALDeviceList();
    if (!list || !*list || !alcOpenDevice || !alcCloseDevice) {
        PutInfo(u"取得的OpenAL设备列表为空！");
        return;
    }
    // The names lie back to back and an empty one ends them. For "A\0BC\0\0" the steps are 2 and
    // then 3 characters, after which name points at the final zero and the loop stops.
    for (const char* name = list; *name; name += std::strlen(name) + 1) {
        ALCdevice* device = alcOpenDevice(name);
        // A listed device can still refuse to open, for example because it is in use; it is left
        // out of the log.
        if (!device) continue;
        const char* specifier = alcGetString ? alcGetString(device, ALC_DEVICE_SPECIFIER) : nullptr;
        ALCint major = 0, minor = 0;
        if (alcGetIntegerv) alcGetIntegerv(device, ALC_MAJOR_VERSION, 1, &major);
        // Still 0 when the function is missing or the device did not answer, and such a device is
        // logged as OpenAL 1.0.
        if (major == 0) {
            PutInfoA(platform::CodePageUtf8, "OpenAL设备: <%s>,不支持版本获取，按OpenAL 1.0标准执行",
                     specifier ? specifier : "");
        } else {
            if (alcGetIntegerv) alcGetIntegerv(device, ALC_MINOR_VERSION, 1, &minor);
            PutInfoA(platform::CodePageUtf8, "OpenAL设备: <%s>,支持OpenAL特性版本: %d.%d", specifier ? specifier : "",
                     major, minor);
        }
        alcCloseDevice(device);
    }
}

// Takes the engine's UTF-16 names. An empty device name is passed on as null, which asks for the
// default device.
bool InitOpenALDevice(const char16_t* libraryName, const char16_t* deviceName, bool listDevices) {
    const std::string device = ToUtf8(deviceName);
    if (!InitOpenAL(libraryName, device.empty() ? nullptr : device.c_str(), listDevices)) return false;
    LogOpenALInfo();
    return true;
}

// Leaves either a device with a current context and bound functions, or nothing open. Each failure
// after the library has loaded goes through CloseOpenAL before returning false.
bool InitOpenAL(const char16_t* libraryName, const char* deviceName, bool listDevices) {
    AudioLock lock;
    // A library that is already open is kept, and libraryName then plays no part.
    if (!OpenALModule && !LoadOpenALLibrary(libraryName)) return false;
    LoadALCFunctions();
    // These five are called further down without a test of their own, so a library lacking one is
    // turned away here instead of crashing on a null call.
    if (!RequireFunctions({{u"alcOpenDevice", alcOpenDevice != nullptr},
                           {u"alcCloseDevice", alcCloseDevice != nullptr},
                           {u"alcCreateContext", alcCreateContext != nullptr},
                           {u"alcMakeContextCurrent", alcMakeContextCurrent != nullptr},
                           {u"alcDestroyContext", alcDestroyContext != nullptr}})) {
        CloseOpenAL();
        return false;
    }
    if (listDevices) ListOpenALDevices();

    const bool usingDefault = !deviceName || !*deviceName;
    if (usingDefault) {
        const char* name = GetDefaultOpenALDevice();
        if (!name || !*name) {
            // An empty name makes the open below ask for the default device even though its name
            // is unknown.
            OpenALDeviceName[0] = 0;
            PutInfo(u"没有指定音频设备，按缺省设备初始化，可能不是最佳选择！也有可能初始化失败！");
        } else {
            SetDeviceName(name);
            PutInfoA(platform::CodePageUtf8, "没有指定音频设备，按缺省设备<%s>初始化，可能不是最佳选择！", name);
        }
    } else {
        SetDeviceName(deviceName);
    }

    if (alcGetError) alcGetError(nullptr);          // a failed open reports its own error, not an older one
    OpenALDevice = alcOpenDevice(OpenALDeviceName); // empty: the default device
    if (!OpenALDevice) {
        if (usingDefault) {
            LogDeviceOpenFailure(OpenALDeviceName);
            CloseOpenAL();
            return false;
        }
        // A named device may be unplugged or misspelled, so the default is tried before giving up.
        // Null is passed when its name is unknown. When the default was asked for in the first
        // place there is nothing further to try.
        const char* fallback = GetDefaultOpenALDevice();
        OpenALDevice = alcOpenDevice(fallback && *fallback ? fallback : nullptr);
        if (!OpenALDevice) {
            PutError(u"使用指定设备和缺省设备均无法正常初始化音频设备！");
            CloseOpenAL();
            return false;
        }
        SetDeviceName(fallback);
        PutInfo(u"指定音频设备初始化失败，改用缺省设备！");
    }

    // No attribute list, so the runtime picks the mixing rate and the number of sources.
    OpenALContext = alcCreateContext(OpenALDevice, nullptr);
    if (!OpenALContext) {
        PutError(u"关联音频设备上下文失败！");
        CloseOpenAL();
        return false;
    }
    if (!alcMakeContextCurrent(OpenALContext)) {
        PutError(u"关联音频设备上下文与音频设备失败！");
        CloseOpenAL();
        return false;
    }
    // The device may go by another name than the one requested, so the stored name is replaced by
    // what it reports.
    SetDeviceName(alcGetString ? alcGetString(OpenALDevice, ALC_DEVICE_SPECIFIER) : nullptr);
    PutInfoA(platform::CodePageUtf8, "初始化音频设备<%s>完成！", OpenALDeviceName);

    LoadALFunctions();
    PutInfo(u"加载OpenAL函数完成！");
    if (alcIsExtensionPresent) {
        OpenALHasXRam = CheckXRam(OpenALDevice);
        OpenALHasEFX = LoadEFXFunctions(OpenALDevice);
    } else {
        OpenALHasXRam = false;
        OpenALHasEFX = false;
    }
    // Drops an error left by the set-up, so that the first CheckALError reports the caller's own
    // call.
    if (alGetError) alGetError();
    PutInfo(u"初始化OpenAL完成！");
    return true;
}

// Can be called at any time, also with nothing open; then it only clears the pointers and flags.
void CloseOpenAL() {
    AudioLock lock;
    if (OpenALModule) {
        // A context should not be destroyed while it is current, so it is detached first. Then the
        // context goes, then its device, and the library last, because the calls before run code
        // inside it.
        if (alcMakeContextCurrent) alcMakeContextCurrent(nullptr);
        if (OpenALContext && alcDestroyContext) alcDestroyContext(OpenALContext);
        if (OpenALDevice && alcCloseDevice) alcCloseDevice(OpenALDevice);
        platform::CloseSystemLibrary(OpenALModule);
        OpenALModule = nullptr;
        OpenALDevice = nullptr;
        OpenALContext = nullptr;
        PutInfo(u"关闭OpenAL完成！");
    }
    // The addresses lead into a library that is no longer loaded. Clearing them makes later null
    // tests fail cleanly instead of jumping into unmapped memory.
    ClearALFunctions();
    ClearALCFunctions();
    ClearXRam();
    ClearEFXFunctions();
    OpenALHasEFX = false;
    OpenALHasXRam = false;
}

// Returns null when there is no error, and a text otherwise, also when audio is not set up.
// Reading resets the runtime's error, so a second call straight after the first returns null.
// sourcePath and line only go into the log.
const char16_t* CheckALError(const char* sourcePath, int line) {
    AudioLock lock;
    if (!alGetError) return u"VezuZAVE/OpenAL 未初始化!";
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return nullptr;
    // The texts are constants, so the pointer stays valid whichever thread reports next.
    const char16_t* text;
    switch (error) {
    case -1:
        text = u"无效的值";
        break;
    case AL_INVALID_NAME:
        text = u"无效的名称";
        break;
    case AL_INVALID_ENUM:
        text = u"无效的枚举";
        break;
    case AL_INVALID_VALUE:
        text = u"无效的量";
        break;
    case AL_INVALID_OPERATION:
        text = u"无效的操作";
        break;
    case AL_OUT_OF_MEMORY:
        text = u"内存不足";
        break;
    default:
        text = u"未知错误！";
        break;
    }
    size_t units = 0;
    // units + 1 keeps one place free for the ending zero: with room for 4 units, at most 3 are
    // copied.
    while (text[units] && units + 1 < size_t(ALErrorTextUnits)) {
        ALErrorText[units] = text[units];
        ++units;
    }
    ALErrorText[units] = 0;
    std::u16string path = ToUtf16(sourcePath);
    // Long paths lose their end, again leaving one unit for the zero.
    if (path.size() > size_t(ALErrorSourceUnits - 1)) path.resize(size_t(ALErrorSourceUnits - 1));
    std::memcpy(ALErrorSource, path.data(), path.size() * sizeof(char16_t));
    ALErrorSource[path.size()] = 0;
    PutInfo(u"OpenAL错误<%s><%d>:%s", ALErrorSource, line, text);
    return text;
}

namespace {
// A frame is one sample for each channel, so 16-bit stereo takes 2 * 2 = 4 bytes. Zero marks an
// unknown format, which both callers turn into a result of 0.
int BytesPerFrame(ALenum format) {
    switch (format) {
    case AL_FORMAT_MONO8:
        return 1;
    case AL_FORMAT_MONO16:
        return 2;
    case AL_FORMAT_STEREO8:
        return 2;
    case AL_FORMAT_STEREO16:
        return 4;
    default:
        return 0;
    }
}
} // namespace

// Playing time in seconds. 176400 bytes of 16-bit stereo at 44100 Hz give 176400 / 44100 / 4 = 1.
// No data, no frequency or an unknown format gives 0 instead of a division by zero.
long double AudioTime(uint32_t bytes, ALenum format, int frequency) {
    const int frameBytes = BytesPerFrame(format);
    if (bytes == 0 || frequency == 0 || frameBytes == 0) return 0;
    return (long double)bytes / frequency / frameBytes;
}

// Widens before multiplying: 600000000 frames of 4 bytes are 2400000000 bytes, more than a 32-bit
// int can hold.
int64_t AudioDataSize(ALenum format, int frames) {
    return int64_t(BytesPerFrame(format)) * frames;
}

// Finds the number by creating sources until the runtime refuses, then deletes them all. Sources
// already in use are not counted, so the result is what is still free, with 256 as the upper
// limit.
int CountAvailableSources() {
    if (!alGenSources || !alGetError || !alDeleteSources) return 0;
    AudioLock lock;
    ALuint sources[256];
    int count = 0;
    // An older error still stored would look like a failure of the first alGenSources and end the
    // count at 0.
    alGetError();
    while (count < 256) {
        alGenSources(1, &sources[count]);
        if (alGetError() != AL_NO_ERROR) break;
        ++count;
    }
    if (count > 0) {
        // The runtime deletes none of the group if it rejects one name, so after an error they are
        // deleted one by one to give back as many as possible.
        alDeleteSources(count, sources);
        if (alGetError() != AL_NO_ERROR) {
            for (int i = 0; i < count; ++i)
                alDeleteSources(1, &sources[i]);
            // Clears what the single deletes may have left, so it is not blamed on a later call.
            alGetError();
        }
    }
    return count;
}

void LogOpenALInfo() {
    AudioLock lock;
    if (!alGetString) return;
    // Turns a null answer into an empty text, because printing a null string with %s is undefined.
    auto text = [](ALenum param) {
        const char* value = alGetString(param);
        return value ? value : "";
    };
    PutInfo(u"OpenAL 信息:");
    PutInfoA(platform::CodePageUtf8, "　　　音频芯片制造商: %s", text(AL_VENDOR));
    PutInfoA(platform::CodePageUtf8, "　　支持的OpenAL版本: %s", text(AL_VERSION));
    PutInfoA(platform::CodePageUtf8, "　　　　音频芯片名称: %s", text(AL_RENDERER));
    PutInfo(u"　　　　　最大音源数: %d", CountAvailableSources());
    PutInfo(u"　　　　　   EFX支持: %c", OpenALHasEFX ? u'是' : u'否');
    PutInfo(u"           X-RAM支持: %c", OpenALHasXRam ? u'是' : u'否');
    if (OpenALHasXRam && alcGetIntegerv) {
        ALCint size = 0;
        alcGetIntegerv(OpenALDevice, AL_EAX_RAM_SIZE, 1, &size);
        PutInfo(u"           X-RAM容量: %d", size);
    }

    // Joins the extensions of AL and of the device into one list. The space between them keeps the
    // last name of one from running into the first name of the other.
    std::string extensions = text(AL_EXTENSIONS);
    extensions += ' ';
    const char* deviceExtensions = alcGetString ? alcGetString(OpenALDevice, ALC_EXTENSIONS) : nullptr;
    if (deviceExtensions) extensions += deviceExtensions;
    // Line breaks count as separators too, so a runtime that puts them in its list cannot upset
    // the layout of the log.
    for (char& c : extensions)
        if (c == '\n' || c == '\r') c = ' ';
    size_t space = extensions.find(' ');
    if (space == std::string::npos) {
        PutInfoA(platform::CodePageUtf8, "　　支持的OpenAL扩展: %s", extensions.c_str());
    } else {
        // The first name shares the line with the label; the loop below puts each further one on
        // its own indented line.
        PutInfoA(platform::CodePageUtf8, "　　支持的OpenAL扩展: %s", extensions.substr(0, space).c_str());
        size_t start = space + 1;
        while (start < extensions.size()) {
            size_t end = extensions.find(' ', start);
            if (end == std::string::npos) end = extensions.size();
            // Two spaces in a row give an empty part, which is skipped. In "A B  C" the loop takes
            // "B" at 2 to 3, finds nothing at 4 and takes "C" from 5 to the end.
            if (end > start)
                PutInfoA(platform::CodePageUtf8, "%s%s", "                      ",
                         extensions.substr(start, end - start).c_str());
            start = end + 1;
        }
    }
    PutNewLine();
}

namespace {
// Turns backslashes into slashes, so that paths from the engine's settings work on this platform.
// JoinPath accepts the folder with or without a slash at its end.
std::string PlugInFolder() {
    std::string folder = ToUtf8(GetString(GlobalStringId::PlugInPath));
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder;
}
} // namespace

} // namespace vyx
