// The streaming music player, recorded by OpenAL Soft's wave writer: length, loop, pause, fade and
// stop; and the stand-in decoders for the lengths a real stream does not report.
#include "AudioTestSupport.h"
#include "WaveRecordingTest.h"

#include "audio/AudioPlayer.h"
#include "audio/OpenALDevice.h"
#include "foundation/Core.h"
#include "foundation/MemStream.h"
#include "foundation/PlugInManager.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

using namespace vyx;

namespace {

constexpr int Rate = 44100;

class AudioPlayerTest : public audio_test::WaveRecordingTest {
protected:
    // Loads a tone as Ogg music through a memory stream.
    bool LoadTone(AudioPlayer& player, double frequency, double seconds, int channels = 2) {
        const std::string ogg =
            audio_test::OggFile(audio_test::MakeTone(frequency, seconds, Rate, channels), Rate, channels);
        MemStream stream;
        stream.Write(ogg.data(), int(ogg.size()));
        stream.Position = 0;
        return player.Load(&stream, AudioFileVorbisOGG);
    }
    static bool WaitIdle(AudioPlayer& player, double seconds = 4.0) {
        return audio_test::WaitFor([&] { return player.GetPlayerState() == AudioPlayerIdle; }, seconds);
    }
    static bool WaitSilent(AudioPlayer& player) {
        return audio_test::WaitFor([&] { return player.State != AL_PLAYING; }, 2.0);
    }
};

TEST_F(AudioPlayerTest, WithoutLoopPlaysTheFileOnceAndGoesIdle) {
    AudioPlayer player;
    ASSERT_TRUE(LoadTone(player, 523, 0.45)) << log.Dump();
    EXPECT_NEAR(double(player.TotalTime), 0.45, 0.01);
    EXPECT_EQ(player.GetChunkSize(), 17640u);
    EXPECT_DOUBLE_EQ(player.GetRefillInterval(), 0.1);
    player.Play(false);
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerPlaying);
    ASSERT_TRUE(WaitIdle(player));
    ASSERT_TRUE(WaitSilent(player));
    const audio_test::Recording rec = Finish();
    const std::vector<audio_test::Span> spans = audio_test::SoundSpans(rec);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NEAR(spans[0].Length(), 0.45, 0.04);
    EXPECT_NEAR(audio_test::ZeroCrossingFrequency(rec, spans[0].start + 0.02, spans[0].end - 0.02), 523, 5.3);
    EXPECT_TRUE(log.Errors().empty()) << log.Dump();
}

TEST_F(AudioPlayerTest, LoopGoesOnWithoutAGapAndStopEndsIt) {
    AudioPlayer player;
    // 110 whole periods: the tone runs on smoothly from its end to its start.
    ASSERT_TRUE(LoadTone(player, 440, 0.25));
    player.Play(true);
    audio_test::SleepMs(800);
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerPlaying);
    player.Stop();
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerIdle);
    EXPECT_NE(player.State, AL_PLAYING);
    const audio_test::Recording rec = Finish();
    const std::vector<audio_test::Span> spans = audio_test::SoundSpans(rec);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_GT(spans[0].Length(), 0.7);
    EXPECT_LT(audio_test::LongestGap(rec, spans[0].start, spans[0].end), 0.01);
}

TEST_F(AudioPlayerTest, EveryLoopPlaysTheWholeFileAndThePlayTimeStartsAgain) {
    // 0.08 s of silence, then 0.2 s of tone: each pass shows as one span of tone, so a pass whose
    // end was cut off or a restart that waited would change the spans or the silences between them.
    std::vector<int16_t> samples(size_t(0.08 * Rate) * 2, 0);
    const std::vector<int16_t> tone = audio_test::MakeTone(440, 0.2, Rate, 2);
    samples.insert(samples.end(), tone.begin(), tone.end());
    const std::string ogg = audio_test::OggFile(samples, Rate, 2);
    MemStream stream;
    stream.Write(ogg.data(), int(ogg.size()));
    stream.Position = 0;
    AudioPlayer player;
    ASSERT_TRUE(player.Load(&stream, AudioFileVorbisOGG));
    const double total = player.TotalTime;
    player.Play(true);
    double latest = 0, highest = 0;
    int restarts = 0;
    audio_test::WaitFor(
        [&] {
            const double now = player.GetPlayTime();
            if (now < latest - 0.1) ++restarts;
            latest = now;
            if (now > highest) highest = now;
            return false;
        },
        1.2);
    player.Stop();
    EXPECT_GE(restarts, 2);
    EXPECT_GT(highest, total * 0.6);
    EXPECT_LT(highest, total + 0.05); // a whole chunk may count for the short last one
    const audio_test::Recording rec = Finish();
    const std::vector<audio_test::Span> spans = audio_test::SoundSpans(rec);
    ASSERT_GE(spans.size(), 3u);
    for (size_t i = 0; i + 1 < spans.size(); ++i) {
        EXPECT_NEAR(spans[i].Length(), 0.2, 0.03) << i;
        EXPECT_NEAR(spans[i + 1].start - spans[i].end, 0.08, 0.03) << i;
    }
}

