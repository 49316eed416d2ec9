// The engine's child container. It owns the objects added to it, keeps them in ten class lists by their
// attribute bits and state, and drives them every frame: deferred deletions, layout, updates and drawing in
// stacking order. It routes the input events to its children, holds the focus among them and lays out the
// aligned ones. A control is itself a GUI object, so controls nest; the lists hold a child control by its
// GUIObject part.
#pragma once

#include "app/GUIObject.h"
#include "foundation/ClasList.h"
#include "foundation/ObjectList.h"
#include "foundation/Stack.h"
#include "object/ObjectOwner.h"

namespace vyx {

namespace gui {
class RadioObject;
}

// The class lists of a control, by index. Lists are read from the last index down; in the draw list index
// 0 lies on top.
enum ObjectClass : int {
    ObjectClassNamed = 0,
    ObjectClassContainers = 1,
    ObjectClassUpdate = 2,
    ObjectClassDraw = 3,
    ObjectClassEvent = 4,
    ObjectClassUnmanaged = 5,
    ObjectClassGUI = 6,
    ObjectClassAligned = 7,
    ObjectClassRadio = 8,
    ObjectClassNavigable = 9,
    ObjectClassCount = 10,
};

class ObjectControl : public ClasList<Object>, public GUIObject, public ObjectOwner {
public:
    ObjectControl();
    // Deletes every child.
    ~ObjectControl() override;

    // The admission test of Add, by the table of classes.
    bool IsInClass(Object* object, int index) override;

    // Children in and out. Add refuses null and an object that already belongs to a control (with a log
    // line): an object has one owner.
    void Add(Object* object) override;
    // False when the object is not a child; the caller owns it afterwards.
    bool Unlink(Object* child) override;
    bool Delete(Object* child) override;
    // Deletes every child, last first, without notifying them.
    void Clear() override;
    // Forgets every child without deleting it: the caller owns them.
    void UnlinkAll() override;
    void ClearObject() { Clear(); }
    void AddObject(Object* object) { Add(object); }
    bool UnlinkObject(Object* child) { return Unlink(child); }
    bool Contains(const Object* object) const;

    // The nineteen events, routed to the children (the focused child and the topmost ones first).
    bool MouseMove(int x, int y, MouseFlags flags) override;
    bool MouseWheel(int x, int y, int delta) override;
    bool LeftDown(int x, int y, MouseFlags flags) override;
    bool LeftUp(int x, int y, MouseFlags flags) override;
    bool LeftDoubleClick(int x, int y, MouseFlags flags) override;
    bool MiddleDown(int x, int y, MouseFlags flags) override;
    bool MiddleUp(int x, int y, MouseFlags flags) override;
    bool MiddleDoubleClick(int x, int y, MouseFlags flags) override;
    bool RightDown(int x, int y, MouseFlags flags) override;
    bool RightUp(int x, int y, MouseFlags flags) override;
    bool RightDoubleClick(int x, int y, MouseFlags flags) override;
    // A button the focused child refuses becomes its key (arrows, Enter, Esc, paging) in the innermost
    // control, which routes the key; the controls around it only navigate with it.
    bool JoystickDown(int button) override;
    bool JoystickPress(int button) override;
    bool JoystickUp(int button) override;
    // A key the focused child refuses moves the focus when it is an arrow and there are navigable children.
    bool KeyDown(EngineKeyCode key) override;
    bool KeyPress(EngineKeyCode key) override;
    bool KeyUp(EngineKeyCode key) override;
    bool Char(char16_t unit) override;
    bool UserEvent(int a, int b) override;

    // Places the aligned children in the control's rectangle.
    virtual void LayoutChildren();
    // The control's own scope (the canvas for a control without owner), the children's clip rectangle,
    // handed to every GUI child.
    virtual void UpdateScope();
    // Deactivating the control through this operation also takes the focus from its focused child.
    void SetActive(bool active) override;
    // A navigable child in the direction (degrees: 0 right, 90 down, 180 left, 270 up) from the given one
    // (null: the focused or current child); from itself when none lies that way.
    virtual GUIObject* FindObjectInDirection(GUIObject* from, int direction);

    // Membership notifications, called by the children's setters.
    void ChildEnabledChanged(Object* child, bool enabled) override;
    void ChildUpdateChanged(Object* child, bool update) override;
    void ChildVisibleChanged(Object* child, bool visible) override;
    virtual void ChildEventChanged(Object* child, bool receive);
    void ChildActiveChanged(EventObject* child, bool active) override;
    void ChildAlignChanged(GUIObject* child, VAlign align) override;
    void ChildChecked(gui::RadioObject* child) override;
    void ChildDeleteLater(Object* child) override;
    // Marks this control and every control below it for a layout at the next update.
    void RequestLayout() override;
    virtual void ApplyLayout();

