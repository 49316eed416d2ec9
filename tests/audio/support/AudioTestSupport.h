// Test helpers for the audio area: tone fixtures written as WAV or Ogg Vorbis, a reader and analyser
// for what OpenAL Soft's wave writer recorded, OpenAL Soft configurations, and a log that records.
#pragma once

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace audio_test {

// Appends a value little-endian, as the fields of a wave file are stored.
void Put16(std::string& out, uint16_t v);
void Put32(std::string& out, uint32_t v);

// Interleaved 16-bit samples of a sine tone.
std::vector<int16_t> MakeTone(double frequency, double seconds, int rate, int channels, double amplitude = 0.5);
std::string WavFile(const std::vector<int16_t>& samples, int rate, int channels);
// The same tone as 8-bit unsigned samples.
std::string WavFile8(const std::vector<int16_t>& samples, int rate, int channels);
std::string OggFile(const std::vector<int16_t>& samples, int rate, int channels, float quality = 0.4f);
// A small Ogg Vorbis file that decodes to at least frames frames of silence: one silent long-block
// packet of an encoded clip repeated, as a "decode bomb" is made.
std::string OggSilenceBomb(int rate, int channels, int64_t frames);

// A recording read back as mono (channels averaged), samples scaled to -1..1.
struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<float> mono;
    double Seconds() const { return rate ? double(mono.size()) / rate : 0.0; }
};
bool ReadRecording(const std::string& path, Recording& out);

// Measurements over [start, end) seconds of a recording.
double ZeroCrossingFrequency(const Recording& recording, double start, double end);
double RmsLevel(const Recording& recording, double start, double end);

// Stretches of sound: windows of 10 ms whose level is above threshold, joined when they touch.
struct Span {
    double start;
    double end;
    double Length() const { return end - start; }
};
std::vector<Span> SoundSpans(const Recording& recording, double threshold = 0.02);
// The longest silence inside [start, end): runs of windows at or below threshold.
double LongestGap(const Recording& recording, double start, double end, double threshold = 0.02);

// An OpenAL Soft configuration file; with a wave file the wave writer records into it.
std::string OpenALConfig(const std::string& waveFile, int sources = 0);
// Points OpenAL Soft at a configuration file (before the library is loaded).
void UseOpenALConfig(const std::string& configPath);

// Replaces the engine's log table by one that keeps every line (UTF-8) in memory.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> Lines() const;
    // Lines that hold text somewhere.
    int Count(const std::string& text) const;
    bool Has(const std::string& text) const { return Count(text) > 0; }
    // Lines that were written as errors.
    std::vector<std::string> Errors() const;
    void Clear();
    std::string Dump() const;
};

// Polls condition every 5 ms for at most seconds; true when it became true.
template <typename F> bool WaitFor(F condition, double seconds);
void SleepMs(int ms);

// A library's exported function as its own type (the bytes of the address are copied).
template <typename F> F AsFunction(void* address) {
    F function = nullptr;
    static_assert(sizeof(function) == sizeof(address), "function and object pointers have one size");
    std::memcpy(&function, &address, sizeof function);
    return function;
}

} // namespace audio_test

#include <chrono>
#include <thread>

namespace audio_test {
template <typename F> bool WaitFor(F condition, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
} // namespace audio_test
