// The engine's push button, default-drawn with the theme, and the picture button drawn from the layers
// of a layered picture, one layer per visual state.
#pragma once

#include "app/GUIObject.h"
#include "foundation/Closure.h"
#include "gui/ThemeColor.h"

namespace vyx {
class KRP;
class KRPLayer;
} // namespace vyx

namespace vyx::gui {

// The visual state a button is drawn in.
enum ButtonState : int { ButtonNormal = 0, ButtonDisable = 1, ButtonSelect = 2, ButtonPush = 3 };

class Button : public GUIObject {
public:
    using DrawClosure = Closure<void(Button* sender, int state)>;
    using ClickClosure = Closure<void(Button* sender)>;

    Button();

    // Draws through OnDraw in the state the button is in: disabled, pushed, active or normal.
    void Draw() override;
    // A press counts only when it starts inside.
    bool LeftDown(int x, int y, MouseFlags flags) override;
    // Clicks on a release inside after a press inside; any release ends the press.
    bool LeftUp(int x, int y, MouseFlags flags) override;
    // Button 6 is Enter.
    bool JoystickDown(int button) override;
    // Enter and Space click.
    bool KeyDown(EngineKeyCode key) override;
    // Ends a held Space key; never handled.
    bool KeyUp(EngineKeyCode key) override;
    // A typed space clicks, except while the Space key that clicked is held (its characters).
    bool Char(char16_t unit) override;

    // The default drawing: a glossy face in the state's theme colour inside a rounded frame.
    void DefaultDraw(Button* sender, int state);

    bool Pushed = false;
    ThemeColor Theme;
    DrawClosure OnDraw;
    ClickClosure OnClick;

protected:
    void Init();

private:
    void ActivateOnMouseEnter(GUIObject* sender);
    void Click();

    // Set by the Space key that clicked until it is released: the characters it types do not click again.
    bool spaceHeld = false;
};

class KRPButton : public Button {
public:
    // A button of the picture's size at (x, y); the picture stays the caller's.
    KRPButton(float x, float y, KRP* picture);
    ~KRPButton() override;

    // Width or height 0 or below (or not a number) takes the picture's. own hands the picture to the button.
    void Init(float x, float y, float width, float height, KRP* picture, bool own);

    // Draws the state's layer (the Normal layer when the state has none) scaled to the button.
    void DrawLayer(Button* sender, int state);

    KRP* Picture = nullptr;
    bool OwnPicture = false;
    float ScaleX = 1;
    float ScaleY = 1;
    // Normal, Disable, Select, Push.
    KRPLayer* Layers[4] = {nullptr, nullptr, nullptr, nullptr};
};

} // namespace vyx::gui
