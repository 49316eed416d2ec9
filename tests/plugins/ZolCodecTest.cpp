#include "ZolCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& in, int32_t capacity = -1) {
    Bytes out(capacity < 0 ? in.size() * 2 + 16 : size_t(capacity));
    int32_t n = zol::RleEncode(in.data(), out.data(), int32_t(out.size()), int32_t(in.size()));
    out.resize(size_t(n));
    return out;
}

Bytes Decode(const Bytes& in, size_t capacity) {
    Bytes out(capacity, 0xEE);
    int32_t n = zol::RleDecode(out.data(), int32_t(out.size()), in.data(), int32_t(in.size()));
    out.resize(size_t(n));
    return out;
}

Bytes Repeat(uint8_t b, size_t n) {
    return Bytes(n, b);
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes RunPacket(int n, uint8_t b) {
    return {uint8_t(n & 0xFF), uint8_t(n >> 8), b};
}
Bytes LiteralPacket(const Bytes& bytes) {
    int n = -int(bytes.size());
    return Cat({{uint8_t(n & 0xFF), uint8_t((n >> 8) & 0xFF)}, bytes});
}

struct RleCase {
    const char* name;
    Bytes input;
    Bytes packets;
};

TEST(ZolRleTest, PacketsOfTheEncoder) {
    const uint8_t A = 'A', B = 'B', C = 'C';
    const RleCase cases[] = {
        {"ten equal bytes: one run", Repeat(7, 10), RunPacket(10, 7)},
        {"four equal bytes alone: a run", Repeat(B, 4), RunPacket(4, B)},
        {"three equal then others: a literal", {A, A, A, B, C}, LiteralPacket({A, A, A, B, C})},
        {"the last byte is not looked at: A BBBB is one literal", {A, B, B, B, B}, LiteralPacket({A, B, B, B, B})},
        {"a run after a literal", {A, B, B, B, B, C}, Cat({LiteralPacket({A}), RunPacket(4, B), LiteralPacket({C})})},
        {"a literal after a run", Cat({Repeat(A, 6), {B, C}}), Cat({RunPacket(6, A), LiteralPacket({B, C})})},
        {"one byte", {A}, LiteralPacket({A})},
        {"the 32767 cap: 40000 equal bytes", Repeat(9, 40000), Cat({RunPacket(32767, 9), RunPacket(7233, 9)})},
    };
    for (const RleCase& c : cases) {
        EXPECT_EQ(Encode(c.input), c.packets) << c.name;
        EXPECT_EQ(Decode(c.packets, c.input.size()), c.input) << c.name;
    }
}

TEST(ZolRleTest, LongLiteralIsCutAt32767) {
    Bytes in(40000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint8_t(i * 7 + (i >> 8)); // no four equal bytes in a row
    Bytes out = Encode(in);
    ASSERT_EQ(out.size(), 2 + 32767 + 2 + (40000 - 32767));
    EXPECT_EQ(out[0] | out[1] << 8, 0x10000 - 32767);
    EXPECT_EQ(Decode(out, in.size()), in);
}

TEST(ZolRleTest, EncoderStopsAtItsCapacity) {
    Bytes in = Repeat(1, 10);
    EXPECT_EQ(Encode(in, 2).size(), 0u); // a 3-byte packet does not fit
    EXPECT_EQ(Encode(in, 3).size(), 3u);
    EXPECT_EQ(Encode({}, 16).size(), 0u); // nothing to encode
    Bytes two = Cat({Repeat(1, 10), Repeat(2, 10)});
    EXPECT_EQ(Encode(two, 5).size(), 0u); // the second packet does not fit
}

TEST(ZolRleTest, DecoderStaysInsideBothBuffers) {
    // A run longer than the destination, a literal longer than the source, a packet header cut in
    // half and a run without its byte: each stops at the edge it reaches.
    Bytes dst(8, 0xEE);
    Bytes run = RunPacket(1000, 5);
    EXPECT_EQ(zol::RleDecode(dst.data(), 4, run.data(), int32_t(run.size())), 4);
    EXPECT_EQ(dst, Bytes({5, 5, 5, 5, 0xEE, 0xEE, 0xEE, 0xEE}));

    Bytes literal = {uint8_t(-10 & 0xFF), 0xFF, 1, 2, 3};
    EXPECT_EQ(Decode(literal, 100), Bytes({1, 2, 3}));
    EXPECT_EQ(Decode({0x05}, 100), Bytes{});
    EXPECT_EQ(Decode({0x05, 0x00}, 100), Bytes{});
    Bytes negativeMax = {0x00, 0x80, 1, 2}; // -32768: a literal of 32768 bytes, only 2 present
    EXPECT_EQ(Decode(negativeMax, 100), Bytes({1, 2}));
    Bytes emptyPackets = Cat({{0, 0}, {0, 0}, RunPacket(3, 4)});
    EXPECT_EQ(Decode(emptyPackets, 100), Bytes({4, 4, 4}));
}

// Pixels with flat areas, gradients and noise, so that both packet kinds occur.
Bytes Picture(int w, int h, int channels, uint32_t seed = 1) {
    Bytes px(size_t(w) * h * channels);
    uint32_t x = seed;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i)
            for (int c = 0; c < channels; ++c) {
                x = x * 22695477u + 1;
                uint8_t v = i < w / 3       ? uint8_t(40 * c)
                            : i < 2 * w / 3 ? uint8_t(i * 3 + y + c * 50)
                                            : uint8_t(x >> 24);
                px[(size_t(y) * w + i) * channels + c] = v;
            }
    return px;
}

TEST(ZolImageTest, OneAndTwoChannelsRoundTripLosslessly) {
    for (int channels : {1, 2}) {
        for (auto [w, h] : {std::pair{1, 1}, {7, 5}, {64, 48}}) {
            Bytes px = Picture(w, h, channels);
            Bytes packed(px.size() * 2 + 16);
            int32_t n = zol::CompressImage(packed.data(), int32_t(packed.size()), px.data(), w, h, channels);
            ASSERT_GT(n, 0);
            Bytes out(px.size());
            EXPECT_EQ(zol::DecompressImage(out.data(), packed.data(), n, w, h, channels), int32_t(px.size()));
            EXPECT_EQ(out, px) << channels << " channels " << w << "x" << h;
        }
    }
}

TEST(ZolImageTest, ThreeByThreePictureUsesFourByFourPlanes) {
    zol::Planes p = zol::PlaneGeometry(3, 3);
    EXPECT_EQ(p.W, 4);
    EXPECT_EQ(p.H, 4);
    EXPECT_EQ(p.ySize, 16);
    EXPECT_EQ(p.cSize, 4);
    EXPECT_EQ(p.size, 24);

    Bytes px = Picture(3, 3, 3);
    Bytes packed(64);
    int32_t n = zol::CompressImage(packed.data(), 64, px.data(), 3, 3, 3);
    ASSERT_GT(n, 0);
    Bytes planes(100, 0xEE);
    packed.resize(size_t(n));
    EXPECT_EQ(zol::RleDecode(planes.data(), int32_t(planes.size()), packed.data(), n), 24);
    // The padding column and row of the luma plane are 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(planes[size_t(i) * 4 + 3], 0) << i;
        EXPECT_EQ(planes[12 + size_t(i)], 0) << i;
    }
    Bytes out(27, 0xEE);
    Bytes canary(8, 0xEE);
    out.insert(out.end(), canary.begin(), canary.end());
    EXPECT_EQ(zol::DecompressImage(out.data(), packed.data(), n, 3, 3, 3), 27);
    EXPECT_EQ(Bytes(out.begin() + 27, out.end()), canary); // nothing past 27 bytes

    EXPECT_EQ(zol::PlaneGeometry(800, 600).size, 800 * 600 * 3 / 2);
}

