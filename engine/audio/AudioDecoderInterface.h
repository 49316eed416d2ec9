// The function table of an "Audio" decoder plug-in (interface version 2), shared by the engine's
// decoder index and the decoder plug-ins. Plain data only crosses the border.
#pragma once

#include <cstdint>

namespace vyx {

constexpr int32_t AudioPlugInInterfaceVersion = 2;

// OpenAL buffer formats a decoder reports.
constexpr int32_t AudioFormatMono8 = 0x1100;
constexpr int32_t AudioFormatMono16 = 0x1101;
constexpr int32_t AudioFormatStereo8 = 0x1102;
constexpr int32_t AudioFormatStereo16 = 0x1103;

// A whole-file Load decodes at most this many bytes (about six minutes of 44.1 kHz stereo); a sound
// that decodes to more fails with a log line. Streaming has no such limit.
constexpr int32_t AudioLoadLimitBytes = 64 << 20;

extern "C" {
typedef bool (*AudioDecoderLoadFunc)(const void* data, int32_t size, int32_t* format, void** pcm, int32_t* pcmSize,
                                     int32_t* frequency, bool* loop);
typedef void (*AudioDecoderUnloadFunc)(int32_t format, void* pcm, int32_t pcmSize, int32_t frequency);
typedef void* (*AudioDecoderOpenFunc)(const void* data, int32_t size, int32_t* format, int32_t* frequency,
                                      double* totalSeconds);
typedef void (*AudioDecoderCloseFunc)(void* handle);
typedef int32_t (*AudioDecoderReadFunc)(void* handle, void* buffer, int32_t size);
typedef void (*AudioDecoderRestartFunc)(void* handle);
}

// Slots 0-1 decode a whole file for a buffer, slots 2-5 stream for the music player.
// The engine allocates the table zeroed; the plug-in's GetPlugInInterface(2, table) fills it.
struct AudioPlugInInterface {
    AudioDecoderLoadFunc Load;
    AudioDecoderUnloadFunc Unload;
    AudioDecoderOpenFunc Open;
    AudioDecoderCloseFunc Close;
    AudioDecoderReadFunc Read;
    AudioDecoderRestartFunc Restart;
};

} // namespace vyx
