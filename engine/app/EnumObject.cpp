/*
 * Marks an object for its owner's updates, then unmarks it and tells the owner once the default
 * Update runs.
 */
#include "app/EnumObject.h"

#include "object/ObjectOwner.h"

namespace vyx {

EnumObject::EnumObject(bool enumerable) {
    if (enumerable) AddAttributes(ObjectEnumerable);
}

void EnumObject::Update() {
    RemoveAttributes(ObjectEnumerable);
    if (superObject) superObject->ChildUpdateChanged(this, false);
}

} // namespace vyx
