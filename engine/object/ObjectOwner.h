// What an object's owner does for it. An object calls these only while it has an owner, to report a change
// that decides its place in the owner's lists, to hand itself over for deferred deletion and to leave the
// owner while it is destroyed. The object controls of the application frame implement them; the classes
// named here by declaration only are theirs.
#pragma once

#include <cstdint>

#include "object/Object.h"

namespace vyx {

class EventObject;
enum class VAlign : int32_t;

namespace gui {
class RadioObject;
}

class ObjectOwner {
public:
    // The owner's own attribute bits: a dying child leaves an owner that is a container without 0x20.
    virtual uint32_t GetOwnerAttribute() const = 0;
    // The owner as its children's attach and detach closures receive it.
    virtual GUIObject* GetOwnerGUIObject() = 0;

    virtual void ChildEnabledChanged(Object* child, bool enabled) = 0;
    virtual void ChildUpdateChanged(Object* child, bool update) = 0;
    virtual void ChildVisibleChanged(Object* child, bool visible) = 0;
    virtual void ChildActiveChanged(EventObject* child, bool active) = 0;
    // Called while the child still holds its old code.
    virtual void ChildAlignChanged(GUIObject* child, VAlign align) = 0;
    // Unchecks the other members of the child's radio group.
    virtual void ChildChecked(gui::RadioObject* child) = 0;
    // The owner deletes the child at its next update.
    virtual void ChildDeleteLater(Object* child) = 0;
    virtual void RequestLayout() = 0;
    virtual void MoveToTop(Object* child) = 0;
    virtual void MoveToBottom(Object* child) = 0;
    // Takes the child out without deleting it; false when it is not a child.
    virtual bool Unlink(Object* child) = 0;

protected:
    ~ObjectOwner() = default;
};

} // namespace vyx
