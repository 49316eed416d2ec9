/*
 * Packs pictures of one to four 8-bit channels into run-length packets and unpacks them again. One
 * and two channels go straight through the packets and come back exactly; three and four are first
 * turned into a full-size luma plane and two chroma planes of half the width and height, which
 * loses colour detail. A fourth channel travels unchanged as a second packet stream behind the
 * colour. Both directions take the plane layout from PlaneGeometry, so they agree on offsets and
 * on the rounding of odd sizes. Unpacking converts colours through shared lookup tables that must
 * be built before the first conversion.
 */
#include "ZolCodec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace zol {

namespace {

// The largest count a signed 16-bit packet length can carry with either sign; longer stretches are
// split into several packets.
constexpr int32_t MaxPacket = 32767;

// Colour conversion precomputed in steps of 1/256. Red and blue each depend on luma and one chroma
// value, so their clamped results fit a 256 x 256 table; green depends on both chroma values and
// is summed per pixel, then clamped.
struct ColorTables {
    int32_t Ytab[256];
    int32_t RVtab[256];
    int32_t GVtab[256];
    int32_t GUtab[256];
    int32_t BUtab[256];
    uint8_t ClampStore[1024]; // entries -384 ... 639
    uint8_t Rtab[65536];      // v * 256 + y
    uint8_t Btab[65536];      // u * 256 + y
    // Points at the entry for 0, so the result can be indexed with negative sums down to -384.
    const uint8_t* Clamp() const { return ClampStore + 384; }
};

ColorTables tables;

void Build() {
    for (int i = 0; i < 256; ++i) {
        // >> of a negative int is an arithmetic shift (rounding toward minus infinity).
        tables.Ytab[i] = (298 * i - 4768) >> 8;
        // The chroma offsets are 128 times the factor less 128 for rounding, so a chroma of 128
        // adds nothing: 409 * 128 - 52224 = 128, and 128 >> 8 is 0. At 0 the red term is -52224 >>
        // 8 = -204.
        tables.RVtab[i] = (409 * i - 52224) >> 8;
        tables.GVtab[i] = (208 * i - 26496) >> 8;
        tables.GUtab[i] = (100 * i - 12672) >> 8;
        tables.BUtab[i] = (516 * i - 65920) >> 8;
    }
    // The sums looked up here and in Convert stay inside this range: luma runs from -19 to 278 and
    // the widest chroma term, blue, from -258 to 256, giving -277 to 534. Larger factors would
    // need a larger store.
    for (int k = -384; k < 640; ++k)
        tables.ClampStore[k + 384] = static_cast<uint8_t>(k < 0 ? 0 : k > 255 ? 255 : k);
    const uint8_t* clamp = tables.Clamp();
    for (int c = 0; c < 256; ++c)
        for (int y = 0; y < 256; ++y) {
            tables.Rtab[c * 256 + y] = clamp[tables.Ytab[y] + tables.RVtab[c]];
            tables.Btab[c * 256 + y] = clamp[tables.Ytab[y] + tables.BUtab[c]];
        }
}

// Low byte first, in two's complement: -5 is stored as FB FF, which RleDecode turns back through
// int16_t.
inline void PutInt16(uint8_t* p, int32_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

inline void PutUInt32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t GetUInt32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Bytes equal to src[0] among the first limit bytes, counting no further than stop.
inline int32_t RunLength(const uint8_t* src, int32_t limit, int32_t stop) {
    int32_t n = 1;
    // RleEncode's literal scan passes 0 at the last byte; without this line the answer would be 1.
    if (limit < 1) return 0;
    int32_t end = std::min(limit, stop);
    while (n < end && src[n] == src[0])
        ++n;
    return n;
}

// Zero-filled work buffer; null when the allocation fails.
std::unique_ptr<uint8_t[]> Buffer(int64_t size) {
    // The trailing () does the zero fill. DecompressImage relies on it: samples that a short
    // stream does not deliver stay 0.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size)]());
}

// Writes three bytes only; with a stride of 4 the fourth is left for DecompressImage to fill.
template <int Stride>
inline void Convert(const uint8_t* rrow, const uint8_t* brow, int32_t gsub, const uint8_t* clamp, uint8_t y,
                    uint8_t* out) {
    out[0] = rrow[y];
    out[1] = clamp[tables.Ytab[y] - gsub];
    out[2] = brow[y];
}

// Converts 2 x 2 blocks, two rows at a time, with one chroma pair per block. It writes all four
// pixels unchecked, so it is only for pictures whose width and height are both even; otherwise it
// would write past the row and the buffer.
template <int Stride> void EvenLoop(const uint8_t* planes, const Planes& p, uint8_t* pixels) {
    const uint8_t* Y = planes;
    const uint8_t* U = planes + p.ySize;
    const uint8_t* V = U + p.cSize;
    const uint8_t* clamp = tables.Clamp();
    const int32_t cw = p.W / 2;
    const int64_t row = int64_t(p.width) * Stride;
    for (int32_t by = 0; by < p.H / 2; ++by) {
        const uint8_t* y0 = Y + int64_t(2 * by) * p.W;
        const uint8_t* y1 = y0 + p.W;
        const uint8_t* u = U + int64_t(by) * cw;
        const uint8_t* v = V + int64_t(by) * cw;
        uint8_t* o0 = pixels + int64_t(2 * by) * row;
        uint8_t* o1 = o0 + row;
        for (int32_t bx = 0; bx < cw; ++bx) {
            const uint8_t* rrow = tables.Rtab + v[bx] * 256;
            const uint8_t* brow = tables.Btab + u[bx] * 256;
            // Both green terms are subtracted from luma, so they are added once here and shared by
            // the block's four pixels.
            const int32_t gsub = tables.GVtab[v[bx]] + tables.GUtab[u[bx]];
            Convert<Stride>(rrow, brow, gsub, clamp, y0[0], o0);
            Convert<Stride>(rrow, brow, gsub, clamp, y0[1], o0 + Stride);
            Convert<Stride>(rrow, brow, gsub, clamp, y1[0], o1);
            Convert<Stride>(rrow, brow, gsub, clamp, y1[1], o1 + Stride);
            y0 += 2;
            y1 += 2;
            o0 += 2 * Stride;
            o1 += 2 * Stride;
        }
    }
}

// The same conversion for pictures with an odd side, where the last block column or row reaches
// past the picture. At width 5 the planes are 6 wide, and the third block covers x = 4 and 5, of
// which 5 is skipped.
template <int Stride> void OddLoop(const uint8_t* planes, const Planes& p, uint8_t* pixels) {
    const uint8_t* Y = planes;
    const uint8_t* U = planes + p.ySize;
    const uint8_t* V = U + p.cSize;
    const uint8_t* clamp = tables.Clamp();
    const int32_t cw = p.W / 2;
    for (int32_t by = 0; by < p.H / 2; ++by)
        for (int32_t bx = 0; bx < cw; ++bx) {
            const uint8_t u = U[int64_t(by) * cw + bx];
            const uint8_t v = V[int64_t(by) * cw + bx];
            const uint8_t* rrow = tables.Rtab + v * 256;
            const uint8_t* brow = tables.Btab + u * 256;
            const int32_t gsub = tables.GVtab[v] + tables.GUtab[u];
            for (int32_t dy = 0; dy < 2; ++dy) {
                const int32_t y = 2 * by + dy;
                if (y >= p.height) continue;
                for (int32_t dx = 0; dx < 2; ++dx) {
                    const int32_t x = 2 * bx + dx;
                    if (x >= p.width) continue;
                    // Luma rows are p.W apart but output rows p.width; mixing them up would slant
                    // the picture.
                    Convert<Stride>(rrow, brow, gsub, clamp, Y[int64_t(y) * p.W + x],
                                    pixels + (int64_t(y) * p.width + x) * Stride);
                }
            }
        }
}

} // namespace

bool SizeOk(int32_t width, int32_t height, int32_t channels) {
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4) return false;
    if (int64_t(width) * height * channels > MaxImageBytes) return false;
    // Only colour pictures go through the planes; one and two channels are packed as they are.
    if (channels < 3) return true;
    // Rounding odd sides up can make the planes larger than the picture: 1 x 1 in three channels
    // is 3 bytes, but its planes take 2 * 2 * 3 / 2 = 6.
    int64_t rw = (int64_t(width) + 1) & ~int64_t(1);
    int64_t rh = (int64_t(height) + 1) & ~int64_t(1);
    return rw * rh * 3 / 2 <= MaxImageBytes;
}