TEST_F(AudioPlayerTest, PauseShowsAsAGapAndResumeGoesOn) {
    AudioPlayer player;
    ASSERT_TRUE(LoadTone(player, 587, 0.5));
    player.Play(false);
    ASSERT_TRUE(audio_test::WaitFor([&] { return player.GetPlayTime() >= 0.1; }, 3.0));
    player.Suspend();
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerPaused);
    EXPECT_EQ(player.State, AL_PAUSED);
    audio_test::SleepMs(300);
    player.Resume();
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerPlaying);
    ASSERT_TRUE(WaitIdle(player));
    ASSERT_TRUE(WaitSilent(player));
    const audio_test::Recording rec = Finish();
    const std::vector<audio_test::Span> spans = audio_test::SoundSpans(rec);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_GT(spans[1].start - spans[0].end, 0.2);
    EXPECT_NEAR(spans[0].Length() + spans[1].Length(), 0.5, 0.05);
}

TEST_F(AudioPlayerTest, FadeFallsToSilence) {
    AudioPlayer player;
    ASSERT_TRUE(LoadTone(player, 698, 1.0));
    player.Gain = 1.0f;
    player.Play(false);
    player.FadeGain(0.0f, 0.4);
    // The gain ends at exactly the target; the tone then plays on unheard to its end.
    EXPECT_TRUE(audio_test::WaitFor([&] { return float(player.Gain) == 0.0f; }, 3.0));
    ASSERT_TRUE(WaitIdle(player));
    ASSERT_TRUE(WaitSilent(player));
    const audio_test::Recording rec = Finish();
    const std::vector<audio_test::Span> spans = audio_test::SoundSpans(rec, 0.005);
    ASSERT_EQ(spans.size(), 1u);
    const double start = spans[0].start;
    // The fade, not the end of the second of tone, silenced it.
    EXPECT_LT(spans[0].Length(), 0.85);
    // The first 10 ms window may hold the onset only in part.
    const double early = audio_test::RmsLevel(rec, start + 0.01, start + 0.06);
    EXPECT_GT(early, 0.1);
    // It falls in steps, never rising, through levels between loud and silent.
    bool between = false;
    double previous = early;
    for (double t = start + 0.06; t + 0.05 <= spans[0].end; t += 0.05) {
        const double level = audio_test::RmsLevel(rec, t, t + 0.05);
        EXPECT_LT(level, previous * 1.05 + 0.002) << t - start;
        between = between || (level > early * 0.1 && level < early * 0.9);
        previous = level;
    }
    EXPECT_TRUE(between);
    EXPECT_LT(audio_test::RmsLevel(rec, spans[0].end, spans[0].end + 0.1), early * 0.02);
}

// Play while playing starts the music again from its beginning on the thread that already runs.
TEST_F(AudioPlayerTest, PlayWhilePlayingRestartsOnTheSameThread) {
    AudioPlayer player;
    ASSERT_TRUE(LoadTone(player, 494, 0.5));
    player.Play(false);
    ASSERT_TRUE(audio_test::WaitFor([&] { return player.GetPlayTime() >= 0.15; }, 3.0));
    const uint32_t thread = player.GetThreadId();
    const double before = player.GetPlayTime();
    player.Play(false);
    EXPECT_EQ(player.GetThreadId(), thread);
    EXPECT_LT(player.GetPlayTime(), before);
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerPlaying);
    ASSERT_TRUE(WaitIdle(player));
    ASSERT_TRUE(WaitSilent(player));
    const audio_test::Recording rec = Finish();
    const std::vector<audio_test::Span> spans = audio_test::SoundSpans(rec);
    ASSERT_FALSE(spans.empty());
    // At least 0.15 s of the first start, then the whole file once more.
    double sounding = 0;
    for (const audio_test::Span& span : spans)
        sounding += span.Length();
    EXPECT_GT(sounding, 0.15 + 0.5 - 0.04);
    EXPECT_LT(sounding, 1.0 + 0.04);
    EXPECT_NEAR(audio_test::ZeroCrossingFrequency(rec, spans[0].start + 0.02, spans[0].end - 0.02), 494, 4.94);
}

