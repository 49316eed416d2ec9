/*
 * Creates an SDL window together with its OpenGL context, starts GLEW on it and answers questions
 * about the result. Creation runs in a fixed order: video subsystem, pixel format, window,
 * context, making it current, then GLEW; a failure at one step undoes the earlier ones and leaves
 * a reason in a per-thread text. Each window made holds one reference on SDL's video subsystem,
 * which DestroyGLWindow gives back.
 */
#include "platform/GLWindow.h"

#include <GL/glew.h>

#include <GL/glx.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <string>

namespace vyx::platform {

class GLWindow {
public:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

namespace {

// Holds the text that *error points to, so that pointer is good only until the next failure on the
// same thread.
thread_local std::string lastError;

// Joins what with SDL's current error text, as in "what: detail". Call it before any cleanup,
// since further SDL calls may replace that text.
const char* Fail(const char* what, const char** error) {
    lastError = what;
    const char* detail = SDL_GetError();
    if (detail && detail[0]) {
        lastError += ": ";
        lastError += detail;
    }
    if (error) *error = lastError.c_str();
    return lastError.c_str();
}

void SetPixelFormat(const GLWindowAttributes& a, int depthBits) {
    // SDL keeps these attributes globally, so values left by an earlier window would otherwise
    // carry over.
    SDL_GL_ResetAttributes();
    int red = 8, green = 8, blue = 8;
    if (a.ColorBits <= 16) red = 5, green = 6, blue = 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.AlphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.StencilBits);
    // The total is shared evenly by four channels: 64 bits give 16 each.
    int accum = a.AccumBits / 4;
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, accum);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.Samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.Samples > 1 ? a.Samples : 0);
    // No version and no profile asked: the driver's legacy context creation, which gives its
    // compatibility profile at the highest version it has (and still works when an old version is forced).
}

} // namespace

GLWindow* CreateGLWindow(const GLWindowAttributes& attributes, const char** error) {
    // GLEW reads its entry points through GLX, so SDL must draw through X11 and GLX.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail("SDL video could not start", error);
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | (attributes.Visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (attributes.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (attributes.Borderless) flags |= SDL_WINDOW_BORDERLESS;

    // The depth bits asked first, then the counts every driver has, as a pixel-format choice would.
    int depths[3] = {attributes.DepthBits}, tries = 1;
    // A request for 32 tries 32, 24 and 16; one for 24 tries 24 and 16; one for 16 tries only
    // itself. That is at most three entries, the size of the array.
    for (int fallback : {24, 16})
        if (attributes.DepthBits > fallback) depths[tries++] = fallback;
    SDL_Window* window = nullptr;
    for (int i = 0; i < tries && !window; ++i) {
        // The attributes must be set before the window is made, because SDL picks the X visual at
        // creation.
        SetPixelFormat(attributes, depths[i]);
        window = SDL_CreateWindow(attributes.Title ? attributes.Title : "", SDL_WINDOWPOS_UNDEFINED,
                                  SDL_WINDOWPOS_UNDEFINED, attributes.Width, attributes.Height, flags);
    }
    if (!window) {
        Fail("the window could not be created", error);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Fail("the OpenGL context could not be created", error);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto* result = new GLWindow;
    result->window = window;
    result->context = context;
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        Fail("the OpenGL context could not be made current", error);
        // From here on the window and context belong to result, so DestroyGLWindow does the whole
        // cleanup, including the video reference.
        DestroyGLWindow(result);
        return nullptr;
    }
    glewExperimental = GL_FALSE;
    // GLEW looks up its functions through the current context, so this must follow
    // SDL_GL_MakeCurrent.
    GLenum status = glewInit();
    if (status != GLEW_OK) {
        // GLEW has its own error texts; handing this one to SDL lets Fail append it like any other
        // detail.
        SDL_SetError("%s", reinterpret_cast<const char*>(glewGetErrorString(status)));
        Fail("the extension loader could not start", error);
        DestroyGLWindow(result);
        return nullptr;
    }
    return result;
}

// Undoes creation in reverse. A context current on this thread is released before it is deleted,
// and the window goes after it.
void DestroyGLWindow(GLWindow* window) {
    if (!window) return;
    if (window->context) {
        if (SDL_GL_GetCurrentContext() == window->context) SDL_GL_MakeCurrent(window->window, nullptr);
        SDL_GL_DeleteContext(window->context);
    }
    if (window->window) SDL_DestroyWindow(window->window);
    delete window;
    // SDL counts these references, so video stays up while another window or user holds one.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A null window gives false and leaves the current context alone; it does not release it.
bool MakeGLCurrent(GLWindow* window) {
    return window && SDL_GL_MakeCurrent(window->window, window->context) == 0;
}

void SwapGLWindow(GLWindow* window) {
    if (window) SDL_GL_SwapWindow(window->window);
}

// SDL reads these values from the current context, so all fields stay zero unless this window's
// context is current on the calling thread.
GLWindowFormat QueryGLWindowFormat(GLWindow* window) {
    GLWindowFormat f{};
    if (!window || SDL_GL_GetCurrentContext() != window->context) return f;
    int buffers = 0, doubleBuffer = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &f.RedBits);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &f.GreenBits);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &f.BlueBits);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &f.AlphaBits);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &f.DepthBits);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &f.StencilBits);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &f.Samples);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    // Without a multisample buffer the sample count means nothing, so it is reported as 0.
    if (!buffers) f.Samples = 0;
    f.DoubleBuffer = doubleBuffer != 0;
    return f;
}

// Either output may be null; a null window gives 0 by 0.
void GLWindowSize(GLWindow* window, int* width, int* height) {
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window->window, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

const char* GLWindowSystemExtensions(GLWindow* window) {
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    // SDL requires the caller's version in info before the query, and fails without it.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* display = info.info.x11.display;
    const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
    return list && list[0] ? list : nullptr;
}

void* GLWindowHandle(GLWindow* window) {
    return window ? window->window : nullptr;
}

uint32_t GLWindowId(GLWindow* window) {
    return window ? SDL_GetWindowID(window->window) : 0;
}

} // namespace vyx::platform
