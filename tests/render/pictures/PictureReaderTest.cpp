// TEX and KRP trees read without a display: keys, colour keys, formats, blend words, opacity, raw and
// ZOL pixel blocks, piece images, and damaged trees that must fail without touching memory they lack.
#include "render/PictureReader.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "fixtures/LogCapture.h"
#include "foundation/Core.h"
#include "foundation/MemStream.h"
#include "foundation/TDFNode.h"
#include "render/ColorType.h"
#include "tools/PictureWriter.h"

using namespace vyx;

namespace {

// Writes the tree to bytes and loads it back, so the reader works on a parsed tree and not on the
// writer's own objects. The caller owns the root, and child pointers from FindChild last only as
// long as it does.
std::unique_ptr<TDFNode> Tree(const TDFWriter& writer) {
    std::vector<uint8_t> bytes = writer.Bytes();
    MemStream stream;
    stream.Write(bytes.data(), int(bytes.size()));
    // Writing leaves the position at the end of the stream; loading has to start at the first
    // byte.
    stream.Position = 0;
    auto root = std::make_unique<TDFNode>();
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot stand
    // in a function that returns one.
    EXPECT_TRUE(root->LoadFromStream(&stream));
    return root;
}

// Owns a buffer handed out by the loaders, which is released with free and not delete. Keep one
// holder per buffer: a copy would free the same memory a second time.
struct Pixels {
    uint8_t* data = nullptr;
    ~Pixels() { std::free(data); }
};

// Builds a picture whose block has exactly width x height x bytes per pixel. The bytes run 1, 6,
// 11, 16 and so on, so the first two pixels of a small picture differ and a key taken from one
// does not hit the other.
TexPicture Tex(int w, int h, uint8_t type) {
    TexPicture tex;
    tex.Width = w;
    tex.Height = h;
    tex.ColorType = type;
    tex.Pixels.resize(size_t(w) * h * PictureColorTypeBytes(type));
    for (size_t i = 0; i < tex.Pixels.size(); ++i)
        tex.Pixels[i] = uint8_t(i * 5 + 1);
    return tex;
}

// How many lines of the closed log hold text.
int CountLines(orvex_test::LogCapture& log, const std::u16string& text) {
    log.Close();
    int n = 0;
    // Matches a part of the line, so whatever stands before the message does not matter; a line
    // counts once even if the text occurs twice in it.
    for (const std::u16string& line : log.Lines())
        n += line.find(text) != std::u16string::npos;
    return n;
}

} // namespace

TEST(PictureReaderTest, ColorKeysAddAlphaAndTheFormatFollowsTheResult) {
    // Luminance with the key (12, 0, 0): pixels of 12 become transparent, the picture LuminanceAlpha.
    TexPicture grey = Tex(3, 1, 1);
    // 12 is the key and 13 just misses it, so the result must alternate: alpha 0, 255, 0, with the
    // luminance bytes kept.
    grey.Pixels = {12, 13, 12};
    grey.HasColorKey = true;
    grey.ColorKey[0] = 12;
    TDFWriter root;
    ASSERT_TRUE(WriteTex(grey, root));
    // 0 means the caller has no wish; the reader then writes its own choice into the variable. As
    // it is both input and output, it is set again before each load below.
    uint32_t format = 0;
    int w = 0, h = 0, type = 0;
    // The temporary tree is gone at the end of this statement, so the pixels checked below must be
    // a buffer of their own and not point into the tree.
    Pixels p{LoadTDFPicture(Tree(root).get(), format, w, h, type)};
    ASSERT_NE(p.data, nullptr);
    EXPECT_EQ(type, ColorTypeLuminanceAlpha);
    EXPECT_EQ(format, uint32_t(GL_LUMINANCE_ALPHA));
    EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + 6), (std::vector<uint8_t>{12, 0, 13, 255, 12, 0}));

    // RGB with a key becomes RGBA; only pixels equal in all three bytes are keyed.
    TexPicture rgb = Tex(2, 1, 3);
    // The second pixel matches the key in its first two bytes and differs only in the third, which
    // is enough to keep it opaque.
    rgb.Pixels = {1, 2, 3, 1, 2, 4};
    rgb.HasColorKey = true;
    rgb.ColorKey[0] = 1, rgb.ColorKey[1] = 2, rgb.ColorKey[2] = 3;
    // Stored with the picture as its recommended format; the two loads below differ only in
    // whether the caller passes a format of its own.
    rgb.Format = GL_RGB5_A1;
    TDFWriter root2;
    ASSERT_TRUE(WriteTex(rgb, root2));
    // The caller's format wins over the picture's.
    format = GL_RGBA8;
    Pixels q{LoadTDFPicture(Tree(root2).get(), format, w, h, type)};
    ASSERT_NE(q.data, nullptr);
    EXPECT_EQ(type, ColorTypeRGBA);
    EXPECT_EQ(format, uint32_t(GL_RGBA8));
    EXPECT_EQ(std::vector<uint8_t>(q.data, q.data + 8), (std::vector<uint8_t>{1, 2, 3, 0, 1, 2, 4, 255}));
    // Without a caller's format the picture's "推荐格式" is taken.
    format = 0;
    Pixels r{LoadTDFPicture(Tree(root2).get(), format, w, h, type)};
    EXPECT_EQ(format, uint32_t(GL_RGB5_A1));
}

