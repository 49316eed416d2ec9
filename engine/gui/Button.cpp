/*
 * Turns mouse, keyboard and joystick input into clicks and draws the button through a replaceable
 * callback. Pushed links a press to its release, and the accepted inputs end in Click, which calls
 * OnClick. Draw reduces the flags to one state and passes it to OnDraw, which the plain button
 * binds to a themed box and the picture button to one layer per state.
 */
#include "gui/Button.h"

#include <cmath>

#include "gui/GUITheme.h"
#include "render/KRP.h"

namespace vyx::gui {

Button::Button() {
    Init();
}

void Button::Init() {
    AddAttributes(ObjectNavigable);
    Name = u"Button";
    Pushed = false;
    OnDraw.Bind(this, &Button::DefaultDraw);
    OnMouseEnter.Bind(this, &Button::ActivateOnMouseEnter);
    OnClick.Clear();
}

void Button::ActivateOnMouseEnter(GUIObject*) {
    Active = true;
}

void Button::Click() {
    if (OnClick) OnClick(this);
}

void Button::Draw() {
    if (!OnDraw) return;
    // The order of the tests is the priority: disabled hides pushed, and pushed hides active.
    int state = ButtonNormal;
    if (!GetEnabled())
        state = ButtonDisable;
    else if (Pushed)
        state = ButtonPush;
    else if (GetActive())
        state = ButtonSelect;
    OnDraw(this, state);
}

bool Button::LeftDown(int, int, MouseFlags) {
    Pushed = GetMouseInside();
    return Pushed;
}

bool Button::LeftUp(int, int, MouseFlags) {
    if (GetMouseInside() && Pushed) {
        // Cleared before the click, so the handler already finds the button released.
        Pushed = false;
        Click();
        return true;
    }
    if (Pushed) {
        Pushed = false; // released outside: no click
        return true;
    }
    return false;
}

bool Button::KeyDown(EngineKeyCode key) {
    if (key != KeyEnter && key != KeySpace) return false;
    // Set before clicking, so that Char can tell a space typed by this key press from one that
    // arrives alone.
    if (key == KeySpace) spaceHeld = true;
    Click();
    return true;
}

bool Button::KeyUp(EngineKeyCode key) {
    if (key == KeySpace) spaceHeld = false;
    return false;
}

bool Button::Char(char16_t unit) {
    if (unit != u' ') return false;
    // The Space key has clicked already; the characters it types (once, then while it repeats) are
    // taken without a second click.
    if (!spaceHeld) Click();
    return true;
}

// Takes the Enter path, which leaves spaceHeld alone.
bool Button::JoystickDown(int button) {
    if (button == 6) return KeyDown(KeyEnter);
    return false;
}

void Button::DefaultDraw(Button* sender, int state) {
    if (sender != this) return;
    // Indexed by the state value, so the order of the entries has to match the state constants.
    // The mask below keeps the index within 0 to 3.
    static const int stateColour[4] = {ThemeColor::ButtonFace, ThemeColor::ButtonDisable, ThemeColor::Select,
                                       ThemeColor::ButtonPush};
    const float* colour = Theme.Colors[stateColour[state & 3]];
    const float w = GetWidth(), h = GetHeight();
    DrawGlossBox(0, 0, w, h, colour, Theme.Colors[ThemeColor::Highlight]);
    DrawRoundedBox(0, 0, w, h, colour);
}

KRPButton::KRPButton(float x, float y, KRP* picture) {
    // The sizes of -1 fail the greater-than-zero tests in Init, so the button takes the picture's
    // own size. The picture stays the caller's and must outlive its use here, as Layers points
    // into it.
    Init(x, y, -1, -1, picture, false);
}

KRPButton::~KRPButton() {
    if (OwnPicture && Picture) delete Picture;
}

void KRPButton::Init(float x, float y, float width, float height, KRP* picture, bool own) {
    Picture = picture;
    Left = x;
    Top = y;
    const int pictureWidth = picture ? picture->Width.Get() : 0;
    const int pictureHeight = picture ? picture->Height.Get() : 0;
    if (!(width > 0)) // also for a width that is not a number
        width = float(pictureWidth);
    Width = width;
    if (!(height > 0)) height = float(pictureHeight);
    Height = height;
    OwnPicture = own;
    // An empty picture (a member that did not load) has no size to divide by: it is not drawn.
    ScaleX = pictureWidth > 0 ? GetWidth() / float(pictureWidth) : 0;
    // The scale stretches the picture to the button: a picture 50 high on a button 100 high gives
    // 2. Zero marks a picture that cannot be drawn, which DrawLayer tests for.
    ScaleY = pictureHeight > 0 ? GetHeight() / float(pictureHeight) : 0;
    OnDraw.Bind(this, &KRPButton::DrawLayer);
    for (KRPLayer*& layer : Layers)
        layer = nullptr;
    if (!picture) return;
    // A layer called "Normal" selects lookup by name, and other names that are not found leave
    // null entries. Without it, the picture's layers 0 to 3 serve as the states by position.
    if (KRPLayer* normal = picture->FindLayer(u"Normal")) {
        Layers[ButtonNormal] = normal;
        Layers[ButtonDisable] = picture->FindLayer(u"Disable");
        Layers[ButtonSelect] = picture->FindLayer(u"Select");
        Layers[ButtonPush] = picture->FindLayer(u"Push");
    } else {
        for (int i = 0; i < 4; ++i)
            Layers[i] = picture->GetLayer(i);
    }
}

void KRPButton::DrawLayer(Button* sender, int state) {
    KRPButton* button = dynamic_cast<KRPButton*>(sender);
    if (!button || state < 0 || state > 3 || button->ScaleX == 0 || button->ScaleY == 0) return;
    // A state without a layer of its own falls back to the normal one, which may be null too.
    KRPLayer* layer = button->Layers[state] ? button->Layers[state] : button->Layers[ButtonNormal];
    // The layer's own visibility, blend mode and colour apply; the picture's other layers are not drawn.
    if (layer && layer->Visible) layer->Draw(0, 0, button->ScaleX, button->ScaleY);
}

} // namespace vyx::gui
