#include "render/KRP.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/MathHelpers.h"
#include "foundation/TDFNode.h"
#include "render/Canvas.h"
#include "render/DrawArray.h"
#include "render/OpenGLCaps.h"
#include "render/PictureReader.h"
#include "render/QuadBatch.h"
#include "render/StateCache.h"
#include "render/Texture.h"

namespace vyx {

// --- KRPLayer

KRPLayer::KRPLayer(int pictureWidth, int pictureHeight) : PictureWidth(pictureWidth), PictureHeight(pictureHeight) {
    Type.Bind(this, &KRPLayer::GetType);
    ColorType.Bind(this, &KRPLayer::GetColorType);
    Left.Bind(this, &KRPLayer::GetLeft, &KRPLayer::SetLeft);
    Top.Bind(this, &KRPLayer::GetTop, &KRPLayer::SetTop);
    Width.Bind(this, &KRPLayer::GetWidth);
    Height.Bind(this, &KRPLayer::GetHeight);
}

KRPLayer::~KRPLayer() = default;

void KRPLayer::SetPixels(vyx::ColorType type, uint32_t internalFormat, const void* pixels, bool mipmaps) {
    colorType = type;
    CreateFromPixels(type, internalFormat, pixels, mipmaps);
    InternalFormat = internalFormat;
}

void KRPLayer::LoadFromTDF(const TDFNode* node, uint32_t internalFormat, bool mipmaps, int64_t* budget) {
    KRPLayerData data;
    ReadKRPLayer(node, internalFormat, data, budget);
    Name = data.Name;
    left = data.Left;
    top = data.Top;
    width = data.Width;
    height = data.Height;
    Visible = data.Visible;
    Color[0] = Color[1] = Color[2] = 1.0f;
    Color[3] = data.Alpha;
    if (!data.HasBlend) return;
    Blend.Set(data.BlendMode);
    Blend.Enabled = data.BlendEnabled;
    if (data.Pixels) SetPixels(vyx::ColorType(data.ColorType), data.InternalFormat, data.Pixels, mipmaps);
}

// --- KRPPages

// A software rasteriser pays for every texture a frame switches to far more than for a draw, and a
// picture's layers (gem colours, animation frames, button states) are drawn alternately all the time.
// So the pieces of a picture loaded with mipmaps go onto shared pages: each piece's used part, inside a
// border of one texel that repeats what its own texture would have given linear filtering beyond the
// used part (the edge texel where the texture clamps, zero where it was padded), so every piece samples
// exactly as before. Pages hold level 0 only: pictures are drawn with linear filtering, which never
// reads the smaller levels. The quads of every piece of the picture lie in one batch, so a layer draws
// its pieces in one call per page. A piece too large for a page keeps a texture of its own.
class KRPPages {
public:
    KRPPages() = default;
    ~KRPPages() {
        DeleteQuadBatch(quads);
        for (Texture2D* t : textures)
            delete t;
    }
    KRPPages(const KRPPages&) = delete;
    KRPPages& operator=(const KRPPages&) = delete;

    // The largest page side.
    static int MaxSide() { return std::min(OpenGLCapability.MaxTextureSize, 2048); }

    // The cell of a piece: its used part inside the border, taken from the piece image.
    static void FillCell(uint8_t* cell, const uint8_t* piece, int pieceWidth, int pieceHeight, int usedWidth,
                         int usedHeight, int bytes) {
        const int cw = usedWidth + 2;
        for (int y = -1; y <= usedHeight; ++y) {
            const int py = std::clamp(y, 0, pieceHeight - 1);
            uint8_t* out = cell + size_t(y + 1) * size_t(cw) * size_t(bytes);
            for (int x = -1; x <= usedWidth; ++x, out += bytes) {
                const int px = std::clamp(x, 0, pieceWidth - 1);
                std::memcpy(out, piece + (size_t(py) * size_t(pieceWidth) + size_t(px)) * size_t(bytes), size_t(bytes));
            }
        }
    }

