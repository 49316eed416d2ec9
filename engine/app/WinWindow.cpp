/*
 * Creates, shows and closes the native window that the engine draws into. CreateWindowed and
 * CreateFullScreen turn their arguments into style bits, client size and caption, and both end in
 * CreateNativeWindow, which registers the class, works out the outer frame and opens the window.
 * Those stored values outlast Close, so CreateNativeWindow alone can open the same window again,
 * as the OpenGL window does for a multisample format. Handle is null while no window exists, and
 * several methods test it.
 */
#include "app/WinWindow.h"

#include "foundation/Log.h"

namespace vyx {

intptr_t WindowProc(platform::NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

WinWindow::WinWindow() {
    Caption.Bind(&caption_, PropertyString::ChangeClosure(this, &WinWindow::CaptionChanged));
    Instance = platform::GetModuleInstance();
}

WinWindow::~WinWindow() {
    Close();
}

void WinWindow::CaptionChanged() {
    // Without a window the caption is just stored; CreateNativeWindow hands it over later.
    if (Handle) platform::SetWindowText(Handle, caption_.Text());
}

void WinWindow::ApplyShowCursor(bool show) {
    platform::ShowCursor(show);
}

bool WinWindow::CreateWindowed(int width, int height, const SystemInitInfo::WindowSetup& setup) {
    caption_ = setup.Caption;
    IconFile = setup.IconFile;
    CursorFile = setup.CursorFile;
    TitleBar = setup.TitleBar;
    Resizable = setup.Resizable;
    MinimizeBox = setup.MinimizeBox;
    MaximizeBox = setup.MaximizeBox;
    TopMost = setup.TopMost;
    SysMenu = setup.SysMenu;
    RightAligned = setup.RightAligned;

    ExStyle = platform::WS_EX_APPWINDOW;
    Style = 0;
    if (!TitleBar) {
        Style |= platform::WS_POPUP;
    } else {
        ExStyle |= platform::WS_EX_DLGMODALFRAME;
        Style |= platform::WS_CAPTION;
    }
    if (Resizable) Style |= platform::WS_THICKFRAME;
    if (MinimizeBox) Style |= platform::WS_MINIMIZEBOX;
    if (MaximizeBox) Style |= platform::WS_MAXIMIZEBOX;
    if (SysMenu) Style |= platform::WS_SYSMENU;
    if (TopMost) ExStyle |= platform::WS_EX_TOPMOST;
    if (RightAligned) ExStyle |= platform::WS_EX_RIGHT;

    width_ = width;
    height_ = height;
    fullScreen_ = false;
    return CreateNativeWindow();
}

bool WinWindow::CreateFullScreen(int width, int height, bool topmost) {
    caption_ = FullScreenCaption;
    ExStyle = topmost ? platform::WS_EX_TOPMOST : 0;
    Style = platform::WS_POPUP;
    width_ = width;
    height_ = height;
    fullScreen_ = true;
    return CreateNativeWindow();
}

bool WinWindow::RegisterWindowClass() {
    if (platform::FindWindowClass(WindowClassName)) {
        PutInfo(u"窗口类已注册！可能是个错误！");
        // An existing class is kept with the icon, cursor and procedure it has, and counts as
        // success.
        return true;
    }
    platform::WindowClass windowClass;
    windowClass.Style = platform::CS_DBLCLKS;
    windowClass.Procedure = WindowProc;
    windowClass.Name = WindowClassName;
    windowClass.Icon = IconFile.Length > 0 ? platform::LoadIconFile(IconFile.Text()) : nullptr;
    windowClass.Cursor =
        CursorFile.Length > 0 ? platform::LoadCursorFile(CursorFile.Text()) : platform::LoadArrowCursor();
    if (!platform::RegisterWindowClass(windowClass)) {
        // No class took these over, so they are released here.
        platform::FreeIcon(windowClass.Icon);
        platform::FreeCursor(windowClass.Cursor);
        PutError(u"窗口类注册失败！");
        return false;
    }
    return true;
}

bool WinWindow::CreateNativeWindow() {
    RegisterWindowClass();

    platform::WindowRect rect{0, 0, width_, height_};
    // Grows the client rectangle by the frame: if 800 wide becomes -3 to 803, OuterWidth is 806.
    platform::AdjustWindowRectEx(&rect, Style, false, ExStyle);
    OuterWidth = rect.Right - rect.Left;
    OuterHeight = rect.Bottom - rect.Top;
    if (width_ == 0 || height_ == 0) {
        Left = Top = platform::CW_USEDEFAULT;
    } else {
        // Centres the outer frame: a screen 1920 wide and a frame of 806 give Left 557. A frame
        // wider than the screen gives a negative Left.
        Left = (platform::GetSystemMetrics(platform::SM_CXSCREEN) - OuterWidth) / 2;
        Top = (platform::GetSystemMetrics(platform::SM_CYSCREEN) - OuterHeight) / 2;
    }

    Handle =
        platform::CreateWindowEx(ExStyle, WindowClassName, caption_.Text(), Style, Left, Top, OuterWidth, OuterHeight);
    if (Handle) {
        PutInfo(u"创建窗口成功！");
        DeviceContext = Handle;
        MessageRecord = platform::Message();
        return true;
    }
    PutError(u"创建窗口失败！");
    // Takes the class back, so that a new attempt registers it afresh with the current icon and
    // cursor files.
    platform::UnregisterWindowClass(WindowClassName);
    return false;
}

void WinWindow::Close() {
    // A second Close returns here; the destructor relies on this after an explicit one.
    if (!Handle) return;
    DeviceContext = nullptr;
    platform::DestroyWindow(Handle);
    // Windows refuses to unregister a class while a window of it exists, so the window is
    // destroyed first.
    platform::UnregisterWindowClass(WindowClassName);
    Handle = nullptr;
    PutInfo(u"关闭窗口！");
}

bool WinWindow::Minimize() {
    // Full screen too: the display gets its own mode back while the window is minimised, and the
    // window's mode again when it is restored.
    platform::ShowWindow(Handle, platform::SW_MINIMIZE);
    return true;
}

bool WinWindow::SetFullScreen(bool fullScreen) {
    if (!Handle || !platform::SetWindowFullScreen(Handle, fullScreen)) return false;
    // The flag changes only after the platform has switched, so a failed call leaves the earlier
    // mode recorded.
    fullScreen_ = fullScreen;
    return true;
}

bool WinWindow::Maximize() {
    if (fullScreen_) return false;
    platform::ShowWindow(Handle, platform::SW_MAXIMIZE);
    return true;
}

void WinWindow::Show() {
    platform::ShowWindow(Handle, platform::SW_SHOW);
    platform::SetForegroundWindow(Handle);
    platform::SetFocus(Handle);
    platform::UpdateWindow(Handle);
}

void WinWindow::Hide() {
    platform::ShowWindow(Handle, platform::SW_HIDE);
    platform::UpdateWindow(Handle);
}

} // namespace vyx
