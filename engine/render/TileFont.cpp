/*
 * Draws and measures text through a least-recently-used glyph cache. A string is walked code unit
 * by code unit; GetCharTile turns each into an atlas tile, calling GetCharBitmap when no image is
 * cached, and GlyphQuads collects the quads for a shared draw. A glyph entry's State and the list
 * must agree: a glyph with a tile holds its node's address, and one that loses its tile goes back
 * to unseen. CreateTileFont sizes the atlas and hands it to a WinFont, which rasterises the
 * images.
 */
#include "render/TileFont.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/Font.h"
#include "render/Canvas.h"
#include "render/FontUnit.h"
#include "render/StateCache.h"
#include "render/Texture.h"

namespace vyx {

namespace {

// The glyphs of a string waiting to be drawn: their quads, placed as TileData::Draw places them, go to
// the driver in one call. A software rasteriser pays far more for a draw than for its four vertices.
class GlyphQuads {
public:
    explicit GlyphQuads(TileData* atlas) : atlas(atlas) {}
    ~GlyphQuads() { Flush(); }
    GlyphQuads(const GlyphQuads&) = delete;
    GlyphQuads& operator=(const GlyphQuads&) = delete;

    void Add(const TileObject* tile, float x, float y, float sx, float sy) {
        const float r = x + float(tile->Width) * sx, b = y + float(tile->Height) * sy;
        const float u = tile->U + tile->UW, v = tile->V + tile->VH;
        // One glyph off the grid or scaled clears this for the whole batch. The scale is tested as
        // well because a glyph 16 wide at scale 2 can still end on whole units, yet its texels no
        // longer match pixels one to one.
        whole = whole && x == std::floor(x) && y == std::floor(y) && r == std::floor(r) && b == std::floor(b) &&
                sx == 1 && sy == 1;
        const float at[8] = {x, y, r, y, r, b, x, b};
        const float uv[8] = {tile->U, tile->V, u, tile->V, u, v, tile->U, v};
        vertices.insert(vertices.end(), at, at + 8);
        coords.insert(coords.end(), uv, uv + 8);
    }

    // Draws what waits: the atlas texture used once (its blend and colour), then every quad.
    void Flush() {
        if (vertices.empty() || !atlas || !atlas->GetTexture()) return;
        Texture2D* texture = atlas->GetTexture();
        if (whole && WholePixelMapping()) { // as Use, without putting the linear filters back in between
            texture->BindTexelExact();
            SetBlend(texture->Blend);
            glColor4fv(texture->Color);
        } else {
            texture->Use();
        }
        DrawClientArrays(GL_QUADS, vertices.data(), coords.data(), nullptr, nullptr, DrawVertex2f | DrawTexCoord2f,
                         int(vertices.size() / 2));
        vertices.clear();
        coords.clear();
        whole = true;
    }