struct YuvCase {
    uint8_t r, g, b;
    uint8_t y, u, v;
};

// Worked out from the conversion's formulas in double precision. Pure red's V is 255 in exact
// arithmetic but 254.99999999999997 in the given order of double operations, so it truncates to 254.
TEST(ZolImageTest, RgbToYuvGoldenValues) {
    const YuvCase cases[] = {
        {0, 0, 0, 0, 127, 127},       {255, 255, 255, 255, 127, 127}, {255, 0, 0, 76, 84, 254},
        {0, 255, 0, 149, 43, 20},     {0, 0, 255, 29, 254, 106},      {128, 64, 32, 79, 100, 162},
        {10, 200, 100, 131, 109, 40},
    };
    for (const YuvCase& c : cases) {
        uint8_t yuv[3];
        zol::RgbToYuv(c.r, c.g, c.b, yuv);
        EXPECT_EQ(yuv[0], c.y) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(yuv[1], c.u) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(yuv[2], c.v) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// Worked out from the decoder's integer tables, e.g. (79, 100, 162): Ytab 73, RVtab 54, GVtab 28,
// GUtab -11, BUtab -56, so R 127, G 73 - 17 = 56, B 17.
TEST(ZolImageTest, YuvToRgbGoldenValues) {
    const YuvCase cases[] = {
        {0, 0, 0, 0, 127, 127},      {255, 255, 255, 255, 127, 127}, {255, 0, 0, 76, 84, 254},
        {127, 56, 17, 79, 100, 162}, {0, 211, 95, 131, 109, 40},     {254, 254, 254, 235, 128, 128},
    };
    for (const YuvCase& c : cases) {
        // A 2x2 picture of one block: every pixel has the case's luma.
        zol::Planes p = zol::PlaneGeometry(2, 2);
        Bytes planes = {c.y, c.y, c.y, c.y, c.u, c.v};
        Bytes out(12);
        zol::YuvToRgbEven(planes.data(), p, out.data(), 3);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out[i * 3], c.r) << int(c.y) << "," << int(c.u) << "," << int(c.v);
            EXPECT_EQ(out[i * 3 + 1], c.g) << int(c.y) << "," << int(c.u) << "," << int(c.v);
            EXPECT_EQ(out[i * 3 + 2], c.b) << int(c.y) << "," << int(c.u) << "," << int(c.v);
        }
    }
}

