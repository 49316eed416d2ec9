// Drives one "Audio" decoder plug-in, linked into the fuzz program, on arbitrary bytes: the whole-file
// decode, then the streaming decode in reads of changing sizes, a restart and a few reads more. What a
// decoder hands back must be whole frames of one of the four formats, within the buffer it was given.
// Also the main of the decoders' seed writers.
#pragma once

#include "FuzzSupport.h"
#include "audio/AudioDecoderInterface.h"
#include "foundation/PlugInInterface.h"
#include "foundation/PlugInManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" bool GetPlugInInterface(int32_t version, void* table);
extern "C" void SetPlugInInterface(vyx::GetPlugInInterfaceByNameFunc byName, vyx::GetPlugInInterfaceByKindFunc byKind);

namespace audio_fuzz {

inline int32_t FrameBytes(int32_t format) {
    switch (format) {
    case vyx::AudioFormatMono8:
        return 1;
    case vyx::AudioFormatMono16:
    case vyx::AudioFormatStereo8:
        return 2;
    case vyx::AudioFormatStereo16:
        return 4;
    default:
        return 0;
    }
}

// Reads into an exact-size block each time, so a write past its end is seen by the sanitizer.
inline bool ReadChecked(const vyx::AudioPlugInInterface& decoder, void* handle, int32_t size, int32_t frameBytes,
                        int32_t& got) {
    std::vector<uint8_t> block(size > 0 ? size_t(size) : 1);
    got = decoder.Read(handle, block.data(), size);
    if (got < 0 || got > (size > 0 ? size : 0) || got % frameBytes != 0) __builtin_trap();
    volatile uint8_t sum = 0;
    for (int32_t i = 0; i < got; ++i)
        sum = uint8_t(sum + block[size_t(i)]);
    return got > 0;
}

inline int Run(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    // The decoder gets the engine's services as a loaded plug-in does, and so the log.
    static const bool served = [] {
        fuzz_support::SetUp();
        SetPlugInInterface(vyx::GetPlugInInterfaceByName, vyx::GetPlugInInterfaceByKind);
        return true;
    }();
    (void)served;
    vyx::AudioPlugInInterface decoder{};
    if (!GetPlugInInterface(vyx::AudioPlugInInterfaceVersion, &decoder)) __builtin_trap();
    const int32_t bytes = int32_t(size);
    // An exact-size copy: libFuzzer's own block may have room behind the input.
    std::vector<uint8_t> file(data, data + size);
    const void* input = file.empty() ? nullptr : file.data();

    int32_t format = 0, frequency = 0, pcmSize = 0;
    void* pcm = nullptr;
    bool loop = false;
    decoder.Load(input, bytes, &format, &pcm, &pcmSize, &frequency, &loop);
    if (pcm) {
        const int32_t frame = FrameBytes(format);
        if (frame == 0 || pcmSize <= 0 || pcmSize % frame != 0 || frequency <= 0) __builtin_trap();
        volatile uint8_t sum = 0;
        const uint8_t* samples = static_cast<const uint8_t*>(pcm);
        for (int32_t i = 0; i < pcmSize; i += 97)
            sum = uint8_t(sum + samples[i]);
        sum = uint8_t(sum + samples[pcmSize - 1]);
    } else if (pcmSize != 0) {
        __builtin_trap();
    }
    decoder.Unload(format, pcm, pcmSize, frequency);

    format = frequency = 0;
    double total = 0;
    void* handle = decoder.Open(input, bytes, &format, &frequency, &total);
    if (!handle) return 0;
    const int32_t frame = FrameBytes(format);
    if (frame == 0 || frequency <= 0) __builtin_trap();
    static const int32_t sizes[] = {4096, 1, 3, 1001, 0, 17640, -5, 2205, 8};
    int32_t got = 0;
    // A small file can decode into much sound: a bounded number of reads is enough to walk the parser.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 256; ++i) {
            const int32_t want = sizes[size_t(i) % (sizeof sizes / sizeof sizes[0])];
            if (!ReadChecked(decoder, handle, want, frame, got) && want >= frame) break;
        }
        decoder.Restart(handle);
    }
    decoder.Close(handle);
    fuzz_support::KeepLogSmall();
    return 0;
}

struct Seed {
    const char* name;
    std::string bytes;
};

// The seed writers' main: writes the seeds makeSeeds returns into the folder named by the only
// argument. A seed that came out empty (its encoder failed) is an error.
template <typename F> int WriteSeeds(int argc, char** argv, F makeSeeds) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    for (const Seed& seed : makeSeeds()) {
        const std::string path = folder + "/" + seed.name;
        FILE* f = seed.bytes.empty() ? nullptr : std::fopen(path.c_str(), "wb");
        bool ok = f && std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), f) == seed.bytes.size();
        if (f && std::fclose(f) != 0) ok = false;
        if (!ok) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), seed.name);
            return 1;
        }
    }
    return 0;
}

} // namespace audio_fuzz