TEST(PictureReaderTest, DamagedTexTreesGiveNoPixels) {
    struct Case {
        const char* what;
        std::function<void(TDFWriter&)> build;
    };
    // Four bytes serve every case; each passes on as many as it needs.
    const std::vector<uint8_t> four(4, 9);
    const Case cases[] = {
        {"no width",
         [&](TDFWriter& t) { t.AddInt32(u"高", 1), t.AddUInt8(u"色彩", 1), t.AddData(u"象素数据", four.data(), 1); }},
        {"no colour type",
         [&](TDFWriter& t) { t.AddInt32(u"宽", 1), t.AddInt32(u"高", 1), t.AddData(u"象素数据", four.data(), 1); }},
        {"no pixels", [&](TDFWriter& t) { t.AddInt32(u"宽", 1), t.AddInt32(u"高", 1), t.AddUInt8(u"色彩", 1); }},
        {"colour type 8",
         [&](TDFWriter& t) {
             // The block's four bytes are more than one pixel of most types would need, but the
             // colour type itself has no valid meaning here and the load must end with it.
             t.AddInt32(u"宽", 1), t.AddInt32(u"高", 1), t.AddUInt8(u"色彩", 8), t.AddData(u"象素数据", four.data(), 4);
         }},
        {"colour type 0",
         [&](TDFWriter& t) {
             t.AddInt32(u"宽", 1), t.AddInt32(u"高", 1), t.AddUInt8(u"色彩", 0), t.AddData(u"象素数据", four.data(), 4);
         }},
        {"zero width",
         [&](TDFWriter& t) {
             t.AddInt32(u"宽", 0), t.AddInt32(u"高", 1), t.AddUInt8(u"色彩", 1), t.AddData(u"象素数据", four.data(), 4);
         }},
        {"negative height",
         [&](TDFWriter& t) {
             t.AddInt32(u"宽", 1), t.AddInt32(u"高", -4), t.AddUInt8(u"色彩", 1),
                 t.AddData(u"象素数据", four.data(), 4);
         }},
        {"huge",
         [&](TDFWriter& t) {
             // 65536 x 65536 x 4 is 2 to the 34th, which wraps to 0 in 32 bits. The size has to be
             // worked out in a wider type or bounded first.
             t.AddInt32(u"宽", 65536), t.AddInt32(u"高", 65536), t.AddUInt8(u"色彩", 4),
                 t.AddData(u"象素数据", four.data(), 4);
         }},
        {"short width key",
         [&](TDFWriter& t) {
             // The width is stored in 16 bits where the reader wants a 32-bit value. The single
             // byte is right for a 1 x 1 luminance picture, so the key's type alone causes the
             // refusal.
             t.AddUInt16(u"宽", 1), t.AddInt32(u"高", 1), t.AddUInt8(u"色彩", 1),
                 t.AddData(u"象素数据", four.data(), 1);
         }},
    };
    for (const Case& c : cases) {
        TDFWriter root;
        c.build(root);
        uint32_t format = 0;
        // -7 is no value a picture could give, so finding it afterwards shows that a failed load
        // left the caller's width as it was.
        int w = -7, h = -7, type = -7;
        Pixels p{LoadTDFPicture(Tree(root).get(), format, w, h, type)};
        EXPECT_EQ(p.data, nullptr) << c.what;
        EXPECT_EQ(w, -7) << c.what;
    }
    uint32_t f = 0;
    int w = 0, h = 0, type = 0;
    // A null tree is an allowed argument and gives no pixels.
    EXPECT_EQ(LoadTDFPicture(nullptr, f, w, h, type), nullptr);
}