// Streams written byte by byte from the stream layout, so that the encoder and the decoder cannot
// share a mistake. Pixel values are the golden conversions above.
TEST(ZolImageTest, HandMadeStreamsDecode) {
    const Bytes black = {0, 0, 0}, white = {255, 255, 255}, brown = {127, 56, 17}, red = {255, 0, 0},
                green = {0, 211, 95};
    struct Case {
        const char* what;
        int32_t w, h, channels;
        Bytes stream;
        Bytes pixels;
    };
    const Case cases[] = {
        // 3x3 RGB: one literal of 24 plane bytes. Y rows of 4 (the padding, 0xEE, is never shown),
        // then U and V of the four blocks, rows of 2.
        {"3x3, three channels", 3, 3, 3,
         LiteralPacket(Cat({{0, 255, 79, 0xEE},
                            {255, 0, 79, 0xEE},
                            {76, 76, 131, 0xEE},
                            Bytes(4, 0xEE),
                            {127, 100, 84, 109},    // U
                            {127, 162, 254, 40}})), // V
         Cat({black, white, brown, white, black, brown, red, red, green})},
        // 2x2 RGBA: b = 7, the colour stream (a run of four luma bytes, a literal U V), a = 6, the
        // alpha stream (a literal of four bytes).
        {"2x2, four channels", 2, 2, 4,
         Cat({{7, 0, 0, 0},
              RunPacket(4, 79),
              LiteralPacket({100, 162}),
              {6, 0, 0, 0},
              LiteralPacket({0, 85, 170, 255})}),
         Cat({brown, {0}, brown, {85}, brown, {170}, brown, {255}})},
    };
    for (const Case& c : cases) {
        Bytes out(c.pixels.size() + 4, 0xCC);
        EXPECT_EQ(zol::DecompressImage(out.data(), c.stream.data(), int32_t(c.stream.size()), c.w, c.h, c.channels),
                  int32_t(c.pixels.size()))
            << c.what;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(c.pixels.size())), c.pixels) << c.what;
        EXPECT_EQ(Bytes(out.begin() + long(c.pixels.size()), out.end()), Bytes(4, 0xCC)) << c.what;
    }
}

