// The ZOL codec on arbitrary input, through the Compress.ZOL plug-in's table as the engine reaches it.
// The first five bytes give the width and height (16 bits each) and the channel count (any byte, so
// invalid counts too); the rest is the stream. Built with ZOL_SEED_WRITER it is instead the program
// that writes the seeds.
#include "ZolCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t HeaderSize = 5;

} // namespace

#ifndef ZOL_SEED_WRITER

#include "FuzzSupport.h"
#include "foundation/CompressInterface.h"
#include "foundation/CompressManager.h"

namespace {
// Pictures beyond this are not decoded here: the output block would be too large to allocate per input.
constexpr int64_t MaxOutputBytes = 16 << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HeaderSize || size - HeaderSize > 0x7FFFFFFF) return 0;
    fuzz_support::SetUp();
    static vyx::CompressPlugInInterface* table = vyx::GetCompressInterface(u"ZOL");
    if (!table || !table->DecompressImage || !table->CompressImage) __builtin_trap();
    const int32_t width = int32_t(data[0] | data[1] << 8);
    const int32_t height = int32_t(data[2] | data[3] << 8);
    const int32_t channels = data[4];
    const bool valid = zol::SizeOk(width, height, channels);
    const int64_t pixelBytes = int64_t(width) * height * (channels >= 1 && channels <= 4 ? channels : 4);
    if (pixelBytes > MaxOutputBytes) return 0;
    // Exact-size copies so that any read or write past an edge is seen by the sanitizer.
    std::vector<uint8_t> src(data + HeaderSize, data + size);
    std::vector<uint8_t> dst(size_t(pixelBytes) + (pixelBytes == 0));
    const int32_t n = table->DecompressImage(dst.data(), src.empty() ? nullptr : src.data(), int32_t(src.size()), width,
                                             height, channels);
    if (n < 0 || int64_t(n) > pixelBytes || (!valid && n != 0)) __builtin_trap();

    // The stream taken as pixels: encoding must fit a tight capacity or fail cleanly, and one and two
    // channels must come back unchanged.
    if (valid && int64_t(src.size()) >= pixelBytes) {
        std::vector<uint8_t> packed(size_t(pixelBytes) / 2 + 8);
        const int32_t p =
            table->CompressImage(packed.data(), int32_t(packed.size()), src.data(), width, height, channels);
        if (p < 0 || size_t(p) > packed.size()) __builtin_trap();
        if (p > 0 && channels < 3) {
            std::vector<uint8_t> back(static_cast<size_t>(pixelBytes));
            if (table->DecompressImage(back.data(), packed.data(), p, width, height, channels) != int32_t(pixelBytes) ||
                std::memcmp(back.data(), src.data(), size_t(pixelBytes)) != 0)
                __builtin_trap();
        }
    }
    fuzz_support::KeepLogSmall();
    return 0;
}

#else

// Writes pictures packed by the encoder, each behind its three shape bytes, into the folder argv[1].
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string folder = argv[1];
    int index = 0;
    for (int channels = 1; channels <= 4; ++channels)
        for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {3, 3}, {16, 9}, {40, 30}, {301, 200}}) {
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
            out[0] = uint8_t(w);
            out[1] = uint8_t(w >> 8);
            out[2] = uint8_t(h);
            out[3] = uint8_t(h >> 8);
            out[4] = uint8_t(channels);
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
