/*
 * Brings up OpenGL on the window: picks a pixel format, makes the context current, starts the
 * extension loader and fetches the buffer-swap entry. SetPixelFormatBits stores the wanted bits
 * and starts CreateContext, which needs a window that already exists. If more than one sample is
 * wanted, the first context serves to find a multisample format, and window and context are then
 * made again with it. On teardown the context goes before the window, since it was created on that
 * window's handle.
 */
#include "app/WinGLWindow.h"

#include <GL/glew.h>

#include "foundation/Log.h"
#include "render/Canvas.h"

namespace vyx {

platform::SwapBuffersFunction SwapBuffersEntry = nullptr;

void LogDisplayDevices() {
    char16_t name[128];
    bool attached = false;
    for (int index = 0; platform::GetDisplayDevice(index, name, 128, &attached); ++index) {
        if (!attached) continue;
        if (index == 0)
            PutInfo(u"显示设备: %s", name);
        else
            PutInfo(u"　　　　　%s", name);
    }
}

bool ChangeDisplayMode(int width, int height, int bits, int refresh) {
    return platform::ChangeDisplayMode(width, height, bits, refresh);
}

WinGLWindow::WinGLWindow() {
    LogDisplayDevices();
}

WinGLWindow::~WinGLWindow() {
    CloseContext();
    if (OpenGLModule) {
        platform::FreeOpenGLLibrary(OpenGLModule);
        OpenGLModule = nullptr;
    }
}

bool WinGLWindow::SetPixelFormatBits(int colorBits, const int* bits) {
    ColorBits = colorBits;
    AlphaBits = bits[0];
    DepthBits = bits[1];
    StencilBits = bits[2];
    AccumBits = bits[3];
    Samples = bits[4];
    // A format found for earlier bits no longer applies, so the choice starts over.
    MultisampleChosen = false;
    return CreateContext();
}

bool WinGLWindow::CreateContext() {
    platform::PixelFormat format;
    format.ColorBits = ColorBits;
    format.AlphaBits = AlphaBits;
    format.DepthBits = DepthBits;
    format.StencilBits = StencilBits;
    format.AccumBits = AccumBits;
    format.DoubleBuffer = true;

    if (MultisampleChosen) {
        platform::SetPixelFormat(Handle, MultisampleFormat);
    } else {
        PixelFormat = platform::ChoosePixelFormat(Handle, format);
        platform::SetPixelFormat(Handle, PixelFormat);
    }
    RenderingContext = platform::CreateContext(Handle);
    platform::MakeCurrent(Handle, RenderingContext);

    // Without a current context the loader finds no version: this also catches a failed format or context.
    if (!RenderingContext || glewInit() != GLEW_OK) {
        PutError(u"初始化OpenGL失败！");
        return false;
    }
    if (!OpenGLModule) {
        OpenGLModule = platform::LoadOpenGLLibrary();
        if (!OpenGLModule) PutError(u"取得OpenGL32.DLL失败！");
    }
    SwapBuffersEntry =
        reinterpret_cast<platform::SwapBuffersFunction>(platform::OpenGLLibrarySymbol(OpenGLModule, "SwapBuffers"));
    if (!SwapBuffersEntry) {
        PutError(u"无法取得wglSwapBuffers函数!");
        return false;
    }
    PutInfo(u"OpenGL 初始化完成！");

    // A chosen or refused multisample format skips this block, so the nested CreateContext calls
    // below go one level deep at most.
    if (platform::HasMultisampleExtension() && !MultisampleChosen && !multisampleRefused_ && Samples > 1) {
        if (ChooseMultisampleFormat()) {
            PutInfo(u"初始化%dx多重采样成功,重新创建初始化OpenGL.", Samples);
            // On Windows a window's pixel format can be set only once, so another format takes a
            // new window. CreateNativeWindow builds it from the style, size and caption already
            // stored.
            CloseContext();
            Close();
            // A window of the multisample format may still fail to come up: then the window comes back
            // without multisampling rather than leaving the application without a window.
            if (CreateNativeWindow() && CreateContext()) return true;
            MultisampleChosen = false;
            multisampleRefused_ = true;
            CloseContext();
            Close();
            return CreateNativeWindow() && CreateContext();
        }
        PutInfo(u"初始化%dx多重采样失败!", Samples);
    }
    return true;
}

bool WinGLWindow::ChooseMultisampleFormat() {
    platform::PixelFormat format;
    format.ColorBits = ColorBits;
    format.AlphaBits = AlphaBits;
    format.DepthBits = DepthBits;
    format.StencilBits = StencilBits;
    format.DoubleBuffer = true;
    format.Samples = Samples; // accumulation bits are not part of this request
    const int found = platform::ChooseMultisampleFormat(Handle, format);
    // Zero means no match: the flag stays false and the caller keeps the plain context it already
    // has.
    if (found == 0) return false;
    MultisampleChosen = true;
    MultisampleFormat = found;
    return true;
}

void WinGLWindow::CloseContext() {
    if (!RenderingContext) return;
    platform::MakeCurrent(nullptr, nullptr);
    platform::DeleteContext(RenderingContext);
    if (OpenGLModule) platform::FreeOpenGLLibrary(OpenGLModule);
    RenderingContext = nullptr;
    OpenGLModule = nullptr;
    PutInfo(u"关闭OpenGL完成！");
}

void WinGLWindow::SetViewport(int x, int y, int width, int height) {
    // With a window height of 600, y 100 and height 200 give 600 - 100 - 200 = 300 as the lower
    // edge.
    glViewport(x, height_ - y - height, width, height);
}

void WinGLWindow::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    SetScreenSize(width, height);
    SetCanvasSize(width, height);
    // Comes after height_ is stored, because the flip in SetViewport reads it.
    SetViewport(0, 0, width, height);
}

} // namespace vyx
