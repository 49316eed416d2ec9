// Buffers and sources on OpenAL Soft's null backend: types, failed decodes, short reads, linking,
// cached values and the order in which buffers leave sources.
#include "AudioTestSupport.h"
#include "fixtures/TempDir.h"

#include "audio/AudioBuffer.h"
#include "audio/AudioPlayer.h"
#include "audio/AudioSource.h"
#include "audio/OpenALDevice.h"
#include "foundation/Core.h"
#include "foundation/FileStream.h"
#include "foundation/MemStream.h"
#include "foundation/PartStream.h"
#include "foundation/PlugInManager.h"
#include "foundation/VAQ.h"
#include "tools/VaqWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vyx;

namespace {

const std::string Wav = audio_test::WavFile(audio_test::MakeTone(440, 0.2, 22050, 1), 22050, 1);

class AudioBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.WriteFile("alsoft.conf", audio_test::OpenALConfig("")));
        audio_test::UseOpenALConfig(dir.File("alsoft.conf"));
        SetString(GlobalStringId::PlugInPath, orvex_test::ToU16(ORVEX_TEST_PLUGIN_DIR).c_str());
        ASSERT_TRUE(InitOpenAL(nullptr, nullptr, false));
        log.Clear();
    }
    void TearDown() override {
        ReleaseAudioPlugIns();
        CloseOpenAL();
        SetString(GlobalStringId::PlugInPath, nullptr);
    }
    orvex_test::TempDir dir;
    audio_test::LogCapture log;
};

// A stream that holds more than it hands out: Size promises extra bytes that a read never gives.
class ShortReadStream : public MemStream {
public:
    ShortReadStream(const std::string& bytes, int extra) : given(int(bytes.size())) {
        Write(bytes.data(), given);
        const std::string junk(size_t(extra), '\x55');
        Write(junk.data(), extra);
        Position = 0;
    }
    int Read(void* buffer, int bytes) override { return MemStream::Read(buffer, bytes < given ? bytes : given); }

private:
    int given;
};

TEST_F(AudioBufferTest, TypeComesFromTheExtensionAndUnknownTypesAreRefused) {
    ASSERT_TRUE(dir.WriteFile("Tone.OGG", audio_test::OggFile(audio_test::MakeTone(440, 0.2, 22050, 1), 22050, 1)));
    ASSERT_TRUE(dir.WriteFile("tone.mp3", Wav));
    AudioBuffer ogg(dir.FileU16("Tone.OGG").c_str(), AudioFileNone);
    EXPECT_TRUE(ogg.Ok) << log.Dump();
    EXPECT_NEAR(ogg.Length, 0.2, 0.01);

    AudioBuffer mp3(dir.FileU16("tone.mp3").c_str(), AudioFileNone);
    EXPECT_FALSE(mp3.Ok);
    EXPECT_TRUE(log.Has("未知的音频文件类型！AudioFileType:0"));
    AudioBuffer raw;
    EXPECT_FALSE(raw.Load(Wav.data(), int(Wav.size()), 5));
    EXPECT_TRUE(log.Has("未知的音频文件类型！AudioFileType:5"));
    EXPECT_EQ(raw.Index, 0u);
    AudioBuffer missing(dir.FileU16("nothing-here.wav").c_str(), AudioFileNone);
    EXPECT_FALSE(missing.Ok);
}

TEST_F(AudioBufferTest, AFailedDecodeLeavesNoBuffer) {
    AudioBuffer buffer;
    const std::string garbage(2000, 'g');
    EXPECT_FALSE(buffer.Load(garbage.data(), int(garbage.size()), AudioFileVorbisOGG));
    EXPECT_FALSE(buffer.Ok);
    EXPECT_EQ(buffer.Index, 0u);
    EXPECT_EQ(buffer.Length, 0.0);
    // A good load after it works, and a reload replaces the buffer.
    ASSERT_TRUE(buffer.Load(Wav.data(), int(Wav.size()), AudioFileWav));
    const uint32_t first = buffer.Index;
    ASSERT_TRUE(buffer.Load(Wav.data(), int(Wav.size()), AudioFileWav));
    EXPECT_FALSE(alIsBuffer(first) && first != buffer.Index);
    EXPECT_TRUE(log.Errors().empty()) << log.Dump();
    // A stream of a type no decoder has empties the buffer: the sound held so far goes with it.
    const uint32_t held = buffer.Index;
    MemStream stream;
    stream.Write(Wav.data(), int(Wav.size()));
    stream.Position = 0;
    EXPECT_FALSE(buffer.Load(&stream, 7));
    EXPECT_FALSE(buffer.Ok);
    EXPECT_FALSE(alIsBuffer(held));
}

