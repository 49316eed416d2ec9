/*
 * Finds an installed font through fontconfig, opens its file with FreeType and renders single
 * glyphs as grey images. Opening turns a name and style into a file and face index, sizes the face
 * and notes which styles the file lacks; rendering then imitates those styles glyph by glyph. All
 * faces share one library and one count of open faces, both changed without a lock, so callers
 * must not open or close faces on several threads at once.
 */
#include "platform/FontFaces.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <cstring>
#include <string>

#include "platform/CodePage.h"

namespace vyx::platform {

struct FontFace {
    FT_Face Face = nullptr;
    bool SynthBold = false;
    bool SynthItalic = false;
};

namespace {

// One FreeType library for the process, made on first use. Font units live in a list that is
// destroyed after every other static of the program, and their faces belong to this library: at exit
// the library goes only once its last face is closed, or it would free the faces under them.
FT_Library library = nullptr;
// Set before the first attempt, so a failed start is not repeated: every later open then gets
// null.
bool libraryTried = false;
int openFaces = 0;
bool exiting = false;

void ReleaseLibrary() {
    if (library) FT_Done_FreeType(library);
    library = nullptr;
}

// Its destructor runs at program exit and frees the library at once only when no face is open;
// otherwise the last CloseFontFace does it.
struct LibraryAtExit {
    ~LibraryAtExit() {
        exiting = true;
        if (openFaces == 0) ReleaseLibrary();
    }
};

FT_Library TheLibrary() {
    static LibraryAtExit atExit;
    if (!libraryTried) {
        libraryTried = true;
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    return library;
}

bool BeyondAscii(const char16_t* text) {
    for (; text && *text; ++text)
        if (*text > 0x7F) return true;
    return false;
}

// The file and face index fontconfig gives for the pattern; false when it finds none.
bool MatchFace(const char16_t* name, bool bold, bool italic, bool chinese, std::string& file, int& index) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    const std::string family = WideToUtf8(name ? name : u"");
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // The language is added beside the family, so it steers the choice without replacing the name
    // asked for.
    if (chinese || BeyondAscii(name)) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied: the configuration's rules
    // first, then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    int faceIndex = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        // The path belongs to match, so it is copied before match is destroyed.
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
        index = faceIndex;
    }
    FcPatternDestroy(match);
    return found;
}

} // namespace

FontFace* OpenFontFace(const char16_t* name, int width, int height, bool bold, bool italic, bool chinese) {
    FT_Library ft = TheLibrary();
    if (!ft || height < 1 || width < 0) return nullptr;
    std::string file;
    int index = 0;
    if (!MatchFace(name, bold, italic, chinese, file, index)) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(ft, file.c_str(), index, &face) != 0) return nullptr;
    if (FT_Set_Pixel_Sizes(face, FT_UInt(width), FT_UInt(height)) != 0) {
        // The face is not counted yet, so it is closed directly and not through CloseFontFace,
        // which would lower openFaces.
        FT_Done_Face(face);
        return nullptr;
    }
    auto* result = new FontFace;
    result->Face = face;
    ++openFaces;
    // A face without the asked style is made bold or slanted from its outlines.
    result->SynthBold = bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    result->SynthItalic = italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    return result;
}

void CloseFontFace(FontFace* face) {
    if (!face) return;
    FT_Done_Face(face->Face);
    delete face;
    if (--openFaces == 0 && exiting) ReleaseLibrary();
}

// Call it with a null buffer to learn the size, then again with a buffer that large. A glyph
// without ink, such as a space, returns 0 but still has its advance in metrics.
int GetGlyphGray65(FontFace* face, char16_t ch, GlyphOutlineMetrics& metrics, uint8_t* buffer, int bufferSize) {
    metrics = GlyphOutlineMetrics();
    if (!face || !face->Face) return 0;
    FT_Face ft = face->Face;
    const FT_UInt glyph = FT_Get_Char_Index(ft, FT_ULong(ch));
    if (glyph == 0) return 0;
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return 0;
    // Both changes work on the outline, so they must come before rendering; FT_LOAD_NO_BITMAP
    // above keeps embedded bitmaps from being loaded instead.
    if (face->SynthItalic) FT_GlyphSlot_Oblique(ft->glyph);
    if (face->SynthBold) FT_GlyphSlot_Embolden(ft->glyph);
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return 0;
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    // Advances are in 1/64 pixel, and adding 32 rounds to the nearest: 680 (10.625 pixels) gives
    // 712 >> 6 = 11.
    metrics.CellIncX = int16_t((ft->glyph->advance.x + 32) >> 6);
    metrics.CellIncY = int16_t((ft->glyph->advance.y + 32) >> 6);
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return 0;
    metrics.BlackBoxX = int32_t(bitmap.width);
    metrics.BlackBoxY = int32_t(bitmap.rows);
    metrics.OriginX = ft->glyph->bitmap_left;
    metrics.OriginY = ft->glyph->bitmap_top;
    // Rounds up to a multiple of 4: a width of 13 gives 16, so 10 rows take 160 bytes.
    const int pitch = (int(bitmap.width) + 3) & ~3;
    const int size = pitch * int(bitmap.rows);
    if (buffer && bufferSize >= size) {
        // The highest grey value, 255 for 256 greys. It scales to 64 with rounding: 128 gives
        // (8192 + 127) / 255 = 32, and 255 gives 64.
        const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            // FreeType's row step can differ from the padded one used here, so source and
            // destination advance separately.
            const unsigned char* src = bitmap.buffer + int64_t(r) * bitmap.pitch;
            uint8_t* dst = buffer + int64_t(r) * pitch;
            for (unsigned c = 0; c < bitmap.width; ++c)
                dst[c] = uint8_t((src[c] * 64 + levels / 2) / levels);
            std::memset(dst + bitmap.width, 0, size_t(pitch) - bitmap.width);
        }
    }
    return size;
}

} // namespace vyx::platform
