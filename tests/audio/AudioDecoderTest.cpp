// The "Wav" and "VorbisOGG" decoder plug-ins through the engine's decoder index, and the index's
// failures with stand-in plug-ins.
#include "AudioTestSupport.h"
#include "fixtures/LogCapture.h"
#include "fixtures/TempDir.h"

#include "audio/AudioPlugIns.h"
#include "foundation/Core.h"
#include "foundation/PlugInManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace vyx;

namespace {

// Fetches decoder tables by name from the engine's index, feeds them files built in memory and
// compares format, rate, byte count and tone with what went in. The index and the plug-in folder
// setting are shared by the whole process, so the fixture sets the folder before a test and clears
// both afterwards; the limit tests, which run without the fixture, do this themselves. Whole-file
// loads go through LoadWhole, streaming through the table's Open, Read, Restart and Close. Bad
// inputs are good files with a few bytes patched or cut off.
class AudioDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { UseFolder(ORVEX_TEST_PLUGIN_DIR); }
    void TearDown() override {
        ReleaseAudioPlugIns();
        SetString(GlobalStringId::PlugInPath, nullptr);
    }
    // The index keeps what it has looked up, failures included, so it is emptied before the folder
    // changes; otherwise a lookup could answer from the previous folder.
    void UseFolder(const std::string& folder) {
        ReleaseAudioPlugIns();
        SetString(GlobalStringId::PlugInPath, orvex_test::ToU16(folder).c_str());
    }
    // Returns null after recording the failure, because the ASSERT macros cannot be used in a
    // function that returns a value. Callers that go on to use the table assert on it themselves.
    static AudioPlugInInterface* Decoder(const char16_t* name) {
        AudioPlugInInterface* table = GetAudioInterface(String(name));
        EXPECT_NE(table, nullptr);
        return table;
    }
    audio_test::LogCapture log;
};

// The outcome of one whole-file load. The samples are a copy, so they stay valid after the decoder
// has taken its own buffer back.
struct Decoded {
    bool ok = false;
    int32_t format = 0, frequency = 0, size = 0;
    std::string pcm;
};

// Runs Load and Unload as a pair and checks what holds for good and bad files alike: the loop flag
// comes back false, and a null buffer comes with size 0.
Decoded LoadWhole(AudioPlugInInterface* table, const std::string& file) {
    Decoded d;
    // The outputs start with values a decoder must overwrite: a non-null pointer and a true loop
    // flag. A Load that returned early without setting them would not pass for a clean refusal.
    void* pcm = reinterpret_cast<void*>(1);
    bool loop = true;
    table->Load(file.data(), int32_t(file.size()), &d.format, &pcm, &d.size, &d.frequency, &loop);
    EXPECT_FALSE(loop);
    d.ok = pcm != nullptr && d.size > 0;
    if (pcm)
        d.pcm.assign(static_cast<const char*>(pcm), size_t(d.size));
    else
        EXPECT_EQ(d.size, 0);
    // Called after a refused load too, so a decoder's Unload has to accept a null buffer with size
    // 0.
    table->Unload(d.format, pcm, d.size, d.frequency);
    return d;
}

// 16-bit little-endian PCM as a mono recording, for the measurements.
audio_test::Recording AsRecording(const std::string& pcm, int rate, int channels) {
    audio_test::Recording r;
    r.rate = rate;
    r.channels = channels;
    // The division drops an incomplete last frame: 8820 bytes in two channels are 8820 / 4 = 2205
    // frames.
    const size_t frames = pcm.size() / (2 * size_t(channels));
    for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
            int16_t v;
            // Copied rather than read through a cast pointer, since a string's bytes carry no
            // promise of int16_t alignment.
            std::memcpy(&v, pcm.data() + (f * size_t(channels) + size_t(c)) * 2, 2);
            // Dividing by 32768 maps the lowest sample, -32768, to exactly -1.0 and keeps the
            // highest just below 1.0. The channels are then averaged, so the mix stays in the same
            // range.
            sum += v / 32768.0;
        }
        r.mono.push_back(float(sum / channels));
    }
    return r;
}

