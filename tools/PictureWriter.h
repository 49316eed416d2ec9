// Builds the engine's pictures as tree data files: TEX textures (one image, 2-D or 1-D) and KRP
// layered pictures, with pixel blocks stored raw or packed with the ZOL codec.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TDFWriter.h"

namespace vyx {

// Bytes per pixel of a colour type 1..7 (Luminance, LuminanceAlpha, RGB, RGBA, Alpha, BGR, BGRA); 0 otherwise.
int PictureColorTypeBytes(int colorType);

// Packs a pixel block with the named method into a child "象素数据" of node and names the method in a
// sibling "压缩算法" (none for raw). Only "" (raw) and "ZOL" (1 to 4 channels) are known; false otherwise.
bool AddPixelBlock(TDFWriter& node, const std::vector<uint8_t>& pixels, int width, int height, int channels,
                   const std::u16string& compression);

struct TexPicture {
    int32_t Width = 0, Height = 0;
    uint8_t ColorType = 4;
    std::vector<uint8_t> Pixels; // Width * Height pixels, top row first
    bool HasColorKey = false;
    uint8_t ColorKey[3] = {0, 0, 0};
    uint32_t Format = 0; // "推荐格式" when not 0
    std::u16string Compression;
};

// The picture's keys as children of root. False for a pixel block of the wrong size or an unknown method.
bool WriteTex(const TexPicture& picture, TDFWriter& root);
bool SaveTex(const TexPicture& picture, const std::string& fileName);

struct TexPicture1D {
    uint32_t Length = 0;
    uint8_t ColorType = 4;
    std::vector<uint8_t> Pixels;
    uint32_t Format = 0;
};
bool WriteTex1D(const TexPicture1D& picture, TDFWriter& root);

struct KrpLayerPicture {
    std::u16string Name;
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    uint8_t ColorType = 4;
    int16_t Opacity = 255;
    bool Visible = true;
    std::string Blend = "norm"; // four ASCII letters; empty leaves the key out
    std::u16string Compression; // "" raw, "ZOL"
    uint32_t Format = 0;        // "推荐格式" when not 0
    std::vector<uint8_t> Pixels;
};

struct KrpPicture {
    int32_t Width = 0, Height = 0;
    std::vector<KrpLayerPicture> Layers; // layer 0 is the bottom one
};

// "宽", "高", "层次" and one node "第%d层" per layer as children of root.
bool WriteKrp(const KrpPicture& picture, TDFWriter& root);
bool SaveKrp(const KrpPicture& picture, const std::string& fileName);
// The stored tree (root named "") as bytes, for packages; empty on failure.
std::vector<uint8_t> KrpBytes(const KrpPicture& picture);
std::vector<uint8_t> TexBytes(const TexPicture& picture);

} // namespace vyx