    void Stage(KRPLayerPOT* layer, KRPLayerPOT::KRPBar* bar, vyx::ColorType type, uint32_t internalFormat,
               const uint8_t* piece, int pieceWidth, int pieceHeight) {
        const GLenum pixelFormat = ColorTypeGLFormat[type];
        const int bytes = ColorTypeBytes[type];
        if (std::find(layers.begin(), layers.end(), layer) == layers.end()) layers.push_back(layer);
        Cell c;
        c.layer = layer;
        c.bar = bar;
        c.pixelFormat = pixelFormat;
        c.internalFormat = internalFormat;
        c.bytes = bytes;
        c.w = bar->Width + 2;
        c.h = bar->Height + 2;
        c.pixels.resize(size_t(c.w) * size_t(c.h) * size_t(bytes));
        FillCell(c.pixels.data(), piece, pieceWidth, pieceHeight, bar->Width, bar->Height, bytes);
        Ink(c, type);
        cells.push_back(std::move(c));
    }

    // A layer that clears its pieces while the picture loads takes its staged cells with it.
    void Forget(KRPLayerPOT* layer) {
        cells.erase(std::remove_if(cells.begin(), cells.end(), [layer](const Cell& c) { return c.layer == layer; }),
                    cells.end());
    }

    // Packs the staged cells onto pages, makes the page textures and the picture's batch.
    void Finish();

    bool loading = true;

private:
    struct Cell {
        KRPLayerPOT* layer = nullptr;
        KRPLayerPOT::KRPBar* bar = nullptr;
        GLenum pixelFormat = 0;
        uint32_t internalFormat = 0;
        int bytes = 0;
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        int page = 0, x = 0, y = 0;
        int blocksWide = 0, blocksHigh = 0;
        std::vector<uint8_t> ink;
    };
    struct Page {
        int width = 0, height = 0;
    };

    // The cells are looked at in blocks of Block x Block texels.
    static constexpr int Block = 16;
    // For each block of a cell: bit 1 when a texel of the block or next to it has alpha, bit 2 when one
    // has colour (as the texture environment gives it: an alpha texture takes the layer's colour, a
    // texture without alpha is opaque). A block without bit 1 changes nothing under a blend whose source
    // factor is the source alpha (or zero with one minus the source alpha); without bit 2, nothing under
    // one that adds the source colour or darkens by it.
    static void Ink(Cell& c, vyx::ColorType type) {
        const int bytes = c.bytes;
        const bool hasAlpha = ColorTypeHasAlpha[type];
        const bool colourFromLayer = type == ColorTypeAlpha;
        const int colours = type == ColorTypeLuminance || type == ColorTypeLuminanceAlpha ? 1 : 3;
        const int usedWidth = c.w - 2, usedHeight = c.h - 2;
        c.blocksWide = (usedWidth + Block - 1) / Block;
        c.blocksHigh = (usedHeight + Block - 1) / Block;
        c.ink.assign(size_t(c.blocksWide) * size_t(c.blocksHigh), 0);
        for (int by = 0; by < c.blocksHigh; ++by)
            for (int bx = 0; bx < c.blocksWide; ++bx) {
                uint8_t ink = uint8_t((hasAlpha ? 0 : 1) | (colourFromLayer ? 2 : 0));
                // The block with one texel around it, in cell texels (the border is texel 0).
                const int x0 = bx * Block, x1 = std::min(usedWidth + 1, bx * Block + Block + 1);
                const int y0 = by * Block, y1 = std::min(usedHeight + 1, by * Block + Block + 1);
                for (int y = y0; y <= y1 && ink != 3; ++y) {
                    const uint8_t* p = &c.pixels[(size_t(y) * size_t(c.w) + size_t(x0)) * size_t(bytes)];
                    for (int x = x0; x <= x1; ++x, p += bytes) {
                        if (hasAlpha && p[bytes - 1]) ink |= 1;
                        if (!colourFromLayer)
                            for (int k = 0; k < colours; ++k)
                                if (p[k]) ink |= 2;
                    }
                }
                c.ink[size_t(by) * size_t(c.blocksWide) + size_t(bx)] = ink;
            }
    }

