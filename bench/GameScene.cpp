// The hand-written side draws what Game::Draw draws on the board and the cover, from the same records
// (the board cells, level, lives, score, popups, buttons, the turning glow), as a careful programmer
// writing exactly these screens in plain OpenGL would:
// - every layer of every picture the two screens show is read once from the game's package and packed
//   into a few 2048 x 2048 RGBA textures (pages), as the tiles the engine cuts it into (powers of two,
//   the last one of a row or column partly used), leaving out the tiles with nothing to show, so that the
//   empty middles of frames and glows cost nothing; each tile has a one-texel edge that repeats its outer
//   texels, or is empty where the game's texture of that tile ends in empty padding, so that filtering
//   wherever a picture is drawn off the pixel grid (the turning glow, the score digits at half pixels)
//   gives what the game's textures give;
// - each frame the quads of everything drawn are written into one interleaved client array (position,
//   texture coordinate, colour), in the game's drawing order, and drawn with one glDrawArrays for every
//   run of quads that share a page and a blend mode (opaque pictures without blending, as the game draws
//   them); the texture is bound and the blending set only when they change.
#include "GameScene.h"

#include "FrameCompare.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "Game.h"
#include "foundation/Clock.h"
#include "foundation/Core.h"
#include "foundation/Random.h"
#include "foundation/Stream.h"
#include "foundation/String.h"
#include "foundation/SystemInitInfo.h"
#include "foundation/TDFNode.h"
#include "foundation/VAQ.h"
#include "platform/GLWindow.h"
#include "render/Canvas.h"
#include "render/ColorType.h"
#include "render/PictureReader.h"
#include "render/Renderer.h"
#include "render/StateCache.h"

namespace gamescene {

namespace {

constexpr int Width = 800, Height = 600;
constexpr int PageSide = 2048;

// The game with its clock in the benchmark's hand.
class BenchGame : public Game {
public:
    int64_t Clock = 0;

protected:
    int64_t Now() override { return Clock; }
};

// --- the hand-written program's pictures

struct Piece {
    float X, Y, W, H; // inside the layer, pixels
    int Page;
    float U0, V0, U1, V1;
};

struct HandLayer {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int ColorType = 0;
    bool Shown = false;
    float Colour[4] = {1, 1, 1, 1};
    int Blend = 1; // 1..8
    bool BlendOn = true;
    std::vector<Piece> Pieces;
};

// A picture's layers with the state the screens give them: which are shown, their colour and blend.
struct HandPicture {
    int Width = 0, Height = 0;
    std::vector<HandLayer> Layers;

    HandLayer* Layer(int n) { return n >= 0 && n < int(Layers.size()) ? &Layers[size_t(n)] : nullptr; }
    void HideAll() {
        for (HandLayer& l : Layers)
            l.Shown = false;
    }
    void AlsoShow(int n) {
        if (HandLayer* l = Layer(n)) l->Shown = true;
    }
    void Show(int n) {
        HideAll();
        AlsoShow(n);
    }
    void BlendLayer(int n) {
        if (HandLayer* l = Layer(n)) l->BlendOn = true;
    }
    static float Clamp(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
    void SetLayerColour(int n, float r, float g, float b, float a) {
        if (HandLayer* l = Layer(n)) {
            const float c[4] = {r, g, b, a};
            for (int i = 0; i < 4; ++i)
                l->Colour[i] = Clamp(c[i]);
        }
    }
    // Layers without alpha blend while the colour is translucent, and stop when it is opaque again.
    void SetColour(float r, float g, float b, float a) {
        for (int n = 0; n < int(Layers.size()); ++n) {
            SetLayerColour(n, r, g, b, a);
            HandLayer& l = Layers[size_t(n)];
            if (l.ColorType != 1 && l.ColorType != 3) continue;
            if (a < 1 && !l.BlendOn) {
                l.Blend = 1;
                l.BlendOn = true;
            } else if (a >= 1 && l.Blend == 1 && l.BlendOn) {
                l.BlendOn = false;
            }
        }
    }
};

// One texel of a layer as RGBA; an alpha picture is white with its alpha, as it draws.
void Texel(const uint8_t* p, int colorType, uint8_t* out) {
    switch (colorType) {
    case 1:
        out[0] = out[1] = out[2] = p[0], out[3] = 255;
        break;
    case 2:
        out[0] = out[1] = out[2] = p[0], out[3] = p[1];
        break;
    case 3:
        out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 255;
        break;
    case 4:
        std::memcpy(out, p, 4);
        break;
    case 5:
        out[0] = out[1] = out[2] = 255, out[3] = p[0];
        break;
    case 6:
        out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = 255;
        break;
    case 7:
        out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = p[3];
        break;
    default:
        std::memset(out, 0, 4);
        break;
    }
}
// What an empty (zero) texel of that colour type draws as.
void EmptyTexel(int colorType, uint8_t* out) {
    const uint8_t zero[4] = {0, 0, 0, 0};
    Texel(zero, colorType, out);
}

class Atlas {
public:
    std::vector<std::vector<uint8_t>> Pages;

