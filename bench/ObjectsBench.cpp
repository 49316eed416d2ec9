// A control's per-frame work without drawing: the update pass over its children, a pointer move routed
// through all of them, and a focus move by direction over a grid of navigable children.
#include <benchmark/benchmark.h>

#include "app/ObjectControl.h"

namespace {

class Child : public vyx::GUIObject {
public:
    Child(float x, float y, bool navigable) {
        Left = x;
        Top = y;
        Width = 20;
        Height = 20;
        if (navigable) AddAttributes(vyx::ObjectNavigable);
    }
    // Empty, so the timed pass measures the control's walk over its children and not work of their
    // own.
    void Update() override {}
};

void Fill(vyx::ObjectControl& control, int count, bool navigable) {
    control.Width = 800;
    control.Height = 600;
    // Sixteen to a row, 40 apart, in whole-number arithmetic: index 17 lands at 40, 40 and index
    // 255 at 600, 600.
    for (int i = 0; i < count; ++i)
        control.Add(new Child(float(i % 16 * 40), float(i / 16 * 40), navigable));
    // One pass before the caller starts timing, so that first-pass work stays out of the figures.
    control.Update();
}

void BM_UpdatePass(benchmark::State& state) {
    vyx::ObjectControl control;
    Fill(control, int(state.range(0)), false);
    for (auto _ : state)
        control.Update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdatePass)->Arg(16)->Arg(256);

void BM_PointerMoveRouted(benchmark::State& state) {
    vyx::ObjectControl control;
    Fill(control, int(state.range(0)), false);
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(control.MouseMove(x, 300, vyx::MouseMoveEvent));
        // 7 and 800 share no factor, so the pointer visits all 800 columns before it repeats; 798
        // is followed by 5.
        x = (x + 7) % 800;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PointerMoveRouted)->Arg(16)->Arg(256);

void BM_FocusByDirection(benchmark::State& state) {
    vyx::ObjectControl control;
    Fill(control, int(state.range(0)), true);
    control.ActivateNext();
    bool right = true;
    for (auto _ : state) {
        vyx::EventObject* before = control.GetCurrentObject();
        // An unchanged object means the move found nothing further that way, so the next iteration
        // turns back. That fruitless move is timed too.
        if ((right ? control.ActivateRight() : control.ActivateLeft()) == before) right = !right;
    }
}
BENCHMARK(BM_FocusByDirection)->Arg(16)->Arg(256);

} // namespace
