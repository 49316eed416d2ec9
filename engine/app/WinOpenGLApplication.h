// The application of a program: Init from the start-up record (window, OpenGL, renderer, default font,
// GUI theme, audio), the main loop with its three frame steps, and the ordered shut-down.
#pragma once

#include "app/OpenGLApplication.h"

namespace vyx {

class WinGLWindow;

class WinOpenGLApplication : public OpenGLApplication {
public:
    // The core with its log.
    WinOpenGLApplication();
    // Audio closes first; then the graphics and core parts go.
    ~WinOpenGLApplication() override;

    bool Init(SystemInitInfo* info) override;
    // UpdateTime, Update, Draw, SwapBuffers, ProcMessages.
    void Frame() override;
    // The main loop: until the flow controller's state reads Exit.
    void Run() override;
    // The frame steps swap the buffers themselves.
    void SwapBuffers() override {}

    bool InitOpenGL();
    bool InitDisplayMode();
    // Dispatches every waiting message, each followed by the flow controller's state processing.
    void ProcMessages();
    // Mode 1: draws once a whole frame interval has passed; polls.
    void FrameWithInterval();
    // Mode 3: draws every pass, never waits.
    void FrameUnlimited();
    // Every other mode: draws and sleeps for the rest of the frame interval.
    void FrameWithSleep();

    WinGLWindow* GLWindow = nullptr;
    double LastFrameTime = 0;
    int WaitMode = 2;
    bool SkipDrawWhenInactive = false;
    bool WaitWhenInactive = false;

private:
    // Update and state processing; false when the window has no client area (minimised), after pacing
    // the pass to the frame interval.
    bool FrameHead();
    // Draw, state processing, swap.
    void DrawFrame();
    // Inactive with WaitWhenInactive, and a message can still come: the flow runs and the window is open.
    bool WaitsForMessages() const;
};

} // namespace vyx
