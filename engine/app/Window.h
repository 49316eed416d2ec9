// The window the engine draws into, as the application and the message handlers see it: caption,
// full-screen flag, the last mouse position and the client size.
#pragma once

#include "foundation/Property.h"
#include "foundation/PropertyString.h"
#include "foundation/String.h"
#include "foundation/SystemInitInfo.h"

namespace vyx {

class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    virtual bool CreateFullScreen(int width, int height, bool topmost) = 0;
    virtual bool CreateWindowed(int width, int height, const SystemInitInfo::WindowSetup& setup) = 0;
    virtual void Close() = 0;
    virtual bool Minimize() = 0;
    virtual bool Maximize() = 0;
    // Switches the live window to full screen or back; false when it cannot (it stays as it was).
    virtual bool SetFullScreen(bool) { return false; }
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // x, y from the top left of the client area.
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    // Stores MouseX, MouseY.
    virtual void SetMousePos(int x, int y);
    // Stores Width, Height.
    virtual void SetSize(int width, int height);

    bool GetFullScreen() const { return fullScreen_; }
    int GetMouseX() const { return mouseX_; }
    int GetMouseY() const { return mouseY_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    PropertyString Caption;
    Property<const bool> FullScreen;
    Property<const int> MouseX;
    Property<const int> MouseY;
    Property<const int> Width;
    Property<const int> Height;
    // Write-only in use: shows or hides the mouse cursor. Reading gives the last value written.
    Property<bool> ShowCursor;

protected:
    // What writing ShowCursor does; the window of the platform binds it.
    void SetShowCursor(bool show);
    bool GetShowCursor() const { return showCursor_; }
    virtual void ApplyShowCursor(bool) {}

    String caption_;
    bool fullScreen_ = false;
    int mouseX_ = 0, mouseY_ = 0;
    int width_ = 0, height_ = 0;
    bool showCursor_ = true;
};

} // namespace vyx
