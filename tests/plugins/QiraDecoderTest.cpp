// The QIRA decoder on hand-made files: each bit depth, odd widths, the palette's alpha scale and
// swizzled order, and files that are short or inconsistent at every field.
#include "QiraDecoder.h"
#include "tools/QiraWriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::unique_ptr<qira::QiraImage> Decode(Bytes bytes) {
    return std::unique_ptr<qira::QiraImage>(qira::DecodeQira(std::move(bytes)));
}

// Entry i shows {10 i, 10 i + 1, 10 i + 2} with the given alpha.
std::vector<std::array<uint8_t, 4>> TenPalette(int entries, uint8_t alpha) {
    std::vector<std::array<uint8_t, 4>> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back({uint8_t(10 * i), uint8_t(10 * i + 1), uint8_t(10 * i + 2), alpha});
    return palette;
}

vyx::QiraPicture Picture(int32_t bits, int32_t w, int32_t h, Bytes indices) {
    vyx::QiraPicture picture;
    picture.BitsPerPixel = bits;
    picture.Width = w;
    picture.Height = h;
    picture.Indices = std::move(indices);
    picture.Palette = TenPalette(bits == 4 ? 16 : 25, 128);
    return picture;
}

TEST(QiraDecoderTest, DecodesEveryPixel) {
    vyx::QiraPicture oneClear = Picture(4, 2, 1, {5, 1});
    oneClear.Palette[5][3] = 0;
    const struct {
        const char* Name;
        vyx::QiraPicture Picture;
        int32_t Channels;
        Bytes Pixels;
    } cases[] = {
        {"4 bits, all opaque", Picture(4, 2, 2, {1, 2, 3, 15}), 3, {10, 11, 12, 20, 21, 22, 30, 31, 32, 150, 151, 152}},
        // One alpha other than 128 gives four channels: that entry's alpha 0, the others 255.
        {"4 bits, one clear entry", oneClear, 4, {50, 51, 52, 0, 10, 11, 12, 255}},
        // Rows are read from width / 2 bytes: the last pixel of an odd row has no index and stays zero.
        {"4 bits, odd width",
         Picture(4, 3, 2, {1, 2, 3, 4, 5, 6}),
         3,
         {10, 11, 12, 20, 21, 22, 0, 0, 0, 40, 41, 42, 50, 51, 52, 0, 0, 0}},
        {"4 bits, one pixel", Picture(4, 1, 1, {7}), 3, {0, 0, 0}},
        {"8 bits",
         Picture(8, 3, 2, {7, 8, 16, 23, 24, 0}),
         3,
         {70, 71, 72, 80, 81, 82, 160, 161, 162, 230, 231, 232, 240, 241, 242, 0, 1, 2}},
        {"8 bits, odd width", Picture(8, 1, 3, {9, 17, 1}), 3, {90, 91, 92, 170, 171, 172, 10, 11, 12}},
    };
    for (const auto& c : cases) {
        Bytes bytes = vyx::QiraBytes(c.Picture);
        bytes.push_back(0xEE); // bytes after the palette are not looked at
        auto image = Decode(bytes);
        ASSERT_NE(image, nullptr) << c.Name;
        EXPECT_EQ(image->Width, c.Picture.Width) << c.Name;
        EXPECT_EQ(image->Height, c.Picture.Height) << c.Name;
        EXPECT_EQ(image->Channels, c.Channels) << c.Name;
        EXPECT_EQ(image->Pixels, c.Pixels) << c.Name;
        EXPECT_EQ(image->FileImage, bytes) << c.Name;
    }
}

// Indices 8 and 16 show the colours stored at entries 16 and 8; index 7 its own.
TEST(QiraDecoderTest, EightBitPaletteIsStoredSwizzled) {
    Bytes bytes(32 + 3 + 1024, 0);
    bytes[4] = 8;
    bytes[8] = 3;
    bytes[12] = 1;
    bytes[32] = 8;
    bytes[33] = 16;
    bytes[34] = 7;
    for (int entry = 0; entry < 256; ++entry)
        for (int c = 0; c < 3; ++c)
            bytes[35 + 4 * entry + c] = uint8_t(entry + c);
    auto image = Decode(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Pixels, (Bytes{16, 17, 18, 8, 9, 10, 7, 8, 9}));
}

TEST(QiraDecoderTest, FourBitAlphaScaleSaturates) {
    for (int a = 0; a < 256; ++a) {
        vyx::QiraPicture picture = Picture(4, 2, 1, {0, 1});
        picture.Palette[0][3] = uint8_t(a);
        auto image = Decode(vyx::QiraBytes(picture));
        ASSERT_NE(image, nullptr) << a;
        if (a == 128) {
            EXPECT_EQ(image->Channels, 3);
            continue;
        }
        ASSERT_EQ(image->Channels, 4) << a;
        const int expected = a >= 128 ? 255 : a * 255 / 128;
        EXPECT_EQ(image->Pixels[3], expected) << a;
        EXPECT_EQ(image->Pixels[7], 255) << a; // entry 1 stays opaque
    }
    const struct {
        uint8_t Stored, Alpha;
    } points[] = {{0, 0}, {1, 1}, {64, 127}, {127, 253}, {128, 255}, {129, 255}, {255, 255}};
    for (const auto& p : points)
        EXPECT_EQ(qira::ConvertAlpha(p.Stored), p.Alpha) << int(p.Stored);
}

Bytes WithInt32(Bytes bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(uint32_t(value) >> (8 * i));
    return bytes;
}

TEST(QiraDecoderTest, RefusesShortOrInconsistentFiles) {
    const Bytes four = vyx::QiraBytes(Picture(4, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
    const Bytes eight = vyx::QiraBytes(Picture(8, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_NE(Decode(four), nullptr);
    ASSERT_NE(Decode(eight), nullptr);
    // Cut at every byte: header, index block, palette.
    for (const Bytes* file : {&four, &eight})
        for (size_t n = 0; n < file->size(); ++n)
            EXPECT_EQ(Decode(Bytes(file->begin(), file->begin() + long(n))), nullptr)
                << file->size() << " cut at " << n;

    const struct {
        const char* Name;
        Bytes File;
    } cases[] = {
        {"empty", {}},
        {"0 bits", WithInt32(eight, 4, 0)},
        {"1 bit", WithInt32(eight, 4, 1)},
        {"16 bits", WithInt32(eight, 4, 16)},
        {"24 bits", WithInt32(eight, 4, 24)},
        {"-8 bits", WithInt32(eight, 4, -8)},
        // An 8-bit header over a 4-bit file: the index block and palette it needs are not there.
        {"4-bit file read as 8 bits", WithInt32(four, 4, 8)},
        {"width 0", WithInt32(eight, 8, 0)},
        {"height 0", WithInt32(eight, 12, 0)},
        {"negative width", WithInt32(eight, 8, -3)},
        {"both negative", WithInt32(WithInt32(eight, 8, -3), 12, -3)},
        {"INT_MIN width", WithInt32(eight, 8, INT_MIN)},
        // 65536 x 65536 is 0 in 32 bits.
        {"product wraps 32 bits", WithInt32(WithInt32(eight, 8, 65536), 12, 65536)},
        {"huge height", WithInt32(eight, 12, INT_MAX)},
        {"wider than the file", WithInt32(eight, 8, 4)},
        // A palette shorter than the 256 entries the indices may use.
        {"8-bit palette of 16 entries", Bytes(eight.begin(), eight.begin() + 32 + 9 + 64)},
        {"4-bit palette one byte short", Bytes(four.begin(), four.end() - 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.File), nullptr) << c.Name;
}

} // namespace
