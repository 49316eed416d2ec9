/*
 * Keeps an object's owner, enabled flag and deletion request, and tells the owner, if there is
 * one, when they change.
 */
#include "object/Object.h"

#include "object/ObjectOwner.h"

namespace vyx {

Object::Object() {
    SuperObject.Bind(this, &Object::GetSuperObject, &Object::ObjectSetSuperObject);
    Attribute.Bind(this, &Object::GetAttribute);
    Enabled.Bind(this, &Object::GetEnabled, &Object::ObjectSetEnabled);
}

Object::~Object() {
    // Set before Unlink, so that the owner can ask IsBeingDestroyed and keep off the derived
    // parts.
    destroying = true;
    if (superObject && (superObject->GetOwnerAttribute() & ObjectContainer) &&
        !(superObject->GetOwnerAttribute() & ObjectUnmanaged))
        superObject->Unlink(this);
}

void Object::SetSuperObject(ObjectOwner* owner) {
    ObjectSetSuperObject(owner);
}

void Object::ObjectSetSuperObject(ObjectOwner* owner) {
    // OnDetach runs while the old owner is still stored, OnAttach once the new one is.
    if (superObject && OnDetach) OnDetach(superObject->GetOwnerGUIObject(), this);
    superObject = owner;
    if (superObject && OnAttach) OnAttach(superObject->GetOwnerGUIObject(), this);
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
    // Set first, so a repeated call from within ChildDeleteLater returns at once.
    deleteRequested = true;
    if (superObject) superObject->ChildDeleteLater(this);
}

} // namespace vyx