TEST(PictureReaderTest, TexPixelsAreMadeOnlyForABlockThatFillsThem) {
    orvex_test::LogCapture log;
    // The u"" in front turns the directory literal from the build into UTF-16 by literal
    // concatenation. The path is set before any ZOL block is packed or read.
    SetString(GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);
    struct Case {
        const char* what;
        int width, height;
        size_t rawBytes; // the raw block's size; 0 packs the full picture with ZOL instead
        bool cutZol;     // the ZOL block loses its last byte
        bool loads;
    };
    const Case cases[] = {
        {"raw, exact", 2, 2, 4, false, true},        {"raw, a byte short", 2, 2, 3, false, false},
        {"raw, a byte long", 2, 2, 5, false, false}, {"raw, one byte for 8192 x 8192", 8192, 8192, 1, false, false},
        {"ZOL, whole", 3, 3, 0, false, true},        {"ZOL, cut short", 3, 3, 0, true, false},
    };
    // Counts the cases that must fail, four of the six, for comparison with the log at the end.
    int refused = 0;
    for (const Case& c : cases) {
        TDFWriter root;
        root.AddInt32(u"宽", c.width), root.AddInt32(u"高", c.height), root.AddUInt8(u"色彩", 1);
        if (c.rawBytes) {
            root.AddData(u"象素数据", std::vector<uint8_t>(c.rawBytes, 9).data(), c.rawBytes);
        } else {
            // The ZOL block is packed into a tree of its own, read back and copied into the
            // picture's tree, which is where its last byte can be dropped.
            TDFWriter packed;
            std::vector<uint8_t> pixels(size_t(c.width) * c.height);
            // Nine pixels give 0, 31, 62 up to 248, all different.
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = uint8_t(i * 31);
            ASSERT_TRUE(AddPixelBlock(packed, pixels, c.width, c.height, 1, u"ZOL"));
            std::unique_ptr<TDFNode> node = Tree(packed);
            MemStream& block = node->FindChild(u"象素数据")->Data;
            root.AddData(u"象素数据", block.Data, size_t(block.Size.Get()) - (c.cutZol ? 1 : 0));
            // The method key marks the block as packed. Without it the block would count as raw
            // and would have to hold exactly 9 bytes.
            root.AddString(u"压缩算法", u"ZOL");
        }
        uint32_t format = 0;
        int w = 0, h = 0, type = 0;
        Pixels p{LoadTDFPicture(Tree(root).get(), format, w, h, type)};
        EXPECT_EQ(p.data != nullptr, c.loads) << c.what;
        refused += !c.loads;
    }
    // Each refusal writes one line and a successful load writes none, so the two counts must
    // agree.
    EXPECT_EQ(CountLines(log, u"贴图数据错误!记录表示数据长"), refused);
}