// Patches a copy, low byte first, and leaves all other header fields as they were. The four bytes
// from at must lie inside the file. Value 0xFFFFFFF0 at 16 gives bytes F0 FF FF FF at 16 to 19.
std::string WithField32(std::string file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
    return file;
}
std::string WithField16(std::string file, size_t at, uint16_t value) {
    file[at] = char(value & 0xFF);
    file[at + 1] = char(value >> 8);
    return file;
}

// The same Ogg file under another stream serial number (each link of a chain has its own), with every
// page's checksum worked out again.
std::string WithSerial(std::string ogg, uint32_t serial) {
    // The table for Ogg's page checksum: a CRC-32 that takes the highest bit first, starts at 0
    // and is not inverted at the end. The common zlib CRC-32 mirrors the bits and would give other
    // values.
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k)
            r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    // Walks page by page and stops where no full 27-byte header starting with "OggS" is left. The
    // step forward is at the end of the body, because a page's length is known only after its
    // segment table is read.
    for (size_t pos = 0; pos + 27 <= ogg.size() && ogg.compare(pos, 4, "OggS") == 0;) {
        const size_t segments = uint8_t(ogg[pos + 26]);
        // A page is its 27-byte header, one length byte per segment and the segments themselves.
        // Two segments of 255 and 10 bytes make 27 + 2 + 265 = 294.
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i)
            length += uint8_t(ogg[pos + 27 + i]);
        // The checksum covers the whole page with its own field set to zero, so the new serial
        // goes in and the field is cleared before the sum is worked out.
        ogg = WithField32(WithField32(ogg, pos + 14, serial), pos + 22, 0);
        uint32_t crc = 0;
        for (size_t i = 0; i < length; ++i)
            crc = (crc << 8) ^ table[((crc >> 24) ^ uint8_t(ogg[pos + i])) & 0xFF];
        ogg = WithField32(ogg, pos + 22, crc);
        pos += length;
    }
    return ogg;
}

// 0.1 s gives 800 mono frames at 8000 Hz and 2205 stereo frames at 22050 Hz. The sizes expected
// below follow: 1600 and 8820 bytes with 16 bits, half of that with 8.
const std::vector<int16_t> Mono = audio_test::MakeTone(1000, 0.1, 8000, 1);
const std::vector<int16_t> Stereo = audio_test::MakeTone(500, 0.1, 22050, 2);

// For a refused file only ok is compared; the zeros in its other fields are placeholders.
struct WavCase {
    const char* what;
    std::string file;
    bool ok;
    int32_t format;
    int32_t frequency;
    int32_t size;
};

TEST_F(AudioDecoderTest, WavDecoderReadsPcmFilesAndRefusesTheRest) {
    const std::string mono16 = audio_test::WavFile(Mono, 8000, 1);
    const std::string stereo16 = audio_test::WavFile(Stereo, 22050, 2);
    const std::string mono8 = audio_test::WavFile8(Mono, 8000, 1);
    const std::string stereo8 = audio_test::WavFile8(Stereo, 22050, 2);
    // A chunk ahead of "fmt " and an odd-sized one between, both skipped.
    std::string listed = "RIFF" + mono16.substr(4, 8) + "LIST" + std::string("\x03\0\0\0abc\0", 8) + mono16.substr(12);
    // The patched offsets belong to the plain 44-byte header: "fmt " size at 16, sample format at
    // 20, channels at 22, rate at 24, bits at 34. The "cut short" file keeps 1001 data bytes,
    // which is 250 frames of 4 bytes, hence 1000. The "extra chunk" file keeps the old RIFF size
    // although it is 12 bytes longer, and still has to yield all 1600 bytes.
    const WavCase cases[] = {
        {"mono 16", mono16, true, AudioFormatMono16, 8000, 1600},
        {"stereo 16", stereo16, true, AudioFormatStereo16, 22050, 8820},
        {"mono 8", mono8, true, AudioFormatMono8, 8000, 800},
        {"stereo 8", stereo8, true, AudioFormatStereo8, 22050, 4410},
        {"extra chunk", listed, true, AudioFormatMono16, 8000, 1600},
        // A data chunk that claims more than the file holds gives what is there, in whole frames.
        {"cut short", stereo16.substr(0, 44 + 1001), true, AudioFormatStereo16, 22050, 1000},
        {"float samples", WithField16(mono16, 20, 3), false, 0, 0, 0},
        {"three channels", WithField16(mono16, 22, 3), false, 0, 0, 0},
        {"24-bit", WithField16(mono16, 34, 24), false, 0, 0, 0},
        {"zero rate", WithField32(mono16, 24, 0), false, 0, 0, 0},
        {"no data", mono16.substr(0, 36), false, 0, 0, 0},
        {"empty data", mono16.substr(0, 44), false, 0, 0, 0},
        {"huge fmt chunk", WithField32(mono16, 16, 0xFFFFFFF0u), false, 0, 0, 0},
        {"not RIFF", "RIFX" + mono16.substr(4), false, 0, 0, 0},
        {"too short", "RIFF", false, 0, 0, 0},
    };
    AudioPlugInInterface* wav = Decoder(u"Wav");
    ASSERT_NE(wav, nullptr);
    for (const WavCase& c : cases) {
        const Decoded d = LoadWhole(wav, c.file);
        EXPECT_EQ(d.ok, c.ok) << c.what;
        if (!c.ok) continue;
        EXPECT_EQ(d.format, c.format) << c.what;
        EXPECT_EQ(d.frequency, c.frequency) << c.what;
        EXPECT_EQ(d.size, c.size) << c.what;
    }
    // 16-bit samples pass through unchanged, so the output equals the file's bytes after the
    // header.
    EXPECT_EQ(LoadWhole(wav, mono16).pcm, mono16.substr(44));
}

