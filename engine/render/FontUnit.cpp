/*
 * Keeps one process-wide list of font units and renders their glyphs on demand. CreateFontUnit
 * searches the list before opening a face, and each call must be paired with one ReleaseFontUnit.
 * GetCharBitmap has the platform write grey levels into the unit's scratch Buffer, converts them
 * to alpha and stores the result in Glyphs, which owns it; callers only borrow the pointer while
 * the unit lives.
 */
#include "render/FontUnit.h"

#include <cstdlib>
#include <cstring>

#include "foundation/Font.h"
#include "platform/FontFaces.h"
#include "render/VSBase.h"

namespace vyx {

ObjectList<FontUnit>& FontUnitList() {
    static ObjectList<FontUnit> list;
    return list;
}

namespace {
// The list exists before main and goes after it.
struct FontUnitListLifetime {
    FontUnitListLifetime() { FontUnitList(); }
} fontUnitListLifetime;
} // namespace

FontUnit::FontUnit(const char16_t* name, int width, int height, bool bold, bool italic, bool chinese)
    : Name(name), Width(width), Height(height), Bold(bold), Italic(italic), Chinese(chinese) {
    // Points to pixels at 72 points per inch: with FontDpiY 96 and Height 24, LineHeight is 32 and
    // VOffset 4.
    LineHeight = platform::FontDpiY * Height / 72;
    VOffset = (LineHeight - Height) / 2;
    Face = platform::OpenFontFace(name, width, height, bold, italic, chinese);
    // One slot for each char16_t value, so a character indexes the table without a range check;
    // the zeroed slots mean not made yet.
    Glyphs = static_cast<CharBitmap**>(std::calloc(GlyphCount, sizeof(CharBitmap*)));
    // Only a first guess at the scratch size. If it is too small or the allocation fails,
    // GetCharBitmap grows it through realloc.
    if (Height > 0) {
        BufferSize = Height * Height;
        Buffer = static_cast<uint8_t*>(std::malloc(size_t(BufferSize)));
        if (!Buffer) BufferSize = 0;
    }
}

FontUnit::~FontUnit() {
    if (Glyphs) {
        for (int i = 0; i < GlyphCount; ++i) {
            if (!Glyphs[i]) continue;
            std::free(Glyphs[i]->Data);
            delete Glyphs[i];
        }
        std::free(Glyphs);
    }
    std::free(Buffer);
    platform::CloseFontFace(Face);
}

CharBitmap* FontUnit::GetCharBitmap(char16_t ch) {
    if (ch == 0 || ch == 0x20 || ch == 0x3000 || ch == 0x0A || !Glyphs) return nullptr;
    if (Glyphs[ch]) return Glyphs[ch];
    platform::GlyphOutlineMetrics metrics;
    // Called without a buffer to learn the byte count; the second call below fills Buffer and must
    // report the same size.
    const int size = platform::GetGlyphGray65(Face, ch, metrics, nullptr, 0);
    if (size <= 0) return nullptr;
    if (BufferSize < size) {
        // Kept in a separate pointer so that Buffer stays valid and owned when realloc fails.
        auto* grown = static_cast<uint8_t*>(std::realloc(Buffer, size_t(size)));
        if (!grown) return nullptr;
        Buffer = grown;
        BufferSize = size;
    }
    if (platform::GetGlyphGray65(Face, ch, metrics, Buffer, BufferSize) != size) return nullptr;
    auto* bitmap = new CharBitmap;
    bitmap->Width = metrics.BlackBoxX;
    bitmap->Height = metrics.BlackBoxY;
    bitmap->X = metrics.OriginX;
    // With Height 24, VOffset 4 and OriginY 18 the image starts 2 rows down.
    bitmap->Y = Height - metrics.OriginY - VOffset;
    bitmap->AdvanceX = metrics.CellIncX;
    bitmap->AdvanceY = metrics.CellIncY;
    bitmap->Data = static_cast<uint8_t*>(std::malloc(size_t(bitmap->Width) * size_t(bitmap->Height)));
    if (!bitmap->Data) {
        delete bitmap;
        return nullptr;
    }
    ConvertGray65(bitmap->Data, Buffer, bitmap->Width, bitmap->Height);
    // Stored only once complete, so a character that failed earlier is tried again on the next
    // request.
    Glyphs[ch] = bitmap;
    return bitmap;
}

FontUnit* CreateFontUnit(const char16_t* name, int width, int height, bool bold, bool italic, bool chinese) {
    ObjectList<FontUnit>& list = FontUnitList();
    const String key(name);
    FontUnit** units = list.Items;
    for (int i = int(list.Count) - 1; i >= 0; --i) {
        FontUnit* unit = units[i];
        if (unit->Name.Compare(key) == 0 && unit->Height == height && unit->Width == width && unit->Bold == bold &&
            unit->Italic == italic && unit->Chinese == chinese) {
            ++unit->RefCount;
            return unit;
        }
    }
    auto* unit = new FontUnit(name, width, height, bold, italic, chinese);
    list.Add(unit);
    return unit;
}

FontUnit* CreateFontUnitFromFont(const Font& font, bool chinese) {
    return CreateFontUnit(font.GetName().Text(), font.GetWidth(), font.GetHeight(), font.GetBold(), font.GetItalic(),
                          chinese);
}

void ReleaseFontUnit(FontUnit* unit) {
    ObjectList<FontUnit>& list = FontUnitList();
    FontUnit** units = list.Items;
    for (int i = int(list.Count) - 1; i >= 0; --i) {
        // Compared by address first, so a pointer that is not in the list is ignored without being
        // dereferenced.
        if (units[i] != unit) continue;
        if (--unit->RefCount <= 0) list.DeleteObject(unit);
        return;
    }
}

void ClearFontUnits() {
    FontUnitList().Clear();
}

void ConvertGray65(uint8_t* destination, const uint8_t* source, int width, int height) {
    // Source rows are rounded up to 4 bytes, destination rows are not: width 5 reads with a pitch
    // of 8 and writes 5.
    const int pitch = (width + 3) & ~3;
    for (int r = 0; r < height; ++r) {
        const uint8_t* src = source + int64_t(r) * pitch;
        uint8_t* dst = destination + int64_t(r) * width;
        // Level 63 gives 252, but 64 * 4 = 256 would wrap to 0 in a byte, hence the separate case.
        for (int c = 0; c < width; ++c)
            dst[c] = src[c] >= 64 ? 255 : uint8_t(src[c] * 4);
    }
}

void BlitCharBitmap(FontUnit*, VSBase* surface, CharBitmap* bitmap) {
    if (!surface || !bitmap || !bitmap->Data) return;
    const int width = bitmap->Width < surface->Width ? bitmap->Width : int(surface->Width);
    const int height = bitmap->Height < surface->Height ? bitmap->Height : int(surface->Height);
    // Rows are reached through the table, one byte per pixel. The bitmap's X and Y are not
    // applied, and surface pixels outside the copied area keep their values.
    uint8_t* const* rows = surface->RowTable();
    if (!rows || width <= 0) return;
    for (int r = 0; r < height; ++r)
        std::memcpy(rows[r], bitmap->Data + int64_t(r) * bitmap->Width, size_t(width));
}

bool RenderCharToSurface(FontUnit* unit, VSBase* surface, char16_t ch) {
    if (!unit) return false;
    CharBitmap* bitmap = unit->GetCharBitmap(ch);
    if (!bitmap) return false;
    BlitCharBitmap(unit, surface, bitmap);
    return true;
}

} // namespace vyx
