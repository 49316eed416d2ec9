// Text drawn from a glyph cache in video memory. For every UTF-16 code unit the font keeps the glyph's
// metrics and its 8-bit alpha image (made once, kept for the font's life); the most recently drawn
// glyphs live as cells of a tile atlas, and when it is full the least recently used glyph gives up its
// cell. WinFont renders its glyphs through shared font units: one for code units below U+0100 (Latin),
// one for all others (CJK). Main thread only, with the OpenGL context current.
#pragma once

#include <cstdint>

#include "foundation/Property.h"
#include "render/FinUseData.h"
#include "render/TileData.h"
#include "render/VSBase.h"

namespace vyx {

class Font;
class FontUnit;

class TileFont : public FinUseData<char16_t, TileObject*> {
public:
    using GlyphNode = FinUseData<char16_t, TileObject*>::Node;

    // One entry per code unit, U+FFFF included.
    static constexpr int GlyphCount = 65536;
    static constexpr uintptr_t GlyphUnseen = 0;
    static constexpr uintptr_t GlyphMissing = 1;
    struct GlyphEntry {
        uintptr_t State = GlyphUnseen; // 0 unseen, 1 no glyph, otherwise the GlyphNode holding its tile
        int32_t Advance = 0;
        int32_t XOffset = 0;
        int32_t YOffset = 0;
        uint8_t* Image = nullptr; // owned
        uint32_t PixelFormat = 0;
    };

    // Takes the atlas (deleted with the font); capacity is the most glyphs kept in it.
    TileFont(TileData* atlas, int capacity);
    ~TileFont() override;

    Property<const int> CharWidth;
    Property<const int> CharHeight;
    Property<int> LineGap;

    float Color[4] = {1, 1, 1, 1};
    float ScaleX = 1, ScaleY = 1;

    // Gives back the evicted glyph's cell; its image stays cached.
    void Release(const char16_t& key, TileObject*& value) override;
    // The glyph of a code unit: its image (allocated, owned by the caller from then on), pixel format,
    // advance and offsets. No image for a code unit the font cannot draw.
    virtual void GetCharBitmap(char16_t ch, uint8_t*& image, uint32_t& pixelFormat, int& advance, int& xOffset,
                               int& yOffset) = 0;

    // The code unit's tile, uploaded into the atlas when it is not there; null without a glyph.
    TileObject* GetCharTile(char16_t ch);
    // Draws one code unit; gives its advance x ScaleX.
    float DrawChar(float x, float y, char16_t ch);
    // Up to the NUL or count code units (negative: to the NUL); line feeds start a new line. Gives the
    // width of the last line.
    float DrawString(float x, float y, const char16_t* text, int count);
    // One line up to the NUL, stopping before the first glyph that would pass maxWidth (0: no limit).
    void DrawStringClipped(float x, float y, const char16_t* text, int maxWidth);
    float GetStringWidth(const char16_t* text, int count);

    TileData* Atlas = nullptr;
    const GlyphEntry& Entry(char16_t ch) const { return glyphs[ch]; }

protected:
    int charWidth = 0, charHeight = 0, lineGap = 0;

private:
    int GetCharWidth() const { return charWidth; }
    int GetCharHeight() const { return charHeight; }
    int GetLineGap() const { return lineGap; }
    void SetLineGap(int gap) { lineGap = gap; }
    // The code unit's advance in pixels, rendering it first when it was never seen.
    int AdvanceOf(char16_t ch);

    GlyphEntry* glyphs = nullptr;
};

class WinFont : public TileFont {
public:
    WinFont(const Font& latin, const Font& cjk, TileData* atlas, int capacity);
    ~WinFont() override;

    void GetCharBitmap(char16_t ch, uint8_t*& image, uint32_t& pixelFormat, int& advance, int& xOffset,
                       int& yOffset) override;

    FontUnit* LatinUnit = nullptr;
    FontUnit* CJKUnit = nullptr;
    VSAlpha* Surface = nullptr;
};

// The application's default font: an atlas of square tiles for the larger of the two fonts (a quarter
// more when either is bold or italic, rounded up to a multiple of 4); count -1 covers the canvas.
TileFont* CreateTileFont(const Font& cjk, const Font& latin, int count);

} // namespace vyx
