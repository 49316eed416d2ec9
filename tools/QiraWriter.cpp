/*
 * Lays out a QIRA picture in one zero-filled buffer, header, then indices, then palette, and can
 * write that buffer to a file. Block sizes follow from the picture's sides and bit depth, not from
 * the vectors supplied, so short input leaves zeros and surplus input is ignored.
 */
#include "tools/QiraWriter.h"

#include <cstdio>

namespace vyx {

namespace {

void PutInt32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(uint32_t(value) >> (8 * i));
}

} // namespace

// Swaps entries 8..15 with 16..23 in each group of 32: 10 goes to 18 and 18 to 10, 40 goes to 48.
int QiraStoredEntry(int index) {
    const int inGroup = index % 32;
    if (inGroup >= 8 && inGroup < 16) return index + 8;
    if (inGroup >= 16 && inGroup < 24) return index - 8;
    return index;
}

std::vector<uint8_t> QiraBytes(const QiraPicture& picture) {
    const bool four = picture.BitsPerPixel == 4;
    const size_t w = picture.Width > 0 ? size_t(picture.Width) : 0;
    const size_t h = picture.Height > 0 ? size_t(picture.Height) : 0;
    const size_t indexBytes = four ? w * h / 2 : w * h;
    const int entries = four ? 16 : 256;
    std::vector<uint8_t> out(32 + indexBytes + size_t(entries) * 4, 0);
    PutInt32(out, 4, picture.BitsPerPixel);
    PutInt32(out, 8, picture.Width);
    PutInt32(out, 12, picture.Height);
    auto index = [&](size_t i) { return i < picture.Indices.size() ? picture.Indices[i] : uint8_t(0); };
    uint8_t* block = out.data() + 32;
    if (four) {
        size_t at = 0;
        // Indices 5 and 10 become the byte 0xA5. With odd sides a few bytes stay zero at the end:
        // 3 x 3 reserves 4 bytes and fills 3.
        for (size_t row = 0; row < h; ++row)
            for (size_t x = 0; x + 1 < w; x += 2)
                block[at++] = uint8_t((index(row * w + x) & 0x0F) | (index(row * w + x + 1) & 0x0F) << 4);
    } else {
        for (size_t i = 0; i < indexBytes; ++i)
            block[i] = index(i);
    }
    uint8_t* palette = block + indexBytes;
    for (int i = 0; i < entries && i < int(picture.Palette.size()); ++i) {
        const int stored = four ? i : QiraStoredEntry(i);
        for (int c = 0; c < 4; ++c)
            palette[stored * 4 + c] = picture.Palette[size_t(i)][size_t(c)];
    }
    return out;
}

bool SaveQira(const std::string& fileName, const QiraPicture& picture) {
    const std::vector<uint8_t> bytes = QiraBytes(picture);
    FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and a failing close also counts as failure.
    return std::fclose(file) == 0 && ok;
}

} // namespace vyx
