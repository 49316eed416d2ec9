// The engine's window-like panel: a control with a caption and a frame in one of three styles, dragged
// with the left button, activated by a click, and with nineteen event closures that receive what its
// children leave unhandled, in coordinates relative to the form.
#pragma once

#include "app/ObjectControl.h"
#include "foundation/Closure.h"
#include "foundation/String.h"
#include "render/BlendMode.h"

namespace vyx::gui {

class MenuItem;

class Form : public ObjectControl {
public:
    using PointerClosure = Closure<void(int x, int y, MouseFlags flags)>;
    using WheelClosure = Closure<void(int x, int y, int delta)>;
    using JoystickClosure = Closure<void(int button)>;
    using KeyClosure = Closure<void(EngineKeyCode key)>;
    using CharClosure = Closure<void(char16_t unit)>;
    using UserClosure = Closure<void(int a, int b)>;
    using FormClosure = Closure<void(GUIObject* form)>;

    enum : int { RoundedFrame = 0, CaptionFrame = 1, RectangleFrame = 2 };

    Form(float left, float top, float width, float height, const char16_t* caption);
    // Fires OnDestroy, deletes the popup menu, then the children.
    ~Form() override;

    bool MouseMove(int x, int y, MouseFlags flags) override;
    bool MouseWheel(int x, int y, int delta) override;
    bool LeftDown(int x, int y, MouseFlags flags) override;
    bool LeftUp(int x, int y, MouseFlags flags) override;
    bool LeftDoubleClick(int x, int y, MouseFlags flags) override;
    bool MiddleDown(int x, int y, MouseFlags flags) override;
    bool MiddleUp(int x, int y, MouseFlags flags) override;
    bool MiddleDoubleClick(int x, int y, MouseFlags flags) override;
    bool RightDown(int x, int y, MouseFlags flags) override;
    bool RightUp(int x, int y, MouseFlags flags) override;
    bool RightDoubleClick(int x, int y, MouseFlags flags) override;
    bool JoystickDown(int button) override;
    bool JoystickPress(int button) override;
    bool JoystickUp(int button) override;
    bool KeyDown(EngineKeyCode key) override;
    bool KeyPress(EngineKeyCode key) override;
    bool KeyUp(EngineKeyCode key) override;
    bool Char(char16_t unit) override;
    bool UserEvent(int a, int b) override;
    // Calls OnDraw with the form.
    void Draw() override;

    // The frame of FrameStyle, with its shadow; only for the form itself.
    void DefaultDraw(GUIObject* sender);
    // Takes the focus of the control the form is added to.
    void ActivateOnAttach(GUIObject* owner, Object* self);

    // Stores the frame colour clamped to 0..1.
    void SetColor(float r, float g, float b, float a);

    bool IsDragging() const { return dragging; }

    // What the children leave unhandled; x and y relative to the form.
    PointerClosure OnMouseMove;
    WheelClosure OnMouseWheel;
    PointerClosure OnLeftDown, OnLeftUp, OnLeftDoubleClick;
    PointerClosure OnMiddleDown, OnMiddleUp, OnMiddleDoubleClick;
    PointerClosure OnRightDown, OnRightUp, OnRightDoubleClick;
    JoystickClosure OnJoystickDown, OnJoystickPress, OnJoystickUp;
    KeyClosure OnKeyDown, OnKeyPress, OnKeyUp;
    CharClosure OnChar;
    UserClosure OnUserEvent;

    // Claims pointer and keyboard events outside the form.
    bool Modal = false;
    String Caption;
    int FrameStyle = RoundedFrame;
    // Under the rounded and rectangle frames.
    bool Shadow = true;
    float Color[4] = {1, 1, 1, 0.75f};
    BlendMode Blend;
    bool Movable = true;
    // Owned; a right click inside opens its sub-page.
    MenuItem* PopupMenu = nullptr;
    FormClosure OnDraw;
    // After each drag step that moved the form.
    FormClosure OnMove;
    FormClosure OnDestroy;

    // The defaults of a new form: navigable, rounded frame with shadow, movable, no closures but the
    // default drawing and the activation on attach.
    void Init();

private:
    int LocalX(int x) const { return int(x - GetScreenX()); }
    int LocalY(int y) const { return int(y - GetScreenY()); }
    // The buttons' and double clicks' common handling once the children have had the event.
    bool PointerEvent(bool handled, int x, int y, MouseFlags flags, const PointerClosure& closure);
    bool KeyboardEvent(bool handled) const { return handled || Modal; }

    void DrawRoundedFrame();
    void DrawCaptionFrame();
    void DrawRectangleFrame();

    bool dragging = false;
    float dragX = 0;
    float dragY = 0;
};

} // namespace vyx::gui