TEST(PictureReaderTest, ColorKeysNeedTheBytesTheirColorTypeCompares) {
    orvex_test::LogCapture log;
    struct Case {
        const char* what;
        uint8_t type;
        size_t keyBytes;
        int typeAfter;
        bool logged;
    };
    // Luminance compares one byte and RGB three. A key that is too short is logged and ignored,
    // and the picture loads without alpha. RGBA has alpha already, so its one-byte key is neither
    // used nor logged.
    const Case cases[] = {
        {"luminance, one byte", 1, 1, ColorTypeLuminanceAlpha, false},
        {"luminance, empty", 1, 0, ColorTypeLuminance, true},
        {"colour, three bytes", 3, 3, ColorTypeRGBA, false},
        {"colour, two bytes", 3, 2, ColorTypeRGB, true},
        {"colour with alpha, one byte", 4, 1, ColorTypeRGBA, false},
    };
    int lines = 0;
    for (const Case& c : cases) {
        // HasColorKey stays unset, leaving the key to be added by hand below with a length of the
        // case's choosing.
        TexPicture tex = Tex(2, 1, c.type);
        TDFWriter root;
        ASSERT_TRUE(WriteTex(tex, root));
        // The key is the first pixel (its first bytes).
        root.AddData(u"透明色", tex.Pixels.data(), c.keyBytes);
        uint32_t format = 0;
        int w = 0, h = 0, type = 0;
        Pixels p{LoadTDFPicture(Tree(root).get(), format, w, h, type)};
        ASSERT_NE(p.data, nullptr) << c.what;
        EXPECT_EQ(type, c.typeAfter) << c.what;
        // An honoured key makes the first pixel transparent and leaves the second opaque.
        if (c.typeAfter != c.type) {
            // Alpha is the last byte of a pixel: for RGBA the two sit at indices 3 and 7, for
            // luminance with alpha at 1 and 3.
            const int bytes = ColorTypeBytes[c.typeAfter];
            EXPECT_EQ(p.data[bytes - 1], 0) << c.what;
            EXPECT_EQ(p.data[2 * bytes - 1], 255) << c.what;
        }
        lines += c.logged;
    }
    EXPECT_EQ(CountLines(log, u"贴图透明色只有"), lines);
}

TEST(PictureReaderTest, OneDimensionalPicturesNeedTheExactSize) {
    TexPicture1D line;
    line.Length = 3;
    line.ColorType = 4;
    // 3 texels of 4 bytes make 12.
    line.Pixels.assign(12, 7);
    TDFWriter ok;
    ASSERT_TRUE(WriteTex1D(line, ok));
    uint32_t format = 0;
    int length = 0, type = 0;
    Pixels p{LoadTDFPicture1D(Tree(ok).get(), format, length, type)};
    ASSERT_NE(p.data, nullptr);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(format, uint32_t(GL_RGBA));

    TDFWriter shortOne;
    // The keys are written by hand because the block is to hold 11 bytes where 3 x 4 = 12 are
    // declared.
    shortOne.AddUInt32(u"长度", 3), shortOne.AddUInt8(u"色彩", 4),
        shortOne.AddData(u"象素数据", line.Pixels.data(), 11);
    // The first load left GL_RGBA in format; 0 asks for the picture's own choice again.
    format = 0;
    EXPECT_EQ(LoadTDFPicture1D(Tree(shortOne).get(), format, length, type), nullptr);
    TDFWriter zero;
    // Zero texels and an empty block agree in size, so a comparison of sizes would let this
    // through; the length itself must be refused.
    zero.AddUInt32(u"长度", 0), zero.AddUInt8(u"色彩", 4), zero.AddData(u"象素数据", line.Pixels.data(), 0);
    EXPECT_EQ(LoadTDFPicture1D(Tree(zero).get(), format, length, type), nullptr);
}

TEST(PictureReaderTest, LayerBlendFollowsWordOpacityAndAlpha) {
    struct Case {
        const char* word;
        int opacity;
        int colorType;
        int mode;
        bool enabled;
    };
    // The word picks the mode: norm gives 1, dark 5, and lite, hLit and pLit 4. Any other word
    // falls back to 1, and case and the fourth byte both count, as "Dark" and "nor" show. Mode 1
    // goes without blending only at opacity 255 and with a colour type that has no alpha; modes 4
    // and 5 keep blending on, even at opacity 0.
    const Case cases[] = {
        {"norm", 255, 3, 1, false}, {"norm", 200, 3, 1, true},   {"norm", 255, 4, 1, true}, {"dark", 255, 3, 5, true},
        {"dark", 0, 4, 5, true},    {"lite", 255, 1, 4, true},   {"hLit", 255, 3, 4, true}, {"pLit", 100, 3, 4, true},
        {"Dark", 255, 3, 1, false}, {"nor\0", 255, 1, 1, false},
    };
    for (const Case& c : cases) {
        int mode = -1;
        // Starts as the opposite of the expected value, so a call that leaves it unwritten fails
        // the check.
        bool enabled = !c.enabled;
        KRPBlendOf(reinterpret_cast<const uint8_t*>(c.word), c.opacity, c.colorType, mode, enabled);
        EXPECT_EQ(mode, c.mode) << c.word << " " << c.opacity;
        EXPECT_EQ(enabled, c.enabled) << c.word << " " << c.opacity;
    }
}