TEST_F(AudioDecoderTest, StreamingReadsWholeFramesAndRestarts) {
    const std::string wavFile = audio_test::WavFile(Stereo, 22050, 2);
    const std::string oggFile = audio_test::OggFile(audio_test::MakeTone(500, 0.5, 22050, 2), 22050, 2);
    for (const char16_t* name : {u"Wav", u"VorbisOGG"}) {
        AudioPlugInInterface* table = Decoder(name);
        ASSERT_NE(table, nullptr);
        const std::string& file = name[0] == u'W' ? wavFile : oggFile;
        int32_t format = 0, frequency = 0;
        double total = 0;
        void* handle = table->Open(file.data(), int32_t(file.size()), &format, &frequency, &total);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(format, AudioFormatStereo16);
        EXPECT_EQ(frequency, 22050);
        EXPECT_NEAR(total, name[0] == u'W' ? 0.1 : 0.5, 1e-3);
        std::string first, chunk(4096, '\0');
        int32_t n;
        // 1001 is deliberately no multiple of the 4-byte stereo frame: a read has to round down to
        // whole frames, or the channels would slip against each other in the next chunk.
        while ((n = table->Read(handle, chunk.data(), 1001)) > 0) {
            EXPECT_EQ(n % 4, 0);
            first.append(chunk.data(), size_t(n));
        }
        EXPECT_EQ(table->Read(handle, chunk.data(), 1001), 0);
        // The second pass uses another chunk size, so equal bytes show both that Restart returns
        // to the first frame and that the split into reads does not alter the sound.
        table->Restart(handle);
        std::string again;
        while ((n = table->Read(handle, chunk.data(), 4096)) > 0)
            again.append(chunk.data(), size_t(n));
        EXPECT_EQ(first, again);
        EXPECT_NEAR(audio_test::ZeroCrossingFrequency(AsRecording(first, 22050, 2), 0.02, 0.09), 500, 5);
        table->Close(handle);
    }
}

