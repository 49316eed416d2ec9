/*
 * Turns UTF-8 strings into coverage masks and paints them on a canvas. OpenFonts must succeed
 * before anything is measured or drawn, since the library and both faces are shared globals used
 * without a check. A draw call renders the text to a mask, then DrawMaskAt derives outline and
 * shadow from that mask and composites the layers. Measuring and rendering walk the characters by
 * the same rules, which is what makes the mask fit the text.
 */
#include "Text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gamedata {

namespace {

FT_Library library = nullptr;
FT_Face faces[2] = {nullptr, nullptr};

// The face fontconfig picks for a pattern, with the index inside a collection.
bool FindFont(const char* pattern, std::string& file, int& index) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!p) return false;
    // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    if (!match) return false;
    FcChar8* name = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch;
    if (ok) {
        // The string belongs to match, so it is copied before the pattern is destroyed.
        file = reinterpret_cast<const char*>(name);
        index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
    }
    FcPatternDestroy(match);
    return ok;
}

// Decodes UTF-8 by taking the sequence length from the lead byte, then appending six bits per
// following byte. E4 B8 AD gives 4, then 0x138, then U+4E2D. A sequence cut off by the end of the
// string yields the bits read so far.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t u;
        int n;
        if (c < 0x80)
            u = c, n = 1;
        else if ((c >> 5) == 6)
            u = c & 0x1F, n = 2;
        else if ((c >> 4) == 14)
            u = c & 0x0F, n = 3;
        else
            u = c & 0x07, n = 4;
        for (int k = 1; k < n && i + size_t(k) < s.size(); ++k)
            u = (u << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        out.push_back(u);
        i += size_t(n);
    }
    return out;
}

// The pixel size is state of the shared face, so it is set on each request and holds until the
// next one. Width 0 means the same as the height.
FT_Face FaceOf(Face face, int size) {
    FT_Face f = faces[face == Face::Chinese ? 0 : 1];
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(size));
    return f;
}

// Dilates a mask by a disc of the given radius (soft-edged).
std::vector<float> Dilate(const std::vector<float>& m, int w, int h, double radius) {
    std::vector<float> out(m.size());
    const int r = int(std::ceil(radius));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    const double d = std::hypot(dx, dy);
                    // Full weight up to radius - 0.5, falling to zero at radius + 0.5. With radius
                    // 1, a direct neighbour counts 0.5 and a diagonal one about 0.09. Taking the
                    // maximum rather than a sum keeps coverage within the source's range.
                    const double k = std::clamp(radius + 0.5 - d, 0.0, 1.0);
                    best = std::max(best, float(m[size_t(sy) * size_t(w) + size_t(sx)] * k));
                }
            out[size_t(y) * size_t(w) + size_t(x)] = best;
        }
    return out;
}

// Adds an empty border on all sides, giving Dilate room to grow; w and h return the enlarged size.
std::vector<float> Pad(const TextMask& t, int pad, int& w, int& h) {
    w = t.Width + 2 * pad, h = t.Height + 2 * pad;
    std::vector<float> out(size_t(w) * size_t(h));
    for (int y = 0; y < t.Height; ++y)
        for (int x = 0; x < t.Width; ++x)
            out[size_t(y + pad) * size_t(w) + size_t(x + pad)] = t.Coverage[size_t(y) * size_t(t.Width) + size_t(x)];
    return out;
}

void DrawMaskAt(Canvas& canvas, const TextMask& t, int left, int top, const TextStyle& style) {
    // Room for the outline and the shadow's softening: outline 2 and shadow 3 give 7. Every layer
    // is placed pad pixels back, so the glyphs still land at left, top.
    const int pad = int(std::ceil(std::max(style.OutlineWidth, 0.0) + std::max(style.ShadowOffset, 0.0))) + 2;
    int w, h;
    const std::vector<float> base = Pad(t, pad, w, h);
    std::vector<float> outline;
    if (style.OutlineWidth > 0) outline = Dilate(base, w, h, style.OutlineWidth);
    // Painted back to front: shadow, outline, fill. The shadow starts from the outlined shape when
    // there is one, so it matches the full silhouette.
    if (style.ShadowOffset > 0) {
        const std::vector<float> blur = Dilate(outline.empty() ? base : outline, w, h, 1.0);
        const int o = int(std::lround(style.ShadowOffset));
        canvas.FillMask(blur, w, h, left - pad + o, top - pad + o, Solid({0, 0, 0, 1}), 0.45);
    }
    if (!outline.empty()) canvas.FillMask(outline, w, h, left - pad, top - pad, Solid(style.Outline));
    canvas.FillMask(base, w, h, left - pad, top - pad, style.Fill ? style.Fill : Solid({1, 1, 1, 1}));
}

} // namespace

