// The OpenAL 1.1, ALC and EFX types, values and entry points the engine uses, declared here from the
// public API. The library is never linked: every entry point is a process-wide pointer bound at run
// time by the device set-up, null while audio is not set up.
#pragma once

#include <cstdint>

namespace vyx {

// ALCdevice and ALCcontext are left incomplete on purpose: the engine only holds pointers the
// runtime gives out and passes them back. Their size is unknown here, so neither can be created,
// copied or deleted by the engine. A device from alcOpenDevice ends with alcCloseDevice.
struct ALCdevice;
// A context is created on one device and has to be destroyed before that device is closed. AL
// calls carry no context argument; they act on whichever context was last made current with
// alcMakeContextCurrent.
struct ALCcontext;

// One byte, where zero is false and anything else is true. Test it as a condition, as the device
// set-up does, and do not compare it with AL_TRUE.
typedef char ALboolean;
typedef char ALchar;
// The sign is spelled out because C++ leaves it to the platform whether plain char is signed.
typedef signed char ALbyte;
typedef unsigned char ALubyte;
typedef short ALshort;
typedef unsigned short ALushort;
// These types cross the border to a library built separately, so their widths must match its own:
// 32 bits here. Changing one would make calls pass or store the wrong number of bytes without a
// compile error.
typedef int ALint;
// Also the type of the names that stand for sources, buffers, effects, filters and effect slots. A
// name is only a number, so the compiler cannot tell a source from a buffer passed by mistake.
typedef unsigned int ALuint;
// Signed, although it carries counts and byte sizes, so one alBufferData call can describe at most
// 2147483647 bytes. Larger unsigned sizes have to be checked before they are narrowed to it.
typedef int ALsizei;
// A plain int and no enumeration, so any integer converts to it and no switch over it is checked
// for completeness. A switch needs a default for values the runtime adds.
typedef int ALenum;
typedef float ALfloat;
typedef double ALdouble;
typedef void ALvoid;

// The ALC set repeats the AL types under its own names. They are aliases of the same built-in
// types, so values mix freely between both sets, and overloads could not tell ALint from ALCint.
typedef char ALCboolean;
typedef char ALCchar;
typedef int ALCint;
typedef unsigned int ALCuint;
typedef int ALCsizei;
// The same int as ALenum, which is why a capture device can take an AL_FORMAT value through its
// ALCenum parameter without a cast.
typedef int ALCenum;
typedef void ALCvoid;

// Zero also works as the "no buffer" name: setting AL_BUFFER to it takes the buffer away from a
// source.
constexpr ALenum AL_NONE = 0;
constexpr ALboolean AL_FALSE = 0;
constexpr ALboolean AL_TRUE = 1;
// An integer switch on a source. When on, the position counts from the listener, so a source at 0,
// 0, 0 stays at the listener's ears wherever the listener moves.
constexpr ALenum AL_SOURCE_RELATIVE = 0x202;
// Both cone angles are full widths in degrees around the source's direction. An inner angle of 60
// covers 30 degrees to each side; between inner and outer the gain fades towards the outer gain.
constexpr ALenum AL_CONE_INNER_ANGLE = 0x1001;
constexpr ALenum AL_CONE_OUTER_ANGLE = 0x1002;
// A factor on the playback rate, not a note or a frequency: 1 leaves the sound as it is, 2 doubles
// its speed and raises it by an octave.
constexpr ALenum AL_PITCH = 0x1003;
// Position, direction and velocity each take three floats, so the single-value setters do not fit
// them. They need the 3f calls or a pointer to at least three floats.
constexpr ALenum AL_POSITION = 0x1004;
// A direction of 0, 0, 0 means the source has none and sounds equally in all directions; the cone
// settings then have no effect.
constexpr ALenum AL_DIRECTION = 0x1005;
constexpr ALenum AL_VELOCITY = 0x1006;
// With looping on, a source goes back to the start and never reaches AL_STOPPED by itself, so code
// that waits for the end of a sound must turn it off first.
constexpr ALenum AL_LOOPING = 0x1007;
// Set with alSourcei, though the value is an unsigned buffer name. The runtime refuses the change
// while the source plays or is paused, so the source has to be stopped before its buffer is
// changed or taken away.
constexpr ALenum AL_BUFFER = 0x1009;
// A linear factor and not decibels: 1 is unchanged, 0 is silent and 0.5 is about 6 dB quieter. On
// the listener the same value scales the whole mix.
constexpr ALenum AL_GAIN = 0x100A;
// The two limits clamp the gain after distance and cone have been applied. With a minimum of 0.2,
// a far source whose gain works out at 0.05 is still heard at 0.2.
constexpr ALenum AL_MIN_GAIN = 0x100D;
constexpr ALenum AL_MAX_GAIN = 0x100E;
// Belongs to the listener and takes six floats: the forward vector, then the up vector. An array
// of three would be read past its end.
constexpr ALenum AL_ORIENTATION = 0x100F;
// Read-only on a source; the state changes through the play, pause, stop and rewind calls. Reading
// it gives one of the four values that follow.
constexpr ALenum AL_SOURCE_STATE = 0x1010;
// A source that was never played, or was rewound. It differs from AL_STOPPED, so "not playing" has
// to cover both of them.
constexpr ALenum AL_INITIAL = 0x1011;
constexpr ALenum AL_PLAYING = 0x1012;
constexpr ALenum AL_PAUSED = 0x1013;
constexpr ALenum AL_STOPPED = 0x1014;
// Counts the whole queue, including buffers that have already been played and those still to come.
constexpr ALenum AL_BUFFERS_QUEUED = 0x1015;
// Only this many buffers can be unqueued at the moment, taken from the front of the queue. Asking
// for more is an error and removes none, so streaming code reads this count first.
constexpr ALenum AL_BUFFERS_PROCESSED = 0x1016;
// The distance at which the source is heard at its own gain; the distance models measure the
// fall-off from here.
constexpr ALenum AL_REFERENCE_DISTANCE = 0x1020;
// Scales how fast the sound fades with distance. Under the inverse model the gain is reference /
// (reference + rolloff * (distance - reference)): with reference 1, rolloff 1 and distance 4 that
// is 1 / (1 + 3) = 0.25. A rolloff of 0 turns fading off.
constexpr ALenum AL_ROLLOFF_FACTOR = 0x1021;
constexpr ALenum AL_CONE_OUTER_GAIN = 0x1022;
// The clamped distance models fade no further beyond this distance, so the sound keeps the gain it
// has there instead of going silent.
constexpr ALenum AL_MAX_DISTANCE = 0x1023;
// The play position in one of three units: seconds, sample frames or bytes. On a source with
// queued buffers it counts from the start of the queue, not of the buffer now playing, so
// unqueueing makes it jump back.
constexpr ALenum AL_SEC_OFFSET = 0x1024;
constexpr ALenum AL_SAMPLE_OFFSET = 0x1025;
constexpr ALenum AL_BYTE_OFFSET = 0x1026;
constexpr ALenum AL_SOURCE_TYPE = 0x1027;
// The formats fix both channels and sample width. 8-bit samples are unsigned with silence at 128,
// while 16-bit samples are signed with silence at 0, so clearing memory to zero is silence only
// for the 16-bit ones.
constexpr ALenum AL_FORMAT_MONO8 = 0x1100;
constexpr ALenum AL_FORMAT_MONO16 = 0x1101;
// Stereo buffers are played as they are: the runtime applies distance and direction to mono sounds
// only, so sounds placed in the world need a mono format.
constexpr ALenum AL_FORMAT_STEREO8 = 0x1102;
constexpr ALenum AL_FORMAT_STEREO16 = 0x1103;
constexpr ALenum AL_FREQUENCY = 0x2001;
constexpr ALenum AL_BITS = 0x2002;
constexpr ALenum AL_CHANNELS = 0x2003;
constexpr ALenum AL_SIZE = 0x2004;
// alGetError hands back the stored error and resets it to this value. An error read once is gone,
// and one left unread is taken for the fault of a later call.
constexpr ALenum AL_NO_ERROR = 0;
constexpr ALenum AL_INVALID_NAME = 0xA001;
constexpr ALenum AL_INVALID_ENUM = 0xA002;
constexpr ALenum AL_INVALID_VALUE = 0xA003;
constexpr ALenum AL_INVALID_OPERATION = 0xA004;
constexpr ALenum AL_OUT_OF_MEMORY = 0xA005;
constexpr ALenum AL_VENDOR = 0xB001;
constexpr ALenum AL_VERSION = 0xB002;
constexpr ALenum AL_RENDERER = 0xB003;
// The answer is one string with names separated by spaces. Search it for whole names, or ask
// alIsExtensionPresent, because one extension's name can begin with another's.
constexpr ALenum AL_EXTENSIONS = 0xB004;

constexpr ALCenum ALC_FALSE = 0;
constexpr ALCenum ALC_TRUE = 1;
constexpr ALCenum ALC_NO_ERROR = 0;
// The ALC errors use the same numbers as the AL errors with other meanings: 0xA003 is
// ALC_INVALID_ENUM here but AL_INVALID_VALUE there. A value from alcGetError must therefore never
// be decoded with the AL names.
constexpr ALCenum ALC_INVALID_DEVICE = 0xA001;
constexpr ALCenum ALC_INVALID_CONTEXT = 0xA002;
constexpr ALCenum ALC_INVALID_ENUM = 0xA003;
constexpr ALCenum ALC_INVALID_VALUE = 0xA004;
constexpr ALCenum ALC_OUT_OF_MEMORY = 0xA005;
// The version is read as two separate integers from an open device, so version 1.1 arrives as
// major 1 and minor 1.
constexpr ALCenum ALC_MAJOR_VERSION = 0x1000;
constexpr ALCenum ALC_MINOR_VERSION = 0x1001;
constexpr ALCenum ALC_DEFAULT_DEVICE_SPECIFIER = 0x1004;
// The answer depends on the device argument. Without a device it is a list of names, each ended by
// a zero and the whole by an empty name; with an open device it is that device's own name.
constexpr ALCenum ALC_DEVICE_SPECIFIER = 0x1005;
constexpr ALCenum ALC_EXTENSIONS = 0x1006;
constexpr ALCenum ALC_DEFAULT_ALL_DEVICES_SPECIFIER = 0x1012;
constexpr ALCenum ALC_ALL_DEVICES_SPECIFIER = 0x1013;

// Entry point lists: X(name, result, parameters).
#define ORVEX_ALC_FUNCTIONS(X)                                                                                         \
    X(alcGetProcAddress, void*, (ALCdevice * device, const ALCchar* name))                                             \
    X(alcCreateContext, ALCcontext*, (ALCdevice * device, const ALCint* attributes))                                   \
    X(alcMakeContextCurrent, ALCboolean, (ALCcontext * context))                                                       \
    X(alcProcessContext, void, (ALCcontext * context))                                                                 \
    X(alcSuspendContext, void, (ALCcontext * context))                                                                 \
    X(alcDestroyContext, void, (ALCcontext * context))                                                                 \
    X(alcGetCurrentContext, ALCcontext*, ())                                                                           \
    X(alcGetContextsDevice, ALCdevice*, (ALCcontext * context))                                                        \
    X(alcOpenDevice, ALCdevice*, (const ALCchar* name))                                                                \
    X(alcCloseDevice, ALCboolean, (ALCdevice * device))                                                                \
    X(alcGetError, ALCenum, (ALCdevice * device))                                                                      \
    X(alcIsExtensionPresent, ALCboolean, (ALCdevice * device, const ALCchar* name))                                    \
    X(alcGetEnumValue, ALCenum, (ALCdevice * device, const ALCchar* name))                                             \
    X(alcGetString, const ALCchar*, (ALCdevice * device, ALCenum param))                                               \
    X(alcGetIntegerv, void, (ALCdevice * device, ALCenum param, ALCsizei size, ALCint * values))                       \
    X(alcCaptureOpenDevice, ALCdevice*, (const ALCchar* name, ALCuint frequency, ALCenum format, ALCsizei size))       \
    X(alcCaptureCloseDevice, ALCboolean, (ALCdevice * device))                                                         \
    X(alcCaptureStart, void, (ALCdevice * device))                                                                     \
    X(alcCaptureStop, void, (ALCdevice * device))                                                                      \
    X(alcCaptureSamples, void, (ALCdevice * device, ALCvoid * buffer, ALCsizei samples))

// alGetProcAddress comes first: the others are asked from it.
#define ORVEX_AL_FUNCTIONS(X)                                                                                          \
    X(alGetProcAddress, void*, (const ALchar* name))                                                                   \
    X(alEnable, void, (ALenum capability))                                                                             \
    X(alDisable, void, (ALenum capability))                                                                            \
    X(alIsEnabled, ALboolean, (ALenum capability))                                                                     \
    X(alGetString, const ALchar*, (ALenum param))                                                                      \
    X(alGetBooleanv, void, (ALenum param, ALboolean * values))                                                         \
    X(alGetIntegerv, void, (ALenum param, ALint * values))                                                             \
    X(alGetFloatv, void, (ALenum param, ALfloat * values))                                                             \
    X(alGetDoublev, void, (ALenum param, ALdouble * values))                                                           \
    X(alGetBoolean, ALboolean, (ALenum param))                                                                         \
    X(alGetInteger, ALint, (ALenum param))                                                                             \
    X(alGetFloat, ALfloat, (ALenum param))                                                                             \
    X(alGetDouble, ALdouble, (ALenum param))                                                                           \
    X(alGetError, ALenum, ())                                                                                          \
    X(alIsExtensionPresent, ALboolean, (const ALchar* name))                                                           \
    X(alGetEnumValue, ALenum, (const ALchar* name))                                                                    \
    X(alListenerf, void, (ALenum param, ALfloat value))                                                                \
    X(alListener3f, void, (ALenum param, ALfloat v1, ALfloat v2, ALfloat v3))                                          \
    X(alListenerfv, void, (ALenum param, const ALfloat* values))                                                       \
    X(alListeneri, void, (ALenum param, ALint value))                                                                  \
    X(alListener3i, void, (ALenum param, ALint v1, ALint v2, ALint v3))                                                \
    X(alListeneriv, void, (ALenum param, const ALint* values))                                                         \
    X(alGetListenerf, void, (ALenum param, ALfloat * value))                                                           \
    X(alGetListener3f, void, (ALenum param, ALfloat * v1, ALfloat * v2, ALfloat * v3))                                 \
    X(alGetListenerfv, void, (ALenum param, ALfloat * values))                                                         \
    X(alGetListeneri, void, (ALenum param, ALint * value))                                                             \
    X(alGetListener3i, void, (ALenum param, ALint * v1, ALint * v2, ALint * v3))                                       \
    X(alGetListeneriv, void, (ALenum param, ALint * values))                                                           \
    X(alGenSources, void, (ALsizei n, ALuint * sources))                                                               \
    X(alDeleteSources, void, (ALsizei n, const ALuint* sources))                                                       \
    X(alIsSource, ALboolean, (ALuint source))                                                                          \
    X(alSourcef, void, (ALuint source, ALenum param, ALfloat value))                                                   \
    X(alSource3f, void, (ALuint source, ALenum param, ALfloat v1, ALfloat v2, ALfloat v3))                             \
    X(alSourcefv, void, (ALuint source, ALenum param, const ALfloat* values))                                          \
    X(alSourcei, void, (ALuint source, ALenum param, ALint value))                                                     \
    X(alSource3i, void, (ALuint source, ALenum param, ALint v1, ALint v2, ALint v3))                                   \
    X(alSourceiv, void, (ALuint source, ALenum param, const ALint* values))                                            \
    X(alGetSourcef, void, (ALuint source, ALenum param, ALfloat * value))                                              \
    X(alGetSource3f, void, (ALuint source, ALenum param, ALfloat * v1, ALfloat * v2, ALfloat * v3))                    \
    X(alGetSourcefv, void, (ALuint source, ALenum param, ALfloat * values))                                            \
    X(alGetSourcei, void, (ALuint source, ALenum param, ALint * value))                                                \
    X(alGetSource3i, void, (ALuint source, ALenum param, ALint * v1, ALint * v2, ALint * v3))                          \
    X(alGetSourceiv, void, (ALuint source, ALenum param, ALint * values))                                              \
    X(alSourcePlayv, void, (ALsizei n, const ALuint* sources))                                                         \
    X(alSourceStopv, void, (ALsizei n, const ALuint* sources))                                                         \
    X(alSourceRewindv, void, (ALsizei n, const ALuint* sources))                                                       \
    X(alSourcePausev, void, (ALsizei n, const ALuint* sources))                                                        \
    X(alSourcePlay, void, (ALuint source))                                                                             \
    X(alSourceStop, void, (ALuint source))                                                                             \
    X(alSourceRewind, void, (ALuint source))                                                                           \
    X(alSourcePause, void, (ALuint source))                                                                            \
    X(alSourceQueueBuffers, void, (ALuint source, ALsizei n, const ALuint* buffers))                                   \
    X(alSourceUnqueueBuffers, void, (ALuint source, ALsizei n, ALuint * buffers))                                      \
    X(alGenBuffers, void, (ALsizei n, ALuint * buffers))                                                               \
    X(alDeleteBuffers, void, (ALsizei n, const ALuint* buffers))                                                       \
    X(alIsBuffer, ALboolean, (ALuint buffer))                                                                          \
    X(alBufferData, void, (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency))         \
    X(alBufferf, void, (ALuint buffer, ALenum param, ALfloat value))                                                   \
    X(alBuffer3f, void, (ALuint buffer, ALenum param, ALfloat v1, ALfloat v2, ALfloat v3))                             \
    X(alBufferfv, void, (ALuint buffer, ALenum param, const ALfloat* values))                                          \
    X(alBufferi, void, (ALuint buffer, ALenum param, ALint value))                                                     \
    X(alBuffer3i, void, (ALuint buffer, ALenum param, ALint v1, ALint v2, ALint v3))                                   \
    X(alBufferiv, void, (ALuint buffer, ALenum param, const ALint* values))                                            \
    X(alGetBufferf, void, (ALuint buffer, ALenum param, ALfloat * value))                                              \
    X(alGetBuffer3f, void, (ALuint buffer, ALenum param, ALfloat * v1, ALfloat * v2, ALfloat * v3))                    \
    X(alGetBufferfv, void, (ALuint buffer, ALenum param, ALfloat * values))                                            \
    X(alGetBufferi, void, (ALuint buffer, ALenum param, ALint * value))                                                \
    X(alGetBuffer3i, void, (ALuint buffer, ALenum param, ALint * v1, ALint * v2, ALint * v3))                          \
    X(alGetBufferiv, void, (ALuint buffer, ALenum param, ALint * values))                                              \
    X(alDopplerFactor, void, (ALfloat value))                                                                          \
    X(alDopplerVelocity, void, (ALfloat value))                                                                        \
    X(alSpeedOfSound, void, (ALfloat value))                                                                           \
    X(alDistanceModel, void, (ALenum model))

// Lists the eleven entry points that each kind of EFX object has, building the names by token
// pasting. With Kind = Filter, alGen##Kind##s becomes alGenFilters and al##Kind##fv becomes
// alFilterfv. The pasting is finished before X runs, so X can turn the completed name into a
// string.
#define ORVEX_EFX_OBJECT_FUNCTIONS(X, Kind)                                                                            \
    X(alGen##Kind##s, void, (ALsizei n, ALuint * names))                                                               \
    X(alDelete##Kind##s, void, (ALsizei n, const ALuint* names))                                                       \
    X(alIs##Kind, ALboolean, (ALuint name))                                                                            \
    X(al##Kind##i, void, (ALuint name, ALenum param, ALint value))                                                     \
    X(al##Kind##iv, void, (ALuint name, ALenum param, const ALint* values))                                            \
    X(al##Kind##f, void, (ALuint name, ALenum param, ALfloat value))                                                   \
    X(al##Kind##fv, void, (ALuint name, ALenum param, const ALfloat* values))                                          \
    X(alGet##Kind##i, void, (ALuint name, ALenum param, ALint * value))                                                \
    X(alGet##Kind##iv, void, (ALuint name, ALenum param, ALint * values))                                              \
    X(alGet##Kind##f, void, (ALuint name, ALenum param, ALfloat * value))                                              \
    X(alGet##Kind##fv, void, (ALuint name, ALenum param, ALfloat * values))

// Three kinds with eleven entry points each make 33. Filters and effects act on a source through
// auxiliary sends or a direct filter, and a slot is what an effect is loaded into.
#define ORVEX_EFX_FUNCTIONS(X)                                                                                         \
    ORVEX_EFX_OBJECT_FUNCTIONS(X, Effect)                                                                              \
    ORVEX_EFX_OBJECT_FUNCTIONS(X, Filter)                                                                              \
    ORVEX_EFX_OBJECT_FUNCTIONS(X, AuxiliaryEffectSlot)

// Makes a pointer type and an extern variable from each list entry. X(alcCloseDevice, ALCboolean,
// (ALCdevice * device)) becomes the type alcCloseDeviceFunction and the variable alcCloseDevice,
// so calls look just like calls to a linked function. The semicolons are part of the macro, as the
// lists put nothing between entries.
#define ORVEX_AL_DECLARE_POINTER(name, result, params)                                                                 \
    typedef result(*name##Function) params;                                                                            \
    extern name##Function name;
// The same lists produce the definitions and the binding tables in the device set-up, so a new
// entry point is added in the list alone. A wrong parameter list there still compiles, because
// binding copies a bare address.
ORVEX_ALC_FUNCTIONS(ORVEX_AL_DECLARE_POINTER)
ORVEX_AL_FUNCTIONS(ORVEX_AL_DECLARE_POINTER)
ORVEX_EFX_FUNCTIONS(ORVEX_AL_DECLARE_POINTER)
#undef ORVEX_AL_DECLARE_POINTER

// X-RAM: the buffer-mode entry points (never bound by this engine) and the five values.
typedef ALboolean (*EAXSetBufferModeFunction)(ALsizei n, const ALuint* buffers, ALint mode);
// Returns the storage mode of one buffer, one of the three AL_STORAGE values, as an ALenum.
typedef ALenum (*EAXGetBufferModeFunction)(ALuint buffer, ALint* reserved);
extern EAXSetBufferModeFunction EAXSetBufferMode;
extern EAXGetBufferModeFunction EAXGetBufferMode;
// These five are variables and not constants, because an extension's values are asked from the
// runtime by name through alGetEnumValue. Zero stands for "not known", and they cannot be used as
// case labels.
extern ALenum AL_EAX_RAM_SIZE;
extern ALenum AL_EAX_RAM_FREE;
extern ALenum AL_STORAGE_AUTOMATIC;
extern ALenum AL_STORAGE_HARDWARE;
extern ALenum AL_STORAGE_ACCESSIBLE;

} // namespace vyx
