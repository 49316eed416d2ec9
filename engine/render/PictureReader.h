// Reading TEX pictures (one image, 2-D or 1-D) and the layers of KRP pictures out of tree data files.
// Everything here is CPU work: the textures are made from the results elsewhere, so damaged files
// can be checked without a display. Every count and size a tree gives is checked before it is used.
#pragma once

#include <cstdint>

#include "foundation/String.h"

namespace vyx {

class Stream;
class TDFNode;

// The largest pixel block a picture may claim (width * height * bytes per pixel).
constexpr int64_t MaxPictureBytes = int64_t(1) << 28;

// Width * height * bytes in 64 bits, or -1 when a side is below 1, the colour type is not 1..7 or the
// block would exceed MaxPictureBytes.
int64_t PictureBytes(int width, int height, int colorType);

// Whether a stored pixel block can fill width x height pixels of bytes each (bytes the picture's size)
// before anything of that size is allocated: a raw block (empty method) must have exactly that size; a
// "ZOL" block's streams must unpack to exactly the planes and bytes of that size, within the block; a
// block of another method needs its plug-in (its stream cannot be looked into).
bool PixelBlockHolds(const String& method, const uint8_t* block, int64_t blockSize, int width, int height, int bytes);

// The 2-D picture whose keys are children of node: newly allocated pixels (free with std::free) or
// null. format is in-out: 0 takes "推荐格式", else ColorTypeGLFormat of the resulting colour type.
// A colour key turns Luminance into LuminanceAlpha and RGB into RGBA; a key block shorter than the bytes
// its colour type compares (1 or 3) is ignored with a log line. A pixel block that cannot fill the
// picture (PixelBlockHolds) gives null and a log line.
uint8_t* LoadTDFPicture(const TDFNode* node, uint32_t& format, int& width, int& height, int& colorType);
uint8_t* LoadTDFPictureFromStream(Stream* stream, uint32_t& format, int& width, int& height, int& colorType);
uint8_t* LoadTDFPictureFromFile(const char16_t* file, uint32_t& format, int& width, int& height, int& colorType);

// The 1-D picture ("长度" texels): pixels or null; the block must have exactly the expected size.
uint8_t* LoadTDFPicture1D(const TDFNode* node, uint32_t& format, int& length, int& colorType);

// Luminance bytes to luminance + alpha, RGB triples to RGBA: alpha 0 where the pixel equals the key.
void ExpandColorKeyLA(uint8_t* dst, const uint8_t* src, const uint8_t key[3], int64_t count);
void ExpandColorKeyRGBA(uint8_t* dst, const uint8_t* src, const uint8_t key[3], int64_t count);

// The three picture keys of a KRP root. False when one is missing or the layer count is negative.
// The stored count is bounded by the layer nodes present: it ends after the last "第%d层" below it, and a
// layer before that without a node is read as missing (no more of those than the root has children).
bool ReadKRPHeader(const TDFNode* root, int& width, int& height, int& layerCount);

// One KRP layer as read from its node, before any texture is made.
struct KRPLayerData {
    String Name;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int ColorType = 0;
    int Opacity = 255; // clamped to 0..255
    bool Visible = false;
    float Alpha = 1.0f; // Opacity / 255
    // The blend the layer takes; only meaningful with HasBlend (a colour type of 1..7).
    bool HasBlend = false;
    int BlendMode = 1;
    bool BlendEnabled = true;
    uint32_t InternalFormat = 0;
    // Width * Height pixels of the colour type (std::free), null when the layer has none.
    uint8_t* Pixels = nullptr;

    KRPLayerData() = default;
    ~KRPLayerData();
    KRPLayerData(const KRPLayerData&) = delete;
    KRPLayerData& operator=(const KRPLayerData&) = delete;
};

// Reads the layer's keys, its blend word and its pixels (raw, or unpacked by the method that
// "压缩算法" names). A block that cannot fill the layer (PixelBlockHolds) is logged and gives no pixels.
// With budget, the pixel bytes every layer of one picture may take together: a layer beyond what is left
// is refused the same way, and one that is read takes its bytes from it.
void ReadKRPLayer(const TDFNode* node, uint32_t internalFormat, KRPLayerData& layer, int64_t* budget = nullptr);

// The blend of a blend word: "dark" mode 5, "lite" and the other light words mode 4 (both enabled);
// anything else mode 1, enabled when the opacity is not 255 or the colour type has alpha.
void KRPBlendOf(const uint8_t word[4], int opacity, int colorType, int& mode, bool& enabled);

// A piece image of pieceWidth x pieceHeight pixels of bytes each, taken from the layer's pixels
// (layerWidth wide) at (left, top): usedWidth x usedHeight pixels, the rest zero.
void FillKRPPiece(uint8_t* piece, const uint8_t* pixels, int layerWidth, int bytes, int left, int top, int pieceWidth,
                  int pieceHeight, int usedWidth, int usedHeight);
// True when every used pixel of a piece image has a zero last byte (its alpha).
bool KRPPieceTransparent(const uint8_t* piece, int pieceWidth, int bytes, int usedWidth, int usedHeight);

} // namespace vyx
