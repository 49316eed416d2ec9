// Tile fonts drawn and read back: glyphs through an atlas smaller than the text (evicted and uploaded
// again), line feeds, clipping, widths from the advances, the atlas's cells, and the default set-up.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureTestSupport.h"
#include "RenderTestSupport.h"
#include "foundation/Font.h"
#include "render/FontUnit.h"
#include "render/OpenGLCaps.h"
#include "render/StateCache.h"
#include "render/TileData.h"
#include "render/TileFont.h"

using namespace vyx;
using render_test::ReadCanvasPixel;
using render_test::Rgb;

namespace {

constexpr int W = 320, H = 120;

class TileFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Ok()) << window.Error();
        render_test::StartPictures(W, H);
        latin.Name = u"DejaVu Sans";
        latin.Height = 14;
        cjk.Name = u"黑体";
        cjk.Height = 14;
    }
    // The pixels of a band of the canvas, row by row.
    std::vector<Rgb> Band(int top, int height) {
        std::vector<Rgb> out;
        std::vector<uint8_t> rgba(size_t(W) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, H - top - height, W, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (size_t i = 0; i < rgba.size(); i += 4)
            out.push_back({rgba[i], rgba[i + 1], rgba[i + 2]});
        return out;
    }
    static int Ink(const std::vector<Rgb>& pixels) {
        int n = 0;
        for (const Rgb& p : pixels)
            n += p.r > 128;
        return n;
    }
    render_test::GLTestWindow window{W, H};
    Font latin, cjk;
};

} // namespace

TEST_F(TileFontTest, DefaultSetUpGivesTwentyPixelTiles) {
    Font tahoma, hei;
    tahoma.Name = u"Tahoma";
    tahoma.Height = 14;
    tahoma.Bold = true;
    hei.Name = u"黑体";
    hei.Height = 14;
    TileFont* font = CreateTileFont(hei, tahoma, 100);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(int(font->Atlas->TileWidth), 20);
    EXPECT_EQ(int(font->Atlas->TileHeight), 20);
    EXPECT_EQ(int(font->MaxCount), int(font->Atlas->MaxCount));
    EXPECT_GE(int(font->Atlas->MaxCount), 100);
    EXPECT_EQ(int(font->CharHeight), 14);
    EXPECT_EQ(int(font->CharWidth), 14);
    EXPECT_EQ(int(font->LineGap), 2);
    delete font;
    EXPECT_EQ(int(FontUnitList().Count), 0);
}

TEST_F(TileFontTest, TextLongerThanTheAtlasDrawsAsWithARoomyOne) {
    const char16_t* text = u"ABCDEFGHIJKLMNOP游戏ABC";
    TileFont* roomy = CreateTileFont(cjk, latin, 200);
    TileFont* tight = CreateTileFont(cjk, latin, 4);
    ASSERT_LT(int(tight->MaxCount), 18);
    const float wide = roomy->DrawString(2, 2, text, -1);
    const std::vector<Rgb> expected = Band(0, 24);
    EXPECT_GT(Ink(expected), 200);
    glClear(GL_COLOR_BUFFER_BIT);
    const float narrow = tight->DrawString(2, 2, text, -1);
    EXPECT_EQ(narrow, wide);
    EXPECT_EQ(Band(0, 24), expected);
    EXPECT_EQ(int(tight->Count), int(tight->MaxCount));
    EXPECT_EQ(int(tight->Atlas->Count), int(tight->MaxCount));
    // The most recent glyph heads the list; an evicted one is back to unseen but keeps its image.
    EXPECT_EQ(tight->Head()->Key, u'C');
    EXPECT_EQ(tight->Entry(u'D').State, TileFont::GlyphUnseen);
    EXPECT_NE(tight->Entry(u'D').Image, nullptr);

    // Widths are the sum of the advances, with or without drawing.
    float sum = 0;
    for (const char16_t* p = text; *p; ++p)
        sum += float(tight->Entry(*p).Advance);
    EXPECT_EQ(tight->GetStringWidth(text, -1), sum);
    EXPECT_EQ(tight->GetStringWidth(text, 3),
              float(tight->Entry(u'A').Advance + tight->Entry(u'B').Advance + tight->Entry(u'C').Advance));
    EXPECT_EQ(tight->GetStringWidth(u"", -1), 0.0f);
    EXPECT_EQ(tight->GetStringWidth(nullptr, -1), 0.0f);
    delete roomy;
    delete tight;
}