TEST_F(AudioPlayerTest, CloseWhilePlayingStopsTheThreadAndEmptiesThePlayer) {
    AudioPlayer player;
    ASSERT_TRUE(LoadTone(player, 440, 0.3));
    player.Play(true);
    ASSERT_TRUE(audio_test::WaitFor([&] { return player.GetPlayTime() > 0; }, 3.0));
    player.Close(); // returns: the thread is stopped first
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerIdle);
    EXPECT_NE(player.State, AL_PLAYING);
    EXPECT_EQ(double(player.TotalTime), 0.0);
    player.Play(true); // nothing without music
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerIdle);
    EXPECT_EQ(player.GetPlayTime(), 0.0);
    EXPECT_NE(player.State, AL_PLAYING);
    // It can be filled again.
    EXPECT_TRUE(LoadTone(player, 440, 0.3));
}

TEST_F(AudioPlayerTest, StopReturnsWhilePausedAndPlayStartsAFreshThread) {
    AudioPlayer player;
    ASSERT_TRUE(LoadTone(player, 784, 0.3));
    player.Play(false);
    audio_test::SleepMs(50);
    player.Suspend();
    player.Stop(); // returns: the paused thread is resumed to see the stop request
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerIdle);
    EXPECT_NE(player.State, AL_PLAYING);

    // The ended thread is joined before a new one starts; a second run plays the file again.
    player.Play(false);
    ASSERT_TRUE(WaitIdle(player));
    player.Play(false);
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerPlaying);
    ASSERT_TRUE(WaitIdle(player));
    ASSERT_TRUE(WaitSilent(player));
    player.Close();
    player.Play(false); // nothing without music
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerIdle);
}

// An engine sleep that lasts until the test lets it go: a player whose thread slept through it would
// neither refill nor see a stop.
struct HeldSleep {
    static inline std::mutex mutex;
    static inline std::condition_variable released;
    static inline bool open = false;
    static void Sleep(uint32_t) {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [] { return open; });
    }
    HeldSleep() {
        open = false;
        vyx::platform::SetClockBackend(nullptr, &HeldSleep::Sleep);
    }
    ~HeldSleep() {
        Release();
        vyx::platform::SetClockBackend(nullptr, nullptr);
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        released.notify_all();
    }
};

// The thread waits between refills on something Stop can end: music goes on streaming past its
// first three buffers, and Stop returns, with no engine sleep ever ending.
TEST_F(AudioPlayerTest, StopEndsTheThreadsWaitBetweenRefills) {
    AudioPlayer player;
    ASSERT_TRUE(LoadTone(player, 440, 1.0));
    HeldSleep held;
    player.Play(true);
    EXPECT_TRUE(audio_test::WaitFor([&] { return player.GetPlayTime() > 0.45; }, 4.0));
    auto stopped = std::async(std::launch::async, [&] { player.Stop(); });
    const bool returned = stopped.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) held.Release(); // lets a sleeping thread go, so the test can end
    stopped.wait();
    EXPECT_TRUE(returned);
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerIdle);
    EXPECT_NE(player.State, AL_PLAYING);
}

TEST_F(AudioPlayerTest, TypesOtherThanOggAreRefused) {
    AudioPlayer player;
    const std::string wav = audio_test::WavFile(audio_test::MakeTone(440, 0.1, Rate, 1), Rate, 1);
    MemStream stream;
    stream.Write(wav.data(), int(wav.size()));
    stream.Position = 0;
    EXPECT_FALSE(player.Load(&stream, AudioFileWav));
    EXPECT_TRUE(log.Has("未支持的音频文件类型！AudioFileType:1"));
    EXPECT_FALSE(player.Load(u"music.mp3", AudioFileNone));
    EXPECT_TRUE(log.Has("未支持的音频文件类型！AudioFileType:0"));
    EXPECT_FALSE(player.Load(u"missing-music.OGG", AudioFileNone));
}

