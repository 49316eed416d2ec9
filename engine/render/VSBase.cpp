/*
 * Holds pixels behind a table of row pointers and copies rectangles between such bitmaps. Create
 * allocates pixels, Attach and AttachRows borrow them, and each closes the previous contents
 * first. Later access goes through rows, so memory order and gaps between rows stop mattering once
 * the table is built. VSBase looks after the memory and the clipping in Blit, while derived
 * classes supply the pixel and channel-row operations it calls.
 */
#include "render/VSBase.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vyx {

VSBase::VSBase() {
    Data.Bind(this, &VSBase::GetData);
    Width.Bind(this, &VSBase::GetWidth);
    Height.Bind(this, &VSBase::GetHeight);
    ColorType.Bind(this, &VSBase::GetColorType);
}

VSBase::~VSBase() {
    VSBase::Close();
}

bool VSBase::Create(int w, int h, int bits) {
    Close();
    if (w < 1 || h < 1 || bits < 1) return false;
    const int64_t rowBytes = int64_t(w) * bits / 8;
    // The size is computed in 64 bits, so a product beyond int is caught here instead of wrapping.
    if (rowBytes < 1 || rowBytes * h > (int64_t(1) << 31)) return false;
    rows = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * size_t(h)));
    data = static_cast<uint8_t*>(std::malloc(size_t(rowBytes * h)));
    if (!rows || !data) {
        std::free(rows);
        std::free(data);
        rows = nullptr;
        data = nullptr;
        return false;
    }
    for (int i = 0; i < h; ++i)
        rows[i] = data + i * rowBytes;
    width = w;
    height = h;
    attached = false;
    // Clear fills through the virtual HLine, which reads width, height and rows, so these are set
    // first.
    Clear();
    return true;
}

// data stays null here, since rows from a table need not lie in one block.
bool VSBase::AttachRows(uint8_t* const* table, int w, int h) {
    Close();
    if (!table || w < 1 || h < 1) return false;
    rows = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * size_t(h)));
    if (!rows) return false;
    std::memcpy(rows, table, sizeof(uint8_t*) * size_t(h));
    width = w;
    height = h;
    attached = true;
    return true;
}

bool VSBase::Attach(uint8_t* memory, int w, int h, int stride) {
    Close();
    if (!memory || w < 1 || h < 1) return false;
    rows = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * size_t(h)));
    if (!rows) return false;
    if (stride >= 1) {
        for (int i = 0; i < h; ++i)
            rows[i] = memory + int64_t(i) * stride;
    } else {
        // Bottom-up memory: memory is the bottom row, the lowest address; the top row is the highest.
        const int64_t step = stride < 0 ? -int64_t(stride) : int64_t(w) * ColorTypeBytes[colorType];
        // With h = 3 and stride -16, rows[0] is memory + 32 and rows[2] is memory itself. A stride
        // of 0 takes width times bytes per pixel as the step.
        for (int i = 0; i < h; ++i)
            rows[i] = memory + int64_t(h - 1 - i) * step;
    }
    data = memory;
    width = w;
    height = h;
    attached = true;
    return true;
}

void VSBase::Close() {
    // A size of 0 marks an empty bitmap, so a second Close frees nothing.
    if (width > 0 && height > 0) {
        if (!attached) std::free(data);
        std::free(rows);
    }
    data = nullptr;
    rows = nullptr;
    width = 0;
    height = 0;
    attached = false;
}

void VSBase::Clear() {
    for (int row = height - 1; row >= 0; --row)
        HLine(0, row, width);
}

