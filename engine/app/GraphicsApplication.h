// An application with a window: the default font, the frame rate, and the window's events handed to the
// active flow object.
#pragma once

#include "app/BaseApplication.h"
#include "app/InputCodes.h"

namespace vyx {

class Window;
class TileFont;

class GraphicsApplication : public BaseApplication {
public:
    explicit GraphicsApplication(bool log);
    // The GUI theme, the default font, the glyph sources and the process default font, then the window.
    ~GraphicsApplication() override;

    // UpdateTime, Update, Draw.
    void Frame() override;
    void Run() override;

    // Each forwards to the same event of the active flow object; false without a flow controller or an
    // active object.
    virtual bool MouseMove(int x, int y, MouseFlags flags);
    virtual bool MouseWheel(int x, int y, int delta);
    virtual bool LeftDown(int x, int y, MouseFlags flags);
    virtual bool LeftUp(int x, int y, MouseFlags flags);
    virtual bool LeftDoubleClick(int x, int y, MouseFlags flags);
    virtual bool MiddleDown(int x, int y, MouseFlags flags);
    virtual bool MiddleUp(int x, int y, MouseFlags flags);
    virtual bool MiddleDoubleClick(int x, int y, MouseFlags flags);
    virtual bool RightDown(int x, int y, MouseFlags flags);
    virtual bool RightUp(int x, int y, MouseFlags flags);
    virtual bool RightDoubleClick(int x, int y, MouseFlags flags);
    virtual bool JoystickDown(int button);
    virtual bool JoystickPress(int button);
    virtual bool JoystickUp(int button);
    virtual bool KeyDown(EngineKeyCode key);
    virtual bool KeyPress(EngineKeyCode key);
    virtual bool KeyUp(EngineKeyCode key);
    virtual bool Char(char16_t unit);
    virtual bool UserEvent(int a, int b);

    // The active flow object's control takes the size and lays out again; then OnResize. Nothing
    // without a flow controller or an active object.
    virtual void Resize(int width, int height);
    // With a non-zero client size: the flow controller's Draw and state processing.
    virtual void Draw();
    virtual bool MinimizeWindow();
    virtual bool MaximizeWindow();

    // A differing value is stored with its frame interval 1 / value.
    void SetFPS(unsigned int value);
    unsigned int GetFPS() const { return fps_; }
    // The process default font, the default tile font and the GUI theme, as the record asks.
    void InitDefaultFontAndGUI();

    vyx::Window* Window = nullptr;
    TileFont* DefaultFont = nullptr;
    Property<unsigned int> FPS;
    double FrameInterval = 0;
    Closure<void(GraphicsApplication* sender, int width, int height)> OnResize;

private:
    unsigned int fps_ = 0;
};

} // namespace vyx