TEST_F(AudioPlayerTest, AShortFileGetsAShortRefillInterval) {
    AudioPlayer player;
    ASSERT_TRUE(LoadTone(player, 440, 0.2, 1));
    EXPECT_NEAR(player.GetRefillInterval(), 0.02, 0.001);
    EXPECT_EQ(player.GetChunkSize(), 8820u);
}

TEST_F(AudioPlayerTest, WithoutASourceTheThreadEndsAndStopReturns) {
    std::vector<std::unique_ptr<AudioSource>> taken;
    for (int i = 0; i < 1024; ++i) {
        taken.push_back(std::make_unique<AudioSource>());
        if (!taken.back()->Create()) break;
    }
    ASSERT_LT(taken.size(), 1024u);
    AudioPlayer player;
    EXPECT_EQ(player.Index, AudioSource::NoSource);
    ASSERT_TRUE(LoadTone(player, 440, 0.3));
    player.Play(true);
    EXPECT_TRUE(WaitIdle(player));
    player.Stop(); // returns
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerIdle);
    EXPECT_EQ(player.GetPlayTime(), 0.0);
    EXPECT_EQ(alGetError(), AL_NO_ERROR); // nothing left for another thread's error check
}

struct StandInCase {
    const char* folder;
    bool loads;
    double interval;
    uint32_t chunk;
};

void PrintTo(const StandInCase& c, std::ostream* out) {
    *out << c.folder;
}

class AudioPlayerStandInTest : public AudioPlayerTest, public ::testing::WithParamInterface<StandInCase> {
protected:
    void SetUp() override { StartAudio(std::string(ORVEX_TEST_BIN_DIR) + "/fakedecoders/" + GetParam().folder); }
};

// The stand-ins stream 0.4 s of a 22050 Hz mono tone whatever they report as the length.
TEST_P(AudioPlayerStandInTest, LoadsOnlyWithAHandleAndKeepsTheRefillIntervalBounded) {
    const StandInCase& c = GetParam();
    AudioPlayer player;
    const std::string bytes = "any encoded bytes";
    MemStream stream;
    stream.Write(bytes.data(), int(bytes.size()));
    stream.Position = 0;
    ASSERT_EQ(player.Load(&stream, AudioFileVorbisOGG), c.loads) << log.Dump();
    if (!c.loads) {
        player.Play(false); // an empty player ignores it
        EXPECT_EQ(player.GetPlayerState(), AudioPlayerIdle);
        return;
    }
    EXPECT_DOUBLE_EQ(player.GetRefillInterval(), c.interval);
    EXPECT_EQ(player.GetChunkSize(), c.chunk);
    player.Play(false);
    ASSERT_TRUE(WaitIdle(player));
    ASSERT_TRUE(WaitSilent(player));
    audio_test::SleepMs(100);
    player.Play(true);
    audio_test::SleepMs(100);
    player.Stop(); // returns
    EXPECT_EQ(player.GetPlayerState(), AudioPlayerIdle);
    const audio_test::Recording rec = Finish();
    const std::vector<audio_test::Span> spans = audio_test::SoundSpans(rec);
    ASSERT_GE(spans.size(), 1u);
    EXPECT_NEAR(spans[0].Length(), 0.4, 0.04);
    EXPECT_NEAR(audio_test::ZeroCrossingFrequency(rec, spans[0].start + 0.02, spans[0].end - 0.02), 660, 6.6);
}

const StandInCase StandInCases[] = {
    {"nullhandle", false, 0, 0},
    // An unknown, zero or negative length gets the default interval; a tiny one the lower bound.
    {"negativetime", true, 0.1, 4410},
    {"zerotime", true, 0.1, 4410},
    {"nantime", true, 0.1, 4410},
    {"tinytime", true, 0.005, 4410},
    // 22050 bytes a second: (22050 + 9) / 10.
    {"mono8", true, 0.1, 2205},
};

INSTANTIATE_TEST_SUITE_P(Decoders, AudioPlayerStandInTest, ::testing::ValuesIn(StandInCases),
                         [](const ::testing::TestParamInfo<StandInCase>& info) { return info.param.folder; });

} // namespace