    bool Empty() const { return vertices.empty(); }

private:
    TileData* atlas;
    std::vector<float> vertices, coords;
    bool whole = true; // every corner on a whole unit, unscaled
};

} // namespace

TileFont::TileFont(TileData* atlas, int capacity) : FinUseData(capacity), Atlas(atlas) {
    CharWidth.Bind(this, &TileFont::GetCharWidth);
    CharHeight.Bind(this, &TileFont::GetCharHeight);
    LineGap.Bind(this, &TileFont::GetLineGap, &TileFont::SetLineGap);
    glyphs = new GlyphEntry[GlyphCount];
}

TileFont::~TileFont() {
    // Clear here: once this destructor ends, Release no longer reaches the atlas.
    Clear();
    for (int i = 0; i < GlyphCount; ++i)
        std::free(glyphs[i].Image);
    delete[] glyphs;
    delete Atlas;
}

// State goes back to unseen because it holds the address of the node being given up; a later
// GetCharTile would otherwise follow it.
void TileFont::Release(const char16_t& key, TileObject*& value) {
    if (Atlas) Atlas->Delete(value);
    value = nullptr;
    glyphs[key].State = GlyphUnseen;
}

// A glyph's first request renders the image, claims a cell and records the node in State. Later
// requests return from the node at once. After an eviction only the last two steps run, as Image
// is still there.
TileObject* TileFont::GetCharTile(char16_t ch) {
    GlyphEntry& entry = glyphs[ch];
    if (entry.State == GlyphMissing) return nullptr;
    if (entry.State != GlyphUnseen) {
        // A State other than 0 and 1 is a node address; moving the node to the front keeps the
        // glyph away from the eviction end of the list.
        auto* node = reinterpret_cast<GlyphNode*>(entry.State);
        MoveToFront(node);
        return node->Value;
    }
    if (ch == 0) return nullptr; // the end of a text, never a glyph
    if (!entry.Image) {
        uint8_t* image = nullptr;
        uint32_t format = 0;
        int advance = 0, xOffset = 0, yOffset = 0;
        GetCharBitmap(ch, image, format, advance, xOffset, yOffset);
        entry.Image = image;
        entry.PixelFormat = format;
        entry.Advance = advance;
        entry.XOffset = xOffset;
        entry.YOffset = yOffset;
    }
    // Having no image is final: the glyph is not rendered again. Its advance is set here,
    // replacing what GetCharBitmap gave: with charHeight 24, it is 12 below U+0100 and 24 from
    // there on.
    if (!entry.Image) {
        entry.State = GlyphMissing;
        entry.Advance = ch < 0x100 ? charHeight / 2 : charHeight;
        return nullptr;
    }
    if (!Atlas) return nullptr;
    GlyphNode* node = nullptr;
    if (count < maxCount && int(Atlas->FreeCount) > 0) {
        TileObject* tile = Atlas->Add(entry.Image, entry.PixelFormat, -1, -1);
        if (!tile) return nullptr;
        node = Add(ch, tile);
    } else {
        // The list is full, or the atlas is (a capacity raised above its cells): the least recently
        // used glyph gives up its cell.
        node = tail;
        if (!node) return nullptr;
        // The old glyph's entry has to be reset while node->Key still names it. Otherwise it would
        // keep pointing at this node and draw the new glyph's tile. The cell and its TileObject
        // pass on to ch, so nothing is deleted or added.
        glyphs[node->Key].State = GlyphUnseen;
        node->Key = ch;
        Atlas->Change(node->Value, entry.Image, entry.PixelFormat, -1, -1);
        MoveToFront(node);
    }
    entry.State = reinterpret_cast<uintptr_t>(node);
    return node->Value;
}

float TileFont::DrawChar(float x, float y, char16_t ch) {
    TileObject* tile = GetCharTile(ch);
    const GlyphEntry& entry = glyphs[ch];
    if (tile) {
        Texture2D* texture = Atlas->GetTexture();
        for (int i = 0; i < 4; ++i)
            texture->Color[i] = Color[i];
        Atlas->Draw(tile, x + float(entry.XOffset) * ScaleX, y + float(entry.YOffset) * ScaleY, ScaleX, ScaleY);
    }
    return float(entry.Advance) * ScaleX;
}

float TileFont::DrawString(float x, float y, const char16_t* text, int n) {
    if (!text) return 0;
    if (Atlas && Atlas->GetTexture())
        for (int i = 0; i < 4; ++i)
            Atlas->GetTexture()->Color[i] = Color[i];
    GlyphQuads quads(Atlas);
    float penX = x, penY = y;
    for (int i = 0; text[i] && (n < 0 || i < n); ++i) {
        const char16_t ch = text[i];
        if (ch == u'\n') {
            penX = x;
            penY += float(charHeight + lineGap) * ScaleY;
            continue;
        }
        // A glyph not in the atlas may take the cell of one that waits: those are drawn first.
        if (glyphs[ch].State == GlyphUnseen) quads.Flush();
        if (TileObject* tile = GetCharTile(ch))
            quads.Add(tile, penX + float(glyphs[ch].XOffset) * ScaleX, penY + float(glyphs[ch].YOffset) * ScaleY,
                      ScaleX, ScaleY);
        // Read only after GetCharTile, which fills in the advance on first use.
        penX += float(glyphs[ch].Advance) * ScaleX;
    }
    quads.Flush();
    return penX - x;
}

void TileFont::DrawStringClipped(float x, float y, const char16_t* text, int maxWidth) {
    if (!text) return;
    if (Atlas && Atlas->GetTexture())
        for (int i = 0; i < 4; ++i)
            Atlas->GetTexture()->Color[i] = Color[i];
    GlyphQuads quads(Atlas);
    float drawn = 0;
    for (int i = 0; text[i]; ++i) {
        const char16_t ch = text[i];
        if (glyphs[ch].State == GlyphUnseen) quads.Flush();
        TileObject* tile = GetCharTile(ch);
        const float advance = float(glyphs[ch].Advance) * ScaleX;
        // Only a glyph with a tile ends the line. With maxWidth 50 and 40 drawn, a glyph advancing
        // 12 stops it, while a space of the same advance passes and the next visible glyph stops
        // it.
        if (tile && maxWidth > 0 && drawn + advance > float(maxWidth)) break;
        if (tile)
            quads.Add(tile, x + drawn + float(glyphs[ch].XOffset) * ScaleX, y + float(glyphs[ch].YOffset) * ScaleY,
                      ScaleX, ScaleY);
        drawn += advance;
    }
    quads.Flush();
}

// Measuring uses the cache as drawing does: an unseen glyph that has an image is uploaded and may
// evict another one.
int TileFont::AdvanceOf(char16_t ch) {
    if (glyphs[ch].State == GlyphUnseen) GetCharTile(ch);
    return glyphs[ch].Advance;
}

float TileFont::GetStringWidth(const char16_t* text, int n) {
    if (!text || !text[0] || n == 0) return 0;
    int64_t sum = 0;
    for (int i = 0; text[i] && (n < 0 || i < n); ++i)
        sum += AdvanceOf(text[i]);
    return float(sum) * ScaleX;
}

WinFont::WinFont(const Font& latin, const Font& cjk, TileData* atlas, int capacity) : TileFont(atlas, capacity) {
    LatinUnit = CreateFontUnitFromFont(latin);
    CJKUnit = CreateFontUnitFromFont(cjk, true);
    // Width, height and line gap come from the CJK unit alone, for Latin text too.
    charWidth = CJKUnit->Width ? CJKUnit->Width : CJKUnit->Height;
    charHeight = CJKUnit->Height;
    lineGap = CJKUnit->VOffset;
    Surface = new VSAlpha;
}

WinFont::~WinFont() {
    delete Surface;
    Surface = nullptr;
    // The units are shared, so they are released rather than deleted. The base destructor, which
    // runs next, does not need them.
    ReleaseFontUnit(LatinUnit);
    ReleaseFontUnit(CJKUnit);
}

void WinFont::GetCharBitmap(char16_t ch, uint8_t*& image, uint32_t& pixelFormat, int& advance, int& xOffset,
                            int& yOffset) {
    image = nullptr;
    if (ch == 0) return;
    xOffset = yOffset = 0;
    // Blanks return without an image, so they take no atlas cell.
    if (ch == 0x20) {
        advance = charHeight / 2;
        return;
    }
    if (ch == 0x3000) {
        advance = charHeight;
        return;
    }
    FontUnit* unit = ch < 0x100 ? LatinUnit : CJKUnit;
    CharBitmap* glyph = unit ? unit->GetCharBitmap(ch) : nullptr;
    const int tileWidth = Atlas ? int(Atlas->TileWidth) : 0, tileHeight = Atlas ? int(Atlas->TileHeight) : 0;
    if (!glyph || tileWidth < 1 || tileHeight < 1) {
        advance = ch < 0x100 ? charHeight / 2 : charHeight;
        return;
    }
    // The buffer is a whole cell, not the glyph's own size, because TileData uploads a full cell
    // from it.
    image = static_cast<uint8_t*>(std::malloc(size_t(tileWidth) * size_t(tileHeight)));
    if (!image) return;
    Surface->Attach(image, tileWidth, tileHeight, tileWidth);
    // malloc leaves the bytes undefined; parts the glyph does not cover must be 0, or stray pixels
    // would show around it.
    Surface->SetValue(0);
    Surface->Clear();
    BlitCharBitmap(unit, Surface, glyph);
    // The image was only attached, so Close frees the row table and leaves the pixels to the
    // caller.
    Surface->Close();
    pixelFormat = GL_ALPHA;
    advance = glyph->AdvanceX;
    xOffset = glyph->X;
    yOffset = glyph->Y;
}

TileFont* CreateTileFont(const Font& cjk, const Font& latin, int count) {
    int h = cjk.GetHeight() > latin.GetHeight() ? cjk.GetHeight() : latin.GetHeight();
    if (cjk.GetBold() || cjk.GetItalic() || latin.GetBold() || latin.GetItalic()) h += h / 4;
    // A bold font of height 22 gives 22 + 5 = 27, rounded up to 28. On a 1280 x 720 canvas, count
    // -1 then means 46 columns x 26 rows, 1196 tiles.
    const int tile = (h + 3) / 4 * 4;
    if (count == -1 && tile > 0) {
        const int columns = (GetCanvasWidth() + tile - 1) / tile, rows = (GetCanvasHeight() + tile - 1) / tile;
        count = columns * rows;
    }
    auto* atlas = new TileData(tile, tile, count, GL_ALPHA);
    atlas->Anisotropy = 1;
    atlas->Filter = DefaultTextureFilter;
    // WinFont takes the two fonts in the opposite order. The capacity is MaxCount, not count,
    // because the atlas can hold more cells than were asked for.
    return new WinFont(latin, cjk, atlas, atlas->MaxCount);
}

} // namespace vyx
