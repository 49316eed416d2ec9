// Builds QIRA picture files: the 32-byte header (bits per pixel at 4, width at 8, height at 12), the
// pixel indices row by row, then the palette of 16 (4 bits) or 256 (8 bits) entries of 4 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

struct QiraPicture {
    int32_t BitsPerPixel = 8;
    int32_t Width = 0;
    int32_t Height = 0;
    // One index per pixel, rows top to bottom. A 4-bit row is stored in Width / 2 bytes, the low
    // nibble first, so the last pixel of an odd row is not stored.
    std::vector<uint8_t> Indices;
    // What each index shows: three colour bytes and an alpha byte (128 is opaque in 4-bit pictures).
    // 8-bit palettes are stored in the format's swizzled order, which the writer applies.
    std::vector<std::array<uint8_t, 4>> Palette;
};

// The file's bytes. The index block is (Width * Height) / 2 bytes for 4 bits, Width * Height for 8;
// missing indices or palette entries are written as zeros.
std::vector<uint8_t> QiraBytes(const QiraPicture& picture);
bool SaveQira(const std::string& fileName, const QiraPicture& picture);

// The place a palette entry is stored at in an 8-bit file (the same mapping goes back).
int QiraStoredEntry(int index);

} // namespace vyx
