// Decoding of QIRA pictures: palettised images of 4 or 8 bits per pixel with 4-byte palette entries,
// decoded into rows of 3 or 4 channels. A file is outside data: every field is checked against the
// bytes that are there before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qira {

constexpr size_t HeaderSize = 32;

// One open picture: its decoded rows (top to bottom, Width * Channels bytes each, no padding) and the
// file image they were decoded from.
struct QiraImage {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Channels = 0; // 3, or 4 for a 4-bit picture with any palette alpha other than opaque
    std::vector<uint8_t> Pixels;
    std::vector<uint8_t> FileImage;
};

// Decodes a whole file image (taken over by the handle); null when it is not a complete, consistent
// QIRA picture. The handle is freed with delete.
QiraImage* DecodeQira(std::vector<uint8_t> fileImage);

// A 4-bit palette's alpha (128 = opaque) on the 0-255 scale, saturating at 255.
uint8_t ConvertAlpha(uint8_t alpha);

} // namespace qira