// Both plane-to-pixel functions call this first, since the tables are all zero until then. After
// the first call they are only read.
void BuildColorTables() {
    // Built once, also when the first decodes run on two threads at once.
    static const bool built = (Build(), true);
    (void)built;
}

// Writes packets of a 16-bit count and data: a positive count repeats the one byte that follows, a
// negative one announces that many literal bytes. AAAAABC becomes 05 00 A, then FE FF B C. Returns
// the bytes written, or 0 when the input is empty or the packets do not fit; dst may then hold a
// partial result.
int32_t RleEncode(const uint8_t* src, uint8_t* dst, int32_t capacity, int32_t length) {
    if (length <= 0 || capacity <= 0) return 0;
    int32_t pos = 0;
    int32_t written = 0;
    while (pos < length) {
        if (written >= capacity) return 0;
        const int32_t m = length - pos;
        const uint8_t* s = src + pos;
        const int32_t run = RunLength(s, m, MaxPacket);
        // A run packet takes 3 bytes whatever its length, so shorter repeats are left to the
        // literal.
        if (run >= 4) {
            if (capacity - written < 3) return 0;
            PutInt16(dst + written, run);
            dst[written + 2] = s[0];
            written += 3;
            pos += run;
            continue;
        }
        // The literal ends before the first byte that starts four or more equal bytes, looking no
        // further than the byte before the last one.
        int32_t literal = m;
        // In XAAAA at the end of the input, k = 1 sees only three of the A's and all five bytes
        // stay literal; with one more A the literal stops after X. k = 0 cannot match because the
        // run there is already known to be under four, so the literal is never empty and pos
        // always advances.
        for (int32_t k = 0; k < m && k < MaxPacket; ++k) {
            if (RunLength(s + k, m - k - 1, 4) >= 4) {
                literal = k;
                break;
            }
        }
        // Needed when no run was found and more than MaxPacket bytes remain; the rest goes into
        // later packets.
        literal = std::min(literal, MaxPacket);
        if (int64_t(capacity) - written < int64_t(literal) + 2) return 0;
        PutInt16(dst + written, -literal);
        std::memcpy(dst + written + 2, s, static_cast<size_t>(literal));
        written += literal + 2;
        pos += literal;
    }
    return written;
}