TEST_F(AudioDecoderTest, VorbisDecoderDecodesItsToneAndRefusesGarbage) {
    AudioPlugInInterface* ogg = Decoder(u"VorbisOGG");
    ASSERT_NE(ogg, nullptr);
    const std::string mono = audio_test::OggFile(audio_test::MakeTone(1200, 0.3, 44100, 1), 44100, 1);
    const Decoded d = LoadWhole(ogg, mono);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, AudioFormatMono16);
    EXPECT_EQ(d.frequency, 44100);
    // The count is exact, 13230 samples of 2 bytes = 26460, so filler from the codec's last block
    // must not show up in it.
    EXPECT_EQ(d.size, 0.3 * 44100 * 2);
    EXPECT_NEAR(audio_test::ZeroCrossingFrequency(AsRecording(d.pcm, 44100, 1), 0.05, 0.25), 1200, 12);

    const std::string garbage(4000, 'x');
    EXPECT_FALSE(LoadWhole(ogg, garbage).ok);
    EXPECT_FALSE(LoadWhole(ogg, mono.substr(0, 30)).ok);
    int32_t format = 0, frequency = 0;
    double total = 0;
    EXPECT_EQ(ogg->Open(garbage.data(), int32_t(garbage.size()), &format, &frequency, &total), nullptr);
    // Three channels have no OpenAL format here.
    const std::string three = audio_test::OggFile(audio_test::MakeTone(400, 0.1, 44100, 3), 44100, 3);
    // Without this an encoder that produced nothing would let the next check pass for the wrong
    // reason.
    ASSERT_FALSE(three.empty());
    EXPECT_FALSE(LoadWhole(ogg, three).ok);
    // A chained file whose second link changes the rate or the channels ends with the first link.
    const std::string first = audio_test::OggFile(audio_test::MakeTone(600, 0.1, 22050, 1), 22050, 1);
    for (const std::string& second : {audio_test::OggFile(audio_test::MakeTone(600, 0.1, 44100, 1), 44100, 1),
                                      audio_test::OggFile(audio_test::MakeTone(600, 0.1, 22050, 2), 22050, 2)}) {
        // Each second link differs from the first in one property only, rate or channels. What
        // remains is the first link's 2205 samples, 4410 bytes.
        const Decoded chained = LoadWhole(ogg, first + WithSerial(second, 777));
        EXPECT_EQ(chained.frequency, 22050);
        EXPECT_EQ(chained.format, AudioFormatMono16);
        EXPECT_EQ(chained.size, 0.1 * 22050 * 2);
    }
}

// A small file that decodes to more than a whole-file load may hold fails with its line; the same
// file still streams.
TEST(AudioDecoderLimitTest, AWholeFileLoadStopsAtItsLimit) {
    orvex_test::LogCapture log(u"Bomb");
    SetString(GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);
    AudioPlugInInterface* ogg = GetAudioInterface(String(u"VorbisOGG"));
    ASSERT_NE(ogg, nullptr);
    // A stereo 16-bit frame takes 4 bytes, so the limit divided by 4 fills it exactly; the extra
    // 44100 frames are one second beyond, 176400 bytes.
    const int64_t frames = AudioLoadLimitBytes / 4 + 44100;
    const std::string bomb = audio_test::OggSilenceBomb(44100, 2, frames);
    ASSERT_FALSE(bomb.empty());
    // The encoded file is far below the limit, so the refusal can only come from the decoded size.
    EXPECT_LT(bomb.size(), size_t(AudioLoadLimitBytes / 64));
    EXPECT_FALSE(LoadWhole(ogg, bomb).ok);

    int32_t format = 0, frequency = 0;
    double total = 0;
    void* stream = ogg->Open(bomb.data(), int32_t(bomb.size()), &format, &frequency, &total);
    ASSERT_NE(stream, nullptr);
    EXPECT_GT(total, double(AudioLoadLimitBytes) / 4 / 44100);
    std::vector<char> chunk(1 << 20);
    int64_t streamed = 0;
    for (int32_t n; (n = ogg->Read(stream, chunk.data(), int32_t(chunk.size()))) > 0;)
        streamed += n;
    ogg->Close(stream);
    EXPECT_GT(streamed, int64_t(AudioLoadLimitBytes));
    ReleaseAudioPlugIns();
    const auto lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"Ogg Vorbis声音解码后超过64MiB,不能整段读入"), lines.end());
    SetString(GlobalStringId::PlugInPath, nullptr);
}