TEST(PictureReaderTest, KrpLayersReadTheirKeysAndPixels) {
    orvex_test::LogCapture log;
    SetString(GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);
    KrpLayerPicture raw;
    raw.Name = u"raw";
    raw.Left = 5, raw.Top = 6, raw.Width = 3, raw.Height = 2;
    // Two bytes per pixel, so 3 x 2 pixels fill the 12 bytes given below.
    raw.ColorType = 2;
    raw.Opacity = -1; // stored as 0xFFFF: clamped to 0, not a darkening colour
    raw.Pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    KrpLayerPicture zol = raw;
    zol.Name = u"zol";
    // Above the range, the counterpart of -1 in the raw layer; it must come back as 255.
    zol.Opacity = 300;
    zol.Compression = u"ZOL";
    KrpLayerPicture bad = raw;
    bad.Name = u"图层";
    bad.Pixels.pop_back(); // written by hand below: one byte short
    KrpPicture krp;
    krp.Width = krp.Height = 10;
    krp.Layers = {raw, zol};
    TDFWriter root;
    ASSERT_TRUE(WriteKrp(krp, root));
    // WriteKrp has written layers 0 and 1, as numbering starts at 0, so this node continues as
    // number 2.
    TDFWriter& third = root.Add(u"第2层");
    third.AddString(u"名称", bad.Name), third.AddInt32(u"宽", 3), third.AddInt32(u"高", 2);
    third.AddUInt8(u"色彩", 2), third.AddData(u"象素数据", bad.Pixels.data(), bad.Pixels.size());
    auto tree = Tree(root);

    KRPLayerData a, b, c;
    // With a format of 0 the layer takes the one that fits its colour type. The next layer passes
    // GL_RGBA, which wins although its pixels are luminance with alpha.
    ReadKRPLayer(tree->FindChild(u"第0层"), 0, a);
    EXPECT_EQ(a.Name.Compare(u"raw"), 0);
    EXPECT_EQ(a.Left, 5);
    EXPECT_EQ(a.Top, 6);
    EXPECT_EQ(a.Opacity, 0);
    // Alpha follows the clamped opacity, not the stored word.
    EXPECT_EQ(a.Alpha, 0.0f);
    EXPECT_TRUE(a.Visible);
    EXPECT_EQ(a.InternalFormat, uint32_t(GL_LUMINANCE_ALPHA));
    ASSERT_NE(a.Pixels, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(a.Pixels, a.Pixels + 12), raw.Pixels);

    ReadKRPLayer(tree->FindChild(u"第1层"), GL_RGBA, b);
    EXPECT_EQ(b.Opacity, 255);
    EXPECT_EQ(b.InternalFormat, uint32_t(GL_RGBA));
    ASSERT_NE(b.Pixels, nullptr);
    // The packed layer must unpack to the same bytes as the raw one.
    EXPECT_EQ(std::vector<uint8_t>(b.Pixels, b.Pixels + 12), raw.Pixels);

    ReadKRPLayer(tree->FindChild(u"第2层"), 0, c);
    EXPECT_EQ(c.Pixels, nullptr);
    // Refused pixels do not stop the reading of the layer: its blend state is still filled in,
    // here without any blend word in the node.
    EXPECT_TRUE(c.HasBlend);
    log.Close();
    // 3 x 2 x 2 = 12 bytes are declared and 11 are there; the layer's name stands between the
    // brackets.
    const std::u16string line = u"图片<图层>层解压错误!记录表示数据长12字节,但实质数据长11字节.";
    bool found = false;
    for (const std::u16string& l : log.Lines())
        found |= l.find(line) != std::u16string::npos;
    EXPECT_TRUE(found);
}