    // Rectangles (left, top, width, height in the used part) that cover the blocks of the cell with all
    // the ink bits of need: blocks in a row joined, rows with the same span joined.
    static std::vector<std::array<int, 4>> Parts(const Cell& c, uint8_t need) {
        const int usedWidth = c.w - 2, usedHeight = c.h - 2;
        std::vector<std::array<int, 4>> done, open;
        for (int by = 0; by < c.blocksHigh; ++by) {
            std::vector<std::array<int, 4>> row;
            for (int bx = 0; bx < c.blocksWide;) {
                if ((c.ink[size_t(by) * size_t(c.blocksWide) + size_t(bx)] & need) != need) {
                    ++bx;
                    continue;
                }
                int end = bx;
                while (end < c.blocksWide && (c.ink[size_t(by) * size_t(c.blocksWide) + size_t(end)] & need) == need)
                    ++end;
                const int top = by * Block, height = std::min(Block, usedHeight - top);
                row.push_back({bx * Block, top, std::min(end * Block, usedWidth) - bx * Block, height});
                bx = end;
            }
            std::vector<std::array<int, 4>> next;
            for (std::array<int, 4>& r : row) {
                auto same = std::find_if(open.begin(), open.end(),
                                         [&r](const std::array<int, 4>& o) { return o[0] == r[0] && o[2] == r[2]; });
                if (same != open.end()) {
                    (*same)[3] += r[3];
                    next.push_back(*same);
                    open.erase(same);
                } else {
                    next.push_back(r);
                }
            }
            done.insert(done.end(), open.begin(), open.end());
            open.swap(next);
        }
        done.insert(done.end(), open.begin(), open.end());
        return done;
    }

    // Shelves of the cells (tallest first) on pages width wide and at most MaxSide high; false when a
    // cell is wider than the page.
    bool Pack(const std::vector<Cell*>& order, int width, std::vector<Page>& out) const {
        out.assign(1, Page{width, 0});
        int x = 0, y = 0, shelf = 0;
        for (Cell* c : order) {
            if (c->w > width) return false;
            if (x + c->w > width) y += shelf, x = 0, shelf = 0;
            if (y + c->h > MaxSide()) out.push_back(Page{width, 0}), x = y = shelf = 0;
            c->page = int(out.size()) - 1;
            c->x = x;
            c->y = y;
            x += c->w;
            shelf = std::max(shelf, c->h);
            out.back().height = std::max(out.back().height, y + shelf);
        }
        return true;
    }

