/*
 * Supplies refusing defaults for the input events, so a subclass overrides just those it handles
 * and the rest pass on to other receivers. The focus flag has one write path, which both the
 * Active property and the default SetActive take. That path tells the object's own closure first
 * and its owner second.
 */
#include "app/EventObject.h"

#include "object/ObjectOwner.h"

namespace vyx {

EventObject::EventObject() {
    AddAttributes(ObjectEventReceiver);
    Active.Bind(this, &EventObject::GetActive, &EventObject::EventSetActive);
}

bool EventObject::MouseMove(int, int, MouseFlags) {
    return false;
}
bool EventObject::MouseWheel(int, int, int) {
    return false;
}
bool EventObject::LeftDown(int, int, MouseFlags) {
    return false;
}
bool EventObject::LeftUp(int, int, MouseFlags) {
    return false;
}
bool EventObject::LeftDoubleClick(int, int, MouseFlags) {
    return false;
}
bool EventObject::MiddleDown(int, int, MouseFlags) {
    return false;
}
bool EventObject::MiddleUp(int, int, MouseFlags) {
    return false;
}
bool EventObject::MiddleDoubleClick(int, int, MouseFlags) {
    return false;
}
bool EventObject::RightDown(int, int, MouseFlags) {
    return false;
}
bool EventObject::RightUp(int, int, MouseFlags) {
    return false;
}
bool EventObject::RightDoubleClick(int, int, MouseFlags) {
    return false;
}
bool EventObject::JoystickDown(int) {
    return false;
}
bool EventObject::JoystickPress(int) {
    return false;
}
bool EventObject::JoystickUp(int) {
    return false;
}
bool EventObject::KeyDown(EngineKeyCode) {
    return false;
}
bool EventObject::KeyPress(EngineKeyCode) {
    return false;
}
bool EventObject::KeyUp(EngineKeyCode) {
    return false;
}
bool EventObject::Char(char16_t) {
    return false;
}

bool EventObject::UserEvent(int a, int b) {
    // The closure returns nothing, so the event stays unhandled and others can still receive it.
    if (OnUserEvent) OnUserEvent(a, b);
    return false;
}

void EventObject::SetActive(bool value) {
    EventSetActive(value);
}

void EventObject::EventSetActive(bool value) {
    if (value == active) return;
    // Stored before either notice, so a handler reads the new value, and a write of the same value
    // from inside one ends at the test above.
    active = value;
    if (OnActive) OnActive(this, value);
    if (superObject) superObject->ChildActiveChanged(this, value);
}

} // namespace vyx
