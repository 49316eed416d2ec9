// The frame: a full-window background, 64 gems of 64 x 64 on an 8 x 8 grid (eight kinds, alpha-blended),
// eight additive glow quads over one gem of each row, and 300 glyphs of 16 x 16 in 20 lines of 15.
// (a) The engine draws the background and the gems as layered pictures with KRP::Draw (the gems as the
// game draws them: one picture with a layer per kind, the cell's layer shown, then drawn), the glows as
// one immediate draw of a texture through the state cache in the canvas's coordinates, and the text
// with a tile font's DrawString.
// (b) The plain program has its own textures (the background as one 1024 x 1024 texture, one texture
// per gem kind, the glow, a glyph atlas) and its own client arrays, built once, and draws each texture's
// quads with one glDrawArrays, setting state only where it changes.
#include "RenderScene.h"

#include "FrameCompare.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/MemStream.h"
#include "foundation/SystemInitInfo.h"
#include "platform/GLWindow.h"
#include "render/BlendMode.h"
#include "render/Canvas.h"
#include "render/KRP.h"
#include "render/Renderer.h"
#include "render/StateCache.h"
#include "render/Texture.h"
#include "render/TileData.h"
#include "render/TileFont.h"
#include "tools/PictureWriter.h"

namespace renderscene {

using namespace vyx;

namespace {

// Cell equals GemSize, so neighbouring gems touch without overlapping. Both frames take their
// positions from these constants, so a changed layout value moves both pictures together.
constexpr int GemKinds = 8, Rows = 8, Columns = 8, GemSize = 64, Cell = 64, BoardLeft = 20, BoardTop = 40;
constexpr int Glyphs = 300, GlyphsPerLine = 15, GlyphKinds = 64, GlyphTile = 16, GlyphAdvance = 14, GlyphTop = 1;
constexpr int TextLeft = 580, TextTop = 40, TextCharHeight = 14, TextLineGap = 4;
constexpr int BackgroundSide = 1024;

int GemKind(int row, int column) {
    // Every row holds all eight kinds once, shifted by three from the row above: row 1 starts at
    // kind 3, and its column 5 gives (3 + 5) % 8 = 0.
    return (row * 3 + column) % GemKinds;
}
int LitColumn(int row) {
    // 5 and 8 share no factor, so the rows light columns 0, 5, 2, 7, 4, 1, 6, 3, each column once.
    return (row * 5) % Columns;
}
char16_t GlyphOf(int i) {
    return char16_t(u'A' + (i * 7) % GlyphKinds);
}

// Pixel patterns. The background is opaque RGB; gems are round (alpha 255 inside, 0 outside); the glow is
// a soft disc; glyphs are alpha images.
void BackgroundTexel(int x, int y, unsigned char* rgb) {
    // The casts keep the low eight bits, so the ramps repeat: x = 100 gives 300, stored as 44. The
    // colour depends on x and y alone, which lets two images of different size agree wherever they
    // overlap.
    rgb[0] = (unsigned char)(x * 3);
    rgb[1] = (unsigned char)(y * 5);
    rgb[2] = (unsigned char)(x ^ y);
}
std::vector<unsigned char> GemPixels(int kind) {
    std::vector<unsigned char> p(size_t(GemSize) * GemSize * 4);
    for (int y = 0; y < GemSize; ++y)
        for (int x = 0; x < GemSize; ++x) {
            unsigned char* q = &p[(size_t(y) * GemSize + x) * 4];
            q[0] = (unsigned char)(x * 3 + (kind + 1) * 40);
            q[1] = (unsigned char)(y * 5 + (kind + 1) * 20);
            q[2] = (unsigned char)((x ^ y) + kind + 1);
            // The half-pixel shift measures from texel centres, so the disc is symmetric. Texel
            // (0, 31) gives 992.5, below 32 * 32 = 1024, and is opaque; corner (0, 0) gives 1984.5
            // and is clear.
            const float dx = x - GemSize / 2.0f + 0.5f, dy = y - GemSize / 2.0f + 0.5f;
            q[3] = dx * dx + dy * dy < GemSize * GemSize / 4.0f ? 255 : 0;
        }
    return p;
}
std::vector<unsigned char> GlowPixels() {
    std::vector<unsigned char> p(size_t(GemSize) * GemSize * 4);
    for (int y = 0; y < GemSize; ++y)
        for (int x = 0; x < GemSize; ++x) {
            unsigned char* q = &p[(size_t(y) * GemSize + x) * 4];
            const float dx = x - GemSize / 2.0f + 0.5f, dy = y - GemSize / 2.0f + 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) / (GemSize / 2.0f);
            q[0] = 255;
            q[1] = 220;
            q[2] = 150;
            // Alpha falls linearly from nearly 200 at the centre to 0 at the rim: d = 0.5 gives
            // 100. The test on d keeps the corners, where 1 - d is negative, from being cast to an
            // unsigned byte.
            q[3] = (unsigned char)(d < 1 ? 200 * (1 - d) : 0);
        }
    return p;
}
void GlyphImage(char16_t ch, unsigned char* image) {
    // Fills all 256 bytes, leaving the right four columns and bottom two rows empty. As the
    // advance is 14, adjacent tiles overlap by two columns, and this margin keeps that overlap
    // blank. Column ch % 12 is solid, and the largest value is 120 + 128 = 248, which fits a byte.
    for (int y = 0; y < GlyphTile; ++y)
        for (int x = 0; x < GlyphTile; ++x)
            image[y * GlyphTile + x] =
                x < 12 && y < 14 && ((x * 7 + y * 3 + ch) % 5 < 2 || x == ch % 12) ? (unsigned char)(120 + ch) : 0;
}

std::u16string Text() {
    std::u16string text;
    for (int i = 0; i < Glyphs; ++i) {
        // The break goes before glyphs 15, 30 and so on, never first or last, so 300 glyphs get 19
        // breaks and make 20 lines.
        if (i > 0 && i % GlyphsPerLine == 0) text += u'\n';
        text += GlyphOf(i);
    }
    return text;
}

// A tile font whose glyphs are the patterns above.
class PatternFont : public TileFont {
public:
    PatternFont() : TileFont(new TileData(GlyphTile, GlyphTile, GlyphKinds, GL_ALPHA), GlyphKinds) {
        // PlainFrame::Load computes its glyph positions from the same advance, height and gap;
        // metrics that differ here would shift the engine's text against the plain text.
        charWidth = GlyphAdvance;
        charHeight = TextCharHeight;
        lineGap = TextLineGap;
    }
    void GetCharBitmap(char16_t ch, uint8_t*& image, uint32_t& pixelFormat, int& advance, int& xOffset,
                       int& yOffset) override {
        // The buffer is not freed here but leaves with the caller. If malloc fails, image is null
        // while the format and metrics are still set.
        image = static_cast<uint8_t*>(std::malloc(GlyphTile * GlyphTile));
        if (image) GlyphImage(ch, image);
        pixelFormat = GL_ALPHA;
        advance = GlyphAdvance;
        xOffset = 0;
        yOffset = GlyphTop;
    }
};

bool LoadPicture(KRP& picture, const KrpPicture& source) {
    MemStream stream;
    const std::vector<uint8_t> bytes = KrpBytes(source);
    if (bytes.empty() || stream.Write(bytes.data(), int(bytes.size())) != int(bytes.size())) return false;
    // Writing left the position behind the last byte, so the loader would otherwise start at the
    // end of the data.
    stream.Position = 0;
    return picture.LoadFromStream(&stream, 0, true); // as the game loads its pictures
}

void QuadVertices(std::vector<float>& v, float x, float y, float w, float h) {
    // The corners go round the rectangle, as GL_QUADS needs; a zigzag order would cross the edges.
    // Each call appends four x, y pairs, and the same helper makes texture coordinates, so the two
    // arrays must be filled in the same order.
    const float q[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    v.insert(v.end(), q, q + 8);
}

} // namespace

class EngineFrame {
public:
    // Must succeed before Draw, which uses the glow texture and the gem layers without checking
    // them.
    bool Load() {
        KrpPicture bg;
        bg.Width = Width;
        bg.Height = Height;
        KrpLayerPicture layer;
        layer.Name = u"background";
        layer.Width = Width;
        layer.Height = Height;
        layer.ColorType = 3;
        layer.Pixels.resize(size_t(Width) * Height * 3);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                BackgroundTexel(x, y, &layer.Pixels[(size_t(y) * Width + x) * 3]);
        bg.Layers.push_back(std::move(layer));
        if (!LoadPicture(background, bg)) return false;

        KrpPicture gems;
        gems.Width = gems.Height = GemSize;
        // Layer g holds kind g. The layers share one name, so Draw picks them by index and this
        // order matters.
        for (int g = 0; g < GemKinds; ++g) {
            KrpLayerPicture kind;
            kind.Name = u"gem";
            kind.Width = kind.Height = GemSize;
            kind.ColorType = 4;
            kind.Pixels = GemPixels(g);
            gems.Layers.push_back(std::move(kind));
        }
        // The count check makes sure that every index GemKind can return has a layer.
        if (!LoadPicture(gem, gems) || int(gem.LayerCount) != GemKinds) return false;

        const std::vector<unsigned char> glowPixels = GlowPixels();
        glow = std::make_unique<Texture2D>(glowPixels.data(), GemSize, GemSize, GL_RGBA, GL_RGBA, false);
        glow->Blend.Set(4);
        for (int row = 0; row < Rows; ++row) {
            QuadVertices(glowVertices, float(BoardLeft + LitColumn(row) * Cell), float(BoardTop + row * Cell), GemSize,
                         GemSize);
            QuadVertices(glowCoords, 0, 0, 1, 1);
        }
        text = Text();
        return glow->GLName != 0;
    }

