// Layered pictures drawn and read back: a composition of raw and ZOL layers at offsets with each kind
// of blend word, opacity and hidden layers; pieces that meet without a seam under a lowered texture
// size; the piece grid and its transparent pieces; pieces on shared pages drawing as pieces with their
// own textures; scaled draws after draws in place; colour, lookups and damaged trees.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "PictureTestSupport.h"
#include "RenderTestSupport.h"
#include "foundation/Core.h"
#include "foundation/TDFNode.h"
#include "render/KRP.h"
#include "render/OpenGLCaps.h"
#include "render/StateCache.h"
#include "render/Texture.h"
#include "tools/PictureWriter.h"

using namespace vyx;
using render_test::ReadCanvasPixel;
using render_test::Rgb;

namespace {

// Wide enough for the widest picture drawn in place, 150 pixels, with room for the check just
// beyond its right edge.
constexpr int W = 200, H = 100;

// GoogleTest builds a new fixture for each test, so each gets its own window and context. The
// window is a member and exists before SetUp runs; a failed assertion there skips the test body.
class KRPTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Ok()) << window.Error();
        render_test::StartPictures(W, H);
        // The empty u"" joins with the narrow text of the macro and makes the whole path a UTF-16
        // literal.
        SetString(GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);
    }
    render_test::GLTestWindow window{W, H};
};

// Repeats one pixel over the whole layer, row by row. The pixel must hold as many bytes as the
// colour type needs, for example two for type 2, luminance and alpha. Opacity, blend word,
// visibility and compression keep their defaults until the caller sets them.
KrpLayerPicture Solid(const char16_t* name, int left, int top, int w, int h, uint8_t type, std::vector<uint8_t> pixel) {
    KrpLayerPicture layer;
    layer.Name = name;
    layer.Left = left;
    layer.Top = top;
    layer.Width = w;
    layer.Height = h;
    layer.ColorType = type;
    for (int i = 0; i < w * h; ++i)
        layer.Pixels.insert(layer.Pixels.end(), pixel.begin(), pixel.end());
    return layer;
}

// Goes through the file's bytes and the real loader instead of filling a picture directly. The
// same picture may be loaded again; later tests rely on the new layers replacing the old.
bool Load(KRP& picture, const KrpPicture& source, unsigned format = 0, bool mipmaps = false) {
    render_test::BytesStream stream(KrpBytes(source));
    return picture.LoadFromStream(&stream, format, mipmaps);
}

// Gives null for an index without a layer as well as for a layer of another class, since
// dynamic_cast passes null through.
KRPLayerPOT* Pot(KRP& picture, int index) {
    return dynamic_cast<KRPLayerPOT*>(picture.GetLayer(index));
}

// Blending rounds to whole byte values, so blended colours are compared with a margin of 2.5 and
// not exactly.
bool Near(Rgb got, double r, double g, double b) {
    return std::abs(got.r - r) <= 2.5 && std::abs(got.g - g) <= 2.5 && std::abs(got.b - b) <= 2.5;
}

} // namespace