TEST_F(TileFontTest, LineFeedsSpacesClippingAndScale) {
    TileFont* font = CreateTileFont(cjk, latin, 64);
    const int h = font->CharHeight;
    // Two letters on two lines: the width of the second; the second line starts at x again.
    const float width = font->DrawString(10, 10, u"W\nI", -1);
    EXPECT_EQ(width, float(font->Entry(u'I').Advance));
    const std::vector<Rgb> first = Band(10, h + 2), second = Band(10 + h + font->LineGap, h + 2);
    EXPECT_GT(Ink(first), 10);
    EXPECT_GT(Ink(second), 3);
    EXPECT_EQ(font->DrawString(10, 10, u"W", 0), 0.0f);
    EXPECT_EQ(font->DrawString(10, 10, nullptr, -1), 0.0f);

    // Spaces draw nothing and advance by half and a whole character height.
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(font->DrawString(0, 0, u" \u3000", -1), float(h / 2 + h));
    EXPECT_EQ(Ink(Band(0, 30)), 0);
    EXPECT_EQ(font->GetCharTile(u' '), nullptr);

    // Clipping stops before the first glyph past the limit; 0 draws everything.
    glClear(GL_COLOR_BUFFER_BIT);
    font->DrawStringClipped(0, 0, u"WWWWWWWW", 3 * font->Entry(u'W').Advance);
    const int three = Ink(Band(0, 30));
    glClear(GL_COLOR_BUFFER_BIT);
    font->DrawStringClipped(0, 0, u"WWW", 0);
    EXPECT_EQ(Ink(Band(0, 30)), three);
    glClear(GL_COLOR_BUFFER_BIT);
    font->DrawStringClipped(0, 0, u"WWWWWWWW", 0);
    EXPECT_GT(Ink(Band(0, 30)), three * 2);

    // Scale and colour: twice the advance, drawn in the font's colour.
    glClear(GL_COLOR_BUFFER_BIT);
    font->ScaleX = font->ScaleY = 2;
    font->Color[0] = 0, font->Color[2] = 0;
    EXPECT_EQ(font->DrawChar(0, 0, u'W'), 2.0f * float(font->Entry(u'W').Advance));
    int green = 0, red = 0;
    for (const Rgb& p : Band(0, 40))
        green += p.g > 128, red += p.r > 0;
    EXPECT_GT(green, 40);
    EXPECT_EQ(red, 0);
    EXPECT_EQ(font->DrawChar(0, 0, u'\0'), 0.0f);
    EXPECT_EQ(CachedMatrixDepth(GL_MODELVIEW), 0);
    delete font;
}