TEST(PictureReaderTest, DamagedLayersBuildNoPixels) {
    struct Case {
        const char* what;
        std::function<void(TDFWriter&)> build;
    };
    const std::vector<uint8_t> block(64, 1);
    // The order matters: the lines expected at the end follow the order of these cases. Six of the
    // ten write a line; a bad colour type, an empty block for an empty layer and the two cases
    // without a block fail silently.
    const Case cases[] = {
        {"colour type 9",
         [&](TDFWriter& t) {
             t.AddInt32(u"宽", 2), t.AddInt32(u"高", 2), t.AddUInt8(u"色彩", 9),
                 t.AddData(u"象素数据", block.data(), 16);
         }},
        {"zero width",
         [&](TDFWriter& t) {
             // 0 x 2 x 4 is 0 and so is the block's size, so there is no mismatch to report, yet
             // there are no pixels to give either.
             t.AddInt32(u"宽", 0), t.AddInt32(u"高", 2), t.AddUInt8(u"色彩", 4),
                 t.AddData(u"象素数据", block.data(), 0);
         }},
        {"negative height",
         [&](TDFWriter& t) {
             // 2 x -2 x 4 gives -16, and the log shows it with its sign.
             t.AddInt32(u"宽", 2), t.AddInt32(u"高", -2), t.AddUInt8(u"色彩", 4),
                 t.AddData(u"象素数据", block.data(), 16);
         }},
        {"huge",
         [&](TDFWriter& t) {
             // The size is 2 to the 34th bytes, more than the log's number can show, so it appears
             // as 2147483647.
             t.AddInt32(u"宽", 1 << 16), t.AddInt32(u"高", 1 << 16), t.AddUInt8(u"色彩", 4),
                 t.AddData(u"象素数据", block.data(), 16);
         }},
        {"method without pixels",
         [&](TDFWriter& t) {
             t.AddInt32(u"宽", 2), t.AddInt32(u"高", 2), t.AddUInt8(u"色彩", 4), t.AddString(u"压缩算法", u"ZOL");
         }},
        {"no pixels", [&](TDFWriter& t) { t.AddInt32(u"宽", 2), t.AddInt32(u"高", 2), t.AddUInt8(u"色彩", 4); }},
        // Blocks that cannot fill their layer: each is refused with the layer's line.
        {"zero width with a block",
         [&](TDFWriter& t) {
             t.AddString(u"名称", u"零"), t.AddInt32(u"宽", 0), t.AddInt32(u"高", 2), t.AddUInt8(u"色彩", 4),
                 t.AddData(u"象素数据", block.data(), 16);
         }},
        {"one ZOL byte for 8192 x 8192",
         [&](TDFWriter& t) {
             // 8192 x 8192 x 3 = 201326592 bytes are declared, while the packed block has a single
             // byte.
             t.AddString(u"名称", u"大"), t.AddInt32(u"宽", 8192), t.AddInt32(u"高", 8192), t.AddUInt8(u"色彩", 3),
                 t.AddData(u"象素数据", block.data(), 1), t.AddString(u"压缩算法", u"ZOL");
         }},
        {"ZOL colour length beyond the block",
         [&](TDFWriter& t) {
             const uint8_t stream[12] = {0xFF, 0xFF, 0, 0, 0xFF, 0x7F, 1, 0, 0, 0, 0, 0};
             // 2 x 2 x 4 = 16 bytes are wanted; the line gives 12 as the actual length, which is
             // the size of this block.
             t.AddString(u"名称", u"长"), t.AddInt32(u"宽", 2), t.AddInt32(u"高", 2), t.AddUInt8(u"色彩", 4),
                 t.AddData(u"象素数据", stream, sizeof stream), t.AddString(u"压缩算法", u"ZOL");
         }},
        {"ZOL stream of a smaller picture",
         [&](TDFWriter& t) {
             const uint8_t stream[3] = {3, 0, 7}; // three bytes of 7 for four pixels
             // One byte per pixel, so the picture needs 4 bytes; a stream that unpacks without
             // trouble but yields fewer must be refused as well.
             t.AddString(u"名称", u"小"), t.AddInt32(u"宽", 2), t.AddInt32(u"高", 2), t.AddUInt8(u"色彩", 1),
                 t.AddData(u"象素数据", stream, sizeof stream), t.AddString(u"压缩算法", u"ZOL");
         }},
    };
    orvex_test::LogCapture log;
    SetString(GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);
    for (const Case& c : cases) {
        // The node is read as a layer directly, with no picture around it; ReadKRPLayer does not
        // depend on the layer's node name.
        TDFWriter node;
        c.build(node);
        KRPLayerData layer;
        // The tree is deleted when this statement ends, so only what the layer owns may be looked
        // at afterwards.
        ReadKRPLayer(Tree(node).get(), 0, layer);
        EXPECT_EQ(layer.Pixels, nullptr) << c.what;
    }
    log.Close();
    // Holds the refusal lines in the order of the cases, cut to start at the message. Comparing
    // whole lists also catches an extra line, a missing one or a changed order. The first two have
    // empty names because their nodes have no name key.
    std::vector<std::u16string> refused;
    for (const std::u16string& line : log.Lines())
        if (line.find(u"层解压错误!") != std::u16string::npos) refused.push_back(line.substr(line.find(u"图片<")));
    // Raw blocks of impossible sizes differ from the size too; a huge one is shown saturated.
    EXPECT_EQ(refused, (std::vector<std::u16string>{
                           u"图片<>层解压错误!记录表示数据长-16字节,但实质数据长16字节.",
                           u"图片<>层解压错误!记录表示数据长2147483647字节,但实质数据长16字节.",
                           u"图片<零>层解压错误!记录表示数据长0字节,但实质数据长16字节.",
                           u"图片<大>层解压错误!记录表示数据长201326592字节,但实质数据长1字节.",
                           u"图片<长>层解压错误!记录表示数据长16字节,但实质数据长12字节.",
                           u"图片<小>层解压错误!记录表示数据长4字节,但实质数据长3字节.",
                       }));
}

