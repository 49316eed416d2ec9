// The ZOL picture codec: colour to YUV with 4:2:0 chroma in planes, byte run-length coding, alpha
// run-length coded as a second stream. Uses nothing but the standard library.
#pragma once

#include <cstdint>

namespace zol {

// Largest pixel block (width x height x channels bytes) the codec takes; larger ones are refused.
constexpr int64_t MaxImageBytes = int64_t(1) << 28;

// The size rule of both directions: positive sizes, channels 1 to 4, width x height x channels bytes
// within MaxImageBytes, and for three and four channels the planes of the even-rounded size too.
bool SizeOk(int32_t width, int32_t height, int32_t channels);

// Builds the decoder's colour tables; cheap after the first call. The decoder calls it itself.
void BuildColorTables();

// Packs length bytes into at most capacity bytes; bytes written, 0 when they do not fit (or length 0).
int32_t RleEncode(const uint8_t* src, uint8_t* dst, int32_t capacity, int32_t length);
// Unpacks at most srcSize bytes of packets into at most capacity bytes; bytes written. Stops at the
// end of the input or of the output, whichever comes first.
int32_t RleDecode(uint8_t* dst, int32_t capacity, const uint8_t* src, int32_t srcSize);

// The plane geometry of a w x h picture: W and H rounded up to even, P = W*H*3/2.
struct Planes {
    int32_t width = 0, height = 0; // the picture
    int32_t W = 0, H = 0;          // rounded up to even
    int64_t ySize = 0, cSize = 0;  // one luma plane, one chroma plane
    int64_t size = 0;              // all three
};
Planes PlaneGeometry(int32_t width, int32_t height);

// One pixel's Y, U, V bytes from R, G, B.
void RgbToYuv(uint8_t r, uint8_t g, uint8_t b, uint8_t yuv[3]);
// RGB pixels (pixelStride bytes apart, R G B first) to the Y, U and V planes (p.size bytes).
void YuvToPlanes(const uint8_t* pixels, int32_t pixelStride, const Planes& p, uint8_t* planes);
// Planes to pixels of pixelStride bytes (3 or 4; with 4 the fourth byte is left alone).
// The even form needs width and height both even; the odd form takes any size. Both give the same bytes.
void YuvToRgbEven(const uint8_t* planes, const Planes& p, uint8_t* pixels, int32_t pixelStride);
void YuvToRgbOdd(const uint8_t* planes, const Planes& p, uint8_t* pixels, int32_t pixelStride);

void SplitRgba(const uint8_t* rgba, int64_t pixels, uint8_t* rgb, uint8_t* alpha);
void JoinRgba(const uint8_t* rgb, const uint8_t* alpha, int64_t pixels, uint8_t* rgba);

// A ZolStream: channels 1 and 2, one RLE stream of the raw bytes; 3, one RLE stream of the Y, U and V
// planes; 4, uint32 b, b bytes of the colour planes' RLE stream, uint32 a, a bytes of the alpha bytes'
// RLE stream (all little-endian).
// Bytes written, 0 on failure, for channels outside 1..4, a bad size or too little capacity.
int32_t CompressImage(void* dst, int32_t capacity, const uint8_t* src, int32_t width, int32_t height, int32_t channels);
// dst holds width*height*channels bytes. Channels 1 and 2: bytes unpacked; 3 and 4:
// width*height*channels; 0 for channels outside 1..4, a bad size or a 4-channel stream too short to
// hold its two lengths. Never reads past srcSize bytes nor writes past dst.
int32_t DecompressImage(void* dst, const void* src, int32_t srcSize, int32_t width, int32_t height, int32_t channels);

} // namespace zol
