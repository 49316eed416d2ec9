// The "Audio.VorbisOGG" decoder on arbitrary input. Built with VORBIS_SEED_WRITER it is instead the
// program that writes the seeds: short Ogg Vorbis tones, mono and stereo, and a chained file.
#ifndef VORBIS_SEED_WRITER

#include "AudioDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return audio_fuzz::Run(data, size);
}

#else

#include "AudioTestSupport.h"

#include <cstdio>
#include <string>

namespace {

bool Write(const std::string& folder, const char* name, const std::string& bytes) {
    if (bytes.empty()) return false;
    const std::string path = folder + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string mono = audio_test::OggFile(audio_test::MakeTone(440, 0.05, 8000, 1), 8000, 1, 0.0f);
    const std::string stereo = audio_test::OggFile(audio_test::MakeTone(660, 0.05, 22050, 2), 22050, 2, 0.0f);
    const struct {
        const char* name;
        std::string bytes;
    } seeds[] = {
        {"mono.ogg", mono},
        {"stereo.ogg", stereo},
        // Two files of different layouts, one after the other.
        {"chained.ogg", mono + stereo},
        {"cut.ogg", mono.substr(0, mono.size() * 3 / 4)},
    };
    for (const auto& seed : seeds) {
        if (!Write(folder, seed.name, seed.bytes)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), seed.name);
            return 1;
        }
    }
    return 0;
}

#endif