    void Draw() {
        background.Draw(0, 0, 1, 1);
        for (int row = 0; row < Rows; ++row)
            for (int column = 0; column < Columns; ++column) {
                // Visibility stays set between draws, so the previous cell's layer must be hidden
                // first or its gem would be drawn as well. Row 1, column 2 then shows only layer
                // 5.
                gem.SetAllVisible(false);
                gem.GetLayer(GemKind(row, column))->Visible = true;
                gem.Draw(BoardLeft + column * Cell, BoardTop + row * Cell, 1, 1);
            }
        // The glows come after the gems because they add to the colours already in the frame
        // buffer.
        glow->Use();
        DrawClientArrays(GL_QUADS, glowVertices.data(), glowCoords.data(), nullptr, nullptr, DrawTexturedQuad,
                         int(glowVertices.size() / 2));
        font.DrawString(TextLeft, TextTop, text.c_str(), -1);
        // Waits until OpenGL has carried out the commands, so a caller's timing includes the
        // drawing and not just its submission.
        glFinish();
    }

private:
    KRP background, gem;
    std::unique_ptr<Texture2D> glow;
    std::vector<float> glowVertices, glowCoords;
    PatternFont font;
    std::u16string text;
};

// Touches OpenGL state directly, behind the engine's cache: the caller puts the cache back afterwards.
class PlainFrame {
public:
    ~PlainFrame() {
        // Names that are still 0 are ignored by glDeleteTextures, so a frame whose Load never ran
        // can be destroyed too. The context must still be current.
        glDeleteTextures(GemKinds, gems);
        glDeleteTextures(1, &background);
        glDeleteTextures(1, &glow);
        glDeleteTextures(1, &glyphs);
    }

