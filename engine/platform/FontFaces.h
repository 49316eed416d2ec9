// Font faces for the glyph rasteriser: a face found by family name, sized in pixels, and glyphs
// turned into 65-level grey images with their metrics, as the rasteriser expects them.
#pragma once

#include <cstdint>

namespace vyx::platform {

// The vertical resolution of the screen that point sizes refer to.
constexpr int FontDpiY = 96;

struct FontFace;

// Metrics of one glyph, in pixels: the black box (the inked rectangle), the origin of its top-left
// corner relative to the pen (y up from the baseline) and the pen's advance.
struct GlyphOutlineMetrics {
    int32_t BlackBoxX = 0, BlackBoxY = 0;
    int32_t OriginX = 0, OriginY = 0;
    int16_t CellIncX = 0, CellIncY = 0;
};

// The face whose family best matches name, with a character height of height pixels (width 0: the
// face's own proportions), bold and italic as asked. With chinese, and for a name with characters beyond
// ASCII, the face is matched for the Chinese language too: a plain family match would silently give a
// Latin face for a family that is not installed. Null when no face can be opened.
FontFace* OpenFontFace(const char16_t* name, int width, int height, bool bold, bool italic, bool chinese = false);
void CloseFontFace(FontFace* face);

// The grey image of ch: BlackBoxY rows of BlackBoxX values 0..64, every row padded to a multiple of 4
// bytes. Gives the image's size in bytes and fills metrics; writes the image only when buffer holds that
// many bytes. 0 when the face has no glyph for ch or the glyph has no ink.
int GetGlyphGray65(FontFace* face, char16_t ch, GlyphOutlineMetrics& metrics, uint8_t* buffer, int bufferSize);

} // namespace vyx::platform
