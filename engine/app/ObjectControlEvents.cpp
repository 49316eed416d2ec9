// The control's interactive half: event routing to the children, the focus, keyboard and joystick
// navigation, the focus stack and the layout pass.
#include <cmath>

#include "app/ObjectControl.h"
#include "render/Canvas.h"

namespace vyx {

// ---- Routing ----

template <typename Call> bool ObjectControl::RoutePointer(bool visualOnly, Call call) {
    // A child that takes the focus leaves the event list, so offering the event to it first and
    // then walking the list does not normally reach it twice.
    if (focused && focused->GetTopMost()) {
        if (call(focused)) return true;
        return OfferBackwards(ObjectClassEvent, call);
    }
    // One layer is a full walk of the event list; a child of the other layer refuses here, which
    // lets the walk go on to the next entry.
    auto layer = [&](bool topMost) {
        return OfferBackwards(ObjectClassEvent, [&](EventObject* child) {
            if (child->GetTopMost() != topMost) return false;
            if (visualOnly && !(child->GetAttribute() & ObjectVisual)) return false;
            return call(child);
        });
    };
    if (layer(true)) return true;
    // Read again: a handler of the first walk may have moved the focus.
    if (focused && call(focused)) return true;
    return layer(false);
}

template <typename Call> bool ObjectControl::RouteFocusedFirst(Call call) {
    if (focused && call(focused)) return true;
    return OfferBackwards(ObjectClassEvent, call);
}

bool ObjectControl::MouseMove(int x, int y, MouseFlags flags) {
    // Read before routing, because a handler may move the focus. If a topmost child held it and
    // nobody took the move, the control does not handle the move itself either.
    const bool topMostFocus = focused && focused->GetTopMost();
    if (RoutePointer(false, [&](EventObject* child) { return child->MouseMove(x, y, flags); })) return true;
    if (topMostFocus) return false;
    return GUIObject::MouseMove(x, y, flags);
}

// The move goes first so that the children know the pointer's position before the press. Its
// answer is ignored: a child that takes the move does not stop the press.
#define VYX_BUTTON_DOWN(Event)                                                                                         \
    bool ObjectControl::Event(int x, int y, MouseFlags flags) {                                                        \
        MouseMove(x, y, flags);                                                                                        \
        return RoutePointer(true, [&](EventObject* child) { return child->Event(x, y, flags); });                      \
    }
// Releases and double clicks skip the layers: the focused child is asked first, even when the
// pointer has since moved over another child.
#define VYX_BUTTON_OTHER(Event)                                                                                        \
    bool ObjectControl::Event(int x, int y, MouseFlags flags) {                                                        \
        MouseMove(x, y, flags);                                                                                        \
        return RouteFocusedFirst([&](EventObject* child) { return child->Event(x, y, flags); });                       \
    }

VYX_BUTTON_DOWN(LeftDown)
VYX_BUTTON_DOWN(MiddleDown)
VYX_BUTTON_DOWN(RightDown)
VYX_BUTTON_OTHER(LeftUp)
VYX_BUTTON_OTHER(MiddleUp)
VYX_BUTTON_OTHER(RightUp)
VYX_BUTTON_OTHER(LeftDoubleClick)
VYX_BUTTON_OTHER(MiddleDoubleClick)
VYX_BUTTON_OTHER(RightDoubleClick)

#undef VYX_BUTTON_DOWN
#undef VYX_BUTTON_OTHER

bool ObjectControl::MouseWheel(int x, int y, int delta) {
    return RouteFocusedFirst([&](EventObject* child) { return child->MouseWheel(x, y, delta); });
}

bool ObjectControl::UserEvent(int a, int b) {
    return RouteFocusedFirst([&](EventObject* child) { return child->UserEvent(a, b); });
}

bool ObjectControl::JoystickDown(int button) {
    // Kept to compare with the focus afterwards: the handler may refuse the button and still move
    // the focus, and then the key takes the full KeyDown route.
    EventObject* child = focused;
    if (child && child->JoystickDown(button)) return true;
    const EngineKeyCode key = JoystickButtonKey(button);
    if (key == KeyNone) return false;
    // A focused child control has turned the button into its key already and routed that key through its
    // own children: here the key only moves the focus, so no child sees it twice.
    if (child && child == focused && AsControl(child)) return NavigateByKey(key);
    return KeyDown(key);
}

bool ObjectControl::JoystickPress(int button) {
    return focused && focused->JoystickPress(button);
}

bool ObjectControl::JoystickUp(int button) {
    return focused && focused->JoystickUp(button);
}

bool ObjectControl::KeyDown(EngineKeyCode key) {
    if (focused && focused->KeyDown(key)) return true;
    return NavigateByKey(key);
}

// An arrow counts as taken even when the focus finds nowhere to go. With a single navigable child,
// Right focuses that child again and answers true, so the surrounding control does not move its
// own focus.
bool ObjectControl::NavigateByKey(EngineKeyCode key) {
    if (Children(ObjectClassNavigable).GetCount() == 0) return false;
    switch (key) {
    case KeyArrowUp:
        ActivateUp();
        return true;
    case KeyArrowDown:
        ActivateDown();
        return true;
    case KeyArrowLeft:
        ActivateLeft();
        return true;
    case KeyArrowRight:
        ActivateRight();
        return true;
    default:
        return false;
    }
}

bool ObjectControl::KeyPress(EngineKeyCode key) {
    return focused && focused->KeyPress(key);
}

bool ObjectControl::KeyUp(EngineKeyCode key) {
    return focused && focused->KeyUp(key);
}

bool ObjectControl::Char(char16_t unit) {
    return focused && focused->Char(unit);
}

// ---- Focus ----

void ObjectControl::ReleaseFocus() {
    if (!focused) return;
    EventObject* child = focused;
    // The focus is given up before the child returns to the event list. The flag is then written
    // to the field, not the property, so no notification comes back here.
    focused = nullptr;
    child->active = false;
    ReturnToEvents(child);
}

void ObjectControl::ChildActiveChanged(EventObject* child, bool active) {
    if (!active || !child) {
        ReleaseFocus();
        return;
    }
    // A repeated notification from the focused child ends here, before it can restack the child or
    // run up the chain again.
    if (child == focused) return;
    // Through the property: the old child's notification arrives here with false and releases it.
    if (focused) focused->Active = false;
    MoveToTop(child);
    // The focused child lives outside the event list; ReleaseFocus brings it back. Left in the
    // list, it would get events twice from the routing.
    Children(ObjectClassEvent).DeleteByValue(child);
    focused = child;
    List<Object*>& events = Children(ObjectClassEvent);
    for (int i = events.GetCount() - 1; i >= 0; --i)
        static_cast<EventObject*>(events.GetItems()[i])->active = false;
    // The focus forms a chain up to the root.
    Active = true;
}

// The child is deactivated through its property, so its notification reaches ChildActiveChanged
// while focused is still set, and ReleaseFocus can return it to the event list.
void ObjectControl::SetActive(bool value) {
    EventSetActive(value);
    if (!value && focused) focused->Active = false;
}

void ObjectControl::SetActiveObject(EventObject* child) {
    if (!child) return;
    // The current child outlives the focus: ReleaseFocus leaves it alone, so navigation can resume
    // from it. A null argument changes neither.
    current = child;
    child->Active = true;
}

EventObject* ObjectControl::ActivatePrevious() {
    List<Object*>& navigable = Children(ObjectClassNavigable);
    const int count = navigable.GetCount();
    if (count == 0) return nullptr;
    // The search starts at the focused child, or at the current one when the focused child is
    // missing from the navigable list.
    int start = focused ? navigable.Find(focused) : -1;
    if (start < 0 && current) start = navigable.Find(current);
    // Steps back and wraps around: with three children, index 0 goes to 2. Without a starting
    // point the first child is taken.
    const int index = start < 0 ? 0 : (start - 1 < 0 ? count - 1 : start - 1);
    SetActiveObject(static_cast<EventObject*>(navigable.GetItems()[index]));
    return current;
}

EventObject* ObjectControl::ActivateNext() {
    List<Object*>& navigable = Children(ObjectClassNavigable);
    const int count = navigable.GetCount();
    if (count == 0) return nullptr;
    int start = focused ? navigable.Find(focused) : -1;
    if (start < 0 && current) start = navigable.Find(current);
    // Steps forward and wraps around: with three children, index 2 goes to 0.
    const int index = start < 0 ? 0 : (start + 1 >= count ? 0 : start + 1);
    SetActiveObject(static_cast<EventObject*>(navigable.GetItems()[index]));
    return current;
}

EventObject* ObjectControl::ActivateUp() {
    // When the search finds no starting point it answers null, which SetActiveObject ignores, so
    // the old current child is returned.
    SetActiveObject(FindObjectInDirection(nullptr, 270));
    return current;
}

EventObject* ObjectControl::ActivateDown() {
    SetActiveObject(FindObjectInDirection(nullptr, 90));
    return current;
}

EventObject* ObjectControl::ActivateLeft() {
    SetActiveObject(FindObjectInDirection(nullptr, 180));
    return current;
}

EventObject* ObjectControl::ActivateRight() {
    SetActiveObject(FindObjectInDirection(nullptr, 0));
    return current;
}

namespace {

// Degrees from p0 to p, 0 <= angle < 360, with the y axis pointing down: 0 right, 90 down, 180 left, 270 up.
double AngleTo(float x0, float y0, float x, float y) {
    // Handled apart because the slope below divides by dx. Two equal points answer 270, so a child
    // with the same centre counts as lying above.
    if (x == x0) return y > y0 ? 90 : 270;
    if (y == y0) return x > x0 ? 0 : 180;
    const double dx = double(x) - double(x0);
    const double dy = double(y) - double(y0);
    // The slope alone gives -90 to 90 degrees, and the signs then choose the quadrant. For dx =
    // -1, dy = 1 it is -45, plus 180 makes 135, down left; for dx = 1, dy = -1 it is -45, plus 360
    // makes 315, up right.
    const double t = std::atan2(dy / dx, 1.0) * 180.0 / 3.14159265358979323846;
    if (dx < 0) return t + 180;
    if (dy < 0) return t + 360;
    return t;
}

} // namespace

GUIObject* ObjectControl::FindObjectInDirection(GUIObject* from, int direction) {
    List<Object*>& navigable = Children(ObjectClassNavigable);
    if (!from) {
        if (navigable.GetCount() == 0) return nullptr;
        // A focused child that is not navigable is passed over in favour of the current one.
        EventObject* start = focused && (focused->GetAttribute() & ObjectNavigable) ? focused : current;
        if (!start || !(start->GetAttribute() & ObjectGUI)) return nullptr;
        from = static_cast<GUIObject*>(start);
    }
    const float x0 = from->GetCenterX();
    const float y0 = from->GetCenterY();
    GUIObject* best = nullptr;
    int bestDistance = -1;
    for (int i = navigable.GetCount() - 1; i >= 0; --i) {
        Object* entry = navigable.GetItems()[i];
        if (entry == static_cast<Object*>(from) || !(entry->GetAttribute() & ObjectGUI)) continue;
        auto* candidate = static_cast<GUIObject*>(entry);
        const float x = candidate->GetCenterX();
        const float y = candidate->GetCenterY();
        const int angle = int(AngleTo(x0, y0, x, y));
        int d = direction - angle;
        if (d < 0) d = -d;
        // Takes the shorter way round the circle: direction 0 and angle 350 differ by 350, which
        // becomes 10.
        if (360 - d < d) d = 360 - d;
        // Each direction covers less than 45 degrees to either side, so a child at exactly 45 is
        // reached neither by right nor by down.
        if (d >= 45) continue;
        const double dx = double(x0) - double(x);
        const double dy = double(y0) - double(y);
        const int distance = int(std::sqrt(dx * dx + dy * dy));
        // Distances are cut to whole units and compared strictly, so on a tie the child later in
        // the list wins.
        if (bestDistance == -1 || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best ? best : from;
}

// Only the pointer is saved and the focus stays where it is; PopFocus checks later whether the
// child is still here.
void ObjectControl::PushFocus() {
    if (focused) focusStack.Push(focused);
}

EventObject* ObjectControl::PopFocus() {
    EventObject* child = nullptr;
    if (!focusStack.Pop(child)) return nullptr;
    // Only pointers are compared: the saved child may be gone.
    const Object* saved = child;
    // These checks must come before the first access through child, which may point to a deleted
    // object.
    if (!Contains(saved) || pending.Find(const_cast<Object*>(saved)) >= 0) return nullptr;
    // A navigable child also becomes the current one; any other gets just the focus, leaving the
    // navigation's position as it was.
    if (child->GetAttribute() & ObjectNavigable)
        SetActiveObject(child);
    else
        child->Active = true;
    return child;
}

// ---- Layout ----

void ObjectControl::ChildAlignChanged(GUIObject* child, VAlign align) {
    if (!child) return;
    // The child must still hold its old alignment here, with the new one in align. Moving from Top
    // to Left keeps its place in the list and only asks for a layout.
    if (IsAligned(child->GetAlign())) {
        if (!IsAligned(align)) Children(ObjectClassAligned).DeleteByValue(child);
        RequestLayout();
    } else if (IsAligned(align)) {
        AppendOnce(ObjectClassAligned, child);
        RequestLayout();
    }
}

void ObjectControl::RequestLayout() {
    layoutPending = true;
    // The request runs down the tree because a nested control's layout depends on the size and
    // position it gets from this one.
    List<Object*>& guis = Children(ObjectClassGUI);
    for (int i = guis.GetCount() - 1; i >= 0; --i)
        if (guis.GetItems()[i]->GetAttribute() & ObjectContainer)
            if (ObjectControl* control = AsControl(guis.GetItems()[i])) control->RequestLayout();
}

void ObjectControl::ApplyLayout() {
    if (!layoutPending) return;
    // The order matters: children get their places first, then the clip rectangle, then their
    // screen offset. Only then does a nested control run its own pass, which builds on all three.
    LayoutChildren();
    UpdateScope();
    List<Object*>& guis = Children(ObjectClassGUI);
    for (int i = guis.GetCount() - 1; i >= 0; --i) {
        auto* child = static_cast<GUIObject*>(guis.GetItems()[i]);
        child->SetScreenOffset(screenX, screenY);
        if (child->GetAttribute() & ObjectContainer)
            if (ObjectControl* control = AsControl(child)) control->ApplyLayout();
    }
    layoutPending = false;
}

void ObjectControl::LayoutChildren() {
    const float W = width;
    const float H = height;
    float rLeft = 0, rTop = 0, rWidth = W, rHeight = H;
    GUIObject* client = nullptr;
    List<Object*>& aligned = Children(ObjectClassAligned);
    // The child appended last is placed first and takes its full edge. In an 800 x 600 control, a
    // Top child 50 high placed first and a Left child 200 wide leave the client 600 x 550 at (200,
    // 50).
    for (int i = aligned.GetCount() - 1; i >= 0; --i) {
        auto* c = static_cast<GUIObject*>(aligned.GetItems()[i]);
        const float w = c->width;
        const float h = c->height;
        switch (c->align) {
        case VAlign::Top:
            c->left = rLeft;
            c->top = rTop;
            c->width = rWidth;
            rTop += h;
            rHeight -= h;
            break;
        case VAlign::Bottom:
            c->left = rLeft;
            // Bottom and Right shrink the free rectangle without moving its origin. With rTop 50,
            // rHeight 550 and h 30, the child goes to 570 and 520 remain.
            c->top = rTop + rHeight - h;
            c->width = rWidth;
            rHeight -= h;
            break;
        case VAlign::Left:
            c->left = rLeft;
            c->top = rTop;
            c->height = rHeight;
            rLeft += w;
            rWidth -= w;
            break;
        case VAlign::Right:
            c->left = rLeft + rWidth - w;
            c->top = rTop;
            c->height = rHeight;
            rWidth -= w;
            break;
        case VAlign::Client:
            // The first client met waits until the edges have taken their share; further ones
            // cover the whole control.
            if (!client) {
                client = c;
            } else {
                c->left = 0;
                c->top = 0;
                c->width = W;
                c->height = H;
            }
            break;
        // From here on the cases use the control's full size and take nothing from the free
        // rectangle, so these children may overlap the others.
        case VAlign::TopLeft:
            c->left = 0;
            c->top = 0;
            break;
        case VAlign::TopRight:
            c->left = float(int(W - w));
            c->top = 0;
            break;
        case VAlign::BottomLeft:
            c->left = 0;
            c->top = float(int(H - h));
            break;
        case VAlign::BottomRight:
            c->left = float(int(W - w));
            c->top = float(int(H - h));
            break;
        case VAlign::TopCenter:
            // The cast drops the fraction to keep the child on a whole unit: W 101 and w 50 give
            // 25.5, stored as 25.
            c->left = float(int((W - w) * 0.5f));
            c->top = 0;
            break;
        case VAlign::LeftCenter:
            c->left = 0;
            c->top = float(int((H - h) * 0.5f));
            break;
        case VAlign::RightCenter:
            c->left = float(int(W - w));
            c->top = float(int((H - h) * 0.5f));
            break;
        case VAlign::BottomCenter:
            c->left = float(int((W - w) * 0.5f));
            c->top = float(int(H - h));
            break;
        case VAlign::Center:
            c->left = float(int((W - w) * 0.5f));
            c->top = float(int((H - h) * 0.5f));
            break;
        default:
            break;
        }
    }
    if (client) {
        client->left = rLeft;
        client->top = rTop;
        client->width = rWidth;
        client->height = rHeight;
    }
}

void ObjectControl::UpdateScope() {
    if (!superObject) {
        Scope[0] = 0;
        Scope[1] = 0;
        Scope[2] = GetCanvasWidth();
        Scope[3] = GetCanvasHeight();
    }
    // The rectangle is stored as x, y, width and height. Without clipping, the control passes on
    // the scope it received itself.
    if (ClipChildren) {
        childrenClip[0] = int(screenX);
        childrenClip[1] = int(screenY);
        childrenClip[2] = int(width);
        childrenClip[3] = int(height);
    } else {
        for (int i = 0; i < 4; ++i)
            childrenClip[i] = Scope[i];
    }
    List<Object*>& guis = Children(ObjectClassGUI);
    for (int i = guis.GetCount() - 1; i >= 0; --i)
        static_cast<GUIObject*>(guis.GetItems()[i])->SetScope(childrenClip);
}

} // namespace vyx
