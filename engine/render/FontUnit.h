// Glyph images made on the CPU: a font unit wraps one system font face and turns characters into
// 8-bit alpha images, caching every glyph it has made for its life. Units are shared: every request
// for the same face, size and style gives the same unit with a reference count.
#pragma once

#include <cstdint>

#include "foundation/ObjectList.h"
#include "foundation/String.h"
#include "foundation/_Object.h"

namespace vyx {

class Font;
class VSBase;

namespace platform {
struct FontFace;
}

struct CharBitmap {
    int32_t X = 0;      // the glyph origin's x
    int32_t Y = 0;      // offset of the image's top from the top of the character cell
    int32_t Width = 0;  // black box
    int32_t Height = 0; // black box
    int32_t AdvanceX = 0, AdvanceY = 0;
    uint8_t* Data = nullptr; // Width x Height alpha bytes, rows packed top-down; owned
};

class FontUnit : public _Object {
public:
    // An empty unit without a face (lists make their new elements this way).
    FontUnit() = default;
    // chinese: the face has to cover Chinese whatever its name (a font's CJK unit).
    FontUnit(const char16_t* name, int width, int height, bool bold, bool italic, bool chinese = false);
    ~FontUnit() override;
    FontUnit(const FontUnit&) = delete;
    FontUnit& operator=(const FontUnit&) = delete;

    static constexpr int GlyphCount = 65536;

    // Null for U+0000, U+0020, U+3000 and U+000A and for characters the face cannot draw (not cached);
    // otherwise the glyph, made on first use and kept.
    CharBitmap* GetCharBitmap(char16_t ch);

    platform::FontFace* Face = nullptr;
    CharBitmap** Glyphs = nullptr;
    int32_t LineHeight = 0;
    uint8_t* Buffer = nullptr;
    int32_t BufferSize = 0;
    String Name;
    int32_t VOffset = 0;
    int32_t Width = 0, Height = 0;
    bool Bold = false, Italic = false;
    bool Chinese = false;
    int32_t RefCount = 1;
};

// Every live unit of the process.
ObjectList<FontUnit>& FontUnitList();

// Units are shared by face name, size, style and whether they must cover Chinese.
FontUnit* CreateFontUnit(const char16_t* name, int width, int height, bool bold, bool italic, bool chinese = false);
FontUnit* CreateFontUnitFromFont(const Font& font, bool chinese = false);
// One reference fewer; the last one removes the unit from the list and deletes it.
void ReleaseFontUnit(FontUnit* unit);
// Deletes every unit.
void ClearFontUnits();

// 65-level grey rows (padded to 4 bytes) to packed alpha rows: 64 becomes 255, v becomes 4 v.
void ConvertGray65(uint8_t* destination, const uint8_t* source, int width, int height);
// The bitmap into the surface's top-left corner, cut at the surface's right and bottom edges.
void BlitCharBitmap(FontUnit* unit, VSBase* surface, CharBitmap* bitmap);
// GetCharBitmap then BlitCharBitmap; false when there is no glyph.
bool RenderCharToSurface(FontUnit* unit, VSBase* surface, char16_t ch);

} // namespace vyx
