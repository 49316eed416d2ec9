// The board rules: a swap resolved through its whole cascade on a dense board (bombs, a colour ball and
// long runs), frame by frame with the clock stepping 11 ms a frame, drawing nothing.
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

} // namespace
