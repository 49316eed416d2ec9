// The engine window with its OpenGL side: pixel format, rendering context, the extension loader's
// start and the buffer-swap entry point, and an optional multisample format for which the window is
// made once more.
#pragma once

#include "app/WinWindow.h"

namespace vyx {

class WinGLWindow : public WinWindow {
public:
    // No window, no context, no multisampling yet; logs the display devices.
    WinGLWindow();
    // The context first, then (through WinWindow) the window.
    ~WinGLWindow() override;

    // Stores the colour bits and, from bits, alpha, depth, stencil, accumulation bits and samples (in that
    // order); then CreateContext.
    bool SetPixelFormatBits(int colorBits, const int* bits);
    bool CreateContext();
    bool ChooseMultisampleFormat();
    void CloseContext();

    // Top-left origin: the GL viewport counts from the bottom.
    void SetViewport(int x, int y, int width, int height) override;
    // Stores the size, gives it to the renderer as screen and canvas size and sets the viewport.
    void SetSize(int width, int height) override;

    void* OpenGLModule = nullptr;
    int PixelFormat = 0;
    platform::NativeContext* RenderingContext = nullptr;
    int ColorBits = 0;
    int AlphaBits = 0;
    int DepthBits = 0;
    int StencilBits = 0;
    int AccumBits = 0;
    int Samples = 0;
    bool MultisampleChosen = false;
    int MultisampleFormat = 0;

private:
    bool multisampleRefused_ = false; // the multisample window failed to come up: not tried again
};

// The buffer swap the frame steps call, taken from the OpenGL library; null until a context was made.
extern platform::SwapBuffersFunction SwapBuffersEntry;

// Logs the display devices that are part of the desktop.
void LogDisplayDevices();
// The full-screen display-mode change; the mode is never changed back.
bool ChangeDisplayMode(int width, int height, int bits, int refresh);

} // namespace vyx