    // Pending deletions, layout, then the children's updates, last appended first.
    void Update() override;
    // The control's own frame; nothing here.
    void Draw() override;
    // Own frame, then the children from the bottom of the stack to the top, each clipped; AfterDraw last.
    void DrawObject() override;
    virtual void AfterDraw();

    // Stacking order (index 0 of the draw list is on top).
    void MoveToTop(Object* child) override;
    void MoveToBottom(Object* child) override;
    virtual void MoveUp(Object* child);
    virtual void MoveDown(Object* child);
    virtual void MoveBefore(Object* child, Object* reference);
    virtual void MoveAfter(Object* child, Object* reference);
    // x = -1 centres the child in this control; any other x centres it on x. The child becomes free.
    virtual void CenterX(GUIObject* child, int x);
    virtual void CenterY(GUIObject* child, int y);

    // Keyboard navigation among the navigable children; each answers the current child.
    virtual EventObject* ActivatePrevious();
    virtual EventObject* ActivateNext();
    virtual EventObject* ActivateUp();
    virtual EventObject* ActivateDown();
    virtual EventObject* ActivateLeft();
    virtual EventObject* ActivateRight();
    virtual void PushFocus();
    // The saved child, focused again; null when the stack is empty or the child has left or waits for
    // deletion.
    virtual EventObject* PopFocus();
    // The last direct child of that name, else the first match in the child controls (last first).
    virtual Object* FindObject(const char16_t* name);

    // Makes the child the current one and focuses it.
    void SetActiveObject(EventObject* child);

    EventObject* GetFocusedObject() const { return focused; }
    EventObject* GetCurrentObject() const { return current; }
    bool IsLayoutPending() const { return layoutPending; }
    const int* GetChildrenClip() const { return childrenClip; }
    int GetPendingCount() const { return pending.GetCount(); }
    int GetFocusStackCount() const { return focusStack.GetCount(); }
    // A class list by ObjectClass index.
    List<Object*>& Children(ObjectClass index) const { return *GetClassList(index); }

    // The control behind an object of a class list, null when it is no control.
    static ObjectControl* AsControl(Object* object);
    // The control an object belongs to, null while it has none.
    static ObjectControl* OwnerOf(const Object* object);

    // What the control is to its children: its own attribute bits and its GUI part.
    uint32_t GetOwnerAttribute() const override { return GetAttribute(); }
    GUIObject* GetOwnerGUIObject() override { return this; }

private:
    // Offers an event to the entries of a class list from the last to the first until one takes it.
    template <typename Offer> bool OfferBackwards(ObjectClass index, Offer offer) {
        return WalkBackwards(Children(index), [&](Object* entry) { return offer(static_cast<EventObject*>(entry)); });
    }
    // Visits the entries of a list from the last to the first, stopping when a visit answers true. The
    // visits may change the list: every entry the list held when the walk began is visited at most once,
    // and only while it is still in the list; the index never passes the list's current count.
    template <typename Visit> static bool WalkBackwards(List<Object*>& list, Visit visit) {
        const int count = list.GetCount();
        if (count == 0) return false;
        Object* local[32];
        Object** entries = count <= 32 ? local : new Object*[size_t(count)];
        for (int j = 0; j < count; ++j)
            entries[j] = list.GetItems()[j];
        bool taken = false;
        // i is where entries[j] stands in the list; it is looked up again only when a visit moved it.
        for (int j = count - 1, i = count - 1; j >= 0; --j, --i) {
            Object* entry = entries[j];
            if (i < 0 || i >= list.GetCount() || list.GetItems()[i] != entry) {
                i = list.Find(entry);
                if (i < 0) continue; // it left the list
            }
            if (visit(entry)) {
                taken = true;
                break;
            }
        }
        if (entries != local) delete[] entries;
        return taken;
    }
    // Pointer routing: the topmost children, the focused child, the others (visual ones only when asked);
    // a topmost focused child goes before all of them.
    template <typename Call> bool RoutePointer(bool visualOnly, Call call);
    // The focused child, then every event child.
    template <typename Call> bool RouteFocusedFirst(Call call);
    // Appends to a class list unless the child is there already.
    void AppendOnce(ObjectClass index, Object* child);
    // Puts a child back into the event list when it qualifies for it.
    void ReturnToEvents(Object* child);
    // The focused child goes back to the event list, its flag cleared without telling it.
    void ReleaseFocus();
    // Arrow keys move the focus among the navigable children; true when there are any.
    bool NavigateByKey(EngineKeyCode key);

    EventObject* focused = nullptr;
    EventObject* current = nullptr;
    ObjectList<Object> pending;
    vyx::Stack<EventObject*> focusStack;
    bool layoutPending = true;
    int childrenClip[4] = {0, 0, 0, 0};
};

} // namespace vyx
