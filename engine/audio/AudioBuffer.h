// A whole sound file decoded once into one OpenAL buffer.
#pragma once

#include "audio/AudioPlugIns.h"

#include <cstdint>

namespace vyx {

class Stream;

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
};

} // namespace vyx