TEST(PictureReaderTest, LayersOfOnePictureShareOneBudget) {
    orvex_test::LogCapture log;
    KrpLayerPicture layer;
    layer.Name = u"层";
    layer.Width = 3, layer.Height = 2, layer.ColorType = 2;
    layer.Pixels.assign(12, 5);
    TDFWriter node;
    ASSERT_TRUE(WriteKrp({10, 10, {layer}}, node));
    std::unique_ptr<TDFNode> tree = Tree(node);
    const TDFNode* child = tree->FindChild(u"第0层");
    // A layer takes 3 x 2 x 2 = 12 bytes. The first leaves 20 - 12 = 8, which is too little for
    // the second.
    int64_t budget = 20;
    KRPLayerData first, second, third;
    ReadKRPLayer(child, 0, first, &budget);
    EXPECT_NE(first.Pixels, nullptr);
    EXPECT_EQ(budget, 8);
    ReadKRPLayer(child, 0, second, &budget);
    EXPECT_EQ(second.Pixels, nullptr);
    // A refused layer takes nothing from the budget, so a smaller one could still use the 8 bytes
    // left.
    EXPECT_EQ(budget, 8);
    // Without a budget the same node loads again, so its data was not the reason for the refusal.
    ReadKRPLayer(child, 0, third);
    EXPECT_NE(third.Pixels, nullptr);
    // The line shows 12 twice because the block does have the declared size; the exhausted budget
    // alone caused it.
    EXPECT_EQ(CountLines(log, u"图片<层>层解压错误!记录表示数据长12字节,但实质数据长12字节."), 1);
}

