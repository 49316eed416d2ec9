// The application frame against plain SDL programs. Idle CPU: the main loop at 60 frames a second drawing
// an empty frame (its flow object draws nothing), and a plain loop that only swaps and sleeps with
// SDL_Delay, 20 s each in turns, on the same kind of framebuffer, process CPU time compared
// (idle_cpu_ratio, engine / plain), each loop's first frames left out. Start-up: from starting the process to its first
// swapped frame, the window layer's small program against a bare SDL program, the median of several starts
// (startup_ratio, engine / bare).
#include "app/FlowControl.h"
#include "app/WinOpenGLApplication.h"
#include "fixtures/ChildProcess.h"
#include "foundation/Clock.h"
#include "platform/BareWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double IdleSeconds = 20.0;
constexpr int Rounds = 4;

class EmptyFrame : public vyx::FlowObject {
public:
    explicit EmptyFrame(double seconds) : seconds(seconds) {}
    void Update() override {
        if (vyx::GetDoubleTime() - start >= seconds) {
            state = FlowObjectState::Exit;
            cpu = vyx::platform::ProcessCpuSeconds() - cpuBefore;
        }
    }
    void Draw() override {
        if (++frames == vyx::platform::WarmUpFrames) cpuBefore = vyx::platform::ProcessCpuSeconds();
    }
    int frames = 0;
    double cpuBefore = 0;
    double cpu = 0;

private:
    double seconds;
    long double start = vyx::GetDoubleTime();
};

// CPU seconds of the engine's main loop over the given time; frames drawn into *frames.
double EngineLoopCpu(double seconds, int* frames, bool controlShown = true) {
    vyx::WinOpenGLApplication app;
    vyx::SystemInitInfo record;
    record.info.ProjectName = u"Idle Bench";
    record.graphics.Width = 800;
    record.graphics.Height = 600;
    record.graphics.FPS = 60;
    record.SystemCheck = false;
    record.SkipDrawWhenInactive = false; // drawn whether or not another window has the focus
    if (!app.Init(&record)) return -1;
    auto* screen = new EmptyFrame(seconds);
    screen->Control.Visible = controlShown;
    // The screen is deleted as the flow ends: its figures are taken as it goes.
    struct Keep {
        int frames = 0;
        double cpu = 0;
        void Copy(vyx::FlowObject* sender) {
            frames = static_cast<EmptyFrame*>(sender)->frames;
            cpu = static_cast<EmptyFrame*>(sender)->cpu;
        }
    } keep;
    screen->OnDestroy.Bind(&keep, &Keep::Copy);
    app.SetStart(screen);
    app.Run();
    *frames = keep.frames;
    return keep.cpu;
}

void BM_IdleCpu(benchmark::State& state) {
    // No sound device: its mixing thread would count against the loop, and the plain loop has none.
    setenv("ALSOFT_DRIVERS", "none", 1);
    double engine = 0, plain = 0;
    int engineFrames = 0, plainFrames = 0;
    bool failed = false;
    for (auto _ : state) {
        // Taken in turns, so that a change of the machine's load falls on both alike.
        for (int round = 0; round < Rounds; ++round) {
            int frames = 0;
            const double cpu = EngineLoopCpu(IdleSeconds / Rounds, &frames);
            failed |= cpu < 0;
            engine += cpu;
            engineFrames += frames;
            double plainCpu = 0;
            frames = vyx::platform::BareSwapLoop(800, 600, 60, IdleSeconds / Rounds, &plainCpu);
            failed |= frames == 0;
            plain += plainCpu;
            plainFrames += frames;
        }
    }
    if (failed) {
        state.SkipWithError("no window");
        return;
    }
    state.counters["engine_cpu_s"] = engine;
    state.counters["plain_cpu_s"] = plain;
    state.counters["engine_frames"] = engineFrames;
    state.counters["plain_frames"] = plainFrames;
    state.counters["idle_cpu_ratio"] = plain > 0 ? engine / plain : 0;
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The same with the screen's (empty) object control hidden: what the loop itself costs, without the
// matrix and clipping state the control sets every frame. 10 s each.
void BM_IdleCpuLoopOnly(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "none", 1);
    double engine = 0, plain = 0;
    bool failed = false;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            int frames = 0;
            const double cpu = EngineLoopCpu(IdleSeconds / Rounds / 2, &frames, false);
            failed |= cpu < 0;
            engine += cpu;
            double plainCpu = 0;
            failed |= vyx::platform::BareSwapLoop(800, 600, 60, IdleSeconds / Rounds / 2, &plainCpu) == 0;
            plain += plainCpu;
        }
    }
    if (failed) {
        state.SkipWithError("no window");
        return;
    }
    state.counters["loop_only_cpu_ratio"] = plain > 0 ? engine / plain : 0;
}
BENCHMARK(BM_IdleCpuLoopOnly)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Milliseconds from starting program to its line "swapped"; negative when it never came.
double TimeToFirstSwap(const std::string& program, const std::vector<std::string>& args) {
    orvex_test::ChildProcess child(program, args);
    child.Env("ALSOFT_DRIVERS", "null").Env("ORVEX_DIALOGS", "stderr");
    const auto start = std::chrono::steady_clock::now();
    if (!child.Start()) return -1;
    for (int empty = 0; empty < 200;) {
        const std::string line = child.ReadLine();
        if (line == "swapped") {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            child.Wait();
            return ms;
        }
        if (line.empty()) ++empty;
    }
    child.Wait();
    return -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartUp(benchmark::State& state) {
    const std::string bin = ORVEX_TEST_BIN_DIR;
    std::vector<double> engine, bare;
    for (auto _ : state) {
        for (int i = 0; i < 7; ++i) {
            engine.push_back(TimeToFirstSwap(bin + "/orvex_window_demo", {"--first-frame"}));
            bare.push_back(TimeToFirstSwap(bin + "/bench_bare_window", {}));
        }
    }
    const double e = Median(engine), b = Median(bare);
    if (e < 0 || b < 0) {
        state.SkipWithError("a program did not show its frame");
        return;
    }
    state.counters["engine_ms"] = e;
    state.counters["bare_ms"] = b;
    state.counters["startup_ratio"] = e / b;
}
BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