TEST(ZolImageTest, EvenAndOddLoopsAgree) {
    for (auto [w, h] : {std::pair{2, 2}, {16, 10}, {64, 2}}) {
        zol::Planes p = zol::PlaneGeometry(w, h);
        Bytes planes(size_t(p.size));
        uint32_t x = 7;
        for (uint8_t& b : planes)
            b = uint8_t((x = x * 22695477u + 1) >> 24);
        for (int stride : {3, 4}) {
            Bytes even(size_t(w) * h * stride, 0xAB), odd(size_t(w) * h * stride, 0xAB);
            zol::YuvToRgbEven(planes.data(), p, even.data(), stride);
            zol::YuvToRgbOdd(planes.data(), p, odd.data(), stride);
            EXPECT_EQ(even, odd) << w << "x" << h << " stride " << stride;
        }
    }
}

TEST(ZolImageTest, OddSizesAreTheEvenPictureWithoutItsPadding) {
    // The planes of a 5x3 picture are those of a 6x4 one; the odd loop gives the even loop's pixels
    // minus the padding column and row.
    zol::Planes odd = zol::PlaneGeometry(5, 3), even = zol::PlaneGeometry(6, 4);
    ASSERT_EQ(odd.size, even.size);
    Bytes planes(size_t(odd.size));
    for (size_t i = 0; i < planes.size(); ++i)
        planes[i] = uint8_t(i * 37 + 11);
    Bytes small(5 * 3 * 3, 0xAB), large(6 * 4 * 3);
    zol::YuvToRgbOdd(planes.data(), odd, small.data(), 3);
    zol::YuvToRgbEven(planes.data(), even, large.data(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(small[(y * 5 + x) * 3 + c], large[(y * 6 + x) * 3 + c]) << x << "," << y;
}

TEST(ZolImageTest, ChromaIsTheTopLeftPixelsWithoutAveraging) {
    // One block: black at the top left, white elsewhere; U and V are black's.
    Bytes px = {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    zol::Planes p = zol::PlaneGeometry(2, 2);
    Bytes planes(size_t(p.size));
    zol::YuvToPlanes(px.data(), 3, p, planes.data());
    EXPECT_EQ(planes, Bytes({0, 255, 255, 255, 127, 127}));
}

TEST(ZolImageTest, FourChannelsLayoutAndAlpha) {
    const int w = 5, h = 3;
    Bytes px = Picture(w, h, 4);
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    Bytes packed(1024);
    int32_t n = zol::CompressImage(packed.data(), int32_t(packed.size()), px.data(), w, h, 4);
    ASSERT_GT(n, 8);
    uint32_t b = packed[0] | packed[1] << 8 | packed[2] << 16 | uint32_t(packed[3]) << 24;
    uint32_t a = packed[b + 4] | packed[b + 5] << 8 | packed[b + 6] << 16 | uint32_t(packed[b + 7]) << 24;
    EXPECT_EQ(int64_t(b) + a + 8, n);
    // Alpha all 255: run packets only.
    EXPECT_EQ(Bytes(packed.begin() + b + 8, packed.begin() + n), RunPacket(15, 255));

    // The colour stream alone is what three channels give for the same colours.
    Bytes rgb(size_t(w) * h * 3), alpha(size_t(w) * h);
    zol::SplitRgba(px.data(), w * h, rgb.data(), alpha.data());
    Bytes packed3(1024);
    int32_t n3 = zol::CompressImage(packed3.data(), int32_t(packed3.size()), rgb.data(), w, h, 3);
    ASSERT_EQ(int32_t(b), n3);
    EXPECT_EQ(0, std::memcmp(packed.data() + 4, packed3.data(), size_t(n3)));

    Bytes out(px.size()), out3(rgb.size());
    EXPECT_EQ(zol::DecompressImage(out.data(), packed.data(), n, w, h, 4), w * h * 4);
    EXPECT_EQ(zol::DecompressImage(out3.data(), packed3.data(), n3, w, h, 3), w * h * 3);
    Bytes joined(px.size());
    zol::JoinRgba(out3.data(), alpha.data(), w * h, joined.data());
    EXPECT_EQ(out, joined);
}

TEST(ZolImageTest, CompressImageChecksItsCapacity) {
    const int w = 16, h = 16;
    Bytes px = Picture(w, h, 4);
    Bytes big(8192);
    int32_t full = zol::CompressImage(big.data(), int32_t(big.size()), px.data(), w, h, 4);
    ASSERT_GT(full, 0);
    for (int32_t capacity : {0, 4, 8, 9, full / 2, full - 1}) {
        Bytes dst(size_t(capacity) + 16, 0xEE);
        EXPECT_EQ(zol::CompressImage(dst.data(), capacity, px.data(), w, h, 4), 0) << capacity;
        for (size_t i = size_t(capacity); i < dst.size(); ++i)
            ASSERT_EQ(dst[i], 0xEE) << "capacity " << capacity << " byte " << i;
    }
    Bytes exact(static_cast<size_t>(full));
    EXPECT_EQ(zol::CompressImage(exact.data(), full, px.data(), w, h, 4), full);
}

TEST(ZolImageTest, RefusedSizesAndChannels) {
    Bytes src(64, 0), dst(64, 0xEE);
    struct Case {
        int32_t w, h, c;
    } cases[] = {{4, 4, 5}, {4, 4, 0}, {4, 4, -1}, {0, 4, 1}, {4, -4, 3}, {65536, 65536, 4}, {0x7FFFFFFF, 2, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(zol::DecompressImage(dst.data(), src.data(), int32_t(src.size()), c.w, c.h, c.c), 0);
        EXPECT_EQ(zol::CompressImage(dst.data(), int32_t(dst.size()), src.data(), c.w, c.h, c.c), 0);
    }
    EXPECT_EQ(dst, Bytes(64, 0xEE));
}

// One rule for both directions; one and two channels use no planes, so only their bytes count.
TEST(ZolImageTest, SizeRule) {
    const struct {
        int32_t w, h, c;
        bool ok;
    } cases[] = {
        {16384, 16384, 1, true}, {16384, 8192, 2, true}, {16384, 16384, 2, false}, {16385, 16384, 1, false},
        {8192, 8192, 4, true},   {9460, 9460, 3, false}, {9459, 9459, 3, true},    {1, 1, 1, true},
        {0, 1, 1, false},        {1, 1, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zol::SizeOk(c.w, c.h, c.c), c.ok) << c.w << "x" << c.h << "x" << c.c;
}

TEST(ZolImageTest, DamagedFourChannelLengthsStayInsideTheSource) {
    const int w = 8, h = 8;
    Bytes px = Picture(w, h, 4);
    Bytes packed(2048);
    int32_t n = zol::CompressImage(packed.data(), int32_t(packed.size()), px.data(), w, h, 4);
    packed.resize(size_t(n));
    Bytes out(px.size());
    // Lengths far past the end: decoding reads only the given bytes (the sanitizer build checks it).
    Bytes lying = packed;
    lying[0] = lying[1] = lying[2] = lying[3] = 0xFF;
    EXPECT_EQ(zol::DecompressImage(out.data(), lying.data(), int32_t(lying.size()), w, h, 4), w * h * 4);
    for (int32_t cut : {7, 0}) {
        Bytes shortSource(packed.begin(), packed.begin() + cut);
        shortSource.shrink_to_fit();
        EXPECT_EQ(zol::DecompressImage(out.data(), shortSource.data(), cut, w, h, 4), 0);
    }
    Bytes half(packed.begin(), packed.begin() + n / 2);
    EXPECT_EQ(zol::DecompressImage(out.data(), half.data(), int32_t(half.size()), w, h, 4), w * h * 4);
}

} // namespace