    // Packs the w x h block of a layer at (x, y) with its one-texel edge; padRight / padBottom: the
    // texels beyond its right / bottom edge are empty rather than repeated.
    Piece Add(const uint8_t* pixels, int layerWidth, int colorType, int x, int y, int w, int h, bool padRight,
              bool padBottom) {
        const int bytes = vyx::ColorTypeBytes[colorType];
        if (shelfX + w + 2 > PageSide) NextShelf();
        if (Pages.empty() || shelfY + h + 2 > PageSide) NewPage();
        const int ax = shelfX + 1, ay = shelfY + 1;
        std::vector<uint8_t>& page = Pages.back();
        for (int j = -1; j <= h; ++j)
            for (int i = -1; i <= w; ++i) {
                uint8_t* out = &page[(size_t(ay + j) * PageSide + size_t(ax + i)) * 4];
                const bool empty = (i == w && padRight) || (j == h && padBottom);
                const int sx = std::clamp(i, 0, w - 1), sy = std::clamp(j, 0, h - 1);
                if (empty)
                    EmptyTexel(colorType, out);
                else
                    Texel(&pixels[(size_t(y + sy) * layerWidth + size_t(x + sx)) * bytes], colorType, out);
            }
        shelfX += w + 2;
        shelfHeight = std::max(shelfHeight, h + 2);
        const float s = 1.0f / PageSide;
        return {float(x), float(y), float(w),     float(h),    int(Pages.size()) - 1,
                ax * s,   ay * s,   (ax + w) * s, (ay + h) * s};
    }

private:
    void NextShelf() {
        shelfX = 0;
        shelfY += shelfHeight;
        shelfHeight = 0;
    }
    void NewPage() {
        Pages.emplace_back(size_t(PageSide) * PageSide * 4, 0);
        shelfX = shelfY = shelfHeight = 0;
    }
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
};

// The lengths the engine cuts a side into (powers of two of at least 4, the last one padded).
std::vector<int> Cuts(int length) {
    std::vector<int> pieces(size_t(std::max(length, 1)));
    pieces.resize(size_t(vyx::SplitPowerOfTwo(length, pieces.data(), 4)));
    return pieces;
}

bool Transparent(const uint8_t* pixels, int layerWidth, int colorType, int x, int y, int w, int h) {
    if (colorType != 2 && colorType != 4) return false;
    const int bytes = vyx::ColorTypeBytes[colorType];
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (pixels[(size_t(y + j) * layerWidth + size_t(x + i)) * bytes + size_t(bytes - 1)] != 0) return false;
    return true;
}

// Packs a layer as the tiles the engine cuts it into, leaving out the tiles with nothing to show.
void PackLayer(Atlas& atlas, HandLayer& layer, const uint8_t* pixels) {
    const std::vector<int> across = Cuts(layer.Width), down = Cuts(layer.Height);
    for (int top = 0, j = 0; j < int(down.size()); top += down[size_t(j)], ++j)
        for (int left = 0, i = 0; i < int(across.size()); left += across[size_t(i)], ++i) {
            const int w = std::min(across[size_t(i)], layer.Width - left);
            const int h = std::min(down[size_t(j)], layer.Height - top);
            if (Transparent(pixels, layer.Width, layer.ColorType, left, top, w, h)) continue;
            layer.Pieces.push_back(atlas.Add(pixels, layer.Width, layer.ColorType, left, top, w, h,
                                             w < across[size_t(i)], h < down[size_t(j)]));
        }
}

bool LoadPicture(vyx::VAQ* package, const char16_t* member, Atlas& atlas, HandPicture& picture) {
    if (!package) return false;
    std::unique_ptr<vyx::Stream> stream(package->LoadFile(member, false));
    vyx::TDFNode root;
    int w = 0, h = 0, n = 0;
    if (!stream || !root.LoadFromStream(stream.get()) || !vyx::ReadKRPHeader(&root, w, h, n)) return false;
    picture.Width = w;
    picture.Height = h;
    picture.Layers.assign(size_t(n), HandLayer{});
    for (int i = 0; i < n; ++i) {
        const std::string digits = std::to_string(i);
        const std::u16string name = u"第" + std::u16string(digits.begin(), digits.end()) + u"层";
        const vyx::TDFNode* child = root.FindChild(vyx::String(name.c_str()));
        if (!child) continue;
        vyx::KRPLayerData data;
        vyx::ReadKRPLayer(child, 0, data);
        HandLayer& layer = picture.Layers[size_t(i)];
        layer.Left = data.Left;
        layer.Top = data.Top;
        layer.Width = data.Width;
        layer.Height = data.Height;
        layer.Shown = data.Visible;
        layer.Colour[3] = data.Alpha;
        if (!data.HasBlend) continue;
        layer.ColorType = data.ColorType;
        layer.Blend = data.BlendMode;
        layer.BlendOn = data.BlendEnabled;
        if (data.Pixels && layer.Width > 0 && layer.Height > 0) PackLayer(atlas, layer, data.Pixels);
    }
    return true;
}

// A picture of one image (a TEX member) as a one-layer picture; its edges repeat.
bool LoadTexture(vyx::VAQ* package, const char16_t* member, Atlas& atlas, HandPicture& picture) {
    if (!package) return false;
    std::unique_ptr<vyx::Stream> stream(package->LoadFile(member, false));
    uint32_t format = 0;
    int w = 0, h = 0, colorType = 0;
    uint8_t* pixels = stream ? vyx::LoadTDFPictureFromStream(stream.get(), format, w, h, colorType) : nullptr;
    if (!pixels) return false;
    HandLayer layer;
    layer.Width = picture.Width = w;
    layer.Height = picture.Height = h;
    layer.ColorType = colorType;
    layer.Shown = true;
    layer.Pieces.push_back(atlas.Add(pixels, w, colorType, 0, 0, w, h, false, false));
    std::free(pixels);
    picture.Layers.push_back(std::move(layer));
    return true;
}

std::u16string Formatted(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return std::u16string(text, text + std::strlen(text));
}

} // namespace

class HandScreen {
public:
    ~HandScreen() {
        if (!pages.empty()) glDeleteTextures(GLsizei(pages.size()), pages.data());
    }

