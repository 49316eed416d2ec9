// Pictures and text on a real context (run under an X server): an 800 x 600 four-layer ZOL picture read
// from a package, unpacked and uploaded, each step timed; 300 glyphs a frame through the tile font against
// the same quads from a pre-filled atlas; and the cost of a glyph that misses the atlas.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Core.h"
#include "foundation/Font.h"
#include "foundation/MemStream.h"
#include "foundation/TDFNode.h"
#include "foundation/VAQ.h"
#include "platform/GLWindow.h"
#include "render/Canvas.h"
#include "render/KRP.h"
#include "render/OpenGLCaps.h"
#include "render/PictureReader.h"
#include "render/StateCache.h"
#include "render/TileData.h"
#include "render/TileFont.h"
#include "tools/PictureWriter.h"
#include "tools/VaqWriter.h"

using namespace vyx;

namespace {

constexpr int CanvasW = 800, CanvasH = 600;

// One window and context for the whole run.
bool StartContext() {
    // Kept for the life of the process. After a failed creation it stays null, so the next
    // benchmark tries again instead of using a missing context.
    static platform::GLWindow* window = nullptr;
    if (window) return true;
    platform::GLWindowAttributes a;
    a.Width = CanvasW;
    a.Height = CanvasH;
    window = platform::CreateGLWindow(a);
    if (!window) return false;
    // The calls from here on need the context that CreateGLWindow made, so they follow the null
    // check and run once only.
    CheckOpenGLCaps();
    InitGLState();
    SetScreenSize(CanvasW, CanvasH);
    SetOrtho2D(float(CanvasW), float(CanvasH));
    glViewport(0, 0, CanvasW, CanvasH);
    // The u"" prefix joins with the macro's plain string literal and makes the whole a char16_t
    // string, so the macro must expand to a literal.
    SetString(GlobalStringId::PlugInPath, u"" ORVEX_BENCH_PLUGIN_DIR);
    return true;
}

// A game-like picture: an opaque background, a framed panel, a glow and a sparse sprite layer.
KrpPicture FourLayers() {
    KrpPicture picture;
    picture.Width = CanvasW;
    picture.Height = CanvasH;
    for (int i = 0; i < 4; ++i) {
        KrpLayerPicture layer;
        layer.Name = u"layer";
        layer.Width = CanvasW;
        layer.Height = CanvasH;
        layer.ColorType = i == 0 ? 3 : 4;
        layer.Compression = u"ZOL";
        layer.Blend = i == 2 ? "lite" : "norm";
        const int bytes = PictureColorTypeBytes(layer.ColorType);
        layer.Pixels.resize(size_t(CanvasW) * CanvasH * bytes);
        for (int y = 0; y < CanvasH; ++y)
            for (int x = 0; x < CanvasW; ++x) {
                uint8_t* p = &layer.Pixels[(size_t(y) * CanvasW + x) * bytes];
                // The first channel is shifted by 40 a layer and wraps at 256: at x 799 layer 1
                // gives 199 + 40 = 239, while layer 3 gives 199 + 120 = 319, stored as 63.
                p[0] = uint8_t(x / 4 + i * 40), p[1] = uint8_t(y / 3), p[2] = uint8_t((x + y) / 8);
                if (bytes == 4) {
                    // Layer 1 is opaque within a rectangle, layer 2 within a circle of radius 200
                    // around the centre, and layer 3 in those 50-pixel squares whose column and
                    // row add up to a multiple of 7. Pixels outside keep their colour under alpha
                    // 0.
                    const bool inside = i == 1   ? (x > 100 && x < 700 && y > 80 && y < 520)
                                        : i == 2 ? ((x - 400) * (x - 400) + (y - 300) * (y - 300) < 200 * 200)
                                                 : ((x / 50 + y / 50) % 7 == 0);
                    p[3] = inside ? 255 : 0;
                }
            }
        picture.Layers.push_back(layer);
    }
    return picture;
}

// A temporary archive holding the one picture, written and opened on construction, closed and
// deleted from disk on destruction. The archive pointer is null if opening failed, which the
// benchmarks test before they read.
struct Package {
    std::string file;
    VAQ* archive = nullptr;
    Package() {
        VaqWriter writer;
        const std::vector<uint8_t> bytes = KrpBytes(FourLayers());
        // The benchmarks ask for this entry in lower case, so they depend on the archive matching
        // names without regard to case.
        writer.AddStored(u"Pictures\\Back.krp", bytes.data(), bytes.size());
        file = (std::filesystem::temp_directory_path() / ("bench_pictures_" + std::to_string(std::rand()) + ".vaq"))
                   .string();
        writer.Save(file);
        std::u16string wide(file.begin(), file.end());
        archive = OpenVaq(wide.c_str());
    }
    ~Package() {
        // The archive goes first, so that the file is no longer in use when it is removed.
        delete archive;
        std::remove(file.c_str());
    }
};

// Built on the first call and destroyed at process exit. The benchmarks call it after StartContext
// in an || test, so without a context no file is written.
Package& ThePackage() {
    static Package package;
    return package;
}

// Loads the node tree only; unpacking a layer's pixels is left to ReadKRPLayer. The caller owns
// the root and keeps it while it uses the children found in it.
std::unique_ptr<TDFNode> ReadTree() {
    auto root = std::make_unique<TDFNode>();
    root->LoadFromArchive(ThePackage().archive, u"pictures\\back.krp");
    return root;
}

// A layer given its size directly, so that only the cutting and uploading is timed.
class SizedLayer : public KRPLayerPOT {
public:
    SizedLayer(int w, int h) : KRPLayerPOT(w, h) {
        width = w;
        height = h;
    }
};

// Nodes are found by these names, one for each position from 0 to 3, and not by the layer name
// that FourLayers sets, which is the same for all four.
const char16_t* const LayerNames[4] = {u"第0层", u"第1层", u"第2层", u"第3层"};

void BM_PictureRead(benchmark::State& state) {
    if (!StartContext() || !ThePackage().archive) return state.SkipWithError("no context or package");
    for (auto _ : state) {
        // Declared inside the loop, so each iteration reads the entry afresh and the time includes
        // freeing the tree.
        std::unique_ptr<TDFNode> root = ReadTree();
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(BM_PictureRead)->Unit(benchmark::kMillisecond);

void BM_PictureDecode(benchmark::State& state) {
    if (!StartContext() || !ThePackage().archive) return state.SkipWithError("no context or package");
    std::unique_ptr<TDFNode> root = ReadTree();
    for (auto _ : state)
        for (const char16_t* name : LayerNames) {
            // A new object for each layer, so no pixels carry over from the one before. One
            // iteration is all four layers.
            KRPLayerData layer;
            ReadKRPLayer(root->FindChild(name), 0, layer);
            if (!layer.Pixels) return state.SkipWithError("layer did not decode");
        }
}
BENCHMARK(BM_PictureDecode)->Unit(benchmark::kMillisecond);

void BM_PictureUpload(benchmark::State& state) {
    if (!StartContext() || !ThePackage().archive) return state.SkipWithError("no context or package");
    std::unique_ptr<TDFNode> root = ReadTree();
    KRPLayerData layers[4];
    // Decoded once before timing; the loop then hands the same pixels to a new layer each time.
    for (int i = 0; i < 4; ++i)
        ReadKRPLayer(root->FindChild(LayerNames[i]), 0, layers[i]);
    for (auto _ : state) {
        for (KRPLayerData& data : layers) {
            SizedLayer layer(CanvasW, CanvasH);
            layer.SetPixels(ColorType(data.ColorType), data.InternalFormat, data.Pixels, true);
            if (int(layer.Bars.Count) == 0) return state.SkipWithError("no pieces");
        }
        // Waits until OpenGL has carried out the uploads; otherwise the loop could time little
        // more than queueing them.
        glFinish();
    }
}
BENCHMARK(BM_PictureUpload)->Unit(benchmark::kMillisecond);

void BM_PictureLoadWhole(benchmark::State& state) {
    if (!StartContext() || !ThePackage().archive) return state.SkipWithError("no context or package");
    for (auto _ : state) {
        KRP picture;
        Stream* stream = ThePackage().archive->LoadFile(u"pictures\\back.krp", false);
        picture.LoadFromStream(stream, 0, true);
        // The stream belongs to the caller and is deleted on each iteration, while the picture
        // lives on to the end of the loop body.
        delete stream;
        glFinish();
        benchmark::DoNotOptimize(picture.LayerCount.Get());
    }
}
BENCHMARK(BM_PictureLoadWhole)->Unit(benchmark::kMillisecond);

// The caller owns the font returned. The count is a request: BM_GlyphMissCached reads the real
// capacity back from MaxCount.
TileFont* DefaultFont(int count) {
    Font latin, cjk;
    latin.Name = u"Tahoma";
    latin.Height = 14;
    latin.Bold = true;
    cjk.Name = u"黑体";
    cjk.Height = 14;
    return CreateTileFont(cjk, latin, count);
}

// 300 glyphs: ten lines of thirty, Latin and Chinese mixed.
std::u16string ThreeHundred() {
    const std::u16string line = u"Score 12345 Level 7 游戏开始分数关卡!";
    std::u16string text;
    for (int i = 0; i < 10; ++i)
        text += line.substr(0, 30) + u"\n";
    return text;
}

void BM_Glyphs300FromFont(benchmark::State& state) {
    if (!StartContext()) return state.SkipWithError("no context");
    std::unique_ptr<TileFont> font(DefaultFont(-1));
    const std::u16string text = ThreeHundred();
    font->DrawString(0, 0, text.c_str(), -1); // every glyph cached
    for (auto _ : state) {
        font->DrawString(10, 10, text.c_str(), -1);
        glFinish();
    }
    state.counters["glyphs"] = 300;
}
BENCHMARK(BM_Glyphs300FromFont)->Unit(benchmark::kMicrosecond);

void BM_Glyphs300FromAtlas(benchmark::State& state) {
    if (!StartContext()) return state.SkipWithError("no context");
    // Room for exactly the 300 tiles added below, so none has to give up its cell to another.
    TileData atlas(20, 20, 300, GL_ALPHA);
    // One byte of alpha for each point of a 20 x 20 cell, all solid; each tile then uses 8 x 14.
    std::vector<uint8_t> cell(400, 255);
    std::vector<TileObject*> tiles;
    for (int i = 0; i < 300; ++i)
        tiles.push_back(atlas.Add(cell.data(), GL_ALPHA, 8, 14));
    for (auto _ : state) {
        // Thirty to a row, 9 apart, rows 16 apart: tile 31 is drawn at 19, 26 and tile 299 at 271,
        // 154.
        for (int i = 0; i < 300; ++i)
            atlas.Draw(tiles[size_t(i)], float(10 + (i % 30) * 9), float(10 + (i / 30) * 16), 1, 1);
        glFinish();
    }
}
BENCHMARK(BM_Glyphs300FromAtlas)->Unit(benchmark::kMicrosecond);

// A miss whose image is cached: the least recent glyph gives up its cell and the image is uploaded again.
void BM_GlyphMissCached(benchmark::State& state) {
    if (!StartContext()) return state.SkipWithError("no context");
    std::unique_ptr<TileFont> font(DefaultFont(4));
    const int capacity = font->MaxCount;
    const char16_t cycle[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Draws every letter once before timing, so that its image has been rendered and the loop pays
    // for the upload alone.
    for (char16_t c : std::u16string(cycle))
        font->DrawChar(0, 0, c);
    size_t i = 0;
    for (auto _ : state) {
        font->DrawChar(0, 0, cycle[i]);
        // Going round in a fixed order makes the next letter the one unused for longest, so it has
        // already lost its cell as long as the capacity is below 52. The array has 53 elements;
        // stopping at 52 leaves out the ending null.
        i = (i + 1) % 52;
    }
    glFinish();
    // Reported so that a reader can see it is below the 52 letters, without which the draws would
    // be hits.
    state.counters["capacity"] = capacity;
}
BENCHMARK(BM_GlyphMissCached)->Unit(benchmark::kMicrosecond);

// A first miss: the glyph is rendered by the face, then uploaded (a new ideograph every time).
void BM_GlyphMissRendered(benchmark::State& state) {
    if (!StartContext()) return state.SkipWithError("no context");
    std::unique_ptr<TileFont> font(DefaultFont(64));
    char16_t next = 0x4E00;
    for (auto _ : state) {
        font->DrawChar(0, 0, next);
        // Stays within 0x4E00 to 0x9FA5, which is 20902 characters. The 5000 iterations fixed
        // below end at 0x6187, so no character comes round twice in a run.
        if (++next > 0x9FA5) next = 0x4E00;
    }
    glFinish();
}
BENCHMARK(BM_GlyphMissRendered)->Unit(benchmark::kMicrosecond)->Iterations(5000);

// A hit: the glyph's tile is in the atlas.
void BM_GlyphHit(benchmark::State& state) {
    if (!StartContext()) return state.SkipWithError("no context");
    std::unique_ptr<TileFont> font(DefaultFont(64));
    // The first draw is a miss; doing it here leaves only hits in the loop.
    font->DrawChar(0, 0, u'W');
    for (auto _ : state)
        font->DrawChar(0, 0, u'W');
    // After the loop and so not timed: the figure is the cost of issuing the draw, and the pending
    // work is finished before the font is destroyed.
    glFinish();
}
BENCHMARK(BM_GlyphHit)->Unit(benchmark::kMicrosecond);

} // namespace
