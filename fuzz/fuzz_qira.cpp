// The QIRA decoder on arbitrary file images: a picture is either refused or decoded whole, inside
// its own buffer. Built with QIRA_SEED_WRITER it is instead the program that writes the seeds.
#include "QiraDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#ifndef QIRA_SEED_WRITER

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    // An exact-size copy, so that any read past the end is seen by the sanitizer.
    std::vector<uint8_t> file(data, data + size);
    qira::QiraImage* image = qira::DecodeQira(std::move(file));
    if (!image) return 0;
    const int bits = size >= 8 ? data[4] : 0;
    if (image->Width <= 0 || image->Height <= 0 || (image->Channels != 3 && image->Channels != 4) ||
        (bits == 8 && image->Channels != 3) ||
        image->Pixels.size() != size_t(image->Width) * size_t(image->Height) * size_t(image->Channels) ||
        image->FileImage.size() != size)
        __builtin_trap();
    // Every decoded byte is read once, so uninitialised or stray pixels would show under the sanitizers.
    unsigned sum = 0;
    for (uint8_t b : image->Pixels)
        sum += b;
    delete image;
    return int(sum & 0);
}

#else

#include "tools/QiraWriter.h"

#include <string>

// Writes pictures of both depths, even and odd sizes, into the folder argv[1].
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string folder = argv[1];
    int index = 0;
    for (int bits : {4, 8})
        for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {3, 5}, {16, 9}, {33, 7}}) {
            vyx::QiraPicture picture;
            picture.BitsPerPixel = bits;
            picture.Width = w;
            picture.Height = h;
            uint32_t x = uint32_t(index) + 1;
            for (int i = 0; i < w * h; ++i) {
                x = x * 22695477u + 1;
                picture.Indices.push_back(uint8_t((x >> 16) % (bits == 4 ? 16 : 256)));
            }
            for (int i = 0; i < (bits == 4 ? 16 : 256); ++i)
                picture.Palette.push_back(
                    {uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), uint8_t(index % 2 ? 128 : i * 16)});
            if (!vyx::SaveQira(folder + "/seed_" + std::to_string(index++), picture)) return 1;
        }
    return 0;
}

#endif
