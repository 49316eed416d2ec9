// The engine's window on the platform's window layer: a window class of its own, windowed with the
// start-up record's frame flags or as a full-screen popup, created hidden and centred on the screen.
#pragma once

#include <cstdint>

#include "app/Window.h"
#include "platform/NativeWindow.h"

namespace vyx {

// The window class every engine window belongs to, and the caption of a full-screen window.
inline constexpr const char16_t* WindowClassName = u"ORVEXv18 Window Class";
inline constexpr const char16_t* FullScreenCaption = u"ORVEXv18 Game Window";

class WinWindow : public Window {
public:
    WinWindow();
    // Close, then the strings go.
    ~WinWindow() override;

    bool CreateFullScreen(int width, int height, bool topmost) override;
    bool CreateWindowed(int width, int height, const SystemInitInfo::WindowSetup& setup) override;
    // Releases the window and unregisters the class, when a window exists.
    void Close() override;
    // Minimises in full screen too (true); Maximize refuses (false) in full screen.
    bool Minimize() override;
    bool Maximize() override;
    // In a display mode of the client size, keeping the context.
    bool SetFullScreen(bool fullScreen) override;
    void Show() override;
    void Hide() override;

    // Registers the class (true when it already was, with an information line).
    bool RegisterWindowClass();
    // Class, outer size, centred position, the hidden window.
    bool CreateNativeWindow();

    String IconFile;
    String CursorFile;
    bool TitleBar = false;
    bool Resizable = false;
    bool MinimizeBox = false;
    bool MaximizeBox = false;
    bool TopMost = false;
    bool SysMenu = false;
    bool RightAligned = false;
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    int OuterWidth = 0;
    int OuterHeight = 0;
    int Left = 0;
    int Top = 0;
    void* Instance = nullptr;
    platform::NativeWindow* Handle = nullptr;
    platform::NativeWindow* DeviceContext = nullptr; // the drawing surface is the window itself here
    platform::Message MessageRecord;                 // used by the message pump

protected:
    void CaptionChanged();
    void ApplyShowCursor(bool show) override;
};

} // namespace vyx
