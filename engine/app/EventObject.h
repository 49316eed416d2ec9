// A visual object that receives the nineteen input events and can hold the focus (its Active flag).
#pragma once

#include "app/InputCodes.h"
#include "app/VisualObject.h"

namespace vyx {

class EventObject : public VisualObject {
public:
    EventObject();

    // Every event answers whether it was handled; true stops the caller offering it to others. Mouse
    // coordinates are canvas pixels from the top-left corner of the client area.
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
    // Fires OnUserEvent; never handled.
    virtual bool UserEvent(int a, int b);

    // Stores a changed flag, fires OnActive, then tells the owner (which moves the focus).
    virtual void SetActive(bool active);

    bool GetActive() const { return active; }

    // Bound to the body of this class: writing it never reaches an override of SetActive.
    Property<bool> Active;
    Closure<void(EventObject* sender, bool active)> OnActive;
    Closure<void(int a, int b)> OnUserEvent;

protected:
    void EventSetActive(bool value);

private:
    friend class ObjectControl; // clears the flag of children that lose the focus without telling them

    bool active = false;
};

} // namespace vyx