    // Reads every picture of the two screens from the game's package; false when one is missing.
    bool Load(Game& game) {
        vyx::VAQ* p = game.ImagePackage;
        Atlas atlas;
        bool ok = LoadPicture(p, Formatted("bg%d.KRP", ((game.Level - 1) % 17 + 17) % 17).c_str(), atlas, background);
        ok = LoadPicture(p, u"积分.KRP", atlas, scorePanel) && ok;
        ok = LoadPicture(p, u"关卡进度_小.KRP", atlas, smallLevelProgress) && ok;
        ok = LoadPicture(p, u"按钮底版.KRP", atlas, buttonPlate) && ok;
        ok = LoadPicture(p, u"关卡进度.KRP", atlas, levelProgress) && ok;
        ok = LoadPicture(p, u"提示按钮.KRP", atlas, hintButton) && ok;
        ok = LoadPicture(p, u"新游戏.KRP", atlas, newGameButton) && ok;
        ok = LoadPicture(p, u"模式按钮.KRP", atlas, modeButton) && ok;
        ok = LoadPicture(p, u"生命底板.KRP", atlas, lifePlate) && ok;
        ok = LoadPicture(p, u"生命.KRP", atlas, life) && ok;
        ok = LoadPicture(p, u"选项按钮.KRP", atlas, optionsButton) && ok;
        ok = LoadPicture(p, u"框子.KRP", atlas, frame) && ok;
        ok = LoadPicture(p, u"棋盘.KRP", atlas, board) && ok;
        ok = LoadTexture(p, u"进度条.TEX", atlas, timeBar) && ok;
        ok = LoadPicture(p, u"Glimmora.KRP", atlas, gem) && ok;
        ok = LoadPicture(p, u"选中边框.KRP", atlas, selection) && ok;
        ok = LoadPicture(p, u"数字（大）.KRP", atlas, bigDigits) && ok;
        ok = LoadPicture(p, u"数字.KRP", atlas, digits) && ok;
        ok = LoadPicture(p, u"封面.krp", atlas, cover) && ok;
        ok = LoadPicture(p, u"Glimmora发光.KRP", atlas, glow) && ok;
        ok = LoadPicture(p, u"封面按钮.KRP", atlas, coverButtons) && ok;
        if (!ok) return false;
        // The time bar's own look: translucent.
        timeBar.Layers[0].Colour[3] = 0.7f;
        timeBar.Layers[0].BlendOn = true;
        pages.resize(atlas.Pages.size());
        glGenTextures(GLsizei(pages.size()), pages.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (size_t i = 0; i < pages.size(); ++i) {
            glBindTexture(GL_TEXTURE_2D, pages[i]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, PageSide, PageSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         atlas.Pages[i].data());
        }
        return glGetError() == GL_NO_ERROR;
    }

    int Textures() const { return int(pages.size()); }
    int Draws() const { return int(runs.size()); }

    void Draw(Game& game, Screen screen) {
        vertices.clear();
        runs.clear();
        if (screen == Screen::Board)
            Board(game);
        else
            Cover(game);
        Send();
    }

private:
    struct Vertex {
        float X, Y, U, V, R, G, B, A;
    };
    struct Run {
        int Page, Blend, First, Count;
    };

    // --- the screens, in the game's drawing order

    void Board(Game& g) {
        DrawPicture(background, 0, 0);
        DrawPicture(scorePanel, 21, 25);
        smallLevelProgress.HideAll();
        const int tens = g.Level % 10 == 0 ? 10 : g.Level % 10;
        for (int i = 0; i <= tens; ++i)
            smallLevelProgress.AlsoShow(i);
        DrawPicture(smallLevelProgress, 21, 113);
        DrawPicture(buttonPlate, 21, 146);
        newGameButton.Show(g.NewGameButton.hover ? 1 : 0);
        DrawPicture(newGameButton, g.NewGameButton.x, g.NewGameButton.y);
        modeButton.HideAll();
        for (int i = 0; i < 2; ++i) {
            modeButton.AlsoShow(3 * i + (g.ModeButtons[i].hover ? 1 : 0));
            DrawPicture(modeButton, g.ModeButtons[i].x, g.ModeButtons[i].y);
        }
        const bool timed = g.Mode == TimedMode;
        modeButton.Show(timed ? 5 : 2);
        DrawPicture(modeButton, g.ModeButtons[timed ? 1 : 0].x, g.ModeButtons[timed ? 1 : 0].y);
        optionsButton.HideAll();
        optionsButton.AlsoShow(g.OptionsButton.hover ? 1 : 0);
        DrawPicture(optionsButton, g.OptionsButton.x, g.OptionsButton.y);
        optionsButton.AlsoShow(2 + (g.QuitButton.hover ? 1 : 0));
        DrawPicture(optionsButton, g.QuitButton.x, g.QuitButton.y);
        const int band = g.Level % 70;
        levelProgress.Show(band == 0 ? 6 : (band - 1) / 10);
        DrawPicture(levelProgress, 23, 268);
        DrawPicture(lifePlate, 25, 490);
        static const float lifeAt[5][2] = {{44, 497}, {76, 497}, {107, 497}, {137, 497}, {168, 497}};
        for (int i = 0; i < std::min(g.Lives, 5); ++i) {
            life.BlendLayer(0);
            life.SetLayerColour(0, 1, 1, 1, g.LifeAlpha);
            DrawPicture(life, lifeAt[i][0], lifeAt[i][1]);
        }
        hintButton.Show(g.HintButton.hover ? 1 : 0);
        DrawPicture(hintButton, g.HintButton.x, g.HintButton.y);
        board.BlendLayer(0);
        board.SetColour(1, 1, 1, 0.8f);
        DrawPicture(board, 258, 40);
        DrawPicture(frame, 233, 16);

        const float barWidth = std::min(g.TimeBar, float(timeBar.Width));
        Quad(timeBar.Layers[0], timeBar.Layers[0].Pieces[0], 250, 547, barWidth, float(timeBar.Height));
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const Game::CELL_STRUCT& cell = g.Board[row][column];
                if (cell.Item != ItemPlain && cell.Item != ItemBomb) continue;
                if (cell.State == CellIdle || cell.State == CellSwapping)
                    gem.Show(cell.Color * 20);
                else if (cell.State == CellSelected)
                    gem.Show(cell.Color * 20 + g.GemFrame);
                else
                    continue;
                DrawPicture(gem, cell.X, cell.Y);
            }
        selection.Show(g.SelectionFrame);
        if (g.SwapFirst.Active) DrawPicture(selection, g.SwapFirst.X, g.SwapFirst.Y);
        if (g.SwapSecond.Active) DrawPicture(selection, g.SwapSecond.X, g.SwapSecond.Y);

        const std::string score = std::to_string(g.TotalScore < 0 ? -int64_t(g.TotalScore) : int64_t(g.TotalScore));
        const float w = float(digits.Width);
        const float left = 122.5f - (w * float(score.size())) * 0.5f;
        for (size_t i = 0; i < score.size(); ++i) {
            digits.Show(score[i] - '0');
            digits.SetColour(1, 1, 1, 0.8f);
            DrawPicture(digits, left + w * float(i), 75);
        }
        for (const auto& line : g.Popups)
            for (const Game::POPUP_STRUCT& popup : line)
                if (popup.Active) Popup(popup);
    }

