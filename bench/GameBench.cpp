// The board rules: a swap resolved through its whole cascade on a dense board (bombs, a colour ball and
// long runs), frame by frame with the clock stepping 11 ms a frame, drawing nothing. And the whole game
// screen as the program draws it (fixed pictures, 64 gems, item overlays, a selection, eight score
// popups, the score and the lives), 800 x 600, each frame ending with glFinish: it compares with the
// renderer benchmark's game-shaped frame (bench_Render, BM_EngineFrame). That one needs a display.
#ifdef GLIMMORA_BENCH_GAME
#include <GL/glew.h>

#include <filesystem>

#include "Game.h"
#include "foundation/Clock.h"
#include "foundation/Core.h"
#include "foundation/SystemInitInfo.h"
#include "platform/GLWindow.h"
#include "render/Canvas.h"
#include "render/Renderer.h"
#endif

#include <benchmark/benchmark.h>

#include "GameBoard.h"
#include "foundation/Random.h"

namespace {

class BenchBoard : public GameBoard {
public:
    int64_t Clock = 0;

protected:
    int64_t Now() override { return Clock; }
};

// Colours by (3 row + column) mod 7, with a bomb every fifth cell; row 3 is one gem short of a run of
// five whose completion sets off the bombs around it.
void Fill(BenchBoard& b) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            auto& cell = b.Board[r][c];
            cell.Color = (3 * r + c) % 7;
            cell.State = CellIdle;
            cell.X = cell.RestX = float(c * 62 + 257);
            cell.Y = cell.RestY = float(r * 62 + 39);
            cell.Matched = cell.FallFlag = 0;
            cell.Item = (r * 8 + c) % 5 == 0 ? ItemBomb : ItemPlain;
            b.SetCellQuad(r, c);
        }
    for (int c = 0; c < 5; ++c)
        b.Board[3][c].Color = 3;
    b.Board[3][2].Color = 0;
    b.Board[4][2].Color = 3;
    b.Board[2][7].Item = ItemColorBall;
}

void BM_SwapCascade(benchmark::State& state) {
    BenchBoard b;
    b.Level = 1;
    b.Lives = 2;
    b.LevelTarget = 5000;
    int frames = 0;
    for (auto _ : state) {
        vyx::SRand(12345);
        Fill(b);
        b.Fragments.Clear();
        b.SwapFirst = {1, 2, 3, b.Board[3][2].X, b.Board[3][2].Y};
        b.SwapSecond = {1, 2, 4, b.Board[4][2].X, b.Board[4][2].Y};
        b.Board[3][2].State = b.Board[4][2].State = CellSwapping;
        b.Swapping = true;
        frames = 0;
        while ((b.Swapping || b.Vanishing || b.Falling || b.DroppingIn || b.CrossBlast || b.FragmentsActive) &&
               frames < 5000) {
            b.Clock += 11;
            b.StepBoardFrame();
            ++frames;
        }
        benchmark::DoNotOptimize(b.Board);
    }
    state.counters["frames"] = frames;
    state.counters["frame_ns"] = benchmark::Counter(double(frames) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SwapCascade)->Unit(benchmark::kMicrosecond);

// The search for a possible move over a board that has none: the end of every drop-in pays it.
void BM_FindPossibleMoveNone(benchmark::State& state) {
    BenchBoard b;
    Fill(b);
    for (auto& line : b.Board)
        for (auto& cell : line)
            cell.Item = ItemPlain;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            b.Board[r][c].Color = (3 * r + c) % 7;
    for (auto _ : state)
        benchmark::DoNotOptimize(b.FindPossibleMove());
}
BENCHMARK(BM_FindPossibleMoveNone);

#ifdef GLIMMORA_BENCH_GAME
struct GameStage {
    vyx::platform::GLWindow* window = nullptr;
    Game* game = nullptr;

    bool Start() {
        if (game) return true;
        const char* display = std::getenv("DISPLAY");
        if (!display || !display[0]) return false;
        vyx::platform::GLWindowAttributes a;
        a.Width = 800;
        a.Height = 600;
        a.Title = "bench_Game";
        window = vyx::platform::CreateGLWindow(a);
        if (!window) return false;
        vyx::SystemInitInfo info;
        info.graphics.Width = 800;
        info.graphics.Height = 600;
        vyx::InitRenderer(info);
        vyx::SetOrtho2D(800, 600);
        glViewport(0, 0, 800, 600);
        vyx::SetString(vyx::GlobalStringId::PlugInPath, u"" GLIMMORA_BENCH_PLUGINS);
        std::filesystem::current_path(GLIMMORA_BENCH_BIN);
        vyx::SRand(1);
        game = new Game();
        game->Screen = GameScreen;
        game->EnterGameScreen();
        // The fresh board lands and its banners pass.
        for (int i = 0; i < 600; ++i)
            game->Draw();
        return true;
    }
};

GameStage& TheStage() {
    static GameStage* stage = new GameStage; // kept for the whole run: its pictures need the context
    return *stage;
}

void BM_GameScreenFrame(benchmark::State& state) {
    GameStage& stage = TheStage();
    if (!stage.Start()) {
        state.SkipWithError("needs a display and the game's data");
        return;
    }
    Game& game = *stage.game;
    game.SwapFirst = {1, 3, 3, game.Board[3][3].X, game.Board[3][3].Y};
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) {
            auto& popup = game.Popups[i][i];
            popup.Active = 1;
            popup.Points = 1200;
            popup.Alpha = 0.5f;
            popup.StartTime = uint32_t(vyx::GetTime());
        }
        game.Draw();
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#endif

} // namespace
