// The board rules: a swap resolved through its whole cascade on a dense board (bombs, a colour ball and
// long runs), frame by frame with the clock stepping 11 ms a frame, drawing nothing. And the game's board
// and cover screens as the program draws them, against the same screens drawn by a hand-written plain
// OpenGL program in the same process (GameScene.cpp), each frame ending with glFinish; the two are
// checked to draw the same picture first. Those need a display and the game's data. For figures that
// compare, pin the X server and the benchmark to the same two CPUs, e.g.
//   taskset -c 2,3 Xvfb :90 -screen 0 1024x768x24 &
//   DISPLAY=:90 taskset -c 2,3 bench_Game --benchmark_filter=Ratio
#ifdef GLIMMORA_BENCH_GAME
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "GameScene.h"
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
using gamescene::Screen;
using gamescene::Stage;

// The stage with the screen shown, or null after skipping the benchmark (and saying why): no display or
// data, a screen the hand-written program does not draw, or two ways that draw different pictures.
Stage* Ready(benchmark::State& state, Screen screen) {
    std::string why;
    Stage* stage = gamescene::TheStage(why);
    if (stage) {
        const std::string refused = gamescene::Show(*stage, screen);
        if (!refused.empty()) why = "the hand-written screen does not draw this one: " + refused;
    }
    if (stage && why.empty()) {
        const int difference = gamescene::LargestDifference(*stage, screen);
        if (difference > 1)
            why = "the game and the hand-written program draw different pictures (a channel differs by " +
                  std::to_string(difference) + ")";
    }
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    return stage;
}

// The game's board as the program draws it, frame after frame.
void BM_GameScreenFrame(benchmark::State& state) {
    Stage* stage = Ready(state, Screen::Board);
    if (!stage) return;
    for (auto _ : state)
        gamescene::DrawGame(*stage);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The game's frame and the hand-written one in turn, the order swapped every iteration, each timed from an
// idle OpenGL to its glFinish, in wall time and in the process's CPU time over all its threads (the
// driver's rasteriser threads among them). The cache reset after the hand-written frame is not counted.
// Frame times are medians, which a busy machine disturbs less than means; CPU time is the total over the
// frames drawn.
void BM_ScreenRatio(benchmark::State& state, Screen screen) {
    Stage* stage = Ready(state, screen);
    if (!stage) return;
    using Clock = std::chrono::steady_clock;
    struct Side {
        std::vector<double> ms;
        double cpuMs = 0;
    } game, hand;
    auto timed = [&](bool ofGame, Side& side) {
        glFinish();
        const double cpu = ProcessCpuMs();
        const auto start = Clock::now();
        if (ofGame)
            gamescene::DrawGame(*stage);
        else
            gamescene::DrawHand(*stage, screen);
        side.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        side.cpuMs += ProcessCpuMs() - cpu;
    };
    bool gameFirst = true;
    for (auto _ : state) {
        if (gameFirst) {
            timed(true, game);
            timed(false, hand);
        } else {
            timed(false, hand);
            state.PauseTiming();
            gamescene::ResetCache();
            state.ResumeTiming();
            timed(true, game);
        }
        state.PauseTiming();
        gamescene::ResetCache();
        state.ResumeTiming();
        gameFirst = !gameFirst;
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double gameMs = median(game.ms), handMs = median(hand.ms);
    const double frames = double(std::max<size_t>(game.ms.size(), 1));
    const double gameCpu = game.cpuMs / frames, handCpu = hand.cpuMs / frames;
    state.counters["engine_ms"] = gameMs;
    state.counters["hand_ms"] = handMs;
    state.counters["game_frame_ratio"] = handMs > 0 ? gameMs / handMs : 0;
    state.counters["engine_cpu_ms_per_frame"] = gameCpu;
    state.counters["hand_cpu_ms_per_frame"] = handCpu;
    state.counters["game_cpu_ratio"] = handCpu > 0 ? gameCpu / handCpu : 0;
    state.counters["hand_textures"] = gamescene::HandTextures(*stage);
    state.counters["hand_draws"] = gamescene::HandDraws(*stage, screen);
}
BENCHMARK_CAPTURE(BM_ScreenRatio, board, Screen::Board)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ScreenRatio, cover, Screen::Cover)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#endif

} // namespace