TEST_F(KRPTest, LayersComposeBottomFirstWithTheirBlendWordsAndOpacity) {
    KrpPicture source;
    source.Width = 40;
    source.Height = 20;
    KrpLayerPicture bg = Solid(u"bg", 0, 0, 40, 20, 3, {100, 50, 24});
    // The pixels are fully opaque, so the transparency comes from the layer's opacity alone: 128
    // of 255, about 0.502.
    KrpLayerPicture zol = Solid(u"zol", 5, 5, 10, 10, 2, {200, 255});
    zol.Compression = u"ZOL";
    zol.Opacity = 128;
    KrpLayerPicture dark = Solid(u"dark", 20, 5, 10, 10, 3, {128, 128, 128});
    dark.Blend = "dark";
    KrpLayerPicture lite = Solid(u"lite", 32, 2, 5, 5, 1, {100});
    lite.Blend = "lite";
    // Solid red over the whole picture and topmost, so if a hidden layer were drawn the colour
    // checks below would fail.
    KrpLayerPicture hidden = Solid(u"hidden", 0, 0, 40, 20, 3, {255, 0, 0});
    hidden.Visible = false;
    source.Layers = {bg, zol, dark, lite, hidden};
    KRP picture;
    ASSERT_TRUE(Load(picture, source));
    ASSERT_EQ(int(picture.LayerCount), 5);
    EXPECT_FALSE(picture.GetLayer(0)->Blend.Enabled); // opaque RGB "norm"
    // The numbers are the blend modes picked from word and format: 1 for a layer with alpha, 5 for
    // "dark", 4 for "lite". An opaque "norm" layer needs no blending and leaves it off.
    EXPECT_TRUE(picture.GetLayer(1)->Blend.Is(1));
    EXPECT_TRUE(picture.GetLayer(2)->Blend.Is(5));
    EXPECT_TRUE(picture.GetLayer(3)->Blend.Is(4));

    // The picture starts at (10, 10), so canvas position (20, 20) is picture position (10, 10),
    // inside the zol layer. Likewise (35, 20) falls into dark and (44, 14) into lite, while (9, 9)
    // and (50, 12) lie just outside.
    picture.Draw(10, 10, 1, 1);
    const double a = 128.0 / 255.0;
    EXPECT_TRUE(Near(ReadCanvasPixel(12, 12, H), 100, 50, 24)) << ReadCanvasPixel(12, 12, H);
    // With a at 0.502, red is 200 * 0.502 + 100 * 0.498, about 150; green comes to about 125 and
    // blue to about 112.
    const Rgb mixed = ReadCanvasPixel(20, 20, H);
    EXPECT_TRUE(Near(mixed, 200 * a + 100 * (1 - a), 200 * a + 50 * (1 - a), 200 * a + 24 * (1 - a))) << mixed;
    // The "dark" blend multiplies what lies below by one minus the layer's colour: red 100 becomes
    // 100 * (1 - 0.502), about 50.
    const Rgb darkened = ReadCanvasPixel(35, 20, H);
    EXPECT_TRUE(Near(darkened, 100 * (1 - 128 / 255.0), 50 * (1 - 128 / 255.0), 24 * (1 - 128 / 255.0))) << darkened;
    // The "lite" blend adds the layer to what lies below: 100 + 100, 50 + 100 and 24 + 100.
    EXPECT_TRUE(Near(ReadCanvasPixel(44, 14, H), 200, 150, 124)) << ReadCanvasPixel(44, 14, H);
    EXPECT_EQ(ReadCanvasPixel(9, 9, H), (Rgb{0, 0, 0}));
    EXPECT_EQ(ReadCanvasPixel(50, 12, H), (Rgb{0, 0, 0}));
    // Draw must take back each matrix it pushes, or later drawing would be shifted.
    EXPECT_EQ(CachedMatrixDepth(GL_MODELVIEW), 0);

    // The same picture mapped onto its own rectangle draws the same pixels; scaled, positions scale too.
    std::vector<Rgb> drawn;
    // Row 20 is kept at every third column before the clear. It crosses the background, the zol
    // layer and the dark one, so the comparison with DrawQuad covers blended pixels too.
    for (int x = 10; x < 50; x += 3)
        drawn.push_back(ReadCanvasPixel(x, 20, H));
    glClear(GL_COLOR_BUFFER_BIT);
    // The corners run top left, top right, bottom right, bottom left, and span the 40 x 20 pixels
    // that the draw at (10, 10) covered.
    const float quad[8] = {10, 10, 50, 10, 50, 30, 10, 30};
    EXPECT_TRUE(picture.DrawQuad(quad));
    for (int x = 10, i = 0; x < 50; x += 3, ++i)
        EXPECT_EQ(ReadCanvasPixel(x, 20, H), drawn[size_t(i)]) << x;
    glClear(GL_COLOR_BUFFER_BIT);
    // At twice the size, canvas position (70, 10) is picture position (35, 5), still inside the
    // lite layer, so offsets must be scaled along with sizes.
    picture.Draw(0, 0, 2, 2);
    EXPECT_TRUE(Near(ReadCanvasPixel(70, 10, H), 200, 150, 124)) << ReadCanvasPixel(70, 10, H);

    // Opacity 0 draws nothing at all.
    glClear(GL_COLOR_BUFFER_BIT);
    picture.SetAllVisible(false);
    KRPLayer* top = picture.GetLayer(0);
    top->Visible = true;
    // Alpha is written straight into the layer's colour and not through SetColor, so the draw
    // itself has to notice the zero.
    top->Color[3] = 0;
    picture.Draw(0, 0, 1, 1);
    EXPECT_TRUE(picture.DrawQuad(quad));
    EXPECT_EQ(ReadCanvasPixel(5, 5, H), (Rgb{0, 0, 0}));
}

