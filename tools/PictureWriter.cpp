/*
 * Turns pictures held in memory into trees of named keys, then into bytes or a file. Each picture
 * or layer has its pixel block checked against its size and colour type before its own keys are
 * added, and AddPixelBlock then stores the block raw or packed. A refusal can leave keys already
 * added to the root, so the Bytes and Save functions build in a local tree and use it only on
 * success.
 */
#include "PictureWriter.h"

#include "ZolCodec.h"

namespace vyx {

// The result 0 doubles as the mark of an invalid type, which the writers test before they compare
// sizes.
int PictureColorTypeBytes(int colorType) {
    static const int bytes[8] = {0, 1, 2, 3, 4, 1, 3, 4};
    return colorType >= 1 && colorType <= 7 ? bytes[colorType] : 0;
}

// The length of pixels isn't checked against width, height and channels here; callers do that
// first.
bool AddPixelBlock(TDFWriter& node, const std::vector<uint8_t>& pixels, int width, int height, int channels,
                   const std::u16string& compression) {
    if (compression.empty()) {
        node.AddData(u"象素数据", pixels.data(), pixels.size());
        return true;
    }
    if (compression != u"ZOL" || channels < 1 || channels > 4) return false;
    // Twice the pixel block (planes rounded up to even sides) holds any run-length stream of it.
    int64_t raw = (int64_t(width) + 1) * (int64_t(height) + 1) * channels;
    // The product is 64-bit so that large sides can't wrap before this limit is tested. For 5 x 4
    // pixels of 2 channels raw is 6 * 5 * 2 = 60, and the capacity below becomes 184.
    if (width < 1 || height < 1 || raw > zol::MaxImageBytes) return false;
    int64_t capacity = raw * 2 + 64;
    std::vector<uint8_t> packed(static_cast<size_t>(capacity));
    int32_t size = zol::CompressImage(packed.data(), int32_t(capacity), pixels.data(), width, height, channels);
    if (size <= 0) return false;
    node.AddData(u"象素数据", packed.data(), size_t(size));
    // Added only after packing succeeded, so a failed block leaves no method key behind.
    node.AddString(u"压缩算法", compression);
    return true;
}

bool WriteTex(const TexPicture& picture, TDFWriter& root) {
    int bytes = PictureColorTypeBytes(picture.ColorType);
    // A raw picture with a zero side passes with an empty block, while ZOL refuses it in
    // AddPixelBlock.
    if (bytes == 0 || picture.Pixels.size() != size_t(int64_t(picture.Width) * picture.Height * bytes)) return false;
    if (picture.Format) root.AddUInt32(u"推荐格式", picture.Format);
    if (picture.HasColorKey) root.AddData(u"透明色", picture.ColorKey, 3);
    root.AddInt32(u"宽", picture.Width);
    root.AddInt32(u"高", picture.Height);
    root.AddUInt8(u"色彩", picture.ColorType);
    return AddPixelBlock(root, picture.Pixels, picture.Width, picture.Height, bytes, picture.Compression);
}

// The 1-D form has no compression: its block is stored raw and no method key is written.
bool WriteTex1D(const TexPicture1D& picture, TDFWriter& root) {
    int bytes = PictureColorTypeBytes(picture.ColorType);
    if (bytes == 0 || picture.Pixels.size() != size_t(picture.Length) * size_t(bytes)) return false;
    root.AddUInt32(u"长度", picture.Length);
    if (picture.Format) root.AddUInt32(u"推荐格式", picture.Format);
    root.AddUInt8(u"色彩", picture.ColorType);
    root.AddData(u"象素数据", picture.Pixels.data(), picture.Pixels.size());
    return true;
}

namespace {

// Decimal digits are ASCII, so each char can be widened directly; index 12 gives "第12层".
std::u16string LayerName(size_t index) {
    std::string digits = std::to_string(index);
    return u"第" + std::u16string(digits.begin(), digits.end()) + u"层";
}

bool WriteLayer(const KrpLayerPicture& layer, TDFWriter& node) {
    int bytes = PictureColorTypeBytes(layer.ColorType);
    if (bytes == 0 || layer.Pixels.size() != size_t(int64_t(layer.Width) * layer.Height * bytes)) return false;
    node.AddString(u"名称", layer.Name);
    node.AddInt32(u"左", layer.Left);
    node.AddInt32(u"上", layer.Top);
    node.AddInt32(u"宽", layer.Width);
    node.AddInt32(u"高", layer.Height);
    node.AddUInt8(u"色彩", layer.ColorType);
    node.AddUInt16(u"透明度", uint16_t(layer.Opacity));
    node.AddUInt8(u"显示", layer.Visible ? 1 : 0);
    if (!layer.Blend.empty()) node.AddData(u"混合方式", layer.Blend.data(), layer.Blend.size());
    if (layer.Format) node.AddUInt32(u"推荐格式", layer.Format);
    // AddPixelBlock names a method only for packed blocks, so a raw layer gets its empty one here
    // and the key appears once either way.
    if (layer.Compression.empty()) node.AddString(u"压缩算法", u"");
    return AddPixelBlock(node, layer.Pixels, layer.Width, layer.Height, bytes, layer.Compression);
}

// An empty result is unambiguous, since even a tree with no name, data or children takes 12 bytes:
// three 32-bit counts.
std::vector<uint8_t> BytesOf(bool ok, const TDFWriter& root) {
    return ok ? root.Bytes() : std::vector<uint8_t>{};
}

} // namespace

bool WriteKrp(const KrpPicture& picture, TDFWriter& root) {
    root.AddInt32(u"宽", picture.Width);
    root.AddInt32(u"高", picture.Height);
    root.AddInt32(u"层次", int32_t(picture.Layers.size()));
    // The layer's node is added before WriteLayer checks it, and the layer count is already
    // stored, so after a failure root describes an incomplete picture and must be dropped.
    for (size_t i = 0; i < picture.Layers.size(); ++i)
        if (!WriteLayer(picture.Layers[i], root.Add(LayerName(i)))) return false;
    return true;
}

std::vector<uint8_t> KrpBytes(const KrpPicture& picture) {
    TDFWriter root;
    bool ok = WriteKrp(picture, root);
    return BytesOf(ok, root);
}

std::vector<uint8_t> TexBytes(const TexPicture& picture) {
    TDFWriter root;
    bool ok = WriteTex(picture, root);
    return BytesOf(ok, root);
}

bool SaveKrp(const KrpPicture& picture, const std::string& fileName) {
    TDFWriter root;
    // Save runs only for an accepted picture, so a refused one leaves an existing file untouched.
    return WriteKrp(picture, root) && root.Save(fileName);
}

bool SaveTex(const TexPicture& picture, const std::string& fileName) {
    TDFWriter root;
    return WriteTex(picture, root) && root.Save(fileName);
}

} // namespace vyx
