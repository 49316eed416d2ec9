// OpenAL keeps one error state for the process. The main thread's failing effect calls and the music
// thread's checks run under the audio lock, so the music thread never reads an effect's error as a
// failed refill (which would end the music early).
#include "AudioTestSupport.h"
#include "fixtures/TempDir.h"

#include "audio/AudioBuffer.h"
#include "audio/AudioPlayer.h"
#include "audio/AudioSource.h"
#include "audio/OpenALDevice.h"
#include "foundation/Core.h"
#include "foundation/MemStream.h"
#include "foundation/PlugInManager.h"
#include "platform/SystemLibrary.h"

#include <gtest/gtest.h>

using namespace vyx;

TEST(AudioLockTest, EffectErrorsNeverReachTheMusicThread) {
    audio_test::LogCapture log;
    const std::string path = std::string(ORVEX_TEST_BIN_DIR) + "/fakeal/fakeal_plain.so";
    platform::SystemLibrary* held = platform::OpenSystemLibrary(path.c_str());
    ASSERT_NE(held, nullptr);
    auto bufferDataCount =
        audio_test::AsFunction<int (*)()>(platform::SystemLibrarySymbol(held, "FakeALBufferDataCount"));
    SetString(GlobalStringId::PlugInPath, orvex_test::ToU16(ORVEX_TEST_PLUGIN_DIR).c_str());
    ASSERT_TRUE(InitOpenAL(orvex_test::ToU16(path).c_str(), nullptr, false)) << log.Dump();
    {
        // Three seconds at 22050 Hz mono: thirty chunks of a tenth of a second, three taken per refill.
        const std::string ogg = audio_test::OggFile(audio_test::MakeTone(440, 3.0, 22050, 1), 22050, 1);
        AudioPlayer player;
        MemStream stream;
        stream.Write(ogg.data(), int(ogg.size()));
        stream.Position = 0;
        ASSERT_TRUE(player.Load(&stream, AudioFileVorbisOGG)) << log.Dump();
        AudioBuffer bogus;
        bogus.Length = 1.0;
        bogus.Index = 0x7FFFFF00; // never made: every link fails and leaves an error pending
        AudioSource effect;
        ASSERT_TRUE(effect.Create());
        log.Clear();
        player.Play(false);
        int attempts = 0, failures = 0;
        for (; player.GetPlayerState() != AudioPlayerIdle && attempts < 20000; ++attempts)
            failures += effect.Link(&bogus) ? 0 : 1;
        EXPECT_GT(attempts, 10);
        EXPECT_EQ(failures, attempts); // no effect error went to the other thread
        EXPECT_EQ(bufferDataCount(), 30);
        EXPECT_EQ(log.Count("AudioPlayer.cpp"), 0) << log.Dump().substr(0, 2000);
        EXPECT_EQ(log.Count("AudioSource.cpp"), failures);
        bogus.Index = 0;
    }
    ReleaseAudioPlugIns();
    CloseOpenAL();
    platform::CloseSystemLibrary(held);
    SetString(GlobalStringId::PlugInPath, nullptr);
}
