// A GUI object with a checked state; checking one member of a group unchecks the group's other members in
// the same control.
#pragma once

#include "app/GUIObject.h"

namespace vyx::gui {

class RadioObject : public GUIObject {
public:
    // Group -1 is in no group.
    explicit RadioObject(int group);

    virtual void SetChecked(bool checked);

    int GetGroup() const { return group; }
    bool GetChecked() const { return checked; }

    Property<const int> Group;
    Property<bool> Checked;
    Closure<void(RadioObject* sender, bool checked)> OnChange;

protected:
    // Stores the flag alone, for derived classes whose checking does not follow the group.
    void StoreChecked(bool value) { checked = value; }

private:
    void RadioSetChecked(bool value);

    int group;
    bool checked = false;
};

} // namespace vyx::gui
