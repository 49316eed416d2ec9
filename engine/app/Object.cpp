/*
 * Base of the object tree, holding the owner link, the enabled state and the deferred delete
 * request, and reporting changes of the latter two to the owning ObjectControl.
 */
#include "app/Object.h"

#include "app/ObjectControl.h"

namespace vyx {

Object::Object() {
    SuperObject.Bind(this, &Object::GetSuperObject, &Object::ObjectSetSuperObject);
    Attribute.Bind(this, &Object::GetAttribute);
    Enabled.Bind(this, &Object::GetEnabled, &Object::ObjectSetEnabled);
}

Object::~Object() {
    // Set before Unlink, which reads it to keep away from the derived parts already destroyed.
    destroying = true;
    if (superObject && (superObject->GetAttribute() & ObjectContainer) &&
        !(superObject->GetAttribute() & ObjectUnmanaged))
        superObject->Unlink(this);
}

void Object::SetSuperObject(ObjectControl* owner) {
    ObjectSetSuperObject(owner);
}

void Object::ObjectSetSuperObject(ObjectControl* owner) {
    // Runs while superObject still names the old owner.
    if (superObject && OnDetach) OnDetach(superObject, this);
    superObject = owner;
    if (superObject && OnAttach) OnAttach(superObject, this);
}

void Object::SetEnabled(bool value) {
    ObjectSetEnabled(value);
}

void Object::ObjectSetEnabled(bool value) {
    if (value == enabled) return;
    enabled = value;
    if (superObject) superObject->ChildEnabledChanged(this, value);
}

void Object::DeleteLater() {
    if (deleteRequested) return;
    deleteRequested = true;
    if (superObject) superObject->ChildDeleteLater(this);
}

} // namespace vyx
