// Effects through buffers and sources, recorded by OpenAL Soft's wave writer and measured.
#include "AudioTestSupport.h"
#include "WaveRecordingTest.h"

#include "audio/AudioBuffer.h"
#include "audio/AudioSource.h"
#include "audio/OpenALDevice.h"
#include "foundation/Core.h"
#include "foundation/PlugInManager.h"

#include <gtest/gtest.h>

using namespace vyx;

namespace {

constexpr int Rate = 44100;

class AudioEffectTest : public audio_test::WaveRecordingTest {
protected:
    // Returns on any state but AL_PLAYING, so a paused source ends the wait too. After three
    // seconds it records a failure, but the calling test goes on.
    static void WaitUntilStopped(AudioSource& source) {
        EXPECT_TRUE(audio_test::WaitFor([&] { return source.State != AL_PLAYING; }, 3.0));
    }
};

TEST_F(AudioEffectTest, OggEffectSoundsAtItsFrequencyAndFollowsTheGain) {
    const std::string ogg = audio_test::OggFile(audio_test::MakeTone(880, 0.25, Rate, 1), Rate, 1);
    AudioBuffer buffer;
    ASSERT_TRUE(buffer.Load(ogg.data(), int(ogg.size()), AudioFileVorbisOGG)) << log.Dump();
    EXPECT_NEAR(buffer.Length, 0.25, 0.01);
    // Size holds the byte count of the encoded Ogg data, not of the samples decoded from it.
    EXPECT_EQ(buffer.Size, int32_t(ogg.size()));
    AudioSource source;
    ASSERT_TRUE(source.Link(&buffer));
    source.Gain = 1.0f;
    ASSERT_TRUE(source.Play(false));
    WaitUntilStopped(source);
    // The silence keeps the two plays apart in the recording; run together, they would not count
    // as two spans.
    audio_test::SleepMs(60);
    source.Gain = 0.25f;
    ASSERT_TRUE(source.Play(false));
    WaitUntilStopped(source);
    source.Unlink();

    const audio_test::Recording rec = Finish();
    const std::vector<audio_test::Span> spans = audio_test::SoundSpans(rec, 0.01);
    ASSERT_EQ(spans.size(), 2u) << rec.Seconds();
    for (const audio_test::Span& span : spans) {
        EXPECT_NEAR(span.Length(), 0.25, 0.03);
        // Leaving out 20 ms at each end keeps the onset and the tail from skewing the count.
        EXPECT_NEAR(audio_test::ZeroCrossingFrequency(rec, span.start + 0.02, span.end - 0.02), 880, 880 * 0.01);
    }
    const double loud = audio_test::RmsLevel(rec, spans[0].start + 0.03, spans[0].end - 0.03);
    const double quiet = audio_test::RmsLevel(rec, spans[1].start + 0.03, spans[1].end - 0.03);
    // Gain scales the amplitude linearly, so the RMS ratio of the same tone at gains 0.25 and 1.0
    // is 0.25, whatever the tone's own level.
    EXPECT_NEAR(quiet / loud, 0.25, 0.03);
}

TEST_F(AudioEffectTest, PlayWhilePlayingRestartsAndPauseHoldsTheSound) {
    const std::string wav = audio_test::WavFile(audio_test::MakeTone(660, 0.5, Rate, 2), Rate, 2);
    AudioBuffer buffer;
    ASSERT_TRUE(buffer.Load(wav.data(), int(wav.size()), AudioFileWav)) << log.Dump();
    EXPECT_NEAR(buffer.Length, 0.5, 1e-9);
    AudioSource source;
    ASSERT_TRUE(source.Link(&buffer));
    // Gives only a lower bound: polling may notice the time late, so the checks on the first span
    // leave room above 0.6 s.
    auto playedAtLeast = [&](double seconds) {
        return audio_test::WaitFor([&] { return double(source.PlayTime) >= seconds; }, 3.0);
    };

    // Restart once 0.1 s has played: that much plus the whole 0.5 s, without a break.
    ASSERT_TRUE(source.Play(false));
    ASSERT_TRUE(playedAtLeast(0.1));
    ASSERT_TRUE(source.Play(false));
    WaitUntilStopped(source);
    audio_test::SleepMs(100);

    // Pause twice and resume once: 0.5 s of sound with a break of at least 0.25 s in it.
    ASSERT_TRUE(source.Play(false));
    ASSERT_TRUE(playedAtLeast(0.1));
    source.Pause();
    // The second Pause must change nothing, so that a single Resume is enough.
    source.Pause();
    EXPECT_EQ(source.State, AL_PAUSED);
    audio_test::SleepMs(250);
    source.Resume();
    EXPECT_EQ(source.State, AL_PLAYING);
    WaitUntilStopped(source);
    source.Unlink();

    const audio_test::Recording rec = Finish();
    const std::vector<audio_test::Span> spans = audio_test::SoundSpans(rec, 0.01);
    // One span for the restarted play, then one on each side of the pause.
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_GT(spans[0].Length(), 0.1 + 0.5 - 0.03);
    // A restart that waited for the first play to end would give 1.0 s.
    EXPECT_LT(spans[0].Length(), 0.5 + 0.5);
    EXPECT_GT(spans[2].start - spans[1].end, 0.18);
    // Wherever the pause fell, both parts add up to the whole file: nothing was skipped or played
    // twice.
    EXPECT_NEAR(spans[1].Length() + spans[2].Length(), 0.5, 0.04);
    EXPECT_NEAR(audio_test::ZeroCrossingFrequency(rec, spans[0].start + 0.02, spans[0].end - 0.02), 660, 660 * 0.01);
}

} // namespace
