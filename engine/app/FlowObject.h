// One screen or mode of the program: it receives the input events (its embedded control first, then its
// own closures), updates and draws itself and its GUI children, and asks its flow controller for the next
// screen through its State and Next.
#pragma once

#include "app/EventObject.h"
#include "app/ObjectControl.h"

namespace vyx {

class FlowControl;

class FlowObject : public EventObject {
public:
    // What the object asks of its controller.
    enum class FlowObjectState : int32_t {
        Init = 0,        // the initial value: nothing to do
        Run = 1,         // nothing to do
        Call = 2,        // run Next; this object waits hidden and disabled on the stack
        Overlay = 3,     // run Next; this object stays visible and enabled on the stack below it
        Return = 4,      // end this object and go back to the one below on the stack
        Change = 5,      // end this object and replace it by Next
        ClearChange = 6, // end this object and the whole stack, then run Next
        Exit = 7,        // end everything
    };

    using PointerClosure = Closure<bool(int x, int y, MouseFlags flags)>;
    using WheelClosure = Closure<bool(int x, int y, int delta)>;
    using ButtonClosure = Closure<bool(int button)>;
    using KeyClosure = Closure<bool(EngineKeyCode key)>;
    using CharClosure = Closure<bool(char16_t unit)>;
    using UserClosure = Closure<bool(int a, int b)>;

    FlowObject();
    // Fires OnDestroy, deletes a pending Next, then the embedded control deletes its children.
    ~FlowObject() override;

    // Screens override these; here they do nothing.
    void Update() override;
    void Draw() override;
    // Draw, the children of the embedded control while it is visible, then AfterDraw.
    void DrawObject() override;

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
    // A button that nobody takes falls back to the key it stands for.
    bool JoystickDown(int button) override;
    bool JoystickPress(int button) override;
    bool JoystickUp(int button) override;
    bool KeyDown(EngineKeyCode key) override;
    bool KeyPress(EngineKeyCode key) override;
    bool KeyUp(EngineKeyCode key) override;
    bool Char(char16_t unit) override;
    bool UserEvent(int a, int b) override;

    // Hands Next over to the caller and clears it.
    virtual FlowObject* GetNext();
    // Fires OnReturn with the object that ended above this one.
    virtual void ProcReturn(FlowObject* returning);
    virtual void AfterDraw();
    // Update, then the children of the embedded control while it is enabled.
    virtual void FrameUpdate();

    FlowObjectState GetState() const { return state; }

    PointerClosure OnMouseMove;
    WheelClosure OnMouseWheel;
    PointerClosure OnLeftDown;
    PointerClosure OnLeftUp;
    PointerClosure OnLeftDoubleClick;
    PointerClosure OnMiddleDown;
    PointerClosure OnMiddleUp;
    PointerClosure OnMiddleDoubleClick;
    PointerClosure OnRightDown;
    PointerClosure OnRightUp;
    PointerClosure OnRightDoubleClick;
    ButtonClosure OnJoystickDown;
    ButtonClosure OnJoystickPress;
    ButtonClosure OnJoystickUp;
    KeyClosure OnKeyDown;
    KeyClosure OnKeyPress;
    KeyClosure OnKeyUp;
    CharClosure OnChar;
    UserClosure OnUserEvent;

    // The object to run at the next state change; owned until GetNext hands it over.
    FlowObject* Next = nullptr;
    Property<const FlowObjectState> State;
    // When set, the closures see joystick, key and char events before the embedded control.
    bool EventFirst = false;
    // The screen's GUI children.
    ObjectControl Control;
    Closure<void(FlowObject* sender)> OnDestroy;
    Closure<void(FlowObject* returning)> OnReturn;

protected:
    friend class FlowControl;

    // Written by the object itself (the game writes Exit) and by its controller.
    FlowObjectState state = FlowObjectState::Init;

private:
    template <typename Handler, typename... Args>
    bool ControlThenClosure(bool handled, const Handler& closure, Args... args);
    template <typename Handler, typename ControlCall, typename... Args>
    bool InOrderB(ControlCall control, const Handler& closure, Args... args);
};

using FlowObjectState = FlowObject::FlowObjectState;

} // namespace vyx