TEST_F(AudioBufferTest, AShortReadDecodesOnlyTheBytesThatArrived) {
    // A header that leaves the data length open: the decoder takes what it is handed.
    std::string open = Wav;
    for (int i = 0; i < 4; ++i)
        open[40 + size_t(i)] = '\xFF';
    ShortReadStream stream(open, 22050 * 2);
    AudioBuffer buffer;
    ASSERT_TRUE(buffer.Load(&stream, AudioFileWav));
    EXPECT_NEAR(buffer.Length, 0.2, 1e-9);
    EXPECT_EQ(buffer.Size, int32_t(open.size()));
}

TEST_F(AudioBufferTest, LinkNeedsSoundAndTheCachedGainComesFromOpenAL) {
    AudioBuffer empty;
    AudioSource source;
    EXPECT_FALSE(source.Link(&empty));
    EXPECT_FALSE(source.Link(nullptr));
    EXPECT_EQ(source.Index, AudioSource::NoSource);
    source.Gain = 0.3f; // no source yet: dropped
    EXPECT_EQ(float(source.Gain), 0.0f);

    AudioBuffer buffer;
    ASSERT_TRUE(buffer.Load(Wav.data(), int(Wav.size()), AudioFileWav));
    ASSERT_TRUE(source.Link(&buffer));
    EXPECT_NE(source.Index, AudioSource::NoSource);
    EXPECT_EQ(float(source.Gain), 1.0f);
    EXPECT_EQ(float(source.Pitch), 1.0f);
    EXPECT_EQ(float(source.MinGain), 0.0f);
    EXPECT_EQ(float(source.MaxGain), 1.0f);
    source.Gain = 0.5f;
    EXPECT_EQ(float(source.Gain), 0.5f);
    float gain = 0;
    alGetSourcef(source.Index, AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.5f);
    source.Loop = true;
    EXPECT_TRUE(bool(source.Loop));

    source.Close();
    source.Close();
    EXPECT_EQ(source.Index, AudioSource::NoSource);
    EXPECT_FALSE(source.Play(false));
    EXPECT_TRUE(log.Errors().empty()) << log.Dump();
    EXPECT_FALSE(log.Has("OpenAL错误")) << log.Dump();
}

TEST_F(AudioBufferTest, UnlinkStopsAPlayingOrPausedSourceSoItsBufferCanGo) {
    for (bool pause : {false, true}) {
        auto buffer = std::make_unique<AudioBuffer>();
        ASSERT_TRUE(buffer->Load(Wav.data(), int(Wav.size()), AudioFileWav));
        AudioSource source;
        ASSERT_TRUE(source.Link(buffer.get()));
        ASSERT_TRUE(source.Play(true));
        if (pause) {
            source.Pause();
            EXPECT_EQ(source.State, AL_PAUSED);
        }
        source.Unlink();
        EXPECT_EQ(source.State, AL_STOPPED);
        EXPECT_EQ(source.Buffer, nullptr);
        EXPECT_EQ(source.PlayTime, 0.0);
        const uint32_t name = buffer->Index;
        buffer.reset();
        EXPECT_FALSE(alIsBuffer(name));
        EXPECT_FALSE(log.Has("OpenAL错误")) << log.Dump();
    }
}