bool OpenFonts() {
    if (library) return true;
    if (FT_Init_FreeType(&library) != 0) return false;
    // Same order as the indices FaceOf uses: Chinese first, digits second.
    const char* patterns[2] = {"WenQuanYi Zen Hei:lang=zh-cn", "DejaVu Sans:bold"};
    for (int i = 0; i < 2; ++i) {
        std::string file;
        int index = 0;
        if (!FindFont(patterns[i], file, index) || FT_New_Face(library, file.c_str(), index, &faces[i]) != 0) {
            std::fprintf(stderr, "gamedata: no font for \"%s\"\n", patterns[i]);
            return false;
        }
    }
    return true;
}

void CloseFonts() {
    // Faces go before the library that owns them. Clearing the pointers makes a repeated call
    // harmless and lets OpenFonts start afresh.
    for (FT_Face& f : faces)
        if (f) {
            FT_Done_Face(f);
            f = nullptr;
        }
    if (library) FT_Done_FreeType(library);
    library = nullptr;
}

TextMask RenderText(const std::string& utf8, Face face, int size, double spacing) {
    TextMask t;
    FT_Face f = FaceOf(face, size);
    const std::u32string text = Decode(utf8);
    // Metrics are in 1/64 pixel and the descender is negative below the baseline: -320 becomes a
    // descent of 5.
    const int ascent = int(f->size->metrics.ascender >> 6), descent = int(-(f->size->metrics.descender >> 6));
    t.Width = TextWidth(utf8, face, size, spacing) + 2;
    t.Height = ascent + descent + 2;
    t.Baseline = ascent + 1;
    t.Coverage.assign(size_t(t.Width) * size_t(t.Height), 0.0f);
    // Starts at 1 to match the one-pixel margin included in the mask size. The pen stays
    // fractional and is rounded per glyph, so fractional spacing doesn't accumulate rounding
    // errors.
    double pen = 1;
    for (char32_t c : text) {
        if (FT_Load_Char(f, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = f->glyph;
        const int gx = int(std::lround(pen)) + g->bitmap_left, gy = t.Baseline - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = gx + int(col), y = gy + int(row);
                if (x < 0 || y < 0 || x >= t.Width || y >= t.Height) continue;
                float& dst = t.Coverage[size_t(y) * size_t(t.Width) + size_t(x)];
                // Overlapping glyphs add up, capped at full coverage.
                dst = std::min(1.0f, dst + g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col] / 255.0f);
            }
        pen += (g->advance.x >> 6) + spacing;
    }
    return t;
}

int TextWidth(const std::string& utf8, Face face, int size, double spacing) {
    FT_Face f = FaceOf(face, size);
    double pen = 0;
    const std::u32string text = Decode(utf8);
    // Must advance exactly as RenderText does, skipping characters that fail to load. Three
    // advances of 10 with spacing 2 make 36, less the trailing gap: 34.
    for (char32_t c : text)
        if (FT_Load_Char(f, c, FT_LOAD_DEFAULT) == 0) pen += (f->glyph->advance.x >> 6) + spacing;
    if (!text.empty()) pen -= spacing;
    return int(std::ceil(pen));
}

void DrawTextCentered(Canvas& canvas, const std::string& utf8, double cx, double cy, const TextStyle& style) {
    const TextMask t = RenderText(utf8, style.Font, style.Size, style.Spacing);
    // The margins are equal on both sides, so halving the mask width still centres the text.
    DrawMaskAt(canvas, t, int(std::lround(cx - t.Width / 2.0)), int(std::lround(cy - t.Height / 2.0)), style);
}

void DrawTextLeft(Canvas& canvas, const std::string& utf8, double x, double cy, const TextStyle& style) {
    const TextMask t = RenderText(utf8, style.Font, style.Size, style.Spacing);
    DrawMaskAt(canvas, t, int(std::lround(x)), int(std::lround(cy - t.Height / 2.0)), style);
}

} // namespace gamedata
