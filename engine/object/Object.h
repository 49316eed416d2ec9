// The root of the engine's object chain: a name, an owner control, attribute bits, the enabled flag and
// deferred deletion. Every change that decides where an object stands in its owner's lists is stored here
// and then reported to the owner through the owner's notifications (object/ObjectOwner.h).
#pragma once

#include <cstdint>

#include "foundation/Closure.h"
#include "foundation/PropertyObject.h"
#include "foundation/String.h"
#include "foundation/_Object.h"

namespace vyx {

class GUIObject;
class ObjectOwner;

// The attribute bits of an object, set by the constructors of the classes that give them.
enum ObjectAttribute : uint32_t {
    ObjectEnumerable = 0x1, // receives Update every frame
    ObjectVisual = 0x2,     // is drawn
    ObjectEventReceiver = 0x4,
    ObjectFlow = 0x8,
    ObjectContainer = 0x10,
    ObjectUnmanaged = 0x20, // set by no class: an owner with it is not told of a dying child; class 5 of a control
    ObjectGUI = 0x40,       // has a rectangle and an alignment
    ObjectRadio = 0x80,
    ObjectNavigable = 0x100, // takes part in keyboard focus navigation
};

class Object : public _Object {
public:
    using AttachClosure = Closure<void(GUIObject* owner, Object* self)>;

    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    // A child of a control unlinks itself from its owner first, so no owner keeps a destroyed child.
    ~Object() override;

    // Fires OnDetach with the old owner, stores the new one, then fires OnAttach; also for the same owner.
    virtual void SetSuperObject(ObjectOwner* owner);
    // Stores a changed value and tells the owner.
    virtual void SetEnabled(bool enabled);
    // Hands the object to its owner, which deletes it at its next update pass; only the first call counts.
    virtual void DeleteLater();

    ObjectOwner* GetSuperObject() const { return superObject; }
    unsigned int GetAttribute() const { return attributes; }
    bool GetEnabled() const { return enabled; }
    bool IsDeleteRequested() const { return deleteRequested; }
    // True while the object is being destroyed (its derived parts are already gone).
    bool IsBeingDestroyed() const { return destroying; }

    String Name;
    PropertyObject<ObjectOwner> SuperObject;
    Property<const unsigned int> Attribute;
    Property<bool> Enabled;
    AttachClosure OnAttach;
    AttachClosure OnDetach;

protected:
    void AddAttributes(uint32_t bits) { attributes |= bits; }
    void RemoveAttributes(uint32_t bits) { attributes &= ~bits; }

    ObjectOwner* superObject = nullptr;

private:
    // The bodies the properties are bound to; overriding the virtual setters does not change them.
    void ObjectSetSuperObject(ObjectOwner* owner);
    void ObjectSetEnabled(bool value);

    uint32_t attributes = 0;
    bool deleteRequested = false;
    bool enabled = true;
    bool destroying = false;
};

} // namespace vyx
