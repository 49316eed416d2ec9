/*
 * Opens a plain SDL window with an OpenGL context and swaps its buffers, once or at a given rate
 * for a given time, while measuring the CPU time used. Both entry points get their window from
 * Open and give it back through Close.
 */
#include "platform/BareWindow.h"

#include <sys/resource.h>

#include <GL/gl.h>
#include <SDL.h>

namespace vyx::platform {

namespace {

SDL_Window* Open(int width, int height, SDL_GLContext* context) {
    // SDL reads this hint when the video subsystem starts, so it has to come before the init call.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // The framebuffer of the engine's window (8 bits a colour, a 24-bit depth buffer), so that the two
    // loops draw into the same kind of buffer.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The GL attributes above must be set by now, because the window's pixel format is chosen from
    // them.
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return nullptr;
    *context = SDL_GL_CreateContext(window);
    if (!*context) {
        // On failure nothing is left for the caller to close.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return window;
}

void Close(SDL_Window* window, SDL_GLContext context) {
    // The context goes before the window it was made for.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

} // namespace

bool BareWindowSwapOnce(int width, int height) {
    SDL_GLContext context = nullptr;
    SDL_Window* window = Open(width, height, &context);
    if (!window) return false;
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    Close(window, context);
    return true;
}

int BareSwapLoop(int width, int height, int fps, double seconds, double* cpuSeconds) {
    SDL_GLContext context = nullptr;
    SDL_Window* window = Open(width, height, &context);
    if (!window || fps < 1) return 0;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    const double interval = 1.0 / fps;
    // A first reading, used when the loop ends before WarmUpFrames frames; otherwise it is
    // replaced in the loop.
    double cpuBefore = ProcessCpuSeconds();
    int frames = 0;
    for (;;) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        // Tested before the swap, so a time of 0 gives 0 frames.
        if (double(frameStart - start) / double(frequency) >= seconds) break;
        SDL_Event e;
        // Events are drained and dropped to keep the window's queue from filling up.
        while (SDL_PollEvent(&e)) {
        }
        SDL_GL_SwapWindow(window);
        if (++frames == WarmUpFrames) cpuBefore = ProcessCpuSeconds();
        const double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(frequency);
        // At 60 fps the interval is 16.67 ms; after 4 ms of work 12.67 remain, cut to a delay of
        // 12. A frame that overran its interval gets no delay.
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
    }
    if (cpuSeconds) *cpuSeconds = ProcessCpuSeconds() - cpuBefore;
    Close(window, context);
    return frames;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

} // namespace vyx::platform
