/*
 * Holds one checked flag behind a property; a new check reaches the owner first, then listeners
 * hear of it through OnChange.
 */
#include "app/RadioObject.h"

#include "object/ObjectOwner.h"

namespace vyx::gui {

RadioObject::RadioObject(int group) : group(group) {
    AddAttributes(ObjectRadio);
    Group.Bind(this, &RadioObject::GetGroup);
    Checked.Bind(this, &RadioObject::GetChecked, &RadioObject::RadioSetChecked);
}

void RadioObject::SetChecked(bool value) {
    RadioSetChecked(value);
}

void RadioObject::RadioSetChecked(bool value) {
    if (value == checked) return;
    checked = value;
    // The flag is stored first, so the owner already reads the new state.
    if (value && group != -1 && superObject) superObject->ChildChecked(this);
    if (OnChange) OnChange(this, value);
}

} // namespace vyx::gui
