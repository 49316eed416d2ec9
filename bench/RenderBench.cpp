// A game-shaped 800 x 600 frame: a full-window background, 64 gem quads of 64 x 64 in 8 rows (eight gem
// textures, alpha-blended, one of them lit additively) and 300 glyph-sized quads from one atlas
// texture. It is drawn (a) through the engine's textures, state cache and vertex batches and (b) by
// plain OpenGL as a careful hand-written program would: client-side vertex arrays, one draw call per
// texture, state set only where it changes. Each frame ends with glFinish. Needs a display (DISPLAY).
#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/SystemInitInfo.h"
#include "platform/GLWindow.h"
#include "render/BlendMode.h"
#include "render/Canvas.h"
#include "render/DrawArray.h"
#include "render/Renderer.h"
#include "render/StateCache.h"
#include "render/Texture.h"

using namespace vyx;

namespace {

constexpr int Width = 800, Height = 600;
constexpr int GemTextures = 8, Rows = 8, Columns = 8, GemSize = 64, Cell = 62;
constexpr int Glyphs = 300, GlyphSize = 14, AtlasSize = 512, AtlasCell = 16;
constexpr float BackgroundU = Width / 1024.0f, BackgroundV = Height / 1024.0f;

struct Quad {
    float x, y, w, h;   // on the canvas
    float u, v, uw, vh; // in the texture
};

// The frame's content, the same for both ways of drawing it.
struct Scene {
    Quad background{0, 0, Width, Height, 0, 0, BackgroundU, BackgroundV};
    std::vector<Quad> gems[GemTextures]; // by texture
    Quad lit;                            // the selected gem's glow, additive
    std::vector<Quad> glyphs;

    Scene() {
        for (int row = 0; row < Rows; ++row)
            for (int column = 0; column < Columns; ++column)
                gems[(row * 3 + column) % GemTextures].push_back(
                    {float(40 + column * Cell), float(40 + row * Cell), GemSize, GemSize, 0, 0, 1, 1});
        lit = gems[0][3];
        const float cell = float(AtlasCell) / AtlasSize;
        for (int i = 0; i < Glyphs; ++i) {
            int glyph = (i * 7) % ((AtlasSize / AtlasCell) * (AtlasSize / AtlasCell));
            float x = float(560 + (i % 15) * GlyphSize), y = float(40 + (i / 15) * (GlyphSize + 4));
            glyphs.push_back({x, y, GlyphSize, GlyphSize, (glyph % 32) * cell, (glyph / 32) * cell, cell, cell});
        }
    }
};

std::vector<unsigned char> Pixels(int w, int h, int seed, bool roundAlpha) {
    std::vector<unsigned char> p(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* q = &p[(size_t(y) * w + x) * 4];
            q[0] = (unsigned char)(x * 3 + seed * 40);
            q[1] = (unsigned char)(y * 5 + seed * 20);
            q[2] = (unsigned char)((x ^ y) + seed);
            float dx = x - w / 2.0f + 0.5f, dy = y - h / 2.0f + 0.5f;
            q[3] = roundAlpha ? (dx * dx + dy * dy < w * w / 4.0f ? 255 : 0) : 255;
        }
    return p;
}

// The window, the renderer start and the textures, made once for the program.
struct Stage {
    platform::GLWindow* window = nullptr;
    std::unique_ptr<Texture2D> background, atlas, gems[GemTextures];
    Scene scene;

    bool Start() {
        if (window) return true;
        const char* display = std::getenv("DISPLAY");
        if (!display || !display[0]) return false;
        platform::GLWindowAttributes a;
        a.Width = Width;
        a.Height = Height;
        a.Title = "bench_Render";
        window = platform::CreateGLWindow(a);
        if (!window) return false;
        SystemInitInfo info;
        info.graphics.Width = Width;
        info.graphics.Height = Height;
        InitRenderer(info);
        SetOrtho2D(Width, Height);
        glViewport(0, 0, Width, Height);
        auto pixels = Pixels(1024, 1024, 0, false);
        background = std::make_unique<Texture2D>(pixels.data(), 1024, 1024, GL_RGBA, GL_RGBA, false);
        background->Blend.Enabled = false;
        pixels = Pixels(AtlasSize, AtlasSize, 9, false);
        atlas = std::make_unique<Texture2D>(pixels.data(), AtlasSize, AtlasSize, GL_RGBA, GL_RGBA, false);
        for (int g = 0; g < GemTextures; ++g) {
            pixels = Pixels(GemSize, GemSize, g + 1, true);
            gems[g] = std::make_unique<Texture2D>(pixels.data(), GemSize, GemSize, GL_RGBA, GL_RGBA, false);
        }
        return true;
    }
};

Stage& TheStage() {
    static Stage* stage = new Stage; // kept for the whole run: its textures need the context
    return *stage;
}

// (a) The engine: every quad group is a range of one static vertex batch, textures are used through
// their blend mode and the state cache.
class EngineFrame {
public:
    explicit EngineFrame(const Scene& scene)
        : background(GL_STATIC_DRAW, GL_QUADS, 4, DrawTexturedQuad),
          gems(GL_STATIC_DRAW, GL_QUADS, 4 * Rows * Columns, DrawTexturedQuad),
          lit(GL_STATIC_DRAW, GL_QUADS, 4, DrawTexturedQuad),
          glyphs(GL_STATIC_DRAW, GL_QUADS, 4 * Glyphs, DrawTexturedQuad) {
        Write(background, {scene.background});
        std::vector<Quad> all;
        for (int g = 0; g < GemTextures; ++g) {
            first[g] = int(all.size()) * 4;
            all.insert(all.end(), scene.gems[g].begin(), scene.gems[g].end());
            count[g] = int(scene.gems[g].size()) * 4;
        }
        Write(gems, all);
        Write(lit, {scene.lit});
        Write(glyphs, scene.glyphs);
        additive.Set(4);
    }

