// The ZOL decoder on arbitrary input. The first three bytes choose width, height and channels; the
// rest is the stream. Built with ZOL_SEED_WRITER it is instead the program that writes the seeds.
#include "ZolCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t HeaderSize = 3;

} // namespace

#ifndef ZOL_SEED_WRITER

namespace {

struct Shape {
    int32_t width, height, channels;
};

Shape ShapeOf(const uint8_t* header) {
    return {1 + header[0] % 96, 1 + header[1] % 96, 1 + header[2] % 4};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HeaderSize || size - HeaderSize > 0x7FFFFFFF) return 0;
    const Shape s = ShapeOf(data);
    // Exact-size copies so that any read or write past an edge is seen by the sanitizer.
    std::vector<uint8_t> src(data + HeaderSize, data + size);
    const size_t pixelBytes = size_t(s.width) * s.height * s.channels;
    std::vector<uint8_t> dst(pixelBytes);
    const int32_t n = zol::DecompressImage(dst.data(), src.empty() ? nullptr : src.data(), int32_t(src.size()), s.width,
                                           s.height, s.channels);
    if (n < 0 || size_t(n) > pixelBytes) __builtin_trap();

    // The stream taken as pixels: encoding must fit a tight capacity or fail cleanly, and one and two
    // channels must come back unchanged.
    if (src.size() >= pixelBytes) {
        std::vector<uint8_t> packed(pixelBytes / 2 + 8);
        const int32_t p =
            zol::CompressImage(packed.data(), int32_t(packed.size()), src.data(), s.width, s.height, s.channels);
        if (p < 0 || size_t(p) > packed.size()) __builtin_trap();
        if (p > 0 && s.channels < 3) {
            std::vector<uint8_t> back(pixelBytes);
            if (zol::DecompressImage(back.data(), packed.data(), p, s.width, s.height, s.channels) !=
                    int32_t(pixelBytes) ||
                std::memcmp(back.data(), src.data(), pixelBytes) != 0)
                __builtin_trap();
        }
    }
    return 0;
}

#else

// Writes pictures packed by the encoder, each behind its three shape bytes, into the folder argv[1].
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string folder = argv[1];
    int index = 0;
    for (int channels = 1; channels <= 4; ++channels)
        for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {3, 3}, {16, 9}, {40, 30}}) {
            std::vector<uint8_t> px(size_t(w) * h * channels);
            uint32_t x = uint32_t(index) + 1;
            for (size_t i = 0; i < px.size(); ++i) {
                x = x * 22695477u + 1;
                // Flat on the left, a gradient in the middle, noise on the right.
                const size_t col = (i / channels) % w;
                px[i] = col < size_t(w) / 3       ? 200
                        : col < 2 * size_t(w) / 3 ? uint8_t(col * 9 + i % channels)
                                                  : uint8_t(x >> 24);
            }
            std::vector<uint8_t> out(HeaderSize + px.size() * 2 + 64);
            out[0] = uint8_t(w - 1);
            out[1] = uint8_t(h - 1);
            out[2] = uint8_t(channels - 1);
            const int32_t n = zol::CompressImage(out.data() + HeaderSize, int32_t(out.size() - HeaderSize), px.data(),
                                                 w, h, channels);
            if (n <= 0) return 1;
            const std::string name = folder + "/seed_" + std::to_string(index++);
            FILE* f = std::fopen(name.c_str(), "wb");
            if (!f) return 1;
            std::fwrite(out.data(), 1, HeaderSize + size_t(n), f);
            std::fclose(f);
        }
    return 0;
}

#endif
