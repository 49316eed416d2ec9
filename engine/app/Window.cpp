/*
 * Holds the plain window state and binds it to properties, so users read it without knowing the
 * platform's window.
 */
#include "app/Window.h"

namespace vyx {

Window::Window() {
    // WinWindow binds Caption again, adding a closure that passes changes to the native window.
    Caption.Bind(&caption_);
    FullScreen.Bind(this, &Window::GetFullScreen);
    MouseX.Bind(this, &Window::GetMouseX);
    MouseY.Bind(this, &Window::GetMouseY);
    Width.Bind(this, &Window::GetWidth);
    Height.Bind(this, &Window::GetHeight);
    ShowCursor.Bind(this, &Window::GetShowCursor, &Window::SetShowCursor);
}

Window::~Window() = default;

void Window::SetMousePos(int x, int y) {
    mouseX_ = x;
    mouseY_ = y;
}

void Window::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void Window::SetShowCursor(bool show) {
    showCursor_ = show;
    ApplyShowCursor(show);
}

} // namespace vyx