TEST_F(KRPTest, PiecesOfAPictureWiderThanTheTextureSizeMeetWithoutASeam) {
    const int saved = OpenGLCapability.MaxTextureSize;
    // Lowered before loading, because the layer is cut into pieces at load. The limit is a global
    // shared with the renderer, hence the saved value put back at the end.
    OpenGLCapability.MaxTextureSize = 64;
    KrpLayerPicture layer = Solid(u"wide", 0, 0, 150, 6, 3, {0, 0, 0});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 150; ++x) {
            // Red and blue change with each column and green with each row, so a piece off by a
            // single pixel shows. The values fit a byte: x reaches 149 and 40 * y reaches 200.
            uint8_t* p = &layer.Pixels[size_t(y * 150 + x) * 3];
            p[0] = uint8_t(x), p[1] = uint8_t(40 * y), p[2] = uint8_t(255 - x);
        }
    KrpPicture source;
    source.Width = 150;
    source.Height = 6;
    source.Layers = {layer};
    KRP picture;
    ASSERT_TRUE(Load(picture, source, 0, true)); // mipmaps, as the game loads its pictures
    KRPLayerPOT* pot = Pot(picture, 0);
    ASSERT_NE(pot, nullptr);
    // Piece sides are powers of two: 150 columns fill 64 and 64, the next 16, and the last 6 go
    // into a piece of 8.
    ASSERT_EQ(int(pot->Bars.Count), 4); // 64, 64, 16, 8
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(int(pot->Bars.Items.Get()[i]->Texture->Width), 64);
    picture.Draw(0, 0, 1, 1);
    // ASSERT stops at the first wrong pixel instead of reporting up to 900 of them.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_EQ(ReadCanvasPixel(x, y, H), (Rgb{x, 40 * y, 255 - x})) << x << "," << y;
    EXPECT_EQ(ReadCanvasPixel(150, 0, H), (Rgb{0, 0, 0}));
    OpenGLCapability.MaxTextureSize = saved;
}