    void Popup(const Game::POPUP_STRUCT& popup) {
        const std::string points = std::to_string(popup.Points < 0 ? -int64_t(popup.Points) : int64_t(popup.Points));
        const GemColor colour = GemColorTable(popup.Color);
        const int n = int(points.size()), wd = bigDigits.Width, halfGem = gem.Width / 2;
        for (int i = 0; i < n; ++i) {
            const int d = points[size_t(i)] - '0';
            bigDigits.Show(d);
            bigDigits.BlendLayer(d);
            bigDigits.SetColour(colour.R, colour.G, colour.B, popup.Alpha);
            const float x = float(halfGem) + popup.X - float(wd * n / 2) + float(wd * i);
            const float y = popup.Y - (1 - popup.Alpha) * 50;
            DrawPicture(bigDigits, x, y);
        }
    }

    void Cover(Game& g) {
        DrawPicture(cover, 0, 0);
        // The game turns the glow's quad before it draws it; this draws the quad as it stands.
        glow.BlendLayer(0);
        glow.SetColour(1, 1, 1, 0.8f);
        DrawPictureQuad(glow, &g.GlowQuad[0].x);
        coverButtons.HideAll();
        for (int i = 0; i < 4; ++i) {
            coverButtons.AlsoShow(2 * i + (g.CoverButtons[i].hover ? 1 : 0));
            DrawPicture(coverButtons, g.CoverButtons[i].x, g.CoverButtons[i].y);
        }
    }