    bool Load() {
        std::vector<unsigned char> pixels(size_t(BackgroundSide) * BackgroundSide * 3);
        for (int y = 0; y < BackgroundSide; ++y)
            for (int x = 0; x < BackgroundSide; ++x)
                BackgroundTexel(x, y, &pixels[(size_t(y) * BackgroundSide + x) * 3]);
        background = Upload(pixels.data(), BackgroundSide, BackgroundSide, GL_RGB);
        for (int g = 0; g < GemKinds; ++g)
            gems[g] = Upload(GemPixels(g).data(), GemSize, GemSize, GL_RGBA);
        glow = Upload(GlowPixels().data(), GemSize, GemSize, GL_RGBA);
        // The glyph atlas: the 64 glyphs in an 8 x 8 grid of cells.
        constexpr int atlasSide = 8 * GlyphTile;
        std::vector<unsigned char> atlas(size_t(atlasSide) * atlasSide);
        unsigned char image[GlyphTile * GlyphTile];
        for (int k = 0; k < GlyphKinds; ++k) {
            GlyphImage(char16_t(u'A' + k), image);
            // Glyph k goes to column k % 8 and row k / 8 of the atlas, copied row by row because
            // the atlas is wider than a tile. Glyph 10 starts at x = 32, y = 16, which is byte 16
            // * 128 + 32 = 2080.
            for (int y = 0; y < GlyphTile; ++y)
                std::memcpy(&atlas[size_t((k / 8) * GlyphTile + y) * atlasSide + (k % 8) * GlyphTile],
                            &image[y * GlyphTile], GlyphTile);
        }
        glyphs = Upload(atlas.data(), atlasSide, atlasSide, GL_ALPHA);

        // Only the 800 x 600 corner of the texture is shown: 800 / 1024 = 0.78125 across and 600 /
        // 1024 = 0.5859375 down, which keeps one texel to one pixel.
        const float full = float(Width) / BackgroundSide, fullV = float(Height) / BackgroundSide;
        QuadVertices(backgroundArrays.vertices, 0, 0, Width, Height);
        QuadVertices(backgroundArrays.texCoords, 0, 0, full, fullV);
        for (int row = 0; row < Rows; ++row)
            for (int column = 0; column < Columns; ++column) {
                // Sorting the quads by kind lets Draw bind each gem texture once for its eight
                // gems. The changed drawing order does not show, as the cells do not overlap.
                Arrays& a = gemArrays[GemKind(row, column)];
                QuadVertices(a.vertices, float(BoardLeft + column * Cell), float(BoardTop + row * Cell), GemSize,
                             GemSize);
                QuadVertices(a.texCoords, 0, 0, 1, 1);
            }
        for (int row = 0; row < Rows; ++row) {
            QuadVertices(glowArrays.vertices, float(BoardLeft + LitColumn(row) * Cell), float(BoardTop + row * Cell),
                         GemSize, GemSize);
            QuadVertices(glowArrays.texCoords, 0, 0, 1, 1);
        }
        const float cell = 1.0f / 8;
        for (int i = 0; i < Glyphs; ++i) {
            const int k = GlyphOf(i) - u'A';
            QuadVertices(glyphArrays.vertices, float(TextLeft + (i % GlyphsPerLine) * GlyphAdvance),
                         float(TextTop + (i / GlyphsPerLine) * (TextCharHeight + TextLineGap) + GlyphTop), GlyphTile,
                         GlyphTile);
            QuadVertices(glyphArrays.texCoords, (k % 8) * cell, (k / 8) * cell, cell, cell);
        }
        return background && gems[GemKinds - 1] && glow && glyphs;
    }