// Returns the bytes written. Decoding stops quietly when the source or the room runs out, and the
// rest of dst is left as it was.
int32_t RleDecode(uint8_t* dst, int32_t capacity, const uint8_t* src, int32_t srcSize) {
    int32_t in = 0;
    int32_t out = 0;
    if (!dst || !src || capacity <= 0) return 0;
    while (srcSize - in >= 2 && out < capacity) {
        const int32_t n = static_cast<int16_t>(uint16_t(src[in]) | uint16_t(src[in + 1]) << 8);
        in += 2;
        if (n > 0) {
            if (in >= srcSize) break;
            // A run longer than the room left is cut, so the output never passes capacity.
            const int32_t count = std::min(n, capacity - out);
            std::memset(dst + out, src[in], static_cast<size_t>(count));
            ++in;
            out += count;
        } else {
            // Cut to both the room and the source. A count of 0 lands here too: it copies nothing
            // and only its two length bytes are consumed.
            const int32_t count = std::min({-n, capacity - out, srcSize - in});
            std::memcpy(dst + out, src + in, static_cast<size_t>(count));
            in += count;
            out += count;
        }
    }
    return out;
}

// The planes lie one after another: luma, then U, then V. For 5 x 3 the rounded size is 6 x 4, so
// ySize is 24, cSize 3 * 2 = 6 and size 36.
Planes PlaneGeometry(int32_t width, int32_t height) {
    Planes p;
    p.width = width;
    p.height = height;
    p.W = static_cast<int32_t>((int64_t(width) + 1) & ~int64_t(1));
    p.H = static_cast<int32_t>((int64_t(height) + 1) & ~int64_t(1));
    p.ySize = int64_t(p.W) * p.H;
    p.cSize = int64_t(p.W / 2) * (p.H / 2);
    p.size = p.ySize + 2 * p.cSize;
    return p;
}