    std::vector<Cell> cells;
    std::vector<KRPLayerPOT*> layers;
    std::vector<Texture2D*> textures;
    DrawArray* quads = nullptr;
};

namespace {
int PowerOfTwoAbove(int n) {
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}
} // namespace

void KRPPages::Finish() {
    loading = false;
    // One set of pages for each pixel and internal format, in the order the cells came.
    std::vector<Cell*> pending;
    for (Cell& c : cells)
        pending.push_back(&c);
    while (!pending.empty()) {
        const GLenum pixelFormat = pending.front()->pixelFormat;
        const uint32_t internalFormat = pending.front()->internalFormat;
        std::vector<Cell*> group, rest;
        for (Cell* c : pending)
            (c->pixelFormat == pixelFormat && c->internalFormat == internalFormat ? group : rest).push_back(c);
        pending.swap(rest);
        std::stable_sort(group.begin(), group.end(), [](const Cell* a, const Cell* b) { return a->h > b->h; });

        // The page width that needs the fewest pages, then the fewest texels.
        int bestWidth = 0;
        size_t bestPages = 0;
        int64_t bestTexels = 0;
        std::vector<Page> layout;
        for (int width = 4; width <= MaxSide(); width <<= 1) {
            if (!Pack(group, width, layout)) continue;
            int64_t texels = 0;
            for (const Page& p : layout)
                texels += int64_t(width) * PowerOfTwoAbove(p.height);
            if (!bestWidth || layout.size() < bestPages || (layout.size() == bestPages && texels < bestTexels))
                bestWidth = width, bestPages = layout.size(), bestTexels = texels;
        }
        Pack(group, bestWidth, layout);

        const int bytes = group.front()->bytes;
        const size_t first = textures.size();
        for (const Page& p : layout) {
            const int height = PowerOfTwoAbove(p.height);
            std::vector<uint8_t> pixels(size_t(p.width) * size_t(height) * size_t(bytes), 0);
            const size_t page = textures.size() - first;
            for (const Cell* c : group) {
                if (size_t(c->page) != page) continue;
                for (int r = 0; r < c->h; ++r)
                    std::memcpy(&pixels[(size_t(c->y + r) * size_t(p.width) + size_t(c->x)) * size_t(bytes)],
                                &c->pixels[size_t(r) * size_t(c->w) * size_t(bytes)], size_t(c->w) * size_t(bytes));
            }
            auto* texture = new Texture2D(pixels.data(), p.width, height, pixelFormat, internalFormat, false);
            if (GLuint(texture->GLName) == 0 || !texture->quad) {
                delete texture; // Texture2D has logged why; its pieces are dropped below
                texture = nullptr;
            }
            textures.push_back(texture);
        }
        for (Cell* c : group) {
            c->bar->Texture = textures[first + size_t(c->page)];
            c->bar->PageLeft = c->x + 1;
            c->bar->PageTop = c->y + 1;
        }
    }
    textures.erase(std::remove(textures.begin(), textures.end(), nullptr), textures.end());

    // Pieces whose page could not be made are not kept. Then the quads of every layer, from its last piece
    // to its first, whole and in the parts each blend can change, go into one batch.
    struct Quad {
        const KRPLayerPOT::KRPBar* bar;
        int left, top, width, height; // inside the piece
    };
    std::vector<const Cell*> cellOf;
    std::vector<std::vector<Quad>> lists; // 4 for each layer
    int vertices = 0;
    for (KRPLayerPOT* layer : layers) {
        for (int i = int(layer->Bars.Count) - 1; i >= 0; --i)
            if (!layer->Bars.Items.Get()[i]->Texture) layer->Bars.Delete(i);
        for (int v = 0; v < 4; ++v) {
            std::vector<Quad> list;
            for (int i = int(layer->Bars.Count) - 1; i >= 0; --i) {
                const KRPLayerPOT::KRPBar* bar = layer->Bars.Items.Get()[i];
                const Cell* cell = nullptr;
                for (const Cell& c : cells)
                    if (c.bar == bar) cell = &c;
                if (v == 0 || !cell) {
                    list.push_back({bar, 0, 0, bar->Width, bar->Height});
                    continue;
                }
                for (const std::array<int, 4>& r : Parts(*cell, uint8_t(v)))
                    list.push_back({bar, r[0], r[1], r[2], r[3]});
            }
            vertices += 4 * int(list.size());
            lists.push_back(std::move(list));
        }
    }
    cells.clear();
    if (vertices == 0) return;
    quads = new DrawArray(GL_STATIC_DRAW, GL_QUADS, vertices, DrawTexturedQuad);
    quads->Lock(GL_WRITE_ONLY);
    if (quads->WriteState() != 1) return; // the map failed (logged): the layers draw piece by piece
    int at = 0;
    size_t list = 0;
    for (KRPLayerPOT* layer : layers) {
        layer->pageQuads = quads;
        layer->trimmed = true;
        for (int v = 0; v < 4; ++v, ++list) {
            layer->pageRuns[v].clear();
            for (const Quad& q : lists[list]) {
                const KRPLayerPOT::KRPBar* bar = q.bar;
                if (layer->pageRuns[v].empty() || layer->pageRuns[v].back().Texture != bar->Texture)
                    layer->pageRuns[v].push_back({bar->Texture, at, 0});
                layer->pageRuns[v].back().Count += 4;
                at += 4;
                const float w = float(int(bar->Texture->Width)), h = float(int(bar->Texture->Height));
                if (bar->SharedTexture)
                    quads->TexCoords()->WriteRect(float(bar->PageLeft + q.left) / w, float(bar->PageTop + q.top) / h,
                                                  float(q.width) / w, float(q.height) / h);
                else
                    quads->TexCoords()->WriteRect(float(q.left) / w, float(q.top) / h, float(q.width) / w,
                                                  float(q.height) / h);
                quads->Vertices()->WriteRect(float(bar->Left + q.left), float(bar->Top + q.top), float(q.width),
                                             float(q.height));
            }
        }
    }
    quads->End();
}

// --- KRPLayerPOT

KRPLayerPOT::KRPBar::~KRPBar() {
    if (!SharedTexture) delete Texture;
}

KRPLayerPOT::KRPLayerPOT(int pictureWidth, int pictureHeight) : KRPLayer(pictureWidth, pictureHeight) {
    type = LayerPOT;
    Filter.SetSetter(Property<unsigned int>::Setter(this, &KRPLayerPOT::SetFilter));
    Anisotropy.SetSetter(Property<unsigned int>::Setter(this, &KRPLayerPOT::SetAnisotropy));
}

KRPLayerPOT::~KRPLayerPOT() {
    KRPLayerPOT::Clear();
}

void KRPLayerPOT::SetFilter(unsigned int filter) {
    KRPBar** bars = Bars.Items;
    for (int i = int(Bars.Count) - 1; i >= 0; --i)
        if (bars[i]->Texture) bars[i]->Texture->Filter = filter;
}

void KRPLayerPOT::SetAnisotropy(unsigned int anisotropy) {
    KRPBar** bars = Bars.Items;
    for (int i = int(Bars.Count) - 1; i >= 0; --i)
        if (bars[i]->Texture) bars[i]->Texture->Anisotropy = int(anisotropy);
}

void KRPLayerPOT::Clear() {
    if (pages) pages->Forget(this);
    Bars.Clear();
    pageQuads = nullptr; // the picture's batch stays with the picture
    for (auto& runs : pageRuns)
        runs.clear();
}

bool KRPLayerPOT::CreateFromPixels(vyx::ColorType ct, uint32_t internalFormat, const void* pixelData, bool mipmaps) {
    Clear();
    // Pages are filled only while the picture loads; pixels set later get a texture for each piece.
    if (pages && !pages->loading) pages = nullptr;
    // No pieces for an unknown colour type, an empty layer or a size that cannot be held.
    if (!pixelData || PictureBytes(width, height, ct) < 0) return false;
    const int bytes = ColorTypeBytes[ct];
    const auto* pixels = static_cast<const uint8_t*>(pixelData);
    std::vector<int> widths(size_t(width) + 1), heights(size_t(height) + 1);
    const int nx = SplitPowerOfTwo(width, widths.data(), 4);
    const int ny = SplitPowerOfTwo(height, heights.data(), 4);
    if (nx < 1 || ny < 1) return false;
    std::vector<uint8_t> scratch(size_t(widths[0]) * size_t(heights[0]) * size_t(bytes));
    const bool alphaTest = ct == ColorTypeLuminanceAlpha || ct == ColorTypeRGBA;
    int pieceTop = 0;
    for (int j = 0; j < ny; pieceTop += heights[j], ++j) {
        int pieceLeft = 0;
        for (int i = 0; i < nx; pieceLeft += widths[i], ++i) {
            const int pw = widths[i], ph = heights[j];
            auto* bar = new KRPBar;
            bar->Left = pieceLeft;
            bar->Top = pieceTop;
            bar->Width = pw;
            bar->Height = ph;
            if (pieceLeft + pw > width) {
                bar->Width = width - pieceLeft;
                bar->U = double(bar->Width) / pw;
            }
            if (pieceTop + ph > height) {
                bar->Height = height - pieceTop;
                bar->V = double(bar->Height) / ph;
            }
            FillKRPPiece(scratch.data(), pixels, width, bytes, pieceLeft, pieceTop, pw, ph, bar->Width, bar->Height);
            if (alphaTest && KRPPieceTransparent(scratch.data(), pw, bytes, bar->Width, bar->Height)) {
                delete bar;
                continue;
            }
            const double coords[4][2] = {{0, 0}, {bar->U, 0}, {bar->U, bar->V}, {0, bar->V}};
            for (int k = 0; k < 4; ++k)
                bar->TexCoords[k][0] = coords[k][0], bar->TexCoords[k][1] = coords[k][1];
            if (pages && bar->Width + 2 <= KRPPages::MaxSide() && bar->Height + 2 <= KRPPages::MaxSide()) {
                bar->SharedTexture = true;
                pages->Stage(this, bar, ct, internalFormat, scratch.data(), pw, ph);
                Bars.Add(bar);
                continue;
            }
            bar->Texture = new Texture2D(scratch.data(), pw, ph, ColorTypeGLFormat[ct], internalFormat, mipmaps);
            if (!bar->Texture->quad || GLuint(bar->Texture->GLName) == 0) {
                // Texture2D has logged why; a piece without a texture is not kept, so drawing never meets it.
                delete bar;
                continue;
            }
            WriteQuadBatch(bar->Texture->quad, 0, 0, float(bar->U), float(bar->V), float(bar->Left), float(bar->Top),
                           float(bar->Width), float(bar->Height));
            Bars.Add(bar);
        }
    }
    return true;
}

void KRPLayerPOT::ChangePixels(vyx::ColorType ct, const void* pixelData) {
    if (!pixelData || PictureBytes(width, height, ct) < 0) return;
    const int bytes = ColorTypeBytes[ct];
    std::vector<uint8_t> scratch;
    trimmed = false; // the parts were cut for the old pixels
    KRPBar** bars = Bars.Items;
    for (int i = int(Bars.Count) - 1; i >= 0; --i) {
        KRPBar* bar = bars[i];
        if (!bar->Texture) continue;
        int pw = bar->Texture->Width, ph = bar->Texture->Height;
        if (bar->SharedTexture) pw = int(std::lround(bar->Width / bar->U)), ph = int(std::lround(bar->Height / bar->V));
        scratch.resize(size_t(pw) * size_t(ph) * size_t(bytes));
        FillKRPPiece(scratch.data(), static_cast<const uint8_t*>(pixelData), width, bytes, bar->Left, bar->Top, pw, ph,
                     bar->Width, bar->Height);
        if (!bar->SharedTexture) {
            bar->Texture->ReplaceImage(scratch.data(), ColorTypeGLFormat[ct], GL_UNSIGNED_BYTE);
            continue;
        }
        std::vector<uint8_t> cell(size_t(bar->Width + 2) * size_t(bar->Height + 2) * size_t(bytes));
        KRPPages::FillCell(cell.data(), scratch.data(), pw, ph, bar->Width, bar->Height, bytes);
        bar->Texture->SubImage(cell.data(), bar->PageLeft - 1, bar->PageTop - 1, bar->Width + 2, bar->Height + 2,
                               ColorTypeGLFormat[ct], GL_UNSIGNED_BYTE);
    }
}

void KRPLayerPOT::QueryRect(int, int, int, int) {}

void KRPLayerPOT::Draw(double x, double y, double sx, double sy) {
    if (Color[3] == 0.0f) return;
    PushMatrix(GL_MODELVIEW);
    SetBlend(Blend);
    glColor4fv(Color);
    if (x != 0 || y != 0) glTranslated(x, y, 0);
    if (sx != 1 || sy != 1) glScaled(sx, sy, 1);
    if (left != 0 || top != 0) glTranslated(left, top, 0);
    const bool exact = WholePixelMapping();
    if (pageQuads) {
        for (const PageRun& run : pageRuns[RunsFor()]) {
            exact ? run.Texture->BindTexelExact() : run.Texture->Bind();
            pageQuads->Draw(run.First, run.Count);
        }
    } else {
        KRPBar** bars = Bars.Items;
        for (int i = int(Bars.Count) - 1; i >= 0; --i) {
            exact ? bars[i]->Texture->BindTexelExact() : bars[i]->Texture->Bind();
            DrawQuadBatch(bars[i]->Texture->quad);
        }
    }
    PopMatrix(GL_MODELVIEW);
}

// The quads to draw: where the blend leaves the target as it is for clear or black texels, only the parts
// of the pieces that hold others.
int KRPLayerPOT::RunsFor() const {
    if (!trimmed || !Blend.Enabled) return 0;
    const GLenum source = Blend.Source, destination = Blend.Destination;
    if ((source == GL_SRC_ALPHA && destination == GL_ONE_MINUS_SRC_ALPHA) ||
        (source == GL_ZERO && destination == GL_ONE_MINUS_SRC_ALPHA))
        return 1;
    if ((source == GL_ZERO && destination == GL_ONE_MINUS_SRC_COLOR) || (source == GL_ONE && destination == GL_ONE))
        return 2;
    if (source == GL_SRC_ALPHA && destination == GL_ONE) return 3;
    return 0;
}

bool KRPLayerPOT::DrawQuad(const float q[8]) {
    if (Color[3] == 0.0f) return true;
    PushMatrix(GL_MODELVIEW);
    SetBlend(Blend);
    glColor4fv(Color);
    // Zero-sized pictures map nothing (and must not be divided by).
    const bool mappable = PictureWidth != 0 && PictureHeight != 0;
    const int n = int(Bars.Count);
    KRPBar** bars = Bars.Items;
    // With pages, the pieces are gathered as triangle pairs split as a fan splits them, and each run on
    // one texture is drawn in one call.
    constexpr int PerPiece = 12; // two triangles of x, y pairs
    std::vector<double> vertices(mappable && pageQuads ? size_t(n) * PerPiece : 0), coords(vertices.size());
    for (int i = n - 1; mappable && i >= 0; --i) {
        KRPBar* bar = bars[i];
        const double x0 = left + bar->Left, y0 = top + bar->Top;
        const double corners[4][2] = {
            {x0, y0}, {x0 + bar->Width, y0}, {x0 + bar->Width, y0 + bar->Height}, {x0, y0 + bar->Height}};
        double v[8];
        for (int k = 0; k < 4; ++k) {
            const double s = corners[k][0] / PictureWidth, t = corners[k][1] / PictureHeight;
            const double ax = q[0] + (double(q[2]) - q[0]) * s, ay = q[1] + (double(q[3]) - q[1]) * s;
            const double cx = q[6] + (double(q[4]) - q[6]) * s, cy = q[7] + (double(q[5]) - q[7]) * s;
            v[2 * k] = ax + (cx - ax) * t;
            v[2 * k + 1] = ay + (cy - ay) * t;
        }
        if (!pageQuads) {
            bar->Texture->Bind();
            DrawClientArrays(GL_TRIANGLE_FAN, v, bar->TexCoords, nullptr, nullptr, DrawVertex2d | DrawTexCoord2d, 4);
            continue;
        }
        double c[8];
        if (bar->SharedTexture) {
            const double w = int(bar->Texture->Width), h = int(bar->Texture->Height);
            const double u0 = bar->PageLeft / w, v0 = bar->PageTop / h;
            const double u1 = (bar->PageLeft + bar->Width) / w, v1 = (bar->PageTop + bar->Height) / h;
            const double page[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
            std::memcpy(c, page, sizeof page);
        } else {
            std::memcpy(c, bar->TexCoords, sizeof c);
        }
        static const int fan[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) {
            const size_t at = size_t(i) * PerPiece + size_t(2 * k);
            vertices[at] = v[2 * fan[k]], vertices[at + 1] = v[2 * fan[k] + 1];
            coords[at] = c[2 * fan[k]], coords[at + 1] = c[2 * fan[k] + 1];
        }
    }
    for (int i = n - 1; mappable && pageQuads && i >= 0;) {
        Texture2D* texture = bars[i]->Texture;
        int j = i;
        while (j > 0 && bars[j - 1]->Texture == texture)
            --j;
        texture->Bind();
        DrawClientArrays(GL_TRIANGLES, &vertices[size_t(j) * PerPiece], &coords[size_t(j) * PerPiece], nullptr, nullptr,
                         DrawVertex2d | DrawTexCoord2d, 6 * (i - j + 1));
        i = j - 1;
    }
    PopMatrix(GL_MODELVIEW);
    return true;
}

// --- KRP

KRP::KRP() {
    Width.Bind(this, &KRP::GetWidth);
    Height.Bind(this, &KRP::GetHeight);
    LayerCount.Bind(this, &KRP::GetLayerCount);
    Filter.SetSetter(Property<unsigned int>::Setter(this, &KRP::SetFilter));
    Anisotropy.SetSetter(Property<unsigned int>::Setter(this, &KRP::SetAnisotropy));
}

KRP::~KRP() {
    KRP::Clear();
}

KRPLayer* KRP::CreateLayer() {
    return new KRPLayerPOT(width, height);
}

void KRP::Clear() {
    for (int i = layerCount - 1; i >= 0; --i)
        delete layers[i];
    std::free(layers);
    layers = nullptr;
    layerCount = 0;
    delete pages;
    pages = nullptr;
}

bool KRP::LoadFromTDF(const TDFNode* root, unsigned int internalFormat, bool mipmaps) {
    Clear();
    int w = 0, h = 0, n = 0;
    if (!ReadKRPHeader(root, w, h, n)) return false;
    width = w;
    height = h;
    if (n > 0) {
        layers = static_cast<KRPLayer**>(std::calloc(size_t(n), sizeof(KRPLayer*)));
        if (!layers) return false;
    }
    layerCount = n;
    if (mipmaps) pages = new KRPPages;
    int64_t budget = MaxPictureBytes;
    for (int i = n - 1; i >= 0; --i) {
        const std::string digits = std::to_string(i);
        const std::u16string name = u"第" + std::u16string(digits.begin(), digits.end()) + u"层";
        layers[i] = CreateLayer();
        if (auto* pot = dynamic_cast<KRPLayerPOT*>(layers[i])) pot->pages = pages;
        const TDFNode* child = root->FindChild(String(name.c_str()));
        if (child) layers[i]->LoadFromTDF(child, internalFormat, mipmaps, &budget);
    }
    if (pages) {
        pages->Finish();
        for (int i = 0; i < n; ++i)
            if (auto* pot = dynamic_cast<KRPLayerPOT*>(layers[i])) pot->pages = nullptr;
    }
    return true;
}

bool KRP::LoadFromStream(Stream* stream, unsigned int internalFormat, bool mipmaps) {
    TDFNode root;
    if (!stream || !root.LoadFromStream(stream)) return false;
    return LoadFromTDF(&root, internalFormat, mipmaps);
}

KRPLayer* KRP::GetLayer(int index) const {
    return index >= 0 && index < layerCount ? layers[index] : nullptr;
}

KRPLayer* KRP::FindLayer(const char16_t* name) const {
    for (int i = layerCount - 1; i >= 0; --i)
        if (layers[i]->Name.Compare(name) == 0) return layers[i];
    return nullptr;
}

void KRP::Draw(double x, double y, double sx, double sy) {
    for (int i = 0; i < layerCount; ++i)
        if (layers[i]->Visible) layers[i]->Draw(x, y, sx, sy);
}

bool KRP::DrawQuad(const float quad[8]) {
    for (int i = 0; i < layerCount; ++i)
        if (layers[i]->Visible) layers[i]->DrawQuad(quad);
    return true;
}

void KRP::SetAllVisible(bool visible) {
    for (int i = 0; i < layerCount; ++i)
        layers[i]->Visible = visible;
}

void KRP::SetColor(float r, float g, float b, float a) {
    for (int i = layerCount - 1; i >= 0; --i) {
        KRPLayer* layer = layers[i];
        layer->Color[0] = r, layer->Color[1] = g, layer->Color[2] = b, layer->Color[3] = a;
        ClampColor4(layer->Color);
        const int ct = layer->ColorType;
        if (ct != ColorTypeLuminance && ct != ColorTypeRGB) continue;
        if (a < 1) {
            if (!layer->Blend.Enabled) layer->Blend.Set(1);
        } else if (layer->Blend.Is(1)) {
            layer->Blend.Enabled = false;
        }
    }
}

void KRP::SetFilter(unsigned int filter) {
    for (int i = layerCount - 1; i >= 0; --i)
        layers[i]->Filter = filter;
}

void KRP::SetAnisotropy(unsigned int anisotropy) {
    for (int i = layerCount - 1; i >= 0; --i)
        layers[i]->Anisotropy = anisotropy;
}

} // namespace vyx