    void Draw() {
        // With a buffer bound, the pointers given in Send would be read as offsets into it. The
        // function pointer is tested because GLEW leaves it null where the driver lacks the call.
        // No projection is set here, so the one already in place applies.
        if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0); // the arrays are the program's own memory
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, background);
        Send(backgroundArrays);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (int g = 0; g < GemKinds; ++g) {
            glBindTexture(GL_TEXTURE_2D, gems[g]);
            Send(gemArrays[g]);
        }
        glBindTexture(GL_TEXTURE_2D, glow);
        // A destination factor of one keeps what is there and adds the glow weighted by its alpha.
        // The text needs the ordinary blend again afterwards.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        Send(glowArrays);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, glyphs);
        Send(glyphArrays);
        glFinish();
    }

private:
    struct Arrays {
        std::vector<float> vertices, texCoords;
    };
    static GLuint Upload(const unsigned char* pixels, int w, int h, GLenum format) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Only level 0 is uploaded, and the default minifying filter expects mipmaps, without
        // which the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Rows are packed without padding, so no alignment may be assumed for any width or format.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
        return name;
    }
    // The vectors are read during glDrawArrays, not copied beforehand. Draw must have enabled both
    // client arrays.
    static void Send(const Arrays& a) {
        glVertexPointer(2, GL_FLOAT, 0, a.vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, a.texCoords.data());
        glDrawArrays(GL_QUADS, 0, GLsizei(a.vertices.size() / 2));
    }

    GLuint background = 0, gems[GemKinds] = {}, glow = 0, glyphs = 0;
    Arrays backgroundArrays, gemArrays[GemKinds], glowArrays, glyphArrays;
};

Stage* TheStage() {
    static Stage* stage = new Stage; // kept for the whole run: its pictures need the context
    if (stage->Started) return stage->Engine ? stage : nullptr;
    // Set before anything can fail, so setup is tried once; after a failure Engine stays null and
    // later calls return null at once.
    stage->Started = true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !display[0]) return nullptr;
    platform::GLWindowAttributes a;
    a.Width = Width;
    a.Height = Height;
    a.Title = "bench_Render";
    stage->Window = platform::CreateGLWindow(a);
    if (!stage->Window) return nullptr;
    SystemInitInfo info;
    info.graphics.Width = Width;
    info.graphics.Height = Height;
    InitRenderer(info);
    SetOrtho2D(Width, Height);
    glViewport(0, 0, Width, Height);
    auto engine = std::make_unique<EngineFrame>();
    auto plain = std::make_unique<PlainFrame>();
    const bool loaded = engine->Load() && plain->Load();
    // Loading the plain textures bound them behind the state cache, so the cache is reset before
    // anything else draws.
    ResetCache();
    if (!loaded) return nullptr;
    stage->Engine = std::move(engine);
    stage->Plain = std::move(plain);
    return stage;
}

void DrawEngineFrame(Stage& stage) {
    stage.Engine->Draw();
}

void DrawPlainFrame(Stage& stage) {
    stage.Plain->Draw();
}

void ResetCache() {
    InitGLState();
    SetOrtho2D(Width, Height);
}

int LargestDifference(Stage& stage) {
    ResetCache();
    glClear(GL_COLOR_BUFFER_BIT);
    DrawEngineFrame(stage);
    // The pixels must be read before the second frame clears and overwrites the same buffer.
    const std::vector<unsigned char> a = benchframe::ReadFrame(Width, Height);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawPlainFrame(stage);
    const std::vector<unsigned char> b = benchframe::ReadFrame(Width, Height);
    ResetCache();
    return benchframe::LargestDifference(a, b);
}

} // namespace renderscene