TEST_F(KRPTest, PieceGridAndTransparentPieces) {
    // 70 x 70 RGBA: 64 + 8 each way, the outer pieces partly used and zero beyond.
    KrpPicture source;
    source.Width = source.Height = 70;
    source.Layers = {Solid(u"rgba", 0, 0, 70, 70, 4, {1, 2, 3, 255})};
    KRP picture;
    ASSERT_TRUE(Load(picture, source));
    KRPLayerPOT* pot = Pot(picture, 0);
    ASSERT_NE(pot, nullptr);
    ASSERT_EQ(int(pot->Bars.Count), 4);
    struct Want {
        int left, top, width, height, pieceWidth, pieceHeight;
        double u, v;
    };
    // Pieces are listed row by row from the left. U and V are the used share of the texture: 6
    // columns in a piece 8 wide give 6 / 8 = 0.75.
    const Want wants[4] = {{0, 0, 64, 64, 64, 64, 1, 1},
                           {64, 0, 6, 64, 8, 64, 0.75, 1},
                           {0, 64, 64, 6, 64, 8, 1, 0.75},
                           {64, 64, 6, 6, 8, 8, 0.75, 0.75}};
    for (int i = 0; i < 4; ++i) {
        const KRPLayerPOT::KRPBar* bar = pot->Bars.Items.Get()[i];
        EXPECT_EQ(bar->Left, wants[i].left) << i;
        EXPECT_EQ(bar->Top, wants[i].top) << i;
        EXPECT_EQ(bar->Width, wants[i].width) << i;
        EXPECT_EQ(bar->Height, wants[i].height) << i;
        EXPECT_EQ(int(bar->Texture->Width), wants[i].pieceWidth) << i;
        EXPECT_EQ(int(bar->Texture->Height), wants[i].pieceHeight) << i;
        EXPECT_EQ(bar->U, wants[i].u) << i;
        EXPECT_EQ(bar->V, wants[i].v) << i;
        EXPECT_EQ(bar->TexCoords[2][0], wants[i].u) << i;
    }
    // The texels beyond the used part of a piece are zero.
    std::vector<uint8_t> texels(8 * 8 * 4, 0xEE);
    pot->Bars.Items.Get()[3]->Texture->Bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The corner piece uses 6 x 6 of its 8 x 8 texels. Texel (5, 5) is the last used one, (6, 5)
    // the first beyond it, and row 7 is wholly unused.
    EXPECT_EQ(texels[(5 * 8 + 5) * 4 + 3], 255);
    EXPECT_EQ(texels[(5 * 8 + 6) * 4 + 3], 0);
    EXPECT_EQ(texels[(7 * 8 + 0) * 4 + 0], 0);

    // A fully transparent right column keeps only the left pieces; a luminance layer keeps them all;
    // a single opaque pixel in a piece's last used row keeps that piece.
    KrpLayerPicture sparse = Solid(u"sparse", 0, 0, 70, 70, 4, {9, 9, 9, 255});
    for (int y = 0; y < 70; ++y)
        for (int x = 64; x < 70; ++x)
            sparse.Pixels[size_t(y * 70 + x) * 4 + 3] = 0;
    // Black but without alpha, so no piece of it may count as transparent.
    KrpLayerPicture lum = Solid(u"lum", 0, 0, 70, 70, 1, {0});
    KrpLayerPicture clear = Solid(u"clear", 0, 0, 70, 70, 2, {200, 0});
    // Alpha 1 of 255 is enough to keep the piece: it is dropped when all its alpha is zero, not
    // when it is merely faint.
    clear.Pixels[size_t(69 * 70 + 69) * 2 + 1] = 1; // the corner piece's last used row
    KrpLayerPicture none = Solid(u"none", 0, 0, 70, 70, 4, {255, 255, 255, 0});
    source.Layers = {sparse, lum, clear, none};
    ASSERT_TRUE(Load(picture, source));
    EXPECT_EQ(int(Pot(picture, 0)->Bars.Count), 2);
    // The second entry is now the lower left piece, so dropped pieces leave no gaps in the list.
    EXPECT_EQ(Pot(picture, 0)->Bars.Items.Get()[1]->Top, 64);
    EXPECT_EQ(int(Pot(picture, 1)->Bars.Count), 4);
    ASSERT_EQ(int(Pot(picture, 2)->Bars.Count), 1);
    EXPECT_EQ(Pot(picture, 2)->Bars.Items.Get()[0]->Left, 64);
    EXPECT_EQ(int(Pot(picture, 3)->Bars.Count), 0);

    // New pixels replace the pieces' images; pieces dropped as transparent stay absent.
    KRPLayerPOT* first = Pot(picture, 0);
    // ChangePixels takes the whole layer, 70 x 70 pixels of four bytes, and not the pixels of the
    // pieces that are left.
    std::vector<uint8_t> red(size_t(70) * 70 * 4);
    for (size_t i = 0; i < red.size(); i += 4)
        red[i] = 255, red[i + 3] = 255;
    first->ChangePixels(ColorTypeRGBA, red.data());
    EXPECT_EQ(int(first->Bars.Count), 2);
    glClear(GL_COLOR_BUFFER_BIT);
    first->Draw(0, 0, 1, 1);
    EXPECT_EQ(ReadCanvasPixel(10, 69, H), (Rgb{255, 0, 0}));
    // The new pixels are opaque here too, but this piece was dropped at load and is not made
    // again, so the canvas stays black.
    EXPECT_EQ(ReadCanvasPixel(66, 10, H), (Rgb{0, 0, 0}));
}

