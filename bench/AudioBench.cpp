// Speed of the Ogg Vorbis decoder plug-in against real time, the processor time the music thread
// takes while it streams, and how long stopping the music holds its caller (on OpenAL Soft's null
// backend).
#include "AudioTestSupport.h"

#include "audio/AudioPlayer.h"
#include "audio/AudioPlugIns.h"
#include "audio/OpenALDevice.h"
#include "foundation/Core.h"
#include "foundation/MemStream.h"
#include "foundation/PlugInManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace vyx;

namespace {

constexpr int Rate = 44100;
constexpr double Seconds = 10.0;

// Ten seconds of a stereo chord, encoded once.
const std::string& MusicFile() {
    static const std::string file = [] {
        const size_t frames = size_t(Seconds * Rate);
        std::vector<int16_t> samples(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            const double t = double(i) / Rate;
            const double left = 0.3 * std::sin(2 * M_PI * 440 * t) + 0.2 * std::sin(2 * M_PI * 554.37 * t);
            const double right = 0.3 * std::sin(2 * M_PI * 659.25 * t) + 0.2 * std::sin(2 * M_PI * 880 * t);
            samples[2 * i] = int16_t(std::lround(left * 32767.0));
            samples[2 * i + 1] = int16_t(std::lround(right * 32767.0));
        }
        return audio_test::OggFile(samples, Rate, 2, 0.4f);
    }();
    return file;
}

AudioPlugInInterface* VorbisDecoder() {
    SetString(GlobalStringId::PlugInPath, u"" ORVEX_BENCH_PLUGIN_DIR);
    return GetAudioInterface(String(u"VorbisOGG"));
}

// Streams the whole file in the player's tenth-of-a-second chunks.
void BM_OggDecodeStreaming(benchmark::State& state) {
    AudioPlugInInterface* decoder = VorbisDecoder();
    if (!decoder) {
        state.SkipWithError("no Audio.VorbisOGG plug-in");
        return;
    }
    const std::string& file = MusicFile();
    int32_t format = 0, frequency = 0;
    double total = 0;
    void* handle = decoder->Open(file.data(), int32_t(file.size()), &format, &frequency, &total);
    if (!handle) {
        state.SkipWithError("the decoder did not open the music");
        return;
    }
    std::vector<uint8_t> chunk(17640);
    int64_t bytes = 0;
    for (auto _ : state) {
        decoder->Restart(handle);
        int32_t n;
        while ((n = decoder->Read(handle, chunk.data(), int32_t(chunk.size()))) > 0)
            bytes += n;
    }
    decoder->Close(handle);
    state.SetBytesProcessed(bytes);
    state.counters["x_realtime"] = benchmark::Counter(double(bytes) / (4.0 * Rate), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OggDecodeStreaming)->Unit(benchmark::kMillisecond)->UseRealTime();

// Process processor time while music streams, less the same time with only a silent source: what
// the music thread (decoding and refilling) costs, in per cent of one core.
void BM_MusicThreadCpu(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ALSOFT_LOGLEVEL", "0", 1);
    if (!InitOpenAL(nullptr, nullptr, false)) {
        state.SkipWithError("OpenAL did not start");
        return;
    }
    AudioPlugInInterface* decoder = VorbisDecoder();
    if (!decoder) {
        CloseOpenAL();
        state.SkipWithError("no Audio.VorbisOGG plug-in");
        return;
    }
    const auto window = std::chrono::milliseconds(2000);
    auto cpuOver = [&](auto&& body) {
        const std::clock_t c0 = std::clock();
        const auto t0 = std::chrono::steady_clock::now();
        body();
        std::this_thread::sleep_for(window);
        const double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return cpu / wall;
    };
    double music = 0, idle = 0;
    for (auto _ : state) {
        AudioPlayer player;
        MemStream stream;
        stream.Write(MusicFile().data(), int(MusicFile().size()));
        stream.Position = 0;
        if (!player.Load(&stream, AudioFileVorbisOGG)) {
            state.SkipWithError("the player did not load the music");
            break;
        }
        AudioSource silent(true);
        idle = cpuOver([&] {});
        music = cpuOver([&] { player.Play(true); });
        player.Stop();
    }
    state.counters["music_cpu_pct"] = (music - idle) * 100;
    state.counters["process_cpu_pct"] = music * 100;
    state.counters["mixer_only_cpu_pct"] = idle * 100;
    CloseOpenAL();
}
BENCHMARK(BM_MusicThreadCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Wall time of Stop on playing music, the main loop's stall at every music change: stopped after a
// play time that falls anywhere in the thread's refill interval. stop_ms is the mean of the stops,
// stop_ms_max the longest (on a busy machine mostly the wait for the woken thread to be scheduled).
void BM_MusicStop(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ALSOFT_LOGLEVEL", "0", 1);
    if (!InitOpenAL(nullptr, nullptr, false)) {
        state.SkipWithError("OpenAL did not start");
        return;
    }
    if (!VorbisDecoder()) {
        CloseOpenAL();
        state.SkipWithError("no Audio.VorbisOGG plug-in");
        return;
    }
    AudioPlayer player;
    MemStream stream;
    stream.Write(MusicFile().data(), int(MusicFile().size()));
    stream.Position = 0;
    if (!player.Load(&stream, AudioFileVorbisOGG)) {
        CloseOpenAL();
        state.SkipWithError("the player did not load the music");
        return;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> playMs(150, 260);
    double longest = 0, total = 0;
    int stops = 0;
    for (auto _ : state) {
        state.PauseTiming();
        player.Play(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(playMs(random)));
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        player.Stop();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        longest = ms > longest ? ms : longest;
        total += ms;
        ++stops;
    }
    state.counters["stop_ms"] = stops ? total / stops : 0;
    state.counters["stop_ms_max"] = longest;
    player.Close();
    CloseOpenAL();
}
BENCHMARK(BM_MusicStop)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