    // --- quads

    void DrawPicture(HandPicture& p, float x, float y) {
        for (const HandLayer& layer : p.Layers) {
            if (!layer.Shown || layer.Colour[3] == 0.0f) continue;
            const float lx = x + float(layer.Left), ly = y + float(layer.Top);
            for (const Piece& piece : layer.Pieces)
                Quad(layer, piece, lx + piece.X, ly + piece.Y, piece.W, piece.H);
        }
    }

    void DrawPictureQuad(HandPicture& p, const float* q) {
        if (p.Width == 0 || p.Height == 0) return;
        for (const HandLayer& layer : p.Layers) {
            if (!layer.Shown || layer.Colour[3] == 0.0f) continue;
            for (const Piece& piece : layer.Pieces) {
                const double x0 = layer.Left + piece.X, y0 = layer.Top + piece.Y;
                const double corners[4][2] = {
                    {x0, y0}, {x0 + piece.W, y0}, {x0 + piece.W, y0 + piece.H}, {x0, y0 + piece.H}};
                float at[8];
                for (int k = 0; k < 4; ++k) {
                    const double s = corners[k][0] / p.Width, t = corners[k][1] / p.Height;
                    const double ax = q[0] + (double(q[2]) - q[0]) * s, ay = q[1] + (double(q[3]) - q[1]) * s;
                    const double cx = q[6] + (double(q[4]) - q[6]) * s, cy = q[7] + (double(q[5]) - q[7]) * s;
                    at[2 * k] = float(ax + (cx - ax) * t);
                    at[2 * k + 1] = float(ay + (cy - ay) * t);
                }
                Corners(layer, piece, at);
            }
        }
    }