// The player's buffers leave its source before they are deleted, however it ends: OpenAL refuses
// to delete a queued buffer, and CheckALError would log that refusal.
TEST_F(AudioBufferTest, APlayerLeavesNoBufferBehind) {
    enum End { OnItsOwn, WhilePlaying, WhilePaused };
    const std::string ogg = audio_test::OggFile(audio_test::MakeTone(440, 0.5, 22050, 1), 22050, 1);
    for (End end : {OnItsOwn, WhilePlaying, WhilePaused}) {
        uint32_t source = 0;
        {
            AudioPlayer player;
            MemStream stream;
            stream.Write(ogg.data(), int(ogg.size()));
            stream.Position = 0;
            ASSERT_TRUE(player.Load(&stream, AudioFileVorbisOGG));
            source = player.Index;
            player.Play(end != OnItsOwn);
            if (end == OnItsOwn) // loop off: ends with its buffers still queued
                ASSERT_TRUE(audio_test::WaitFor([&] { return player.GetPlayerState() == AudioPlayerIdle; }, 3.0));
            else
                ASSERT_TRUE(audio_test::WaitFor([&] { return player.GetPlayTime() > 0; }, 3.0));
            if (end == WhilePaused) player.Suspend();
        }
        EXPECT_FALSE(alIsSource(source)) << end;
        EXPECT_FALSE(log.Has("OpenAL错误")) << end << "\n" << log.Dump();
    }
}

TEST_F(AudioBufferTest, AMissingDecoderIsReportedOnceAndLeavesBuffersAndPlayersEmpty) {
    orvex_test::TempDir empty;
    ReleaseAudioPlugIns();
    SetString(GlobalStringId::PlugInPath, orvex_test::ToU16(empty.Path()).c_str());
    const std::string ogg = audio_test::OggFile(audio_test::MakeTone(440, 0.2, 22050, 1), 22050, 1);
    for (int round = 0; round < 2; ++round) {
        AudioBuffer buffer;
        EXPECT_FALSE(buffer.Load(ogg.data(), int(ogg.size()), AudioFileVorbisOGG));
        EXPECT_FALSE(buffer.Ok);
        EXPECT_EQ(buffer.Index, 0u);
        AudioPlayer player;
        MemStream stream;
        stream.Write(ogg.data(), int(ogg.size()));
        stream.Position = 0;
        EXPECT_FALSE(player.Load(&stream, AudioFileVorbisOGG));
        EXPECT_EQ(double(player.TotalTime), 0.0);
        player.Play(false); // an empty player ignores it
        EXPECT_EQ(player.GetPlayerState(), AudioPlayerIdle);
    }
    // The failure is remembered: its line comes once.
    EXPECT_EQ(log.Count("加载插件<VorbisOGG>失败!"), 1) << log.Dump();
}

// The game's way: effects and music read from package members.
TEST_F(AudioBufferTest, EffectsAndMusicLoadFromPackageMembers) {
    const std::string ogg = audio_test::OggFile(audio_test::MakeTone(440, 0.2, 22050, 1), 22050, 1);
    VaqWriter writer;
    writer.AddStored(u"sound/click.ogg", ogg.data(), ogg.size());
    writer.AddStored(u"music/track.ogg", ogg.data(), ogg.size());
    ASSERT_TRUE(writer.Save(dir.File("Sound.Vaq")));
    std::unique_ptr<VAQ> package(OpenVaq(dir.FileU16("Sound.Vaq").c_str()));
    ASSERT_NE(package, nullptr) << log.Dump();

    std::unique_ptr<Stream> member(package->LoadFile(u"sound\\click.ogg", false));
    ASSERT_NE(member, nullptr);
    AudioBuffer buffer;
    EXPECT_TRUE(buffer.Load(member.get(), AudioFileVorbisOGG)) << log.Dump();
    EXPECT_NEAR(buffer.Length, 0.2, 0.01);

    AudioPlayer player;
    EXPECT_TRUE(player.Load(package.get(), u"music\\track.ogg", AudioFileNone)) << log.Dump();
    EXPECT_NEAR(double(player.TotalTime), 0.2, 0.01);
    EXPECT_FALSE(player.Load(package.get(), u"music\\missing.ogg", AudioFileNone));
}

