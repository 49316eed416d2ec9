// CPU bitmaps: own and attached memory, bottom-up rows, clipped blits; the glyph rasteriser's grey
// conversion, shared font units, Latin and Chinese glyphs and glyphs cut at a surface's edges.
#include "render/VSBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "render/FontUnit.h"

using namespace vyx;

TEST(BitmapTest, AttachedRowsFollowTheStride) {
    std::vector<uint8_t> memory(4 * 3);
    for (size_t i = 0; i < memory.size(); ++i)
        memory[i] = uint8_t(i);
    VSAlpha bitmap;
    ASSERT_TRUE(bitmap.Attach(memory.data(), 4, 3, 4));
    EXPECT_EQ(int(bitmap.Width), 4);
    EXPECT_EQ(int(bitmap.Height), 3);
    EXPECT_EQ(bitmap.PixelAddress(1, 2), memory.data() + 9);

    // A negative stride: the memory holds the rows bottom-up, starting at the bottom row.
    ASSERT_TRUE(bitmap.Attach(memory.data(), 4, 3, -4));
    EXPECT_EQ(bitmap.PixelAddress(0, 2), memory.data());
    EXPECT_EQ(bitmap.PixelAddress(0, 0), memory.data() + 8);
    EXPECT_EQ(bitmap.PixelAddress(0, 3), nullptr);

    // Clear writes the value through the rows; Close leaves the memory alone.
    bitmap.SetValue(7);
    bitmap.Clear();
    bitmap.Close();
    EXPECT_EQ(memory, std::vector<uint8_t>(12, 7));
    EXPECT_EQ(int(bitmap.Width), 0);
    EXPECT_FALSE(bitmap.Attach(nullptr, 4, 3, 4));
    EXPECT_FALSE(bitmap.Attach(memory.data(), 0, 3, 4));
    EXPECT_FALSE(bitmap.Create(0, 5));
}

TEST(BitmapTest, BlitClipsAgainstBothBitmaps) {
    VSAlpha source, target;
    ASSERT_TRUE(source.Create(4, 4));
    ASSERT_TRUE(target.Create(3, 3));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            *source.PixelAddress(x, y) = uint8_t(10 * y + x + 1);
    struct Case {
        int tx, ty, sx, sy, w, h;
        std::vector<uint8_t> want; // the target's 9 pixels, row by row
    };
    const Case cases[] = {
        {0, 0, 0, 0, 4, 4, {1, 2, 3, 11, 12, 13, 21, 22, 23}}, {1, 1, 0, 0, 9, 9, {0, 0, 0, 0, 1, 2, 0, 11, 12}},
        {-1, 0, 0, 0, 2, 1, {2, 0, 0, 0, 0, 0, 0, 0, 0}},      {0, 0, 3, 3, 5, 5, {34, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0, -2, 0, 3, 1, {0, 0, 1, 0, 0, 0, 0, 0, 0}},      {3, 0, 0, 0, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0, 4, 0, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        target.SetValue(0);
        target.Clear();
        source.Blit(&target, c.tx, c.ty, c.sx, c.sy, c.w, c.h);
        std::vector<uint8_t> got;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                got.push_back(*target.PixelAddress(x, y));
        EXPECT_EQ(got, c.want) << c.tx << "," << c.ty << " from " << c.sx << "," << c.sy;
    }
}

TEST(BitmapTest, Gray65Conversion) {
    const uint8_t source[8] = {0, 1, 63, 64, 0xAA, 0xAA, 0xAA, 0xAA}; // one row of 4, padding after it
    const uint8_t two[8] = {32, 64, 0xAA, 0xAA, 16, 0, 0xAA, 0xAA};
    uint8_t out[4];
    ConvertGray65(out, source, 4, 1);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0, 4, 252, 255}));
    ConvertGray65(out, two, 2, 2);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{128, 255, 64, 0}));
}