// Loaded with mipmaps, the pieces of a picture share pages; drawn at fractions of a pixel, scaled up and
// down and mapped onto a turned quad, with linear filtering reading across every piece edge and every
// edge of the clear and black parts left out under their blends, they give the pixels of the same
// picture whose pieces have textures of their own, also after new pixels.
TEST_F(KRPTest, PiecesOnSharedPagesDrawAsPiecesWithTheirOwnTextures) {
    // Fills a layer with bytes computed from position, channel and seed, cut to 8 bits. With seed
    // 1 the first channel at x = 1, y = 0 is (37 + 1) * 1 ^ 0 = 38. Nothing is random, so both
    // pictures get the same data and a failure can be repeated.
    auto pattern = [](const char16_t* name, int left, int top, int w, int h, uint8_t type, int seed) {
        KrpLayerPicture layer = Solid(name, left, top, w, h, type, std::vector<uint8_t>(ColorTypeBytes[type], 0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < ColorTypeBytes[type]; ++k)
                    layer.Pixels[size_t((y * w + x) * ColorTypeBytes[type] + k)] =
                        uint8_t((x * (37 + 11 * k) + y * (23 + 5 * k) + seed) * (k + 1) ^ (x * y));
        return layer;
    };
    KrpPicture source;
    source.Width = 90;
    source.Height = 80;
    KrpLayerPicture lite = pattern(u"lite", 60, 0, 13, 70, 2, 3);
    lite.Blend = "lite";
    KrpLayerPicture faded = pattern(u"faded", 0, 60, 20, 9, 1, 9);
    faded.Opacity = 200;
    // Layers with clear or black parts beside inked ones, which a blend leaves as they are.
    // Clear or black parts that meet inked ones on the edges of the blocks in which they are left out.
    KrpLayerPicture half = pattern(u"half", 30, 30, 48, 40, 4, 11);
    KrpLayerPicture corner = pattern(u"corner", 20, 25, 60, 50, 3, 13);
    corner.Blend = "lite";
    KrpLayerPicture side = pattern(u"side", 45, 35, 40, 40, 3, 17);
    side.Blend = "dark";
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            // One loop serves three layers of different sizes, so the bounds here keep the index
            // inside the smaller 48 x 40 layer. Alpha is cleared except in the top left block of
            // 16 x 32.
            if (x < 48 && y < 40 && (x >= 16 || y >= 32)) half.Pixels[size_t(y * 48 + x) * 4 + 3] = 0;
            for (int k = 0; k < 3; ++k) {
                // Black changes nothing under either blend: "lite" adds zero and "dark" multiplies
                // by one. These parts can therefore be left out just like clear ones.
                if (x >= 16 && y >= 16) corner.Pixels[size_t(y * 60 + x) * 3 + size_t(k)] = 0;
                if (x < 32 && y < 40) side.Pixels[size_t(y * 40 + x) * 3 + size_t(k)] = 0;
            }
        }
    source.Layers = {pattern(u"rgb", 3, 2, 70, 37, 3, 1),
                     pattern(u"rgba", 10, 5, 70, 70, 4, 5),
                     lite,
                     faded,
                     Solid(u"clear", 0, 0, 6, 6, 4, {9, 9, 9, 0}),
                     half,
                     corner,
                     side};
    KRP own, paged;
    // The last argument makes the difference: without mipmaps each piece has its own texture, with
    // them the pieces go onto shared pages. The first picture is the reference for the second.
    ASSERT_TRUE(Load(own, source, 0, false));
    ASSERT_TRUE(Load(paged, source, 0, true));
    const KRPLayerPOT* rgba = Pot(paged, 1);
    ASSERT_EQ(int(rgba->Bars.Count), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(rgba->Bars.Items.Get()[i]->SharedTexture) << i;
        // The four pieces of this layer sit on one page, so they hold the same texture and must
        // differ in their texture coordinates.
        EXPECT_EQ(rgba->Bars.Items.Get()[i]->Texture, rgba->Bars.Items.Get()[0]->Texture) << i;
    }
    EXPECT_EQ(int(Pot(paged, 4)->Bars.Count), 0);

    // Reads the back buffer and then clears it, so each draw starts on black. Pack alignment 1
    // makes rows exactly W * 3 bytes long, the size the vector is made for.
    auto frame = []() { // the colours shown (the target's alpha is never shown)
        std::vector<uint8_t> pixels(size_t(W) * H * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glClear(GL_COLOR_BUFFER_BIT);
        return pixels;
    };
    struct Case {
        const char* what;
        double x, y, sx, sy;
        bool quad;
    };
    // In place, pixels and texels line up; the other cases make the filter read between texels,
    // where a neighbour on a shared page could leak in.
    const Case cases[] = {{"in place", 0, 0, 1, 1, false},
                          {"fractions", 0.37, 0.61, 1, 1, false},
                          {"scaled up", 3.5, 2.25, 1.7, 1.3, false},
                          {"scaled down", 5, 4, 0.45, 0.6, false},
                          {"turned quad", 0, 0, 1, 1, true}};
    const float turned[8] = {10, 5, 100, 20, 95, 95, 2, 80};
    auto compare = [&](const char* when) {
        for (const Case& c : cases) {
            std::vector<uint8_t> frames[2];
            for (int k = 0; k < 2; ++k) {
                KRP& picture = k == 0 ? own : paged;
                if (c.quad)
                    picture.DrawQuad(turned);
                else
                    picture.Draw(c.x, c.y, c.sx, c.sy);
                frames[k] = frame();
            }
            const std::vector<uint8_t>&want = frames[0], &got = frames[1];
            int off = 0, inked = 0;
            for (size_t i = 0; i < want.size(); ++i) {
                // A difference of 1 is allowed for rounding, since the two pictures reach the same
                // texel through different coordinates. A byte further off than that fails the
                // case.
                off += std::abs(int(want[i]) - int(got[i])) > 1;
                inked += want[i] != 0;
            }
            EXPECT_EQ(off, 0) << when << ", " << c.what;
            // Two black frames would agree perfectly, so more than 1000 of the 60000 bytes must be
            // non-zero.
            EXPECT_GT(inked, 1000) << when << ", " << c.what;
        }
    };
    // frame() clears after reading, so the first draw needs a clear of its own.
    glClear(GL_COLOR_BUFFER_BIT);
    compare("as loaded");
    // Same size and type as the layer loaded before but another seed, so pieces that kept their
    // old pixels would show in the comparison if the other picture took the new ones.
    const KrpLayerPicture changed = pattern(u"rgba", 10, 5, 70, 70, 4, 77);
    for (KRP* picture : {&own, &paged})
        Pot(*picture, 1)->ChangePixels(ColorTypeRGBA, changed.Pixels.data());
    compare("new pixels");
    EXPECT_EQ(CachedMatrixDepth(GL_MODELVIEW), 0);
}

// A draw in place samples the nearest texels; the scaled draws after it filter as the ones before it.
TEST_F(KRPTest, ScaledDrawsAfterDrawsInPlaceFilterAsBefore) {
    KrpPicture source;
    source.Width = 60;
    source.Height = 50;
    KrpLayerPicture layer = Solid(u"noise", 4, 3, 50, 40, 4, {0, 0, 0, 0});
    // Neighbouring pixels get very different values: within a group of 32 bytes, one channel moves
    // by 4 * 97 = 388, which is 132 in a byte. Nearest and linear sampling then give clearly
    // different frames.
    for (size_t i = 0; i < layer.Pixels.size(); ++i)
        layer.Pixels[i] = uint8_t(i * 97 + (i >> 5) * 31);
    source.Layers = {layer};
    auto frame = []() {
        std::vector<uint8_t> pixels(size_t(W) * H * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glClear(GL_COLOR_BUFFER_BIT);
        return pixels;
    };
    // Both ways of storing pieces are tried, each with a fresh picture, so the first scaled draw
    // comes before any draw in place.
    for (bool pages : {false, true}) {
        KRP picture;
        ASSERT_TRUE(Load(picture, source, 0, pages));
        glClear(GL_COLOR_BUFFER_BIT);
        picture.Draw(3.5, 2.25, 1.7, 1.3);
        const std::vector<uint8_t> before = frame();
        picture.Draw(0, 0, 1, 1);
        // The pixels are thrown away; the call is there to clear the canvas before the second
        // scaled draw.
        frame();
        picture.Draw(3.5, 2.25, 1.7, 1.3);
        // The same textures are drawn twice in the same way, so the frames must be identical.
        // EXPECT_TRUE avoids printing 60000 bytes on failure.
        EXPECT_TRUE(frame() == before) << (pages ? "pages" : "own textures");
    }
}

TEST_F(KRPTest, ColorLookupsAndEmptyPictures) {
    KrpPicture source;
    source.Width = source.Height = 8;
    KrpLayerPicture rgb = Solid(u"same", 0, 0, 8, 8, 3, {1, 1, 1});
    KrpLayerPicture rgba = Solid(u"same", 0, 0, 8, 8, 4, {1, 1, 1, 255});
    source.Layers = {rgb, rgba};
    KRP picture;
    ASSERT_TRUE(Load(picture, source));
    // When two layers share a name the upper one is found, that is the one with the higher index.
    EXPECT_EQ(picture.FindLayer(u"same"), picture.GetLayer(1));
    EXPECT_EQ(picture.FindLayer(u"other"), nullptr);
    EXPECT_EQ(picture.GetLayer(-1), nullptr);
    EXPECT_EQ(picture.GetLayer(2), nullptr);

    // Alpha below 1 makes even the opaque RGB layer need blending, and alpha 1 turns it off again.
    // The RGBA layer keeps mode 1 throughout because its pixels carry alpha.
    picture.SetColor(1, 1, 1, 0.5f);
    EXPECT_TRUE(picture.GetLayer(0)->Blend.Is(1));
    EXPECT_TRUE(picture.GetLayer(1)->Blend.Is(1));
    picture.SetColor(1, 1, 1, 1);
    EXPECT_FALSE(picture.GetLayer(0)->Blend.Enabled);
    EXPECT_TRUE(picture.GetLayer(1)->Blend.Is(1));
    // Components are clamped to the range 0 to 1, so 2 becomes 1 and -1 becomes 0.
    picture.SetColor(2, -1, 0.5f, 1);
    EXPECT_EQ(picture.GetLayer(0)->Color[0], 1.0f);
    EXPECT_EQ(picture.GetLayer(0)->Color[1], 0.0f);

    source.Layers.clear();
    // No layers is a valid picture: the load succeeds and the two layers from before are gone.
    ASSERT_TRUE(Load(picture, source));
    EXPECT_EQ(int(picture.LayerCount), 0);
    picture.Draw(0, 0, 1, 1);
    EXPECT_EQ(ReadCanvasPixel(1, 1, H), (Rgb{0, 0, 0}));

    // A zero-sized picture maps no layer onto a quad (and divides by nothing).
    source.Width = 0;
    source.Layers = {rgb};
    ASSERT_TRUE(Load(picture, source));
    const float quad[8] = {0, 0, 8, 0, 8, 8, 0, 8};
    EXPECT_TRUE(picture.DrawQuad(quad));
    EXPECT_EQ(ReadCanvasPixel(1, 1, H), (Rgb{0, 0, 0}));
}

TEST_F(KRPTest, DamagedTreesFailWithTheirLines) {
    render_test::LogCapture log;
    KRP picture;
    KrpPicture good;
    good.Width = good.Height = 4;
    good.Layers = {Solid(u"a", 0, 0, 4, 4, 3, {5, 5, 5})};
    // Loaded first so that the failed load below has a layer it could wrongly throw away.
    ASSERT_TRUE(Load(picture, good));

    // A stream without a tree leaves the picture as it was.
    render_test::BytesStream junk({1, 0, 0, 0});
    EXPECT_FALSE(picture.LoadFromStream(&junk, 0, false));
    EXPECT_EQ(int(picture.LayerCount), 1);

    // Each case builds a tree and states what LoadFromStream returns and how many layers remain. A
    // layer whose pixels fail still counts as a layer and does not fail the load.
    struct Case {
        const char* what;
        std::function<void(TDFWriter&)> build;
        bool ok;
        int layers;
    };
    // 48 bytes are exactly one 4 x 4 RGB layer, 4 * 4 * 3.
    const std::vector<uint8_t> block(48, 7);
    // A missing or negative layer count fails the load. A count too large is cut to the last layer
    // node present: five with just node 0 gives one layer. Two with just node 1 gives two, so a
    // gap below still counts.
    const Case cases[] = {
        {"no layer count", [](TDFWriter& t) { t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4); }, false, 0},
        {"negative count", [](TDFWriter& t) { t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", -2); },
         false, 0},
        {"count beyond the layer nodes",
         [](TDFWriter& t) { t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", 1 << 30); }, true, 0},
        {"five layers, one node",
         [](TDFWriter& t) { t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", 5), t.Add(u"第0层"); },
         true, 1},
        {"missing layer node",
         [](TDFWriter& t) { t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", 2), t.Add(u"第1层"); },
         true, 2},
        {"raw block too short",
         [&](TDFWriter& t) {
             t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", 1);
             TDFWriter& l = t.Add(u"第0层");
             l.AddString(u"名称", u"短"), l.AddInt32(u"宽", 4), l.AddInt32(u"高", 4), l.AddUInt8(u"色彩", 3);
             // One byte less than the 48 that the layer's size and colour type call for.
             l.AddData(u"象素数据", block.data(), 47);
         },
         true, 1},
        {"eight 8192 x 8192 layers of one ZOL byte each",
         [&](TDFWriter& t) {
             // Each layer claims 8192 * 8192 * 3 = 201326592 bytes but brings a single one. The
             // load must still succeed, with each layer logging its own line and having no pieces.
             t.AddInt32(u"宽", 8192), t.AddInt32(u"高", 8192), t.AddInt32(u"层次", 8);
             for (int i = 0; i < 8; ++i) {
                 TDFWriter& l = t.Add(std::u16string(u"第") + char16_t(u'0' + i) + u"层");
                 l.AddString(u"名称", u"大"), l.AddInt32(u"宽", 8192), l.AddInt32(u"高", 8192);
                 l.AddUInt8(u"色彩", 3), l.AddData(u"象素数据", block.data(), 1), l.AddString(u"压缩算法", u"ZOL");
             }
         },
         true, 8},
        {"texture refused",
         [&](TDFWriter& t) {
             t.AddInt32(u"宽", 4), t.AddInt32(u"高", 4), t.AddInt32(u"层次", 1);
             TDFWriter& l = t.Add(u"第0层");
             // The block has its full 48 bytes, so decoding succeeds and the failure comes from
             // OpenGL refusing the requested format.
             l.AddInt32(u"宽", 4), l.AddInt32(u"高", 4), l.AddUInt8(u"色彩", 3), l.AddUInt32(u"推荐格式", 0x1234);
             l.AddData(u"象素数据", block.data(), 48);
         },
         true, 1},
    };
    // The picture is reused without a reset, so the layer counts also show that each tree replaces
    // the former layers, even when its load fails. A stream without a tree, as above, does not.
    for (const Case& c : cases) {
        TDFWriter root;
        c.build(root);
        std::vector<uint8_t> bytes = root.Bytes();
        render_test::BytesStream stream(bytes);
        EXPECT_EQ(picture.LoadFromStream(&stream, 0, false), c.ok) << c.what;
        ASSERT_EQ(int(picture.LayerCount), c.layers) << c.what;
        for (int i = 0; i < c.layers; ++i)
            EXPECT_EQ(int(Pot(picture, i)->Bars.Count), 0) << c.what;
        // Makes sure the canvas stays black because there are no pieces, and not because a layer
        // is hidden.
        picture.SetAllVisible(true);
        picture.Draw(0, 0, 1, 1); // layers without pieces draw nothing, and nothing breaks
    }
    EXPECT_EQ(log.Count("图片<短>层解压错误!记录表示数据长48字节,但实质数据长47字节."), 1);
    EXPECT_EQ(log.Count("图片<大>层解压错误!记录表示数据长201326592字节,但实质数据长1字节."), 8);
    // The searched text stops before the last digit of the error code, so the test does not depend
    // on which error of that group the driver reports.
    EXPECT_EQ(log.Count("创建贴图出错,GL_ERROR=0x050"), 1) << log.Dump();
    EXPECT_EQ(ReadCanvasPixel(1, 1, H), (Rgb{0, 0, 0}));
}

TEST_F(KRPTest, AllLayersOfAPictureTakeNoMorePixelsThanOneLayerMay) {
    // Nine 4096 x 4096 layers of luminance and zero alpha, 32 MiB each: the top eight use the whole budget
    // of 256 MiB and the bottom one is refused. Each block is a ZOL stream of run packets.
    constexpr int Side = 4096;
    // 4096 * 4096 * 2 = 33554432 bytes, the length in the log line checked at the end. Eight such
    // layers make 268435456 bytes, exactly 256 MiB.
    constexpr int64_t LayerBytes = int64_t(Side) * Side * 2;
    std::vector<uint8_t> stream;
    // Each packet is a count, low byte first, and the value to repeat. 33554432 bytes take 1024
    // packets of 32767 and a last one of 1024, so 3075 bytes stand for 32 MiB of zeros.
    for (int64_t left = LayerBytes; left > 0; left -= 32767) {
        const int n = int(left < 32767 ? left : 32767);
        stream.insert(stream.end(), {uint8_t(n & 0xFF), uint8_t(n >> 8), 0});
    }
    TDFWriter root;
    root.AddInt32(u"宽", Side), root.AddInt32(u"高", Side), root.AddInt32(u"层次", 9);
    for (int i = 0; i < 9; ++i) {
        TDFWriter& l = root.Add(std::u16string(u"第") + char16_t(u'0' + i) + u"层");
        l.AddString(u"名称", std::u16string(1, char16_t(u'a' + i))), l.AddInt32(u"宽", Side), l.AddInt32(u"高", Side);
        l.AddUInt8(u"色彩", 2), l.AddData(u"象素数据", stream.data(), stream.size()), l.AddString(u"压缩算法", u"ZOL");
    }
    render_test::LogCapture log;
    render_test::BytesStream bytes(root.Bytes());
    KRP picture;
    // Refusing one layer does not fail the load, and the refused layer keeps its place in the
    // count.
    ASSERT_TRUE(picture.LoadFromStream(&bytes, 0, false));
    ASSERT_EQ(int(picture.LayerCount), 9);
    // A layer that got pixels has its colour type; the refused one has none and logs the layer's line.
    EXPECT_EQ(int(picture.GetLayer(0)->ColorType), int(ColorTypeNone));
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(int(picture.GetLayer(i)->ColorType), int(ColorTypeLuminanceAlpha)) << i;
    EXPECT_EQ(log.Count("层解压错误!"), 1) << log.Dump();
    // The name shows that the refused layer is the bottom one. The text ends before the actual
    // length, which this test leaves open.
    EXPECT_EQ(log.Count("图片<a>层解压错误!记录表示数据长33554432字节,但实质数据长"), 1) << log.Dump();
}
