// Decoding an 800x600 RGBA picture: the ZOL codec against zlib's inflate of the same pixels.
#include "ZolCodec.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int Width = 800, Height = 600, Channels = 4;

// Something like a game picture: a sky gradient, flat panels, a noisy textured band, and alpha that
// is opaque with a transparent border and a soft edge.
std::vector<uint8_t> MakePicture() {
    std::vector<uint8_t> px(size_t(Width) * Height * Channels);
    uint32_t seed = 12345;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            uint8_t* p = &px[(size_t(y) * Width + x) * Channels];
            // The fixed seed and wrapping unsigned arithmetic give the same picture in every run,
            // so results can be compared.
            seed = seed * 22695477u + 1;
            // Five bits give 0 to 31, shifted to -16 to 15.
            const int noise = int((seed >> 16) & 0x1F) - 16;
            if (y < 200) { // gradient
                p[0] = uint8_t(60 + y / 4);
                p[1] = uint8_t(100 + y / 3);
                p[2] = uint8_t(200 + x / 16);
            } else if (y < 400 && (x / 100) % 2 == 0) { // flat panels
                // Panels fill the even 100-pixel columns, such as x = 0 to 99 and 200 to 299; the
                // odd ones fall through to the noise.
                p[0] = 30;
                p[1] = 90;
                p[2] = 160;
            } else { // textured, noisy
                p[0] = uint8_t(std::clamp(120 + (x % 64) + noise, 0, 255));
                p[1] = uint8_t(std::clamp(80 + (y % 32) + noise, 0, 255));
                p[2] = uint8_t(std::clamp(60 + ((x + y) % 48) + noise, 0, 255));
            }
            const int edge = std::min({x, y, Width - 1 - x, Height - 1 - y});
            // The distance to the nearest border sets alpha: below 20 is clear, 28 gives 128, 35
            // gives 240, and 36 onwards is opaque.
            p[3] = edge < 20 ? 0 : edge < 36 ? uint8_t((edge - 20) * 16) : 255;
        }
    return px;
}

const std::vector<uint8_t>& Picture() {
    // Built on first use and shared, so both decoders work on the same pixels.
    static const std::vector<uint8_t> px = MakePicture();
    return px;
}

void BM_ZolDecode(benchmark::State& state) {
    const auto& px = Picture();
    std::vector<uint8_t> packed(px.size() * 2);
    const int32_t n = zol::CompressImage(packed.data(), int32_t(packed.size()), px.data(), Width, Height, Channels);
    if (n <= 0) {
        state.SkipWithError("encode failed");
        return;
    }
    std::vector<uint8_t> out(px.size());
    for (auto _ : state) {
        // Keeping the result and clobbering memory stop the compiler from dropping the decode,
        // whose output is otherwise unread.
        benchmark::DoNotOptimize(zol::DecompressImage(out.data(), packed.data(), n, Width, Height, Channels));
        benchmark::ClobberMemory();
    }
    // Counts decoded bytes, not packed ones, so the two throughputs are comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
    state.counters["packed_bytes"] = double(n);
}
BENCHMARK(BM_ZolDecode)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state) {
    const auto& px = Picture();
    // Starts as the upper bound for the buffer; compress2 then replaces it with the real packed
    // size.
    uLongf packedSize = compressBound(uLong(px.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, px.data(), uLong(px.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        state.SkipWithError("compress failed");
        return;
    }
    std::vector<uint8_t> out(px.size());
    for (auto _ : state) {
        // uncompress reads this as the room available and overwrites it with the length written,
        // so every iteration sets it afresh.
        uLongf outSize = uLongf(out.size());
        benchmark::DoNotOptimize(uncompress(out.data(), &outSize, packed.data(), packedSize));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size()));
    state.counters["packed_bytes"] = double(packedSize);
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

} // namespace
