// The control's children: classification, adding and removing, membership notifications, the update and
// draw passes, stacking order, centring and lookup by name.
#include "app/ObjectControl.h"

#include "app/RadioObject.h"
#include "foundation/Log.h"
#include "render/StateCache.h"

namespace vyx {

namespace {

// An object that is not visual has nothing to hide and counts as shown. The cast rests on the
// attribute bit, so the bit may be set only by classes derived from VisualObject.
bool Shown(Object* object) {
    return !(object->GetAttribute() & ObjectVisual) || static_cast<VisualObject*>(object)->GetVisible();
}

bool TopMostChild(Object* object) {
    return (object->GetAttribute() & ObjectVisual) && static_cast<VisualObject*>(object)->GetTopMost();
}

} // namespace

// The container attribute is what ~Object checks before it asks its owner to unlink it.
ObjectControl::ObjectControl() : ClasList<Object>(ObjectClassCount, true) {
    Name = u"ObjectControl";
    AddAttributes(ObjectContainer);
}

// Clearing happens here, while the focus stack and the pending list that Clear uses still exist.
ObjectControl::~ObjectControl() {
    Clear();
}

ObjectControl* ObjectControl::AsControl(Object* object) {
    return object ? dynamic_cast<ObjectControl*>(object) : nullptr;
}

ObjectControl* ObjectControl::OwnerOf(const Object* object) {
    return object ? dynamic_cast<ObjectControl*>(object->GetSuperObject()) : nullptr;
}

// Tells whether a child belongs in the list with this index. A child can be in several at once: an
// enabled, visible and named one may sit in the named, update, draw and event lists together. The
// attribute test comes first in each case because the static_cast after it is valid only for
// objects carrying that bit.
bool ObjectControl::IsInClass(Object* object, int index) {
    const uint32_t bits = object->GetAttribute();
    switch (index) {
    case ObjectClassNamed:
        return object->Name.Length != 0;
    case ObjectClassContainers:
        return bits & ObjectContainer;
    case ObjectClassUpdate:
        return (bits & ObjectEnumerable) && object->GetEnabled();
    case ObjectClassDraw:
        return (bits & ObjectVisual) && static_cast<VisualObject*>(object)->GetVisible();
    case ObjectClassEvent:
        return (bits & ObjectEventReceiver) && object->GetEnabled();
    case ObjectClassUnmanaged:
        return bits & ObjectUnmanaged;
    case ObjectClassGUI:
        return bits & ObjectGUI;
    case ObjectClassAligned:
        return (bits & ObjectGUI) && IsAligned(static_cast<GUIObject*>(object)->GetAlign());
    case ObjectClassRadio:
        return (bits & ObjectRadio) && static_cast<gui::RadioObject*>(object)->GetGroup() != -1;
    case ObjectClassNavigable:
        return bits & ObjectNavigable;
    default:
        return false;
    }
}

void ObjectControl::Add(Object* object) {
    if (!object) return;
    // An object added to a second control would be deleted by both.
    if (object->GetSuperObject() || object == static_cast<Object*>(this)) {
        PutError(u"对象<%s>已属于一个对象控制器，不能再加入", object->Name.Text());
        return;
    }
    // Comes before the stacking calls, since MoveToTop and MoveToBottom ignore a child that is not
    // yet in the draw list. A child flagged both ways ends at the bottom, as that move runs last.
    ClasList<Object>::Add(object);
    object->SuperObject = this;
    if (object->GetAttribute() & ObjectVisual) {
        auto* visual = static_cast<VisualObject*>(object);
        if (visual->GetTopMost()) MoveToTop(object);
        if (visual->GetBottomMost()) MoveToBottom(object);
    }
    RequestLayout();
    // An object may have been made active before it had an owner; this gives the control the focus
    // change it could not hear of then.
    if ((object->GetAttribute() & ObjectEventReceiver) && static_cast<EventObject*>(object)->GetActive())
        ChildActiveChanged(static_cast<EventObject*>(object), true);
}

bool ObjectControl::Contains(const Object* object) const {
    const ObjectList<Object>& objects = GetObjects();
    for (int i = objects.GetCount() - 1; i >= 0; --i)
        if (objects.GetItems()[i] == object) return true;
    return false;
}

// Takes the child out without deleting it, so ownership passes to the caller. Returns false for
// null or for an object that is not a child here. Also reached from ~Object, when the child
// removes itself.
bool ObjectControl::Unlink(Object* child) {
    if (!child || !Contains(child)) return false;
    // A child that unlinks itself while it is destroyed has only its Object part left: nothing of it but
    // its owner is touched.
    const bool dying = child->IsBeingDestroyed();
    // A living child goes through the regular loss of focus. That path uses the child as an event
    // object, which a dying one no longer is, so there the pointer is merely dropped.
    if (focused && static_cast<Object*>(focused) == child) {
        if (dying)
            focused = nullptr;
        else
            ChildActiveChanged(focused, false);
    }
    if (current && static_cast<Object*>(current) == child) current = nullptr;
    child->SuperObject = nullptr;
    // Has to be asked before the base Unlink, after which the child is in no list and the answer
    // would be lost.
    const bool aligned = Children(ObjectClassAligned).Find(child) >= 0;
    ClasList<Object>::Unlink(child);
    // A child queued for deletion and taken out (or destroyed) before the next update is no longer ours
    // to delete.
    pending.Unlink(child);
    if (aligned) RequestLayout();
    return true;
}

// Unlinking first clears the owner link, so the child's destructor does not call back into this
// control.
bool ObjectControl::Delete(Object* child) {
    if (!child || !Unlink(child)) return false;
    delete child;
    return true;
}

// Drops the borrowed pointers first, then the children. Owner links are cut before the base list
// is cleared, because a child destroyed with its link intact would call Unlink and change the
// lists during the clearing.
void ObjectControl::Clear() {
    focused = nullptr;
    current = nullptr;
    focusStack.Clear();
    pending.UnlinkAll();
    ObjectList<Object>& objects = GetObjects();
    for (int i = objects.GetCount() - 1; i >= 0; --i)
        if (Object* child = objects.GetItems()[i]) child->SuperObject = nullptr;
    ClasList<Object>::Clear();
}

// Same steps as Clear, but the children stay alive and the caller becomes responsible for them.
// With the links cut, they can be destroyed later without reaching back here.
void ObjectControl::UnlinkAll() {
    focused = nullptr;
    current = nullptr;
    focusStack.Clear();
    pending.UnlinkAll();
    ObjectList<Object>& objects = GetObjects();
    for (int i = objects.GetCount() - 1; i >= 0; --i)
        if (Object* child = objects.GetItems()[i]) child->SuperObject = nullptr;
    ClasList<Object>::UnlinkAll();
}

// Guards against duplicates: a child listed twice would be updated or drawn twice in a pass.
void ObjectControl::AppendOnce(ObjectClass index, Object* child) {
    List<Object*>& list = Children(index);
    if (list.Find(child) < 0) list.Add(child);
}

// The lists hold each qualifying child once: an event receiver that is enabled and shown and not focused,
// a navigable child that is enabled and shown.
void ObjectControl::ReturnToEvents(Object* child) {
    if ((child->GetAttribute() & ObjectEventReceiver) && child->GetEnabled() && Shown(child) &&
        static_cast<Object*>(focused) != child)
        AppendOnce(ObjectClassEvent, child);
}

// Disabling takes a child out of updates, events and navigation but not out of the draw list, so
// it is still drawn. Enabling restores each list only if the child also meets its other
// conditions: a hidden child gets its updates back but no events.
void ObjectControl::ChildEnabledChanged(Object* child, bool enabled) {
    if (!child) return;
    if (!enabled) {
        if (focused && static_cast<Object*>(focused) == child) focused->Active = false;
        Children(ObjectClassUpdate).DeleteByValue(child);
        Children(ObjectClassEvent).DeleteByValue(child);
        Children(ObjectClassNavigable).DeleteByValue(child);
        return;
    }
    const uint32_t bits = child->GetAttribute();
    if (bits & ObjectEnumerable) AppendOnce(ObjectClassUpdate, child);
    ReturnToEvents(child);
    if ((bits & ObjectNavigable) && Shown(child)) AppendOnce(ObjectClassNavigable, child);
}

// Counterpart of ChildEnabledChanged. The update list is left alone, so a hidden child goes on
// being updated.
void ObjectControl::ChildVisibleChanged(Object* child, bool visible) {
    if (!child) return;
    if (!visible) {
        if (focused && static_cast<Object*>(focused) == child) focused->Active = false;
        Children(ObjectClassEvent).DeleteByValue(child);
        Children(ObjectClassDraw).DeleteByValue(child);
        Children(ObjectClassNavigable).DeleteByValue(child);
        return;
    }
    const uint32_t bits = child->GetAttribute();
    if (bits & ObjectVisual) AppendOnce(ObjectClassDraw, child);
    ReturnToEvents(child);
    if ((bits & ObjectNavigable) && child->GetEnabled()) AppendOnce(ObjectClassNavigable, child);
}

void ObjectControl::ChildUpdateChanged(Object* child, bool update) {
    if (!child) return;
    // Without this check an object of another control could enter the update list and be called
    // from here after its owner had deleted it.
    if (!Contains(child)) {
        PutError(u"一个被要求设置刷新属性的对象并不在这个对象控制器里");
        return;
    }
    if (!update) {
        Children(ObjectClassUpdate).DeleteByValue(child);
        return;
    }
    // Only an enumerable class has an Update to call.
    if (dynamic_cast<EnumObject*>(child)) AppendOnce(ObjectClassUpdate, child);
}

// The focused child is kept out of the event list; the control holds it in focused instead.
void ObjectControl::ChildEventChanged(Object* child, bool receive) {
    if (!child) return;
    if (!receive)
        Children(ObjectClassEvent).DeleteByValue(child);
    else if ((child->GetAttribute() & ObjectEventReceiver) && static_cast<Object*>(focused) != child)
        AppendOnce(ObjectClassEvent, child);
}

// Keeps one checked member per group by unchecking the others. With groups 1, 1 and 2, checking
// the first clears the second and leaves the third alone.
void ObjectControl::ChildChecked(gui::RadioObject* child) {
    if (!child) return;
    WalkBackwards(Children(ObjectClassRadio), [&](Object* entry) {
        auto* member = static_cast<gui::RadioObject*>(entry);
        if (member != child && member->GetGroup() == child->GetGroup()) member->Checked = false;
        return false;
    });
}

// A second entry for the same child would make Update delete it twice.
void ObjectControl::ChildDeleteLater(Object* child) {
    if (child && pending.Find(child) < 0) pending.Add(child);
}

// Deletes the queued children, then lays out, then updates the rest, so neither layout nor update
// meets a child whose deletion was already requested. Deferring the deletion to this point lets a
// child ask for its own removal from inside its own methods.
void ObjectControl::Update() {
    if (pending.GetCount() > 0) {
        // One at a time from the end: each child unlinks itself from this control while it is destroyed.
        while (pending.GetCount() > 0) {
            const int last = pending.GetCount() - 1;
            Object* child = pending.GetItems()[last];
            // Taken off the queue before the delete, so the queue holds no pointer to a destroyed
            // child. The count is read again on each turn because a destructor may change the
            // queue.
            pending.Unlink(last);
            delete child;
        }
        RequestLayout();
    }
    ApplyLayout();
    WalkBackwards(Children(ObjectClassUpdate), [](Object* child) {
        static_cast<EnumObject*>(child)->Update();
        return false;
    });
}

void ObjectControl::Draw() {}

// Draws the control, then its children, then AfterDraw on top. The matrix is moved to the
// control's corner, so children draw in coordinates relative to it: a child at 10 inside a control
// at 100 appears at 110. The walk runs from the end of the draw list, so index 0 is painted last
// and lies on top.
void ObjectControl::DrawObject() {
    PushMatrix(GL_MODELVIEW);
    if (left != 0 || top != 0) TranslateMatrix(left, top, 0);
    SetScissorRect(Scope);
    Draw();
    WalkBackwards(Children(ObjectClassDraw), [this](Object* child) {
        // Set again for each child, because a child that is itself a control leaves its own
        // scissor rectangle behind.
        SetScissorRect(childrenClip);
        static_cast<VisualObject*>(child)->DrawObject();
        return false;
    });
    // The children changed the scissor rectangle, so AfterDraw needs the control's own one back.
    SetScissorRect(Scope);
    AfterDraw();
    PopMatrix(GL_MODELVIEW);
}

void ObjectControl::AfterDraw() {}

// Top means index 0. An ordinary child stops below the topmost ones: with T1, T2, A, B, moving B
// gives T1, T2, B, A. The scan ends at the child itself at the latest, so the target is never
// behind its present place.
void ObjectControl::MoveToTop(Object* child) {
    List<Object*>& draw = Children(ObjectClassDraw);
    const int index = draw.Find(child);
    if (index <= 0) return;
    if (TopMostChild(child)) {
        draw.Move(index, 0);
        return;
    }
    // Just below the block of topmost children.
    int target = 0;
    while (target < draw.GetCount() && TopMostChild(draw.GetItems()[target]))
        ++target;
    draw.Move(index, target);
}

// The last index is painted first and so lies beneath the others.
void ObjectControl::MoveToBottom(Object* child) {
    List<Object*>& draw = Children(ObjectClassDraw);
    const int index = draw.Find(child);
    if (index < 0 || index == draw.GetCount() - 1) return;
    draw.Move(index, draw.GetCount() - 1);
}

// One step towards index 0: with A, B, C, moving C gives A, C, B.
void ObjectControl::MoveUp(Object* child) {
    List<Object*>& draw = Children(ObjectClassDraw);
    const int index = draw.Find(child);
    if (index > 0) draw.Exchange(index, index - 1);
}

void ObjectControl::MoveDown(Object* child) {
    List<Object*>& draw = Children(ObjectClassDraw);
    const int index = draw.Find(child);
    if (index >= 0 && index < draw.GetCount() - 1) draw.Exchange(index, index + 1);
}

void ObjectControl::MoveBefore(Object* child, Object* reference) {
    List<Object*>& draw = Children(ObjectClassDraw);
    const int index = draw.Find(child);
    if (index <= 0) return;
    draw.Delete(index);
    const int at = draw.Find(reference);
    draw.Insert(at < 0 ? 0 : at, child);
}

// The reference is looked up after the child is taken out, since removal shifts the indices. With
// A, B, C, D, moving B after D finds D at 2 and inserts at 3; the old index 3 would have pointed
// past the end. A reference that is not in the list sends the child to the front.
void ObjectControl::MoveAfter(Object* child, Object* reference) {
    List<Object*>& draw = Children(ObjectClassDraw);
    const int index = draw.Find(child);
    if (index <= 0) return;
    draw.Delete(index);
    const int at = draw.Find(reference);
    draw.Insert(at < 0 ? 0 : at + 1, child);
}

// An x of -1 centres the child in this control and cuts to a whole number: widths 101 and 50 give
// 25. Another x is the centre line itself and may leave a fraction: 100 with a width of 25 gives
// 87.5.
void ObjectControl::CenterX(GUIObject* child, int x) {
    if (!child) return;
    if (x == -1)
        child->left = float(int((width - child->width) * 0.5f));
    else
        child->left = float(x) - child->width * 0.5f;
    child->Align = VAlign::None;
}

void ObjectControl::CenterY(GUIObject* child, int y) {
    if (!child) return;
    if (y == -1)
        child->top = float(int((height - child->height) * 0.5f));
    else
        child->top = float(y) - child->height * 0.5f;
    child->Align = VAlign::None;
}

// Searches this control's own children first, then descends into each container in turn, so a
// direct child wins over a deeper one of the same name. An empty name finds nothing, as unnamed
// children are not in the named list.
Object* ObjectControl::FindObject(const char16_t* name) {
    if (!name || !*name) return nullptr;
    List<Object*>& named = Children(ObjectClassNamed);
    for (int i = named.GetCount() - 1; i >= 0; --i)
        if (named.GetItems()[i]->Name.Compare(name) == 0) return named.GetItems()[i];
    List<Object*>& containers = Children(ObjectClassContainers);
    for (int i = containers.GetCount() - 1; i >= 0; --i)
        if (ObjectControl* control = AsControl(containers.GetItems()[i]))
            if (Object* found = control->FindObject(name)) return found;
    return nullptr;
}

} // namespace vyx
