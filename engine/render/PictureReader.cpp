#include "render/PictureReader.h"

#include <cstdlib>
#include <cstring>

#include "foundation/CompressManager.h"
#include "foundation/FileStream.h"
#include "foundation/Log.h"
#include "foundation/TDFNode.h"
#include "render/ColorType.h"

namespace vyx {

namespace {

const char16_t* const PixelKey = u"象素数据";
const char16_t* const FormatKey = u"推荐格式";

int64_t BlockSize(const TDFNode* child) {
    return const_cast<MemStream&>(child->Data).Size.Get();
}

} // namespace

int64_t PictureBytes(int width, int height, int colorType) {
    if (width < 1 || height < 1 || !IsColorType(colorType)) return -1;
    const int64_t bytes = int64_t(width) * height * ColorTypeBytes[colorType];
    return bytes <= MaxPictureBytes ? bytes : -1;
}

void ExpandColorKeyLA(uint8_t* dst, const uint8_t* src, const uint8_t key[3], int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        dst[2 * i] = src[i];
        dst[2 * i + 1] = src[i] == key[0] ? 0 : 255;
    }
}

void ExpandColorKeyRGBA(uint8_t* dst, const uint8_t* src, const uint8_t key[3], int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t* p = src + 3 * i;
        uint8_t* q = dst + 4 * i;
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
        q[3] = p[0] == key[0] && p[1] == key[1] && p[2] == key[2] ? 0 : 255;
    }
}

uint8_t* LoadTDFPicture(const TDFNode* node, uint32_t& format, int& width, int& height, int& colorType) {
    if (!node) return nullptr;
    if (format == 0) node->GetValue(FormatKey, format);
    uint8_t key[3] = {0, 0, 0};
    const TDFNode* keyNode = node->FindChild(u"透明色");
    const bool hasKey = keyNode && BlockSize(keyNode) >= 3 && node->GetData(u"透明色", key, 3);
    int32_t w = 0, h = 0;
    uint8_t type = 0;
    if (!node->GetValue(u"宽", w) || !node->GetValue(u"高", h) || !node->GetValue(u"色彩", type)) return nullptr;
    // A colour type outside 1..7 or an impossible size is refused like a missing key.
    const int64_t bytes = PictureBytes(w, h, type);
    if (bytes < 0 || (hasKey && int64_t(w) * h * 4 > MaxPictureBytes)) return nullptr;
    auto* pixels = static_cast<uint8_t*>(std::calloc(size_t(bytes), 1));
    if (!pixels) return nullptr;
    if (node->GetCompressedImage(PixelKey, pixels, w, h, ColorTypeBytes[type]) < 0) {
        std::free(pixels);
        return nullptr;
    }
    const int64_t count = int64_t(w) * h;
    if (hasKey && (type == ColorTypeLuminance || type == ColorTypeRGB)) {
        const int expanded = type == ColorTypeLuminance ? 2 : 4;
        auto* keyed = static_cast<uint8_t*>(std::malloc(size_t(count * expanded)));
        if (!keyed) {
            std::free(pixels);
            return nullptr;
        }
        if (type == ColorTypeLuminance) {
            ExpandColorKeyLA(keyed, pixels, key, count);
            type = ColorTypeLuminanceAlpha;
        } else {
            ExpandColorKeyRGBA(keyed, pixels, key, count);
            type = ColorTypeRGBA;
        }
        std::free(pixels);
        pixels = keyed;
    }
    width = w;
    height = h;
    colorType = type;
    if (format == 0) format = ColorTypeGLFormat[type];
    return pixels;
}

uint8_t* LoadTDFPictureFromStream(Stream* stream, uint32_t& format, int& width, int& height, int& colorType) {
    TDFNode root;
    if (!stream || !root.LoadFromStream(stream)) return nullptr;
    return LoadTDFPicture(&root, format, width, height, colorType);
}

uint8_t* LoadTDFPictureFromFile(const char16_t* file, uint32_t& format, int& width, int& height, int& colorType) {
    FileStream stream;
    if (!file || !stream.Open(file, FileStream::OpenRead)) return nullptr;
    return LoadTDFPictureFromStream(&stream, format, width, height, colorType);
}

uint8_t* LoadTDFPicture1D(const TDFNode* node, uint32_t& format, int& length, int& colorType) {
    if (!node) return nullptr;
    uint32_t texels = 0;
    if (!node->GetValue(u"长度", texels)) return nullptr;
    if (format == 0) node->GetValue(FormatKey, format);
    uint8_t type = 0;
    if (!node->GetValue(u"色彩", type)) return nullptr;
    if (texels > uint32_t(INT32_MAX)) return nullptr;
    const int64_t bytes = PictureBytes(int(texels), 1, type);
    if (bytes < 0) return nullptr;
    auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
    if (!pixels) return nullptr;
    if (node->GetCompressedData(PixelKey, pixels, int(bytes)) != bytes) {
        std::free(pixels);
        return nullptr;
    }
    if (format == 0) format = ColorTypeGLFormat[type];
    length = int(texels);
    colorType = type;
    return pixels;
}