// The constants 0.436 * 255 and 156.825 shift chroma to be non-negative, and the divisions scale
// it to 0-255. Fractions are dropped, not rounded: black gives luma 0 and both chroma values
// 127.5, stored as 127.
void RgbToYuv(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t yuv[3]) {
    const double R = r8, G = g8, B = b8;
    double v[3];
    v[0] = (G * 0.587 + R * 0.299) + B * 0.114;
    v[1] = (((0.436 * 255.0 - R * 0.14713) - G * 0.28886) + B * 0.436) / 0.872;
    v[2] = (((R * 0.615 + 156.825) - G * 0.51499) - B * 0.10001) / 1.23;
    for (int i = 0; i < 3; ++i)
        yuv[i] = v[i] < 0 ? 0 : v[i] > 255 ? 255 : static_cast<uint8_t>(v[i]);
}

void YuvToPlanes(const uint8_t* pixels, int32_t stride, const Planes& p, uint8_t* planes) {
    uint8_t* Y = planes;
    uint8_t* U = planes + p.ySize;
    uint8_t* V = U + p.cSize;
    // With an odd side the last luma column or row has no pixel behind it; clearing gives that
    // padding a fixed value, so equal pictures pack to equal bytes.
    std::memset(planes, 0, static_cast<size_t>(p.size));
    const int32_t cw = p.W / 2;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            const uint8_t* px = pixels + (int64_t(y) * p.width + x) * stride;
            uint8_t yuv[3];
            RgbToYuv(px[0], px[1], px[2], yuv);
            Y[int64_t(y) * p.W + x] = yuv[0];
            // Each block has its top-left pixel inside the picture even at an odd edge, so no
            // chroma sample is left unset.
            if ((x & 1) == 0 && (y & 1) == 0) {
                // A block takes the chroma of its top-left pixel, without averaging.
                U[int64_t(y / 2) * cw + x / 2] = yuv[1];
                V[int64_t(y / 2) * cw + x / 2] = yuv[2];
            }
        }
}

// Requires an even width and height. Any stride other than 4 is handled as 3.
void YuvToRgbEven(const uint8_t* planes, const Planes& p, uint8_t* pixels, int32_t stride) {
    BuildColorTables();
    if (stride == 4)
        EvenLoop<4>(planes, p, pixels);
    else
        EvenLoop<3>(planes, p, pixels);
}

// Accepts odd and even sizes, at the cost of a bounds test per row and pixel.
void YuvToRgbOdd(const uint8_t* planes, const Planes& p, uint8_t* pixels, int32_t stride) {
    BuildColorTables();
    if (stride == 4)
        OddLoop<4>(planes, p, pixels);
    else
        OddLoop<3>(planes, p, pixels);
}

// rgb needs room for 3 * pixels bytes and alpha for pixels bytes.
void SplitRgba(const uint8_t* rgba, int64_t pixels, uint8_t* rgb, uint8_t* alpha) {
    for (int64_t i = 0; i < pixels; ++i) {
        rgb[3 * i] = rgba[4 * i];
        rgb[3 * i + 1] = rgba[4 * i + 1];
        rgb[3 * i + 2] = rgba[4 * i + 2];
        alpha[i] = rgba[4 * i + 3];
    }
}

// The reverse of SplitRgba. rgba must not share memory with rgb: writing pixel 0 sets rgba[3],
// which would overwrite the first byte of pixel 1 before it is read.
void JoinRgba(const uint8_t* rgb, const uint8_t* alpha, int64_t pixels, uint8_t* rgba) {
    for (int64_t i = 0; i < pixels; ++i) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        rgba[4 * i + 3] = alpha[i];
    }
}

