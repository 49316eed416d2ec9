// A window with an OpenGL context: the pixel format is fixed when the window is made (GLX visuals
// cannot change afterwards), so the window and its context are created, and destroyed, together.
// The context is a compatibility one at the highest version the driver offers; once it is current
// the extension loader is initialised (without its experimental mode, whose version flags lie).
#pragma once

#include <cstdint>

namespace vyx::platform {

struct GLWindowAttributes {
    int Width = 640;
    int Height = 480;
    int ColorBits = 32; // 32 or 24: 8 bits a channel; 16: 5-6-5
    int AlphaBits = 0;
    int DepthBits = 24; // a count the driver has no visual for falls back to 24, then 16
    int StencilBits = 0;
    int AccumBits = 0;
    int Samples = 0; // above 1: a multisample visual; no fallback (the caller retries without)
    bool Visible = true;
    bool Resizable = false;
    bool Borderless = false;
    const char* Title = ""; // UTF-8
};

class GLWindow;

// Creates the window and its context, makes the context current and initialises the extension
// loader. Null on failure; *error (when given) then receives the reason (static or per-thread text).
GLWindow* CreateGLWindow(const GLWindowAttributes& attributes, const char** error = nullptr);
// Destroys the context and then the window; null does nothing.
void DestroyGLWindow(GLWindow* window);

bool MakeGLCurrent(GLWindow* window);
void SwapGLWindow(GLWindow* window);

// What the visual of the window really has.
struct GLWindowFormat {
    int RedBits, GreenBits, BlueBits, AlphaBits, DepthBits, StencilBits, Samples;
    bool DoubleBuffer;
};
GLWindowFormat QueryGLWindowFormat(GLWindow* window);

// The size of the window's drawable in pixels.
void GLWindowSize(GLWindow* window, int* width, int* height);
// The window system's own OpenGL extension list (GLX), null when it has none.
const char* GLWindowSystemExtensions(GLWindow* window);
// The underlying SDL window (an SDL_Window*) and its id, for the layer that reads its events.
void* GLWindowHandle(GLWindow* window);
uint32_t GLWindowId(GLWindow* window);

} // namespace vyx::platform