TEST(PictureReaderTest, KrpHeaderNeedsItsKeysAndBoundsTheLayerCount) {
    struct Case {
        const char* what;
        std::function<void(TDFWriter&)> build;
        bool ok;
        int layers;
    };
    // The count is the highest layer node plus one, for nodes numbered below the declared count;
    // gaps are kept, so nodes 1 and 3 give 4. It also cannot exceed the number of children of the
    // root, which bounds a loop over layers by what the file really holds.
    const Case cases[] = {
        {"zero layers", [](TDFWriter& t) { t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", 0); }, true,
         0},
        {"no layer nodes",
         [](TDFWriter& t) { t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", 0x7FFFFFFF); }, true, 0},
        {"five layers, one node",
         [](TDFWriter& t) { t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", 5), t.Add(u"第0层"); },
         true, 1},
        {"five layers, nodes 1 and 3",
         [](TDFWriter& t) {
             t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", 5), t.Add(u"第1层"), t.Add(u"第3层");
         },
         true, 4},
        {"a last node beyond what the children can hold",
         [](TDFWriter& t) {
             // Number 2147483646 is just below the declared count, but the root has only four
             // children, three keys and this node, so the result is 4 and not 2147483647.
             t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", 0x7FFFFFFF), t.Add(u"第2147483646层");
         },
         true, 4},
        {"nodes past the count or not named as a layer",
         [](TDFWriter& t) {
             t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", 5);
             // With five layers the valid numbers are 0 to 4, so 5 is one too many. A leading
             // zero, no digits, a minus sign and a number beyond 32 bits do not name a layer
             // either.
             t.Add(u"第5层"), t.Add(u"第01层"), t.Add(u"第层"), t.Add(u"第-1层"), t.Add(u"第1000000000000层");
         },
         true, 0},
        {"negative", [](TDFWriter& t) { t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", -1); }, false,
         0},
        {"no height", [](TDFWriter& t) { t.AddInt32(u"宽", 4), t.AddInt32(u"层次", 1); }, false, 0},
    };
    for (const Case& c : cases) {
        TDFWriter root;
        c.build(root);
        int w = 0, h = 0, n = -1;
        EXPECT_EQ(ReadKRPHeader(Tree(root).get(), w, h, n), c.ok) << c.what;
        // The count is checked only for a header that was accepted; a refused one promises nothing
        // about it.
        if (c.ok) {
            EXPECT_EQ(n, c.layers) << c.what;
        }
    }
}

TEST(PictureReaderTest, PieceImagesArePaddedWithZeroAndTestedForInk) {
    // A 6 x 3 RGBA layer; the piece at (4, 1) of 4 x 4 uses 2 x 2 pixels.
    std::vector<uint8_t> layer(6 * 3 * 4);
    // The 72 bytes run from 1 to 72. None is zero, so a copied byte cannot be mistaken for
    // padding.
    for (size_t i = 0; i < layer.size(); ++i)
        layer[i] = uint8_t(i + 1);
    // Filled with 0xEE so that the zero padding has to be written by the call and cannot come from
    // the buffer's earlier content.
    std::vector<uint8_t> piece(4 * 4 * 4, 0xEE);
    // From column 4 of 6 and row 1 of 3 only two columns and two rows remain, which is why 2 x 2
    // of the 4 x 4 pixels are used.
    FillKRPPiece(piece.data(), layer.data(), 6, 4, 4, 1, 4, 4, 2, 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) {
                // For r = 1, c = 1, k = 0 the source is ((2 x 6) + 5) x 4 = 68, which holds 69,
                // and it must arrive at piece index 20.
                const uint8_t want = r < 2 && c < 2 ? layer[((1 + r) * 6 + 4 + c) * 4 + k] : 0;
                EXPECT_EQ(piece[(r * 4 + c) * 4 + k], want) << r << "," << c;
            }

    // Only the used part counts; an opaque pixel in the last used row keeps the piece.
    std::vector<uint8_t> clear(4 * 4 * 4, 0);
    clear[(3 * 4 + 3) * 4 + 3] = 255; // outside the 3 x 3 used part
    EXPECT_TRUE(KRPPieceTransparent(clear.data(), 4, 4, 3, 3));
    // Column 1 of row 2 lies inside the 3 x 3 part, and an alpha of 1 is already enough to count
    // as ink.
    clear[(2 * 4 + 1) * 4 + 3] = 1;
    EXPECT_FALSE(KRPPieceTransparent(clear.data(), 4, 4, 3, 3));
    // Two bytes per pixel: the luminance of 9 is not ink, only the second byte of each pixel is
    // tested.
    std::vector<uint8_t> la = {9, 0, 9, 0};
    EXPECT_TRUE(KRPPieceTransparent(la.data(), 2, 2, 2, 1));
}
