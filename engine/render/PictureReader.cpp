#include "render/PictureReader.h"

#include <algorithm>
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

const uint8_t* BlockBytes(const TDFNode* child) {
    return const_cast<MemStream&>(child->Data).Data;
}

// A 64-bit size as the log's %d shows it, saturated rather than wrapped.
int LoggedSize(int64_t size) {
    return int(std::clamp<int64_t>(size, INT32_MIN, INT32_MAX));
}

void LogLayerRefused(const String& name, int64_t expected, int64_t actual) {
    PutInfo(u"图片<%s>层解压错误!记录表示数据长%d字节,但实质数据长%d字节.", name.Text(), LoggedSize(expected),
            LoggedSize(actual));
}

// The bytes a run-length stream of the ZOL codec unpacks to, counted packet by packet as its decoder
// reads them (a packet cut short by the end of the stream gives what is there); the count stops once
// it passes limit.
int64_t RleLength(const uint8_t* src, int64_t size, int64_t limit) {
    int64_t in = 0, out = 0;
    while (size - in >= 2 && out <= limit) {
        const int32_t n = int16_t(uint16_t(src[in] | src[in + 1] << 8));
        in += 2;
        if (n > 0) {
            if (in >= size) break;
            ++in;
            out += n;
        } else {
            const int64_t count = std::min<int64_t>(-n, size - in);
            in += count;
            out += count;
        }
    }
    return out;
}

uint32_t UInt32At(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A ZOL stream holds one run-length stream of the raw bytes (1 and 2 channels) or of the Y, U and V
// planes of the size rounded up to even (3), or, for 4 channels, the length of the planes' stream, that
// stream, the length of the alpha stream and that stream.
bool ZolBlockHolds(const uint8_t* block, int64_t size, int width, int height, int channels) {
    const int64_t pixels = int64_t(width) * height;
    if (channels < 3) return RleLength(block, size, pixels * channels) == pixels * channels;
    const int64_t evenWidth = (int64_t(width) + 1) & ~int64_t(1), evenHeight = (int64_t(height) + 1) & ~int64_t(1);
    const int64_t planes = evenWidth * evenHeight + 2 * (evenWidth / 2) * (evenHeight / 2);
    if (planes > MaxPictureBytes) return false;
    if (channels == 3) return RleLength(block, size, planes) == planes;
    if (size < 8) return false;
    const int64_t colour = UInt32At(block);
    if (colour > size - 8) return false;
    const int64_t alpha = UInt32At(block + 4 + colour);
    if (alpha > size - 8 - colour) return false;
    return RleLength(block + 4, colour, planes) == planes && RleLength(block + 8 + colour, alpha, pixels) == pixels;
}

} // namespace