// A 3 GB file (sparse: nothing is written) is refused by its size before a byte of it is read, as a
// music file, as an effect and as a package member's window onto it.
TEST_F(AudioBufferTest, AFileTooLargeToHoldIsRefusedBeforeItIsRead) {
    const std::string name = dir.File("huge.ogg");
    ASSERT_TRUE(dir.WriteFile("huge.ogg", ""));
    std::filesystem::resize_file(name, 3000000000u);
    const std::string line = "文件<" + name + ">有3000000000字节，超过可整个读入的2147483647字节，不读入！";

    AudioPlayer player;
    EXPECT_FALSE(player.Load(dir.FileU16("huge.ogg").c_str(), AudioFileNone));
    EXPECT_EQ(log.Count(line), 1) << log.Dump();
    AudioBuffer buffer;
    EXPECT_FALSE(buffer.Load(dir.FileU16("huge.ogg").c_str(), AudioFileNone));
    EXPECT_EQ(log.Count(line), 2) << log.Dump();

    FileStream file;
    ASSERT_TRUE(file.Open(dir.FileU16("huge.ogg").c_str(), FileStream::OpenRead));
    PartStream member(&file, 0, 3000000000, true);
    EXPECT_FALSE(player.Load(&member, AudioFileVorbisOGG));
    EXPECT_FALSE(buffer.Load(&member, AudioFileVorbisOGG));
    EXPECT_EQ(log.Count("音频数据有3000000000字节，超过可整个读入的2147483647字节，不读入！"), 2) << log.Dump();
    EXPECT_EQ(int64_t(member.Position), 0); // nothing was read
    EXPECT_FALSE(buffer.Ok);
}

// The decoded sound all buffers hold together stays within its bound: a sound that would pass it is
// refused with its line, and the room a buffer leaves is taken by the next.
TEST_F(AudioBufferTest, TheDecodedSoundOfAllBuffersIsBounded) {
    // A third of the bound and a little more: two fit, a third does not.
    const size_t frames = size_t(AudioBufferTotalLimitBytes / 3 / 2) + 1000;
    const std::string big = audio_test::WavFile(std::vector<int16_t>(frames, 0), 22050, 1);
    const int64_t held = AudioBuffer::TotalBytes();
    {
        AudioBuffer first, second, third;
        ASSERT_TRUE(first.Load(big.data(), int(big.size()), AudioFileWav)) << log.Dump();
        ASSERT_TRUE(second.Load(big.data(), int(big.size()), AudioFileWav)) << log.Dump();
        EXPECT_EQ(AudioBuffer::TotalBytes(), held + 2 * int64_t(frames) * 2);
        EXPECT_FALSE(third.Load(big.data(), int(big.size()), AudioFileWav));
        EXPECT_EQ(third.Index, 0u);
        EXPECT_EQ(log.Count("声音解码后有" + std::to_string(frames * 2) + "字节，已载入的声音合计将超过" +
                            std::to_string(AudioBufferTotalLimitBytes) + "字节，不载入！"),
                  1)
            << log.Dump();
        EXPECT_EQ(AudioBuffer::TotalBytes(), held + 2 * int64_t(frames) * 2);
        // A small sound still fits beside them; a cleared buffer makes room for the big one.
        AudioBuffer small;
        EXPECT_TRUE(small.Load(Wav.data(), int(Wav.size()), AudioFileWav));
        first.Clear();
        EXPECT_TRUE(third.Load(big.data(), int(big.size()), AudioFileWav)) << log.Dump();
        // A reload gives back what the buffer held before.
        EXPECT_TRUE(third.Load(big.data(), int(big.size()), AudioFileWav)) << log.Dump();
    }
    EXPECT_EQ(AudioBuffer::TotalBytes(), held);
}

TEST(AudioWithoutOpenALTest, EveryOperationDoesNothing) {
    audio_test::LogCapture log;
    CloseOpenAL();
    AudioBuffer buffer;
    EXPECT_FALSE(buffer.Load(Wav.data(), int(Wav.size()), AudioFileWav));
    AudioSource source;
    EXPECT_FALSE(source.Create());
    EXPECT_FALSE(source.Play(false));
    source.Pause();
    source.Gain = 1.0f;
    AudioPlayer player;
    EXPECT_FALSE(player.Load(u"music.ogg", AudioFileNone));
    player.Play(true);
    player.Stop();
    EXPECT_EQ(player.GetPlayTime(), 0.0);
    EXPECT_EQ(log.Count("VezuZA/VE 还未初始化!"), 2);
}

} // namespace
