/*
 * Routes input, updates and drawing of one screen between its embedded control and its closures.
 * Pointer, wheel and user events go to the control first; joystick, key and char events follow
 * EventFirst. Two helpers, which stop at the first taker, serve the events except MouseMove and
 * JoystickDown. Next is owned by the screen until GetNext hands it out; the destructor deletes
 * whatever remains.
 */
#include "app/FlowObject.h"

namespace vyx {

FlowObject::FlowObject() {
    AddAttributes(ObjectFlow);
    State.Bind(this, &FlowObject::GetState);
}

FlowObject::~FlowObject() {
    if (OnDestroy) OnDestroy(this);
    delete Next;
    Next = nullptr;
}

void FlowObject::Update() {}

void FlowObject::Draw() {}

void FlowObject::DrawObject() {
    Draw();
    // The children cover what Draw painted, and AfterDraw paints over the children.
    if (Control.GetVisible()) Control.DrawObject();
    AfterDraw();
}

void FlowObject::AfterDraw() {}

void FlowObject::FrameUpdate() {
    Update();
    if (Control.GetEnabled()) Control.Update();
}

FlowObject* FlowObject::GetNext() {
    FlowObject* next = Next;
    // Cleared so that deleting this object afterwards does not delete the one handed out.
    Next = nullptr;
    return next;
}

void FlowObject::ProcReturn(FlowObject* returning) {
    if (OnReturn) OnReturn(returning);
}

// The control first; when it refuses, the closure's answer.
template <typename Handler, typename... Args>
bool FlowObject::ControlThenClosure(bool handled, const Handler& closure, Args... args) {
    // The control's call was the argument, so it has already seen the event when this runs.
    if (handled) return true;
    return closure ? closure(args...) : false;
}

// As above, or with EventFirst the closure first and the control when the closure refuses.
template <typename Handler, typename ControlCall, typename... Args>
bool FlowObject::InOrderB(ControlCall control, const Handler& closure, Args... args) {
    // The control comes as a callable because a plain argument would be evaluated at once, before
    // the closure had its turn.
    if (!EventFirst) return ControlThenClosure(control(), closure, args...);
    if (closure && closure(args...)) return true;
    return control();
}

bool FlowObject::MouseMove(int x, int y, MouseFlags flags) {
    // Both always hear of the pointer.
    const bool handled = Control.MouseMove(x, y, flags);
    // The closure's answer replaces the control's: control true and closure false gives false.
    return OnMouseMove ? OnMouseMove(x, y, flags) : handled;
}

bool FlowObject::MouseWheel(int x, int y, int delta) {
    return ControlThenClosure(Control.MouseWheel(x, y, delta), OnMouseWheel, x, y, delta);
}

// Token pasting picks the closure by name: LeftDown calls Control.LeftDown and falls back to
// OnLeftDown.
#define VYX_FLOW_POINTER(Event)                                                                                        \
    bool FlowObject::Event(int x, int y, MouseFlags flags) {                                                           \
        return ControlThenClosure(Control.Event(x, y, flags), On##Event, x, y, flags);                                 \
    }
VYX_FLOW_POINTER(LeftDown)
VYX_FLOW_POINTER(LeftUp)
VYX_FLOW_POINTER(LeftDoubleClick)
VYX_FLOW_POINTER(MiddleDown)
VYX_FLOW_POINTER(MiddleUp)
VYX_FLOW_POINTER(MiddleDoubleClick)
VYX_FLOW_POINTER(RightDown)
VYX_FLOW_POINTER(RightUp)
VYX_FLOW_POINTER(RightDoubleClick)
#undef VYX_FLOW_POINTER

bool FlowObject::UserEvent(int a, int b) {
    // This OnUserEvent answers a bool and hides the void closure of the same name in EventObject,
    // which is not fired from here.
    return ControlThenClosure(Control.UserEvent(a, b), OnUserEvent, a, b);
}

bool FlowObject::JoystickDown(int button) {
    // The embedded control already turns a button its children refuse into its key and routes that key
    // through them, so the fallback here offers the key to the OnKeyDown closure only: one key per press.
    auto fallback = [&]() {
        const EngineKeyCode key = JoystickButtonKey(button);
        // A button without a key gives KeyNone, which ends the fallback without calling the
        // closure.
        return key != KeyNone && OnKeyDown && OnKeyDown(key);
    };
    if (!EventFirst) {
        if (Control.JoystickDown(button)) return true;
        if (OnJoystickDown) return OnJoystickDown(button);
        return fallback();
    }
    // A refusal by the closure still leaves the control and then the key closure their turn.
    if (OnJoystickDown && OnJoystickDown(button)) return true;
    if (Control.JoystickDown(button)) return true;
    return fallback();
}

bool FlowObject::JoystickPress(int button) {
    return InOrderB([&] { return Control.JoystickPress(button); }, OnJoystickPress, button);
}

bool FlowObject::JoystickUp(int button) {
    return InOrderB([&] { return Control.JoystickUp(button); }, OnJoystickUp, button);
}

bool FlowObject::KeyDown(EngineKeyCode key) {
    return InOrderB([&] { return Control.KeyDown(key); }, OnKeyDown, key);
}

bool FlowObject::KeyPress(EngineKeyCode key) {
    return InOrderB([&] { return Control.KeyPress(key); }, OnKeyPress, key);
}

bool FlowObject::KeyUp(EngineKeyCode key) {
    return InOrderB([&] { return Control.KeyUp(key); }, OnKeyUp, key);
}

bool FlowObject::Char(char16_t unit) {
    return InOrderB([&] { return Control.Char(unit); }, OnChar, unit);
}

} // namespace vyx
