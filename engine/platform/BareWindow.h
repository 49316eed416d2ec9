// What a program does with SDL alone: the yardsticks of the application's benchmarks.
#pragma once

namespace vyx::platform {

// Opens a visible OpenGL window of width x height, clears and swaps once, closes; true on success.
bool BareWindowSwapOnce(int width, int height);
// Opens the window and swaps (drawing nothing) for seconds, sleeping with SDL_Delay for the rest of each 1/fps
// interval; gives the frames swapped (0 when the window could not be opened) and, in *cpuSeconds, the process CPU time
// the loop took after its first WarmUpFrames frames (what a new window and context cost at first is left out).
constexpr int WarmUpFrames = 30;
int BareSwapLoop(int width, int height, int fps, double seconds, double* cpuSeconds);
// User and system CPU seconds of this process so far.
double ProcessCpuSeconds();

} // namespace vyx::platform