bool PixelBlockHolds(const String& method, const uint8_t* block, int64_t blockSize, int width, int height, int bytes) {
    if (width < 1 || height < 1 || bytes < 1 || bytes > 4 || blockSize < 0 || (blockSize > 0 && !block)) return false;
    const int64_t size = int64_t(width) * height * bytes;
    if (size > MaxPictureBytes) return false;
    if (int(method.Length) == 0) return blockSize == size;
    // The unpackers take sizes of 32 bits.
    if (blockSize < 1 || blockSize > INT32_MAX) return false;
    if (method.Compare(u"ZOL") == 0 && !ZolBlockHolds(block, blockSize, width, height, bytes)) return false;
    return GetCompressInterface(method) != nullptr;
}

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
    const TDFNode* keyNode = node->FindChild(u"透明色");
    int32_t w = 0, h = 0;
    uint8_t type = 0;
    if (!node->GetValue(u"宽", w) || !node->GetValue(u"高", h) || !node->GetValue(u"色彩", type)) return nullptr;
    // A colour type outside 1..7 or an impossible size is refused like a missing key.
    const int64_t bytes = PictureBytes(w, h, type);
    if (bytes < 0) return nullptr;
    // The key holds the bytes a pixel compares: one for luminance, three for colour; other types have none.
    uint8_t key[3] = {0, 0, 0};
    const int keyBytes = type == ColorTypeLuminance ? 1 : type == ColorTypeRGB ? 3 : 0;
    bool hasKey = false;
    if (keyNode && keyBytes > 0) {
        hasKey = BlockSize(keyNode) >= keyBytes;
        if (hasKey)
            node->GetData(u"透明色", key, keyBytes);
        else
            PutInfo(u"贴图透明色只有%d字节,少于色彩所需的%d字节,不使用透明色.", LoggedSize(BlockSize(keyNode)),
                    keyBytes);
    }
    const int expanded = type == ColorTypeLuminance ? 2 : 4;
    if (hasKey && int64_t(w) * h * expanded > MaxPictureBytes) return nullptr;
    const TDFNode* block = node->FindChild(PixelKey);
    if (!block) return nullptr;
    String method;
    node->GetString(TDFNode::CompressKey, method);
    if (!PixelBlockHolds(method, BlockBytes(block), BlockSize(block), w, h, ColorTypeBytes[type])) {
        PutInfo(u"贴图数据错误!记录表示数据长%d字节,但实质数据长%d字节.", LoggedSize(bytes),
                LoggedSize(BlockSize(block)));
        return nullptr;
    }
    auto* pixels = static_cast<uint8_t*>(std::calloc(size_t(bytes), 1));
    if (!pixels) return nullptr;
    if (node->GetCompressedImage(PixelKey, pixels, w, h, ColorTypeBytes[type]) < 0) {
        std::free(pixels);
        return nullptr;
    }
    const int64_t count = int64_t(w) * h;
    if (hasKey) {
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
    // A raw block of another size is refused before its buffer is made.
    String method;
    node->GetString(TDFNode::CompressKey, method);
    const TDFNode* block = node->FindChild(PixelKey);
    if (!block || (int(method.Length) == 0 && BlockSize(block) != bytes)) return nullptr;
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

namespace {

// The index i of a child named exactly as the picture names layer i ("第" i "层", i in decimal without
// leading zeros), or -1.
int64_t LayerIndexOf(const String& name) {
    const char16_t* text = name.Text();
    const int length = name.Length;
    if (length < 3 || text[0] != u'第' || text[length - 1] != u'层') return -1;
    if (length > 12 || (text[1] == u'0' && length > 3)) return -1;
    int64_t index = 0;
    for (int i = 1; i < length - 1; ++i) {
        if (text[i] < u'0' || text[i] > u'9') return -1;
        index = index * 10 + (text[i] - u'0');
    }
    return index;
}

} // namespace

bool ReadKRPHeader(const TDFNode* root, int& width, int& height, int& layerCount) {
    int32_t w = 0, h = 0, n = 0;
    if (!root || !root->GetValue(u"宽", w) || !root->GetValue(u"高", h) || !root->GetValue(u"层次", n)) return false;
    if (n < 0) return false;
    width = w;
    height = h;
    // The count ends after the last layer node below it: layers beyond it have no node. Layers below it
    // without a node of their own are read as missing; there may not be more of those than the root has
    // children, so that a small file cannot make a picture of countless empty layers.
    int64_t present = 0;
    TDFNode* const* children = root->Children.Items;
    const int count = root->Children.Count;
    for (int i = 0; i < count; ++i) {
        const int64_t index = LayerIndexOf(children[i]->Name);
        if (index >= 0 && index < n) present = std::max(present, index + 1);
    }
    layerCount = int(std::min<int64_t>(present, count));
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

void ReadKRPLayer(const TDFNode* node, uint32_t internalFormat, KRPLayerData& layer, int64_t* budget) {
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

    if (!data) return;
    const int bytes = ColorTypeBytes[layer.ColorType];
    const int64_t expected = int64_t(layer.Width) * layer.Height * bytes;
    const int64_t actual = BlockSize(data);
    const uint8_t* block = BlockBytes(data);
    const bool raw = int(method.Length) == 0;
    // Only a block that fills the layer gets pixels, and only while the picture's budget lasts. Each
    // refusal is logged, except a packed block of a layer of impossible size (and a raw block matching
    // such a size, an empty one of a layer of width 0 say): no block could have filled it.
    if (!PixelBlockHolds(method, block, actual, layer.Width, layer.Height, bytes) || (budget && expected > *budget)) {
        if (PictureBytes(layer.Width, layer.Height, layer.ColorType) >= 0 || (raw && actual != expected))
            LogLayerRefused(layer.Name, expected, actual);
        return;
    }
    if (budget) *budget -= expected;
    if (raw) {
        layer.Pixels = static_cast<uint8_t*>(std::malloc(size_t(expected)));
        if (layer.Pixels) std::memcpy(layer.Pixels, block, size_t(expected));
        return;
    }
    // A block that does not unpack leaves zero pixels rather than whatever the buffer held.
    layer.Pixels = static_cast<uint8_t*>(std::calloc(size_t(expected), 1));
    if (layer.Pixels) DecompressImageData(method, layer.Pixels, block, int(actual), layer.Width, layer.Height, bytes);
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
