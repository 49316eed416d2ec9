// The "Audio.VorbisOGG" decoder on arbitrary input. Built with VORBIS_SEED_WRITER it is instead the
// program that writes the seeds: short Ogg Vorbis tones, mono and stereo, and a chained file.
#ifndef VORBIS_SEED_WRITER

#include "AudioDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return audio_fuzz::Run(data, size);
}

#else

#include "AudioDecoderFuzz.h"
#include "AudioTestSupport.h"

#include <string>

int main(int argc, char** argv) {
    return audio_fuzz::WriteSeeds(argc, argv, [] {
        const std::string mono = audio_test::OggFile(audio_test::MakeTone(440, 0.05, 8000, 1), 8000, 1, 0.0f);
        const std::string stereo = audio_test::OggFile(audio_test::MakeTone(660, 0.05, 22050, 2), 22050, 2, 0.0f);
        return std::vector<audio_fuzz::Seed>{
            {"mono.ogg", mono},
            {"stereo.ogg", stereo},
            // Two files of different layouts, one after the other.
            {"chained.ogg", mono + stereo},
            {"cut.ogg", mono.substr(0, mono.size() * 3 / 4)},
        };
    });
}

#endif
