// The "Audio.Wav" decoder on arbitrary input. Built with WAV_SEED_WRITER it is instead the program
// that writes the seeds: wave files of each layout the decoder reads, and a few it must refuse.
#ifndef WAV_SEED_WRITER

#include "AudioDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return audio_fuzz::Run(data, size);
}

#else

#include "AudioDecoderFuzz.h"
#include "AudioTestSupport.h"

#include <string>

namespace {

using audio_test::Put16;
using audio_test::Put32;

// An extensible header (a 40-byte "fmt " chunk whose sub-format names PCM) over 16-bit samples.
std::string Extensible(const std::vector<int16_t>& samples, int rate, int channels) {
    std::string fmt;
    Put16(fmt, 0xFFFE);
    Put16(fmt, uint16_t(channels));
    Put32(fmt, uint32_t(rate));
    Put32(fmt, uint32_t(rate * channels * 2));
    Put16(fmt, uint16_t(channels * 2));
    Put16(fmt, 16);
    Put16(fmt, 22);
    Put16(fmt, 16);
    Put32(fmt, channels == 1 ? 4u : 3u);
    Put16(fmt, 1); // the sub-format's first field: PCM
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    std::string body = "WAVEfmt ";
    Put32(body, uint32_t(fmt.size()));
    body += fmt;
    body += "data";
    Put32(body, uint32_t(samples.size() * 2));
    for (int16_t s : samples)
        Put16(body, uint16_t(s));
    std::string out = "RIFF";
    Put32(out, uint32_t(body.size()));
    return out + body;
}

} // namespace

int main(int argc, char** argv) {
    return audio_fuzz::WriteSeeds(argc, argv, [] {
        const std::vector<int16_t> mono = audio_test::MakeTone(1000, 0.05, 8000, 1);
        const std::vector<int16_t> stereo = audio_test::MakeTone(500, 0.02, 22050, 2);
        const std::string mono16 = audio_test::WavFile(mono, 8000, 1);
        // A chunk ahead of "fmt " with an odd size and its pad byte.
        const std::string listed =
            mono16.substr(0, 12) + "LIST" + std::string("\x03\0\0\0abc\0", 8) + mono16.substr(12);
        return std::vector<audio_fuzz::Seed>{
            {"mono16.wav", mono16},
            {"stereo16.wav", audio_test::WavFile(stereo, 22050, 2)},
            {"mono8.wav", audio_test::WavFile8(mono, 8000, 1)},
            {"stereo8.wav", audio_test::WavFile8(stereo, 22050, 2)},
            {"extensible.wav", Extensible(stereo, 22050, 2)},
            {"listed.wav", listed},
            {"cut.wav", mono16.substr(0, 44 + 301)},
        };
    });
}

#endif