TEST(BitmapTest, FontUnitsAreSharedAndRenderLatinAndChinese) {
    FontUnit* latin = CreateFontUnit(u"DejaVu Sans", 0, 14, false, false);
    FontUnit* again = CreateFontUnit(u"DejaVu Sans", 0, 14, false, false);
    FontUnit* bold = CreateFontUnit(u"DejaVu Sans", 0, 14, true, false);
    EXPECT_EQ(latin, again);
    EXPECT_NE(latin, bold);
    EXPECT_EQ(latin->RefCount, 2);
    EXPECT_EQ(latin->LineHeight, 18);
    EXPECT_EQ(latin->VOffset, 2);
    ReleaseFontUnit(again);
    EXPECT_EQ(latin->RefCount, 1);
    ASSERT_EQ(int(FontUnitList().Count), 2);

    CharBitmap* a = latin->GetCharBitmap(u'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(latin->GetCharBitmap(u'A'), a);
    EXPECT_GT(a->Width, 4);
    EXPECT_LE(a->Width, 14);
    EXPECT_GT(a->Height, 6);
    EXPECT_LE(a->Height, 14);
    EXPECT_GT(a->AdvanceX, 5);
    EXPECT_LT(a->AdvanceX, 14);
    EXPECT_GE(a->Y, 0);
    EXPECT_LE(a->Y + a->Height, latin->LineHeight);
    int ink = 0;
    for (int i = 0; i < a->Width * a->Height; ++i)
        ink += a->Data[i] == 255;
    EXPECT_GT(ink, 5);
    for (char16_t never : {u'\0', u' ', u'\n', u'\u3000', u'\uFFFF'})
        EXPECT_EQ(latin->GetCharBitmap(never), nullptr);

    // A Chinese family name is matched for Chinese, so 游 is drawn rather than missing.
    FontUnit* cjk = CreateFontUnit(u"黑体", 0, 14, false, false);
    CharBitmap* you = cjk->GetCharBitmap(u'游');
    ASSERT_NE(you, nullptr);
    EXPECT_GE(you->Width, 9);
    EXPECT_GE(you->Height, 9);
    EXPECT_GE(you->AdvanceX, 13);
    EXPECT_LE(you->AdvanceX, 15);

    // A glyph larger than the surface is cut at its right and bottom edges.
    std::vector<uint8_t> memory(5 * 4 + 5, 0x11);
    VSAlpha surface;
    ASSERT_TRUE(surface.Attach(memory.data(), 4, 4, 5));
    ASSERT_TRUE(RenderCharToSurface(cjk, &surface, u'游'));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(memory[size_t(y * 5 + x)], you->Data[y * you->Width + x]);
        EXPECT_EQ(memory[size_t(y * 5 + 4)], 0x11);
    }
    EXPECT_EQ(memory[20], 0x11);
    EXPECT_FALSE(RenderCharToSurface(cjk, &surface, u' '));

    ReleaseFontUnit(latin);
    ReleaseFontUnit(bold);
    ReleaseFontUnit(cjk);
    EXPECT_EQ(int(FontUnitList().Count), 0);
}

// A unit that must cover Chinese is matched for Chinese whether its face name is in Latin letters or
// not; it is not shared with a plain unit of the same name.
TEST(BitmapTest, ChineseUnitsDrawChineseWhateverTheFaceName) {
    for (const char16_t* name : {u"SimHei", u"黑体"}) {
        FontUnit* unit = CreateFontUnit(name, 0, 14, false, false, true);
        CharBitmap* you = unit->GetCharBitmap(u'游');
        ASSERT_NE(you, nullptr);
        EXPECT_GE(you->Width, 9);
        EXPECT_GE(you->AdvanceX, 13);
        FontUnit* plain = CreateFontUnit(name, 0, 14, false, false);
        EXPECT_NE(plain, unit);
        EXPECT_EQ(CreateFontUnit(name, 0, 14, false, false, true), unit);
        EXPECT_EQ(unit->RefCount, 2);
        ReleaseFontUnit(unit);
        ReleaseFontUnit(unit);
        ReleaseFontUnit(plain);
    }
    EXPECT_EQ(int(FontUnitList().Count), 0);
}

// The unit list outlives every other static: units still alive when the program ends are deleted
// after the rest of the process has shut down, and their glyphs must still be freed cleanly.
TEST(BitmapTest, UnitsStillAliveAtExitCloseCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FontUnit* unit = CreateFontUnit(u"DejaVu Sans", 0, 14, false, false);
            if (!unit || !unit->GetCharBitmap(u'A')) std::exit(2);
            std::exit(0); // no ClearFontUnits: the statics' destructors delete the unit
        },
        testing::ExitedWithCode(0), "");
}