// A wave file of more PCM than a whole-file load may hold is refused with its line; it still streams.
TEST(AudioDecoderLimitTest, AWholeWaveFileLoadStopsAtItsLimit) {
    orvex_test::LogCapture log(u"BigWave");
    SetString(GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);
    AudioPlugInInterface* wav = GetAudioInterface(String(u"Wav"));
    ASSERT_NE(wav, nullptr);
    std::string file = audio_test::WavFile({}, 22050, 1);
    // One 16-bit mono sample over the limit. The length is written into the data chunk's size
    // field at 40, and resize supplies that many zero bytes as silence.
    const uint32_t bytes = uint32_t(AudioLoadLimitBytes) + 2;
    for (int i = 0; i < 4; ++i)
        file[40 + size_t(i)] = char(bytes >> (8 * i));
    file.resize(file.size() + bytes);
    EXPECT_FALSE(LoadWhole(wav, file).ok);
    // The limit itself is still allowed. File and size field shrink together, so the header keeps
    // matching the data.
    file.resize(file.size() - 2); // exactly at the limit
    for (int i = 0; i < 4; ++i)
        file[40 + size_t(i)] = char((bytes - 2) >> (8 * i));
    EXPECT_TRUE(LoadWhole(wav, file).ok);

    int32_t format = 0, frequency = 0;
    double total = 0;
    void* stream = wav->Open(file.data(), int32_t(file.size()), &format, &frequency, &total);
    ASSERT_NE(stream, nullptr);
    EXPECT_NEAR(total, double(AudioLoadLimitBytes) / 2 / 22050, 1e-6);
    wav->Close(stream);
    ReleaseAudioPlugIns();
    const auto lines = log.Lines();
    // Exactly one line: the load at the limit and the streaming open must not log it again.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), u"WAV声音超过64MiB,不能整段读入"), 1);
    SetString(GlobalStringId::PlugInPath, nullptr);
}

TEST_F(AudioDecoderTest, TooOldOrMissingDecodersAreReportedOnce) {
    UseFolder(std::string(ORVEX_TEST_BIN_DIR) + "/fakedecoders/lowversion");
    log.Clear();
    EXPECT_EQ(GetAudioInterface(String(u"VorbisOGG")), nullptr);
    std::vector<std::string> errors = log.Errors();
    // The cause comes first, then the general failure line. The second lookup below also returns
    // null but adds no line, because the failure is remembered.
    ASSERT_EQ(errors.size(), 2u) << log.Dump();
    EXPECT_EQ(errors[0], "插件<VorbisOGG>的版本太低！");
    EXPECT_EQ(errors[1], "加载插件<VorbisOGG>失败!");
    EXPECT_EQ(GetAudioInterface(String(u"VorbisOGG")), nullptr);
    EXPECT_EQ(log.Errors().size(), 2u);

    orvex_test::TempDir empty;
    UseFolder(empty.Path());
    log.Clear();
    EXPECT_EQ(GetAudioInterface(String(u"Wav")), nullptr);
    errors = log.Errors();
    ASSERT_FALSE(errors.empty());
    // Only the last line is fixed here; whatever the loader reports before it is left open.
    EXPECT_EQ(errors.back(), "加载插件<Wav>失败!");
}

// The plug-in manager forgets its exit callbacks once it has run them: every shut-down still
// empties the index, so no table outlives the plug-in that filled it.
TEST_F(AudioDecoderTest, EveryShutDownReleasesTheDecoders) {
    // The second round is the real check: loading a decoder again has to register the exit
    // callback anew, or the index would keep its entry after the plug-ins are gone.
    for (int round = 0; round < 2; ++round) {
        ASSERT_NE(Decoder(u"Wav"), nullptr);
        ClearAllPlugIn();
        EXPECT_EQ(AudioPlugInIndex().GetCount(), 0) << round;
        EXPECT_EQ(PlugInCount(), 0) << round;
    }
}

// A given type that is known wins over the extension, as 2 does for "click.wav"; 0 and the unknown
// 7 fall back to the extension, compared without regard to case. A dot in a folder name does not
// count, and a null name gives AudioFileNone.
TEST(AudioFileTypeTest, ComesFromTheExtensionWhenNotGiven) {
    EXPECT_EQ(AudioFileTypeOf(u"a/b/Music.OGG", 0), AudioFileVorbisOGG);
    EXPECT_EQ(AudioFileTypeOf(u"click.Wav", 7), AudioFileWav);
    EXPECT_EQ(AudioFileTypeOf(u"click.wav", 2), AudioFileVorbisOGG);
    EXPECT_EQ(AudioFileTypeOf(u"song.mp3", 0), AudioFileNone);
    EXPECT_EQ(AudioFileTypeOf(u"dir.ogg\\noextension", 0), AudioFileNone);
    EXPECT_EQ(AudioFileTypeOf(nullptr, 0), AudioFileNone);
}

} // namespace
