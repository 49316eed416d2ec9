#include "QiraDecoder.h"

#include <cstring>

namespace qira {

namespace {

int32_t ReadInt32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The largest decoded picture: its byte count must fit the int32 sizes its users compute with.
constexpr uint64_t MaxPixelBytes = 0x7FFFFFFF;

} // namespace

uint8_t ConvertAlpha(uint8_t alpha) {
    // The stored scale has 128 for opaque; everything above it is opaque too rather than wrapping.
    const int value = int(alpha * 255 * 0.0078125);
    return uint8_t(value > 255 ? 255 : value);
}

QiraImage* DecodeQira(std::vector<uint8_t> fileImage) {
    const size_t size = fileImage.size();
    if (size < HeaderSize) return nullptr;
    const uint8_t* file = fileImage.data();
    const int32_t bits = ReadInt32(file + 4);
    const int32_t width = ReadInt32(file + 8);
    const int32_t height = ReadInt32(file + 12);
    if (bits != 4 && bits != 8) return nullptr;
    // Each size on its own: two negative sizes would give a positive product.
    if (width <= 0 || height <= 0) return nullptr;
    const uint64_t pixelCount = uint64_t(width) * uint64_t(height);
    const uint64_t indexBytes = bits == 4 ? pixelCount / 2 : pixelCount;
    const uint64_t paletteEntries = bits == 4 ? 16 : 256;
    // The whole index block and the whole palette must be in the file.
    if (indexBytes + paletteEntries * 4 > uint64_t(size) - HeaderSize) return nullptr;

    uint8_t palette[256][4];
    std::memcpy(palette, file + HeaderSize + indexBytes, size_t(paletteEntries) * 4);
    int32_t channels = 3;
    if (bits == 4) {
        for (int i = 0; i < 16; ++i)
            if (palette[i][3] != 128) channels = 4;
        for (int i = 0; i < 16; ++i)
            palette[i][3] = ConvertAlpha(palette[i][3]);
    } else {
        // Within every 32 entries, entries 8 to 15 and 16 to 23 are stored in each other's places.
        for (int group = 0; group < 256; group += 32)
            for (int i = 8; i < 16; ++i) {
                uint8_t entry[4];
                std::memcpy(entry, palette[group + i], 4);
                std::memcpy(palette[group + i], palette[group + i + 8], 4);
                std::memcpy(palette[group + i + 8], entry, 4);
            }
    }
    if (pixelCount * uint64_t(channels) > MaxPixelBytes) return nullptr;

    auto* image = new QiraImage;
    image->Width = width;
    image->Height = height;
    image->Channels = channels;
    // Zero-filled: in a 4-bit picture of odd width the last pixel of each row has no stored index.
    image->Pixels.assign(size_t(pixelCount) * size_t(channels), 0);
    uint8_t* out = image->Pixels.data();
    const uint8_t* in = file + HeaderSize;
    if (bits == 4) {
        // Each row is read from width / 2 bytes in sequence, two pixels a byte, the low nibble first.
        const size_t rowBytes = size_t(width) / 2;
        const size_t stride = size_t(width) * size_t(channels);
        for (int32_t row = 0; row < height; ++row) {
            uint8_t* p = out + size_t(row) * stride;
            for (size_t i = 0; i < rowBytes; ++i, ++in) {
                std::memcpy(p, palette[*in & 0x0F], size_t(channels));
                p += channels;
                std::memcpy(p, palette[*in >> 4], size_t(channels));
                p += channels;
            }
        }
    } else {
        for (uint64_t i = 0; i < pixelCount; ++i, out += 3)
            std::memcpy(out, palette[in[i]], 3);
    }
    image->FileImage = std::move(fileImage);
    return image;
}

} // namespace qira