void VSBase::Blit(VSBase* target, int tx, int ty, int sx, int sy, int w, int h) {
    if (!target || !rows || !target->rows) return;
    // Clip until nothing changes: against the target's left/top, this bitmap's left/top, and both
    // bitmaps' right and bottom edges.
    for (bool changed = true; changed;) {
        changed = false;
        if (tx >= target->width || ty >= target->height || sx >= width || sy >= height) return;
        // With tx = -3, sx = 0 and w = 10 this leaves tx = 0, sx = 3 and w = 7: the columns cut
        // from the target are skipped in the source too.
        if (tx < 0) {
            sx -= tx, w += tx, tx = 0, changed = true;
        }
        if (ty < 0) {
            sy -= ty, h += ty, ty = 0, changed = true;
        }
        if (sx < 0) {
            tx -= sx, w += sx, sx = 0, changed = true;
        }
        if (sy < 0) {
            ty -= sy, h += sy, sy = 0, changed = true;
        }
        if (sx + w > width) w = width - sx, changed = true;
        if (sy + h > height) h = height - sy, changed = true;
        if (tx + w > target->width) w = target->width - tx, changed = true;
        if (ty + h > target->height) h = target->height - ty, changed = true;
        if (w <= 0 || h <= 0) return;
    }
    // Equal types need no conversion, so rows are copied as bytes; memcpy requires that source and
    // target do not overlap.
    if (colorType == target->colorType) {
        const int bytes = ColorTypeBytes[colorType];
        for (int r = 0; r < h; ++r)
            std::memcpy(target->rows[ty + r] + int64_t(tx) * bytes, rows[sy + r] + int64_t(sx) * bytes,
                        size_t(w) * bytes);
        return;
    }
    // One buffer holds four planes of w bytes. The zeros matter: a source such as VSAlpha fills
    // only a, and r, g and b then go out as 0.
    std::vector<uint8_t> channels(size_t(w) * 4, 0);
    uint8_t *r = channels.data(), *g = r + w, *b = g + w, *a = b + w;
    for (int row = 0; row < h; ++row) {
        if (!ColorTypeHasAlpha[colorType]) {
            GetRowRGB(r, g, b, sx, sy + row, w);
            target->PutRowRGB(r, g, b, tx, ty + row, w);
        } else {
            GetRowRGBA(r, g, b, a, sx, sy + row, w);
            target->PutRowRGBA(r, g, b, a, tx, ty + row, w);
        }
    }
}

VS8Bitmap::VS8Bitmap() {
    colorType = ColorTypeLuminance;
}

bool VS8Bitmap::Create(int w, int h) {
    return VSBase::Create(w, h, 8);
}

// Checks y only; x has to be in range already.
uint8_t* VS8Bitmap::PixelAddress(int x, int y) {
    if (!rows || y < 0 || y >= height) return nullptr;
    return rows[y] + x;
}

void VS8Bitmap::SetPixel(int x, int y) {
    if (x < 0 || x >= width || y < 0 || y >= height) return;
    rows[y][x] = Value;
}

// Clips both ends: in a row 8 wide, x = -2 with count 5 becomes x = 0 with count 3, and x = 6 with
// count 5 becomes count 2.
void VS8Bitmap::HLine(int x, int y, int count) {
    if (y < 0 || y >= height || !rows) return;
    if (x < 0) count += x, x = 0;
    if (x + count > width) count = width - x;
    if (count > 0) std::memset(rows[y] + x, Value, size_t(count));
}

void VS8Bitmap::VLine(int x, int y, int count) {
    for (int i = 0; i < count; ++i)
        SetPixel(x, y + i);
}

VSAlpha::VSAlpha() {
    colorType = ColorTypeAlpha;
    Value = 0;
}

// With no colour to give or take, these two do nothing; a Blit from a type without alpha leaves an
// alpha bitmap unchanged.
void VSAlpha::GetRowRGB(uint8_t*, uint8_t*, uint8_t*, int, int, int) {}
void VSAlpha::PutRowRGB(const uint8_t*, const uint8_t*, const uint8_t*, int, int, int) {}

void VSAlpha::GetRowRGBA(uint8_t*, uint8_t*, uint8_t*, uint8_t* a, int x, int y, int count) {
    uint8_t* p = PixelAddress(x, y);
    if (p && a && count > 0) std::memcpy(a, p, size_t(count));
}

void VSAlpha::PutRowRGBA(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t* a, int x, int y, int count) {
    uint8_t* p = PixelAddress(x, y);
    if (p && a && count > 0) std::memcpy(p, a, size_t(count));
}

// Existing pixels keep their value until Clear or a drawing call runs.
void VSAlpha::SetValue(uint8_t value) {
    Value = value;
}

} // namespace vyx
