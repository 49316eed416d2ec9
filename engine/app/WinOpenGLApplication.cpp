/*
 * Starts the program from the start-up record and runs its main loop. Init checks the record, then
 * InitOpenGL creates the window, the context and the renderer in that order, and audio follows. On
 * each pass Run updates the time, empties the message queue and calls one frame step chosen by
 * WaitMode. The frame steps share FrameHead and DrawFrame, and the paced ones work with time_,
 * LastFrameTime and FrameInterval, in seconds. A flow object must be set beforehand, since the
 * frame steps use Flow without testing it.
 */
#include "app/WinOpenGLApplication.h"

#include "app/FlowControl.h"
#include "app/Messages.h"
#include "app/WinGLWindow.h"
#include "audio/OpenALDevice.h"
#include "foundation/Clock.h"
#include "foundation/Core.h"
#include "foundation/Log.h"
#include "foundation/Thread.h"
#include "platform/NativeWindow.h"
#include "render/Canvas.h"
#include "render/Renderer.h"

namespace vyx {

WinOpenGLApplication::WinOpenGLApplication() : OpenGLApplication(true) {
    GLWindow = nullptr;
    LastFrameTime = 0;
}

WinOpenGLApplication::~WinOpenGLApplication() {
    CloseOpenAL();
    GLWindow = nullptr; // deleted with Window
}

bool WinOpenGLApplication::Init(SystemInitInfo* info) {
    if (!Flow) return false;
    if (!info) {
        PutError(u"sii为空!");
        return false;
    }
    initInfo_ = info;
    info->Check();
    SetPointer(GlobalPointerId::InitInfo, info);
    ProjectName = info->info.ProjectName;
    ProjectCode = info->info.ProjectCode;
    if (!CheckSingleInstance(info)) return false;
    if (info->SystemCheck) SystemCheck(true);
    // The switch is this process's own and ends with it: the desktop's setting is never touched.
    if (info->DisableScreenSaver) platform::SetScreenSaverActive(false);
    if (!InitOpenGL()) return false;
    SetOrtho2D(static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
    // An empty name is passed on as null.
    const String& device = info->audio.DeviceName;
    InitOpenALDevice(nullptr, device.Length > 0 ? device.Text() : nullptr, info->audio.ListDevices);
    WaitMode = info->WaitMode;
    PutInfo(u"初始化游戏工程成功!");
    return true;
}

bool WinOpenGLApplication::InitOpenGL() {
    SystemInitInfo* info = GetInitInfo();
    GLWindow = new WinGLWindow;
    Window = GLWindow;
    SetPointer(GlobalPointerId::Window, GLWindow);
    // Creates the native window, whose handle SetPixelFormatBits needs for the context; the
    // renderer in turn needs that context.
    if (!InitDisplayMode()) {
        PutError(u"初始化显示模式失败");
        return false;
    }
    InitMessageHandlers(this, GLWindow, info->UseJoystick);
    const SystemInitInfo::Graphics& g = info->graphics;
    const int bits[5] = {g.AlphaBits, g.DepthBits, g.StencilBits, g.AccumBits, g.MultiSample};
    if (!GLWindow->SetPixelFormatBits(g.ColorBits, bits)) return false;
    GLWindow->SetViewport(0, 0, GLWindow->Width, GLWindow->Height);

    InitRenderer(*info);
    SetFPS(static_cast<unsigned int>(info->graphics.FPS));
    InitDefaultFontAndGUI();

    // The window system's extension list goes with the driver facts.
    const char* extensions = platform::WindowSystemExtensions(GLWindow->Handle);
    LogRendererInfo(extensions, extensions ? "Windows OpenGL 扩展" : nullptr);

    // The window was created hidden, so it appears only when renderer, font and GUI are in place.
    GLWindow->Show();
    PutInfo(u"初始化OpenGL for Windows成功!");
    return true;
}

bool WinOpenGLApplication::InitDisplayMode() {
    SystemInitInfo* info = GetInitInfo();
    SystemInitInfo::Graphics& g = info->graphics;
    if (g.FullScreen) {
        if (ChangeDisplayMode(g.Width, g.Height, g.ColorBits, g.Refresh)) {
            PutInfo(u"更改显示模式<%dx%d,%d bit,%dhz>成功！", g.Width, g.Height, g.ColorBits, g.Refresh);
            if (!GLWindow->CreateFullScreen(g.Width, g.Height, info->window.TopMost)) return false;
            // Full screen always draws and never waits.
            SkipDrawWhenInactive = false;
            WaitWhenInactive = false;
            return true;
        }
        PutError(u"更改显示模式<%dx%d,%d bit,%dhz>失败！", g.Width, g.Height, g.ColorBits, g.Refresh);
        // g refers to the start-up record itself, so later readers of it also see the windowed
        // size and FullScreen false.
        g.Width = g.WindowWidth;
        g.Height = g.WindowHeight;
        g.FullScreen = false;
    }
    if (!GLWindow->CreateWindowed(g.Width, g.Height, info->window)) return false;
    SkipDrawWhenInactive = info->SkipDrawWhenInactive;
    WaitWhenInactive = info->WaitWhenInactive;
    return true;
}

void WinOpenGLApplication::ProcMessages() {
    if (!GLWindow) return;
    while (PeekAndDispatchMessage(GLWindow)) {
        Flow->ProcState();
        UpdateTime();
    }
}

bool WinOpenGLApplication::FrameHead() {
    Flow->Update();
    Flow->ProcState();
    if (Window && Window->Width != 0 && Window->Height != 0) return true;
    // Minimised: the flow objects keep being updated, at the frame rate rather than as fast as the
    // processor goes.
    const double elapsed = static_cast<double>(GetDoubleTime()) - time_;
    // Sleep takes whole milliseconds and the cast drops the fraction: at an interval of 0.02 s
    // with 0.0045 s elapsed, 15.5 becomes 15. The test keeps a negative rest out of the unsigned
    // cast.
    if (elapsed < FrameInterval) Thread::Sleep(static_cast<uint32_t>((FrameInterval - elapsed) * 1000.0));
    return false;
}

void WinOpenGLApplication::DrawFrame() {
    Flow->Draw();
    Flow->ProcState();
    if (SwapBuffersEntry && GLWindow) SwapBuffersEntry(GLWindow->DeviceContext);
}

bool WinOpenGLApplication::WaitsForMessages() const {
    if (active_ || !WaitWhenInactive) return false;
    // Once the flow has ended, or the window is gone, no message would come to end the wait: the pass
    // finishes and the loop returns.
    if (Flow->State == FlowObject::FlowObjectState::Exit) return false;
    return GLWindow && !platform::IsWindowClosed(GLWindow->Handle);
}

void WinOpenGLApplication::FrameWithSleep() {
    if (!FrameHead()) return;
    if (active_ || !SkipDrawWhenInactive) DrawFrame();
    // An inactive window with WaitWhenInactive is paced by the message wait below, so it does not
    // sleep here.
    if (active_ || !WaitWhenInactive) {
        LastFrameTime = time_;
        // time_ moves to the moment after drawing, so elapsed covers the time since it was last
        // set: 10.000 before and 10.005 now leave about 15 ms of a 0.02 s interval.
        time_ = static_cast<double>(GetDoubleTime());
        const double elapsed = time_ - LastFrameTime;
        if (elapsed < FrameInterval) Thread::Sleep(static_cast<uint32_t>((FrameInterval - elapsed) * 1000.0));
    }
    if (WaitsForMessages()) platform::WaitMessage();
}

void WinOpenGLApplication::FrameWithInterval() {
    if (!FrameHead()) return;
    // With an interval of 0.02 and LastFrameTime 5.00, a pass at 5.01 draws nothing and one at
    // 5.03 does; the next is then due at 5.05.
    if (time_ - LastFrameTime >= FrameInterval) {
        if (active_ || !SkipDrawWhenInactive) DrawFrame();
        // Moves on even when an inactive window skipped its drawing, so the next check waits a
        // full interval again.
        LastFrameTime = time_;
    }
    if (WaitsForMessages()) platform::WaitMessage();
}

void WinOpenGLApplication::FrameUnlimited() {
    if (!FrameHead()) return;
    DrawFrame();
}

void WinOpenGLApplication::Frame() {
    OpenGLApplication::Frame();
    ProcMessages();
}

void WinOpenGLApplication::Run() {
    if (!Flow) return;
    // The state is tested after the pass, so one pass runs even if the flow already reads Exit.
    do {
        UpdateTime();
        ProcMessages();
        if (WaitMode == 1)
            FrameWithInterval();
        else if (WaitMode == 3)
            FrameUnlimited();
        else
            FrameWithSleep();
    } while (Flow->State != FlowObject::FlowObjectState::Exit);
}

} // namespace vyx
