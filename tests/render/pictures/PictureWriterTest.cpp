// The TEX and KRP writers: every key the readers look for, raw and ZOL-packed pixel blocks, and the
// pictures they refuse to write.
#include "tools/PictureWriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZolCodec.h"
#include "foundation/MemStream.h"
#include "foundation/TDFNode.h"

using namespace vyx;

namespace {

// Writing leaves the stream position behind the last byte, so it goes back to 0 before the tree is
// loaded; otherwise the load would start at the end of the data.
bool Read(TDFNode& root, const std::vector<uint8_t>& bytes) {
    MemStream stream;
    stream.Write(bytes.data(), int(bytes.size()));
    stream.Position = 0;
    return root.LoadFromStream(&stream);
}

// A missing child and a child without data both come back as an empty vector, so a test that must
// tell them apart has to call FindChild itself. The cast is needed because reading moves the
// position of the child's stream; setting it to 0 first lets the same block be read more than
// once.
std::vector<uint8_t> Block(const TDFNode* node, const char16_t* name) {
    const TDFNode* child = node->FindChild(name);
    if (!child) return {};
    MemStream& data = const_cast<MemStream&>(child->Data);
    std::vector<uint8_t> out(size_t(int64_t(data.Size)));
    data.Position = 0;
    if (!out.empty()) data.Read(out.data(), int(out.size()));
    return out;
}

// The modulus 251 is prime and below 256, so a step of 3, 5 or 7 runs through 251 different values
// before it repeats, and shifted or swapped bytes show up. With step 7, index 35 gives 245 and
// index 36 gives 252 % 251 = 1.
std::vector<uint8_t> Ramp(size_t size, int step) {
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = uint8_t(i * step % 251);
    return out;
}

} // namespace

TEST(PictureWriterTest, TexRoundTripsEveryKey) {
    TexPicture tex;
    tex.Width = 3;
    tex.Height = 2;
    tex.ColorType = 3;
    // 3 x 2 pixels of 3 bytes make 18; WriteTex refuses any other size.
    tex.Pixels = Ramp(18, 7);
    tex.HasColorKey = true;
    // Only the first key byte is set. The other two keep their default 0, which gives the block
    // {12, 0, 0} expected below.
    tex.ColorKey[0] = 12;
    tex.Format = 0x1907;
    TDFNode root;
    ASSERT_TRUE(Read(root, TexBytes(tex)));

    int32_t w = 0, h = 0;
    uint32_t format = 0;
    uint8_t colorType = 0;
    EXPECT_TRUE(root.GetValue(u"宽", w));
    EXPECT_TRUE(root.GetValue(u"高", h));
    EXPECT_TRUE(root.GetValue(u"推荐格式", format));
    EXPECT_TRUE(root.GetValue(u"色彩", colorType));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(format, 0x1907u);
    EXPECT_EQ(colorType, 3);
    EXPECT_EQ(Block(&root, u"透明色"), (std::vector<uint8_t>{12, 0, 0}));
    EXPECT_EQ(Block(&root, u"象素数据"), tex.Pixels);
    // A raw TEX gets no method key at all, unlike a raw KRP layer, which gets one holding an empty
    // string.
    EXPECT_EQ(root.FindChild(u"压缩算法"), nullptr);
}