TEST_F(TileFontTest, AtlasCellsFillFromTheEndAndRefuseStrangers) {
    render_test::LogCapture log;
    const int saved = OpenGLCapability.MaxTextureSize;
    OpenGLCapability.MaxTextureSize = 64;
    TileData atlas(20, 20, 9, GL_ALPHA), other(20, 20, 9, GL_ALPHA);
    EXPECT_EQ(int(atlas.MaxCount), 9);
    std::vector<uint8_t> cell(400, 255);
    TileObject* first = atlas.Add(cell.data(), GL_ALPHA, -1, 10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Index, 8);
    EXPECT_EQ(first->Width, 20);
    EXPECT_EQ(first->Height, 10);
    EXPECT_FLOAT_EQ(first->U, 40.0f / 64);
    EXPECT_FLOAT_EQ(first->VH, 10.0f / 64);
    TileObject* stranger = other.Add(cell.data(), GL_ALPHA, -1, -1);
    EXPECT_FALSE(atlas.Delete(stranger)); // same index, another atlas
    TileObject outside;
    outside.Index = 99;
    EXPECT_FALSE(atlas.Delete(&outside));
    EXPECT_FALSE(atlas.Change(&outside, cell.data(), GL_ALPHA, -1, -1));
    EXPECT_EQ(int(atlas.Count), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(atlas.Add(cell.data(), GL_ALPHA, -1, -1), nullptr);
    EXPECT_EQ(atlas.Add(cell.data(), GL_ALPHA, -1, -1), nullptr);
    EXPECT_EQ(int(atlas.FreeCount), 0);

    // Drawn at (0, 0) unscaled the cell's quad is drawn as it is, without touching the matrices.
    atlas.Draw(first, 0, 0, 1, 1);
    EXPECT_EQ(ReadCanvasPixel(5, 5, H), (Rgb{255, 255, 255}));
    EXPECT_EQ(ReadCanvasPixel(5, 12, H), (Rgb{0, 0, 0}));
    EXPECT_EQ(CachedMatrixDepth(GL_MODELVIEW), 0);
    EXPECT_TRUE(atlas.Delete(first));
    EXPECT_FALSE(atlas.Delete(stranger)); // its cell is empty now
    EXPECT_EQ(log.Count("要删除的TileObject和TileData中的不对应！"), 1);
    EXPECT_EQ(log.Count("要删除的TileObject对象在TileData中不存在！"), 2);
    EXPECT_EQ(log.Count("要更改的TileObject对象在TileData中不存在！"), 1);
    EXPECT_EQ(log.Count("找不到空的Tile数据区!"), 1);

    TileData zero(0, 20, 9, GL_ALPHA);
    EXPECT_EQ(int(zero.MaxCount), 0);
    EXPECT_EQ(zero.Add(cell.data(), GL_ALPHA, -1, -1), nullptr);
    OpenGLCapability.MaxTextureSize = saved;
}

// A capacity raised above the atlas's cells: once the cells are taken, the least recently used glyph
// gives up its cell, so every letter is drawn in turn and none vanishes.
TEST_F(TileFontTest, CapacityAboveTheAtlasReusesItsCells) {
    render_test::LogCapture log;
    TileFont* roomy = CreateTileFont(cjk, latin, 200);
    TileFont* tight = CreateTileFont(cjk, latin, 4);
    ASSERT_EQ(int(tight->Atlas->MaxCount), 4);
    tight->MaxCount = 100;
    const char16_t* letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int round = 0; round < 2; ++round) {
        for (const char16_t* p = letters; *p; ++p) {
            glClear(GL_COLOR_BUFFER_BIT);
            roomy->DrawChar(2, 2, *p);
            const std::vector<Rgb> expected = Band(0, 24);
            ASSERT_GT(Ink(expected), 3) << char(*p);
            glClear(GL_COLOR_BUFFER_BIT);
            tight->DrawChar(2, 2, *p);
            EXPECT_EQ(Band(0, 24), expected) << char(*p) << " in round " << round;
        }
    }
    glClear(GL_COLOR_BUFFER_BIT);
    roomy->DrawString(2, 2, letters, -1);
    const std::vector<Rgb> expected = Band(0, 24);
    glClear(GL_COLOR_BUFFER_BIT);
    tight->DrawString(2, 2, letters, -1);
    EXPECT_EQ(Band(0, 24), expected);
    EXPECT_EQ(int(tight->Count), 4);
    EXPECT_EQ(int(tight->Atlas->Count), 4);
    EXPECT_EQ(tight->Head()->Key, u'Z');
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
    delete roomy;
    delete tight;
}

// The CJK font asks for a face that covers Chinese, whether its name is in Latin letters or not.
TEST_F(TileFontTest, ChineseTextDrawsWhateverTheFaceName) {
    for (const char16_t* name : {u"SimHei", u"黑体"}) {
        Font face;
        face.Name = name;
        face.Height = 14;
        TileFont* font = CreateTileFont(face, latin, 16);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_NE(font->GetCharTile(u'游'), nullptr);
        font->DrawString(2, 2, u"游戏", -1);
        EXPECT_GT(Ink(Band(0, 24)), 30);
        delete font;
    }
}
