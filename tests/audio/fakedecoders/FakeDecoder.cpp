// Stand-in "Audio" decoders, each built as Audio.VorbisOGG.so in a folder of its own:
//   FAKEDEC_LOW_VERSION   reports interface generation 1
//   FAKEDEC_NULL_HANDLE   Open gives no handle and Load no sound
//   FAKEDEC_TOTAL_TIME=t  streams FAKEDEC_SECONDS of a 660 Hz mono 16-bit tone at 22050 Hz but reports t
//                         as its total time
//   FAKEDEC_MONO8         streams the same tone as 8-bit unsigned samples
#include "audio/AudioDecoderInterface.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int Rate = 22050;
#ifndef FAKEDEC_SECONDS
#define FAKEDEC_SECONDS 0.4
#endif

struct Tone {
    int32_t frame = 0;
    int32_t frames = int32_t(FAKEDEC_SECONDS * Rate);
};

#ifdef FAKEDEC_MONO8
constexpr int32_t Format = vyx::AudioFormatMono8;
constexpr int32_t SampleBytes = 1;
#else
constexpr int32_t Format = vyx::AudioFormatMono16;
constexpr int32_t SampleBytes = 2;
#endif

// Renders up to bytes of the tone; the bytes written.
int32_t Render(Tone* tone, void* out, int32_t bytes) {
    int32_t n = 0;
    const int32_t count = bytes / SampleBytes;
    while (n < count && tone->frame < tone->frames) {
        const double value = std::sin(2 * M_PI * 660.0 * tone->frame / Rate);
        if (SampleBytes == 1)
            static_cast<uint8_t*>(out)[n] = uint8_t(128 + int(value * 47));
        else
            static_cast<int16_t*>(out)[n] = int16_t(12000 * value);
        ++n;
        ++tone->frame;
    }
    return n * SampleBytes;
}

bool Load(const void*, int32_t, int32_t* format, void** pcm, int32_t* pcmSize, int32_t* frequency, bool*) {
    *pcm = nullptr;
    *pcmSize = 0;
#ifdef FAKEDEC_NULL_HANDLE
    (void)format;
    (void)frequency;
    return false;
#else
    Tone tone;
    void* block = std::malloc(size_t(tone.frames) * SampleBytes);
    *pcmSize = Render(&tone, block, tone.frames * SampleBytes);
    *pcm = block;
    *format = Format;
    *frequency = Rate;
    return true;
#endif
}

void Unload(int32_t, void* pcm, int32_t, int32_t) {
    std::free(pcm);
}

void* Open(const void*, int32_t, int32_t* format, int32_t* frequency, double* totalSeconds) {
#ifdef FAKEDEC_NULL_HANDLE
    (void)format;
    (void)frequency;
    (void)totalSeconds;
    return nullptr;
#else
    *format = Format;
    *frequency = Rate;
#ifdef FAKEDEC_TOTAL_TIME
    *totalSeconds = FAKEDEC_TOTAL_TIME;
#else
    *totalSeconds = FAKEDEC_SECONDS;
#endif
    return new Tone;
#endif
}

void Close(void* handle) {
    delete static_cast<Tone*>(handle);
}

int32_t Read(void* handle, void* buffer, int32_t size) {
    return Render(static_cast<Tone*>(handle), buffer, size);
}

void Restart(void* handle) {
    static_cast<Tone*>(handle)->frame = 0;
}

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT int32_t GetPlugInVersion() {
#ifdef FAKEDEC_LOW_VERSION
    return 1;
#else
    return 2;
#endif
}

FAKE_EXPORT const char16_t* GetPlugInIntro() {
    return u"stand-in decoder for tests";
}

FAKE_EXPORT bool GetPlugInInterface(int32_t version, void* table) {
    if (version != 2) return false;
    vyx::AudioPlugInInterface* decoder = static_cast<vyx::AudioPlugInInterface*>(table);
    decoder->Load = Load;
    decoder->Unload = Unload;
    decoder->Open = Open;
    decoder->Close = Close;
    decoder->Read = Read;
    decoder->Restart = Restart;
    return true;
}