TEST(PictureWriterTest, KrpLayersRoundTripRawAndZol) {
    KrpPicture krp;
    krp.Width = 20;
    krp.Height = 10;
    KrpLayerPicture raw;
    raw.Name = u"底";
    raw.Left = 2;
    raw.Top = 3;
    raw.Width = 5;
    raw.Height = 4;
    raw.ColorType = 4;
    raw.Opacity = 200;
    raw.Blend = "dark";
    raw.Pixels = Ramp(5 * 4 * 4, 3);
    // The copy is taken once raw is filled in, so both layers share position, size, opacity and
    // blend, and the loop can check those against the same constants.
    KrpLayerPicture packed = raw;
    packed.Name = u"上面";
    packed.ColorType = 2;
    packed.Visible = false;
    packed.Compression = u"ZOL";
    packed.Format = 0x190A;
    // Colour type 2 has 2 bytes a pixel, so the block inherited from raw (80 bytes) is replaced by
    // one of 5 * 4 * 2 = 40.
    packed.Pixels = Ramp(5 * 4 * 2, 5);
    krp.Layers = {raw, packed};

    TDFNode root;
    ASSERT_TRUE(Read(root, KrpBytes(krp)));
    int32_t w = 0, h = 0, layers = 0;
    EXPECT_TRUE(root.GetValue(u"宽", w));
    EXPECT_TRUE(root.GetValue(u"高", h));
    EXPECT_TRUE(root.GetValue(u"层次", layers));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    ASSERT_EQ(layers, 2);

    for (int i = 0; i < 2; ++i) {
        const KrpLayerPicture& want = krp.Layers[size_t(i)];
        // Layer nodes are numbered from 0 in the order of krp.Layers.
        const TDFNode* node = root.FindChild(i == 0 ? u"第0层" : u"第1层");
        ASSERT_NE(node, nullptr);
        String name, method;
        int32_t left = 0, top = 0, lw = 0, lh = 0;
        uint8_t colorType = 0;
        uint16_t opacity = 0;
        // Starts as the opposite of the expected value, so a read that leaves it untouched fails
        // the comparison.
        bool visible = !want.Visible;
        EXPECT_TRUE(node->GetString(u"名称", name));
        EXPECT_EQ(std::u16string(name.Text() ? name.Text() : u""), want.Name);
        EXPECT_TRUE(node->GetValue(u"左", left) && node->GetValue(u"上", top));
        EXPECT_TRUE(node->GetValue(u"宽", lw) && node->GetValue(u"高", lh));
        EXPECT_EQ(left, 2);
        EXPECT_EQ(top, 3);
        EXPECT_EQ(lw, 5);
        EXPECT_EQ(lh, 4);
        EXPECT_TRUE(node->GetValue(u"色彩", colorType));
        EXPECT_EQ(colorType, want.ColorType);
        EXPECT_TRUE(node->GetValue(u"透明度", opacity));
        EXPECT_EQ(opacity, 200);
        EXPECT_TRUE(node->GetValue(u"显示", visible));
        EXPECT_EQ(visible, want.Visible);
        EXPECT_EQ(Block(node, u"混合方式"), (std::vector<uint8_t>{'d', 'a', 'r', 'k'}));
        // For layer 0 the stored string is empty, which gives length 0 below; for layer 1 it names
        // the codec.
        node->GetString(u"压缩算法", method);
        std::vector<uint8_t> data = Block(node, u"象素数据");
        if (i == 0) {
            EXPECT_EQ(int(method.Length), 0);
            EXPECT_EQ(data, want.Pixels);
        } else {
            EXPECT_EQ(method.Compare(u"ZOL"), 0);
            uint32_t format = 0;
            EXPECT_TRUE(node->GetValue(u"推荐格式", format));
            EXPECT_EQ(format, 0x190Au);
            // Grey and alpha are packed losslessly.
            std::vector<uint8_t> out(want.Pixels.size());
            // The packed block doesn't carry its size in the keys checked here, so the layer's own
            // 5 x 4 x 2 is passed in. The return value is expected to be the unpacked byte count,
            // 40.
            EXPECT_EQ(zol::DecompressImage(out.data(), data.data(), int32_t(data.size()), 5, 4, 2),
                      int32_t(out.size()));
            EXPECT_EQ(out, want.Pixels);
        }
    }
}

TEST(PictureWriterTest, RefusesWhatItCannotWrite) {
    KrpPicture krp;
    krp.Width = krp.Height = 4;
    KrpLayerPicture layer;
    layer.Width = layer.Height = 2;
    layer.ColorType = 4;
    layer.Pixels.resize(15); // one byte short
    krp.Layers = {layer};
    EXPECT_TRUE(KrpBytes(krp).empty());

    // The block now has the full 2 * 2 * 4 = 16 bytes, so the next refusal can only come from the
    // method name.
    krp.Layers[0].Pixels.resize(16);
    krp.Layers[0].Compression = u"Lzma";
    EXPECT_TRUE(KrpBytes(krp).empty());
    // Type 0 has no pixel size and is refused before the pixel block is looked at; the method is
    // cleared so that it can't be the cause.
    krp.Layers[0].ColorType = 0;
    krp.Layers[0].Compression.clear();
    EXPECT_TRUE(KrpBytes(krp).empty());
    // With the type restored the same picture is written, which shows that the refusals above came
    // from the changed fields and not from the rest of the setup.
    krp.Layers[0].ColorType = 4;
    EXPECT_FALSE(KrpBytes(krp).empty());
}