    void Quad(const HandLayer& layer, const Piece& piece, float x, float y, float w, float h) {
        const float at[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
        Corners(layer, piece, at);
    }

    // Blend 0: the layer is drawn without blending.
    void Corners(const HandLayer& layer, const Piece& piece, const float at[8]) {
        const int blend = layer.BlendOn ? layer.Blend : 0;
        const float a = layer.Colour[3];
        if (runs.empty() || runs.back().Page != piece.Page || runs.back().Blend != blend)
            runs.push_back({piece.Page, blend, int(vertices.size()), 0});
        const float uv[8] = {piece.U0, piece.V0, piece.U1, piece.V0, piece.U1, piece.V1, piece.U0, piece.V1};
        for (int k = 0; k < 4; ++k)
            vertices.push_back({at[2 * k], at[2 * k + 1], uv[2 * k], uv[2 * k + 1], layer.Colour[0], layer.Colour[1],
                                layer.Colour[2], a});
        runs.back().Count += 4;
    }

    void Send() {
        static const GLenum factors[9][2] = {{GL_ONE, GL_ZERO},
                                             {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                             {GL_ONE, GL_ZERO},
                                             {GL_ZERO, GL_ONE},
                                             {GL_SRC_ALPHA, GL_ONE},
                                             {GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
                                             {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
                                             {GL_ONE, GL_ONE},
                                             {GL_ONE_MINUS_SRC_COLOR, GL_ZERO}};
        if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0); // the arrays are the program's own memory
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        const Vertex* v = vertices.data();
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &v->X);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->U);
        glColorPointer(4, GL_FLOAT, sizeof(Vertex), &v->R);
        glEnable(GL_TEXTURE_2D);
        int page = -1, blend = -1;
        for (const Run& run : runs) {
            if (run.Page != page) glBindTexture(GL_TEXTURE_2D, pages[size_t(page = run.Page)]);
            if (run.Blend != blend) {
                if (run.Blend == 0)
                    glDisable(GL_BLEND);
                else if (blend <= 0)
                    glEnable(GL_BLEND);
                blend = run.Blend;
                if (blend != 0) glBlendFunc(factors[blend][0], factors[blend][1]);
            }
            glDrawArrays(GL_QUADS, run.First, run.Count);
        }
        glFinish();
    }

    HandPicture background, scorePanel, smallLevelProgress, buttonPlate, levelProgress, hintButton, newGameButton,
        modeButton, lifePlate, life, optionsButton, frame, board, timeBar, gem, selection, bigDigits, digits, cover,
        glow, coverButtons;
    std::vector<GLuint> pages;
    std::vector<Vertex> vertices;
    std::vector<Run> runs;
};

struct Stage {
    BenchGame* Game = nullptr;
    std::unique_ptr<HandScreen> Hand;
};

Stage* TheStage(std::string& why) {
    static Stage* stage = nullptr; // kept for the whole run: its pictures need the context
    static std::string failure;
    if (stage || !failure.empty()) {
        why = failure;
        return stage;
    }
    auto fail = [&](const char* reason) -> Stage* {
        why = failure = reason;
        return nullptr;
    };
    const char* display = std::getenv("DISPLAY");
    if (!display || !display[0]) return fail("needs a display");
    vyx::platform::GLWindowAttributes a;
    a.Width = Width;
    a.Height = Height;
    a.Title = "bench_Game";
    static vyx::platform::GLWindow* window = nullptr; // kept for the whole run
    window = vyx::platform::CreateGLWindow(a);
    if (!window) return fail("no OpenGL window");
    vyx::SystemInitInfo info;
    info.graphics.Width = Width;
    info.graphics.Height = Height;
    vyx::InitRenderer(info);
    vyx::SetOrtho2D(Width, Height);
    glViewport(0, 0, Width, Height);
    vyx::SetString(vyx::GlobalStringId::PlugInPath, u"" GLIMMORA_BENCH_PLUGINS);
    // The game runs in a folder of its own beside links to its data, so that no save file of an earlier
    // game is found and nothing is written beside the programs.
    namespace fs = std::filesystem;
    static fs::path folder;
    std::string pattern = (fs::temp_directory_path() / "glimmora-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return fail("no folder for the game");
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
    for (const char* item : {"images.Vaq", "Sound.Vaq", "Music"}) {
        std::error_code error;
        fs::create_symlink(fs::path(GLIMMORA_BENCH_BIN) / item, folder / item, error);
        if (error) return fail("the game's data is missing");
    }
    fs::current_path(folder);
    vyx::SRand(1);
    auto* game = new BenchGame();
    game->Clock = vyx::GetTime();
    game->Screen = GameScreen;
    game->EnterGameScreen();
    // The fresh board lands and its banners pass, ten seconds at 60 frames a second.
    for (int i = 0; i < 600; ++i) {
        game->Clock += 17;
        game->Draw();
    }
    game->DeleteMusic(); // its streaming thread would be counted with both ways of drawing
    game->SwapFirst = {1, 3, 3, game->Board[3][3].X, game->Board[3][3].Y};
    for (int i = 0; i < 8; ++i) {
        Game::POPUP_STRUCT& popup = game->Popups[i][i];
        popup.Active = 1;
        popup.Points = 1200;
        popup.Color = game->Board[i][i].Color;
        popup.X = game->Board[i][i].X;
        popup.Y = game->Board[i][i].Y;
        popup.Alpha = 0.5f;
        popup.StartTime = uint32_t(game->Clock);
    }
    auto hand = std::make_unique<HandScreen>();
    const bool loaded = hand->Load(*game);
    ResetCache();
    if (!loaded) return fail("the game's pictures did not load");
    stage = new Stage{game, std::move(hand)};
    return stage;
}

std::string Show(Stage& stage, Screen screen) {
    Game& g = *stage.Game;
    g.Screen = screen == Screen::Board ? GameScreen : CoverScreen;
    if (screen == Screen::Cover) return {};
    if (g.Vanishing || g.Swapping || g.Falling || g.DroppingIn || g.CrossBlast || g.FragmentsActive || g.HintShown)
        return "the board is moving";
    if (g.StartBanner || g.LevelBanner || g.LevelComplete || g.NoMove || g.GameOver) return "a banner is shown";
    for (const auto& line : g.Board)
        for (const Game::CELL_STRUCT& cell : line)
            if (cell.Item != ItemPlain) return "the board holds items";
    return {};
}

void DrawGame(Stage& stage) {
    stage.Game->Draw();
    glFinish();
}

void DrawHand(Stage& stage, Screen screen) {
    stage.Hand->Draw(*stage.Game, screen);
}

void ResetCache() {
    vyx::InitGLState();
    vyx::SetOrtho2D(Width, Height);
}

int HandTextures(Stage& stage) {
    return stage.Hand->Textures();
}

int HandDraws(Stage& stage, Screen screen) {
    DrawHand(stage, screen);
    ResetCache();
    return stage.Hand->Draws();
}

int LargestDifference(Stage& stage, Screen screen) {
    ResetCache();
    glClear(GL_COLOR_BUFFER_BIT);
    DrawGame(stage);
    const std::vector<unsigned char> a = benchframe::ReadFrame(Width, Height);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawHand(stage, screen);
    const std::vector<unsigned char> b = benchframe::ReadFrame(Width, Height);
    ResetCache();
    return benchframe::LargestDifference(a, b);
}

} // namespace gamescene