// Returns the packed size, or 0 for bad arguments, a failed allocation or too little room.
int32_t CompressImage(void* dstVoid, int32_t capacity, const uint8_t* src, int32_t width, int32_t height,
                      int32_t channels) {
    auto* dst = static_cast<uint8_t*>(dstVoid);
    if (!dst || !src || capacity <= 0 || !SizeOk(width, height, channels)) return 0;
    const int64_t pixels = int64_t(width) * height;
    if (channels < 3) return RleEncode(src, dst, capacity, static_cast<int32_t>(pixels * channels));

    const Planes p = PlaneGeometry(width, height);
    auto planes = Buffer(p.size);
    if (!planes) return 0;
    if (channels == 3) {
        YuvToPlanes(src, 3, p, planes.get());
        return RleEncode(planes.get(), dst, capacity, static_cast<int32_t>(p.size));
    }

    // Four channels: b, the colour stream, a, the alpha stream. The two lengths take 8 bytes.
    if (capacity <= 8) return 0;
    auto alpha = Buffer(pixels);
    if (!alpha) return 0;
    YuvToPlanes(src, 4, p, planes.get());
    for (int64_t i = 0; i < pixels; ++i)
        alpha[i] = src[4 * i + 3];
    // The room passed on leaves out both 4-byte lengths, so the second one is sure to fit. With b
    // = 10 the colour fills offsets 4 to 13, the alpha length 14 to 17, and the alpha stream
    // starts at 18.
    const int32_t b = RleEncode(planes.get(), dst + 4, capacity - 8, static_cast<int32_t>(p.size));
    if (b == 0) return 0;
    const int32_t a = RleEncode(alpha.get(), dst + b + 8, capacity - 8 - b, static_cast<int32_t>(pixels));
    if (a == 0) return 0;
    // The lengths go in last, since they are known only after both streams are encoded.
    PutUInt32(dst, static_cast<uint32_t>(b));
    PutUInt32(dst + b + 4, static_cast<uint32_t>(a));
    return b + a + 8;
}

// Returns 0 on failure. For three and four channels success is the full picture size, even when
// the streams were short; for one and two it is the number of bytes decoded, which can be less.
int32_t DecompressImage(void* dstVoid, const void* srcVoid, int32_t srcSize, int32_t width, int32_t height,
                        int32_t channels) {
    auto* dst = static_cast<uint8_t*>(dstVoid);
    const auto* src = static_cast<const uint8_t*>(srcVoid);
    if (!dst || !src || srcSize <= 0 || !SizeOk(width, height, channels)) return 0;
    const int64_t pixels = int64_t(width) * height;
    if (channels < 3) return RleDecode(dst, static_cast<int32_t>(pixels * channels), src, srcSize);

    // The colour stream: all of the source for three channels; for four, b bytes after its length,
    // cut to what the source holds.
    const uint8_t* colour = src;
    int32_t colourSize = srcSize;
    const uint8_t* alphaStream = nullptr;
    int32_t alphaSize = 0;
    if (channels == 4) {
        if (srcSize < 8) return 0;
        const uint32_t b = GetUInt32(src);
        colour = src + 4;
        // Compared in 64 bits, so a length above the int32_t range is cut like any other oversized
        // one instead of turning negative.
        colourSize = static_cast<int32_t>(std::min<int64_t>(b, srcSize - 4));
        const int64_t rest = int64_t(srcSize) - 4 - colourSize;
        // Without room for the second length there is no alpha stream, and the fourth channel
        // comes out as 0.
        if (rest >= 4) {
            const uint32_t a = GetUInt32(colour + colourSize);
            alphaStream = colour + colourSize + 4;
            alphaSize = static_cast<int32_t>(std::min<int64_t>(a, rest - 4));
        }
    }

    const Planes p = PlaneGeometry(width, height);
    auto planes = Buffer(p.size);
    if (!planes) return 0;
    RleDecode(planes.get(), static_cast<int32_t>(p.size), colour, colourSize);
    // One odd side is enough to need the bounds-checked loop.
    if ((width & 1) == 0 && (height & 1) == 0)
        YuvToRgbEven(planes.get(), p, dst, channels);
    else
        YuvToRgbOdd(planes.get(), p, dst, channels);

    if (channels == 4) {
        // The colours are already in dst, so the planes are released before the alpha buffer is
        // allocated, keeping peak memory down.
        planes.reset();
        auto alpha = Buffer(pixels);
        // The colours have been written by now, so a result of 0 does not mean dst is untouched.
        if (!alpha) return 0;
        if (alphaStream) RleDecode(alpha.get(), static_cast<int32_t>(pixels), alphaStream, alphaSize);
        for (int64_t i = 0; i < pixels; ++i)
            dst[4 * i + 3] = alpha[i];
    }
    return static_cast<int32_t>(pixels * channels);
}

} // namespace zol
