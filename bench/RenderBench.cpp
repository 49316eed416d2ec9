// The renderer against plain OpenGL on a game-shaped frame (RenderScene.cpp): the engine draws it through
// its own paths (layered pictures, a tile font, the state cache), the plain program as a careful
// hand-written program would. Each frame ends with glFinish. Needs a display (DISPLAY); the two frames
// are checked to draw the same picture before they are compared. Pin the X server and the benchmark to
// the same two CPUs for figures that compare (as for bench_Game).
#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "RenderScene.h"

using namespace renderscene;

namespace {

// Skips the benchmark (and says why) without a display or when the two frames differ.
Stage* Ready(benchmark::State& state) {
    Stage* stage = TheStage();
    if (!stage) {
        state.SkipWithError("no display or no OpenGL context");
        return nullptr;
    }
    const int difference = LargestDifference(*stage);
    if (difference > 1) {
        const std::string why =
            "the two frames draw different pictures (a channel differs by " + std::to_string(difference) + ")";
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    return stage;
}

void BM_EngineFrame(benchmark::State& state) {
    Stage* stage = Ready(state);
    if (!stage) return;
    for (auto _ : state)
        DrawEngineFrame(*stage);
}

void BM_PlainFrame(benchmark::State& state) {
    Stage* stage = Ready(state);
    if (!stage) return;
    for (auto _ : state)
        DrawPlainFrame(*stage);
    ResetCache();
}

// Both frames in turn, each timed on its own from an idle OpenGL to its glFinish, the order swapped every
// iteration; the cache reset after the plain frame is not counted. The figures are the medians of the
// frame times, which a busy machine disturbs less than their means.
void BM_FrameRatio(benchmark::State& state) {
    Stage* stage = Ready(state);
    if (!stage) return;
    using Clock = std::chrono::steady_clock;
    auto timed = [stage](void (*draw)(Stage&)) {
        glFinish();
        auto start = Clock::now();
        draw(*stage);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> engineMs, plainMs;
    bool engineFirst = true;
    for (auto _ : state) {
        if (engineFirst) {
            engineMs.push_back(timed(DrawEngineFrame));
            plainMs.push_back(timed(DrawPlainFrame));
        } else {
            plainMs.push_back(timed(DrawPlainFrame));
            state.PauseTiming();
            ResetCache();
            state.ResumeTiming();
            engineMs.push_back(timed(DrawEngineFrame));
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
    const double e = median(engineMs), p = median(plainMs);
    state.counters["engine_ms"] = e;
    state.counters["plain_ms"] = p;
    state.counters["frame_ratio"] = p > 0 ? e / p : 0;
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
