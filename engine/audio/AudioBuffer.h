// A whole sound file decoded once into one OpenAL buffer.
#pragma once

#include "audio/AudioPlugIns.h"

#include <cstdint>

namespace vyx {

class Stream;

// All buffers together hold at most this much decoded sound (as much as one whole-file load may
// decode; the game's own effects take a few MB): a sound that would pass it is refused with a log
// line before OpenAL copies it.
constexpr int64_t AudioBufferTotalLimitBytes = int64_t(AudioLoadLimitBytes);

class AudioBuffer {
public:
    explicit AudioBuffer(const char16_t* fileName = nullptr, int32_t type = AudioFileNone);
    virtual ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    bool Load(const void* data, int size, int32_t type);
    // Reads the stream's Size bytes from its position; only the bytes that arrive are decoded.
    bool Load(Stream* stream, int32_t type);
    // A type outside 1..2 comes from the extension.
    bool Load(const char16_t* fileName, int32_t type);
    // Deletes the OpenAL buffer when Ok. A source still linked to it must be unlinked first.
    void Clear();

    bool Ok = false;    // holds decoded sound
    uint32_t Index = 0; // the OpenAL buffer name
    double Length = 0;  // seconds
    int32_t Size = 0;   // bytes of the encoded file it was decoded from

    // Decoded bytes all Ok buffers hold together.
    static int64_t TotalBytes();

private:
    int64_t pcmBytes_ = 0; // its share of TotalBytes
};

} // namespace vyx