    void Draw(Stage& stage) {
        stage.background->Use();
        background.Draw();
        for (int g = 0; g < GemTextures; ++g) {
            stage.gems[g]->Use();
            gems.Draw(first[g], count[g]);
        }
        stage.gems[0]->Bind();
        SetBlend(additive);
        lit.Draw();
        stage.atlas->Use();
        glyphs.Draw();
        glFinish();
    }

private:
    static void Write(DrawArray& batch, const std::vector<Quad>& quads) {
        batch.Lock(GL_WRITE_ONLY);
        for (const Quad& q : quads) {
            batch.Vertices()->WriteRect(q.x, q.y, q.w, q.h);
            batch.TexCoords()->WriteRect(q.u, q.v, q.uw, q.vh);
        }
        batch.End();
    }

    DrawArray background, gems, lit, glyphs;
    int first[GemTextures] = {}, count[GemTextures] = {};
    BlendMode additive;
};

// (b) Plain OpenGL, written by hand: the program keeps its own arrays and sends them with each draw.
class PlainFrame {
public:
    explicit PlainFrame(const Scene& scene) {
        Append(background, scene.background);
        for (int g = 0; g < GemTextures; ++g)
            for (const Quad& q : scene.gems[g])
                Append(gems[g], q);
        Append(lit, scene.lit);
        for (const Quad& q : scene.glyphs)
            Append(glyphs, q);
    }

    // Touches OpenGL state directly, behind the engine's cache: the caller puts the cache back afterwards.
    void Draw(Stage& stage) {
        if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0); // the arrays are the program's own memory
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, stage.background->GLName);
        Send(background);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (int g = 0; g < GemTextures; ++g) {
            glBindTexture(GL_TEXTURE_2D, stage.gems[g]->GLName);
            Send(gems[g]);
        }
        glBindTexture(GL_TEXTURE_2D, stage.gems[0]->GLName);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        Send(lit);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, stage.atlas->GLName);
        Send(glyphs);
        glFinish();
    }

private:
    struct Arrays {
        std::vector<float> vertices, texCoords;
    };
    static void Append(Arrays& a, const Quad& q) {
        const float v[8] = {q.x, q.y, q.x + q.w, q.y, q.x + q.w, q.y + q.h, q.x, q.y + q.h};
        const float t[8] = {q.u, q.v, q.u + q.uw, q.v, q.u + q.uw, q.v + q.vh, q.u, q.v + q.vh};
        a.vertices.insert(a.vertices.end(), v, v + 8);
        a.texCoords.insert(a.texCoords.end(), t, t + 8);
    }
    static void Send(const Arrays& a) {
        glVertexPointer(2, GL_FLOAT, 0, a.vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, a.texCoords.data());
        glDrawArrays(GL_QUADS, 0, GLsizei(a.vertices.size() / 2));
    }

    Arrays background, gems[GemTextures], lit, glyphs;
};

// After the plain frame the cache no longer matches OpenGL: the known state is set again.
void ResetCache() {
    InitGLState();
    SetOrtho2D(Width, Height);
}

std::vector<unsigned char> ReadFrame() {
    std::vector<unsigned char> pixels(size_t(Width) * Height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Both ways must draw the same picture, or the comparison means nothing.
bool SamePicture(Stage& stage, EngineFrame& engine, PlainFrame& plain) {
    glClear(GL_COLOR_BUFFER_BIT);
    engine.Draw(stage);
    std::vector<unsigned char> a = ReadFrame();
    glClear(GL_COLOR_BUFFER_BIT);
    plain.Draw(stage);
    std::vector<unsigned char> b = ReadFrame();
    ResetCache();
    return a == b;
}

void BM_EngineFrame(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.Start()) return state.SkipWithError("no display or no OpenGL context");
    ResetCache();
    EngineFrame frame(stage.scene);
    for (auto _ : state)
        frame.Draw(stage);
}

void BM_PlainFrame(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.Start()) return state.SkipWithError("no display or no OpenGL context");
    ResetCache();
    PlainFrame frame(stage.scene);
    for (auto _ : state)
        frame.Draw(stage);
    ResetCache();
}

// Both frames in turn, each timed on its own from an idle OpenGL to its glFinish, the order swapped every
// iteration; the cache reset between them is not counted. The figures are the medians of the frame
// times, which a busy machine disturbs less than their means.
void BM_FrameRatio(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.Start()) return state.SkipWithError("no display or no OpenGL context");
    ResetCache();
    EngineFrame engine(stage.scene);
    PlainFrame plain(stage.scene);
    if (!SamePicture(stage, engine, plain)) return state.SkipWithError("the two frames draw different pictures");
    using Clock = std::chrono::steady_clock;
    auto timed = [](auto& frame, Stage& stage) {
        glFinish();
        auto start = Clock::now();
        frame.Draw(stage);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> engineMs, plainMs;
    bool engineFirst = true;
    for (auto _ : state) {
        if (engineFirst) {
            engineMs.push_back(timed(engine, stage));
            plainMs.push_back(timed(plain, stage));
        } else {
            plainMs.push_back(timed(plain, stage));
            state.PauseTiming();
            ResetCache();
            state.ResumeTiming();
            engineMs.push_back(timed(engine, stage));
        }
        state.PauseTiming();
        ResetCache();
        state.ResumeTiming();
        engineFirst = !engineFirst;
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double e = median(engineMs), p = median(plainMs);
    state.counters["engine_ms"] = e;
    state.counters["plain_ms"] = p;
    state.counters["frame_ratio"] = p > 0 ? e / p : 0;
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