bool ReadKRPHeader(const TDFNode* root, int& width, int& height, int& layerCount) {
    int32_t w = 0, h = 0, n = 0;
    if (!root || !root->GetValue(u"宽", w) || !root->GetValue(u"高", h) || !root->GetValue(u"层次", n)) return false;
    if (n < 0) return false;
    width = w;
    height = h;
    // Each layer is a child of the root: a count beyond the children names layers that cannot exist.
    const int children = root->Children.Count;
    layerCount = n < children ? n : children;
    return true;
}

KRPLayerData::~KRPLayerData() {
    std::free(Pixels);
}

void KRPBlendOf(const uint8_t word[4], int opacity, int colorType, int& mode, bool& enabled) {
    auto is = [word](const char* text) { return std::memcmp(word, text, 4) == 0; };
    if (is("dark")) {
        mode = 5;
        enabled = true;
    } else if (is("lite") || is("hLit") || is("sLit") || is("vLit") || is("lLit") || is("pLit")) {
        mode = 4;
        enabled = true;
    } else {
        mode = 1;
        enabled = opacity != 255 || (IsColorType(colorType) && ColorTypeHasAlpha[colorType]);
    }
}

void ReadKRPLayer(const TDFNode* node, uint32_t internalFormat, KRPLayerData& layer) {
    std::free(layer.Pixels);
    layer.Pixels = nullptr;
    if (!node) return;
    int32_t value = 0;
    node->GetString(u"名称", layer.Name);
    if (node->GetValue(u"左", value)) layer.Left = value;
    if (node->GetValue(u"上", value)) layer.Top = value;
    if (node->GetValue(u"宽", value)) layer.Width = value;
    if (node->GetValue(u"高", value)) layer.Height = value;
    uint8_t type = 0;
    node->GetValue(u"色彩", type);
    layer.ColorType = type;
    uint16_t opacity = 255;
    node->GetValue(u"透明度", opacity);
    // Stored as 16 bits: anything outside 0..255 would darken or overshoot the colour.
    const int signedOpacity = int16_t(opacity);
    layer.Opacity = signedOpacity < 0 ? 0 : signedOpacity > 255 ? 255 : signedOpacity;
    node->GetValue(u"显示", layer.Visible);
    uint8_t word[4] = {'n', 'o', 'r', 'm'};
    if (node->FindChild(u"混合方式")) {
        // A shorter word compares with zero bytes in place of the missing ones.
        std::memset(word, 0, 4);
        node->GetData(u"混合方式", word, 4);
    }
    String method;
    node->GetString(TDFNode::CompressKey, method);
    layer.Alpha = float(layer.Opacity) * (1.0f / 255.0f);

    const TDFNode* data = node->FindChild(PixelKey);
    layer.HasBlend = IsColorType(layer.ColorType);
    if (!layer.HasBlend) return;
    layer.InternalFormat = internalFormat;
    if (layer.InternalFormat == 0 && !node->GetValue(FormatKey, layer.InternalFormat))
        layer.InternalFormat = ColorTypeGLFormat[layer.ColorType];
    KRPBlendOf(word, layer.Opacity, layer.ColorType, layer.BlendMode, layer.BlendEnabled);

    const int64_t expected = PictureBytes(layer.Width, layer.Height, layer.ColorType);
    if (!data || expected < 0) return;
    const int64_t actual = BlockSize(data);
    const unsigned char* block = const_cast<MemStream&>(data->Data).Data;
    if (int(method.Length) == 0) {
        if (actual != expected) {
            PutInfo(u"图片<%s>层解压错误!记录表示数据长%d字节,但实质数据长%d字节.", layer.Name.Text(), int(expected),
                    int(actual));
            return;
        }
        layer.Pixels = static_cast<uint8_t*>(std::malloc(size_t(expected)));
        if (layer.Pixels) std::memcpy(layer.Pixels, block, size_t(expected));
        return;
    }
    if (actual < 1 || actual > INT32_MAX) return;
    // A block that does not unpack leaves zero pixels rather than whatever the buffer held.
    layer.Pixels = static_cast<uint8_t*>(std::calloc(size_t(expected), 1));
    if (layer.Pixels)
        DecompressImageData(method, layer.Pixels, block, int(actual), layer.Width, layer.Height,
                            ColorTypeBytes[layer.ColorType]);
}

void FillKRPPiece(uint8_t* piece, const uint8_t* pixels, int layerWidth, int bytes, int left, int top, int pieceWidth,
                  int pieceHeight, int usedWidth, int usedHeight) {
    const size_t row = size_t(pieceWidth) * bytes;
    const size_t used = size_t(usedWidth) * bytes;
    for (int r = 0; r < pieceHeight; ++r) {
        uint8_t* out = piece + size_t(r) * row;
        if (r < usedHeight) {
            std::memcpy(out, pixels + (size_t(top + r) * layerWidth + left) * bytes, used);
            std::memset(out + used, 0, row - used);
        } else {
            std::memset(out, 0, row);
        }
    }
}

bool KRPPieceTransparent(const uint8_t* piece, int pieceWidth, int bytes, int usedWidth, int usedHeight) {
    for (int r = 0; r < usedHeight; ++r) {
        const uint8_t* p = piece + size_t(r) * pieceWidth * bytes + (bytes - 1);
        for (int c = 0; c < usedWidth; ++c, p += bytes)
            if (*p) return false;
    }
    return true;
}

} // namespace vyx
