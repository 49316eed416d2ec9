// The control's interactive half: which child hears an event first, the focus chain, navigation by order
// and by direction, the focus stack, and the layout pass with screen positions and clip rectangles.
#include <gtest/gtest.h>

#include <functional>

#include "Probe.h"
#include "render/Canvas.h"

using namespace objects_test;
using namespace vyx;

namespace {

using Names = std::vector<std::string>;

class ObjectControlEventsTest : public testing::Test {
protected:
    // The log and the deletion list are shared by the tests, so both start empty here.
    void SetUp() override {
        Log().clear();
        Destroyed().clear();
    }
};

// Children added as A, B, T (topmost), F (focused): the event list walks T, B, A.
struct Tree {
    // The children below all cover (0, 0) to (50, 50), so a pointer at (1, 1) lies inside every
    // one of them and the order in the log comes from the routing alone.
    ProbeControl control{"control", 200, 100};
    Probe* a = new Probe("A", 0, 0, 50, 50);
    Probe* b = new Probe("B", 0, 0, 50, 50);
    Probe* t = new Probe("T", 0, 0, 50, 50);
    Probe* f = new Probe("F", 0, 0, 50, 50);
    Tree(bool focusTopMost = false) {
        t->TopMost = true;
        // Makes F topmost as well as focused, to show which of the two properties decides its
        // place against T.
        if (focusTopMost) f->TopMost = true;
        for (Probe* p : {a, b, t, f})
            control.Add(p);
        // Focus is given after the children have been added, so the control can register F as its
        // focused child. F then leaves the ordinary event list and is reached separately.
        f->Active = true;
        Log().clear();
    }
};

TEST_F(ObjectControlEventsTest, RoutingOrder) {
    using Event = std::function<bool(ObjectControl&)>;
    struct Case {
        const char* what;
        // Returns what the control answered, except for the move, whose answer is negated so that
        // the loop can expect false throughout.
        Event event;
        Names log;
    };
    // F appears once in each sequence because a focused child is not in the event list that is
    // walked afterwards. A button down or up first sends a complete move, giving eight entries,
    // and its own false answer stands even though that move was answered with true. Numbers in key
    // and char entries are codes: u'x' is logged as 120.
    const Case cases[] = {
        // Nobody takes it; the control's own tracking answers true as the pointer enters it.
        {"move: topmost, focused, the others",
         [](auto& c) { return !c.MouseMove(1, 1, MouseMoveEvent); },
         {"T:MouseMove", "F:MouseMove", "B:MouseMove", "A:MouseMove"}},
        {"button down: the move first, then as a move",
         [](auto& c) { return c.LeftDown(1, 1, MouseLeftDownEvent); },
         {"T:MouseMove", "F:MouseMove", "B:MouseMove", "A:MouseMove", "T:LeftDown", "F:LeftDown", "B:LeftDown",
          "A:LeftDown"}},
        {"button up: the move first, then focused and all",
         [](auto& c) { return c.LeftUp(1, 1, MouseLeftUpEvent); },
         {"T:MouseMove", "F:MouseMove", "B:MouseMove", "A:MouseMove", "F:LeftUp", "T:LeftUp", "B:LeftUp", "A:LeftUp"}},
        {"wheel: focused and all",
         [](auto& c) { return c.MouseWheel(1, 1, -120); },
         {"F:MouseWheel", "T:MouseWheel", "B:MouseWheel", "A:MouseWheel"}},
        {"user event: focused and all",
         [](auto& c) { return c.UserEvent(1, 2); },
         {"F:UserEvent", "T:UserEvent", "B:UserEvent", "A:UserEvent"}},
        {"key press: focused only", [](auto& c) { return c.KeyPress(KeyA); }, {"F:KeyPress43"}},
        {"key up: focused only", [](auto& c) { return c.KeyUp(KeyA); }, {"F:KeyUp43"}},
        {"char: focused only", [](auto& c) { return c.Char(u'x'); }, {"F:Char120"}},
        {"joystick up: focused only", [](auto& c) { return c.JoystickUp(3); }, {"F:JoystickUp3"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A fresh tree for each case also means a control the pointer has not entered yet, which
        // the answer of the move case depends on.
        Tree tree;
        EXPECT_FALSE(test.event(tree.control));
        EXPECT_EQ(Log(), test.log);
    }
}

TEST_F(ObjectControlEventsTest, TheFirstChildThatTakesAnEventEndsTheRouting) {
    Tree tree;
    tree.f->takes = {"MouseMove", "LeftDown"};
    EXPECT_TRUE(tree.control.MouseMove(1, 1, MouseMoveEvent));
    // T is asked first and refuses, F takes the move, and B and A never hear of it.
    EXPECT_EQ(Log(), (Names{"T:MouseMove", "F:MouseMove"}));
    Log().clear();
    tree.b->takes = {"LeftDown"};
    // F has to refuse again, since it stands before B in the order and would end the click early.
    // Now the move passes through all four children, while the click stops at B and leaves A out.
    tree.f->takes = {};
    EXPECT_TRUE(tree.control.LeftDown(1, 1, MouseLeftDownEvent));
    EXPECT_EQ(Log(), (Names{"T:MouseMove", "F:MouseMove", "B:MouseMove", "A:MouseMove", "T:LeftDown", "F:LeftDown",
                            "B:LeftDown"}));
}

TEST_F(ObjectControlEventsTest, ATopMostFocusedChildGoesFirst) {
    Tree tree(true);
    EXPECT_FALSE(tree.control.MouseMove(1, 1, MouseMoveEvent));
    // Topmost F comes before topmost T, so among topmost children the focused one leads; B and A
    // follow as before.
    EXPECT_EQ(Log(), (Names{"F:MouseMove", "T:MouseMove", "B:MouseMove", "A:MouseMove"}));
}

TEST_F(ObjectControlEventsTest, ButtonsGoOnlyToVisualChildrenWhileTheFocusIsNotTopMost) {
    // An event receiver without the visual bit, as a class may make one.
    struct Unseen : Probe {
        // The bit is removed in the constructor, so the control already sees the object without it
        // when Add runs.
        Unseen() : Probe("unseen") { RemoveAttributes(ObjectVisual); }
    };
    ProbeControl control;
    control.Add(new Probe("shown"));
    control.Add(new Unseen);
    Log().clear();
    control.RightDown(1, 1, MouseRightDownEvent);
    // The move reaches both children, the later added one first. The click that follows skips the
    // child without the visual bit, here in a control with no focused child.
    EXPECT_EQ(Log(), (Names{"unseen:MouseMove", "shown:MouseMove", "shown:RightDown"}));
}

TEST_F(ObjectControlEventsTest, AButtonDownTracksThePointerBeforeTheClick) {
    ProbeControl control("control", 100, 100);
    struct Watcher {
        void Enter(GUIObject* sender) { Log().push_back(Utf8(sender->Name) + ":Enter"); }
    } watcher;
    control.OnMouseEnter.Bind(&watcher, &Watcher::Enter);
    auto* child = new Probe("child", 0, 0, 10, 10);
    child->OnMouseEnter.Bind(&watcher, &Watcher::Enter);
    control.Add(child);
    control.LeftDown(5, 5, MouseLeftDownEvent | MouseLeftHeld);
    // The child notes the pointer's entry and receives the move before the control notes its own
    // entry; the click comes last. A handler of the click can therefore count on the pointer state
    // being up to date.
    EXPECT_EQ(Log(), (Names{"child:Enter", "child:MouseMove", "control:Enter", "child:LeftDown"}));
    // The control's own tracking answers the move when no child takes it.
    EXPECT_TRUE(control.MouseMove(500, 5, MouseMoveEvent));
    // The pointer was last at (5, 5). Going to x = 500 leaves the control, which is 100 wide, and
    // that crossing gives true. At x = 501 it is still outside, nothing is crossed, and the answer
    // is false.
    EXPECT_FALSE(control.MouseMove(501, 5, MouseMoveEvent));
}

TEST_F(ObjectControlEventsTest, WithoutAFocusedChildKeysAreRefused) {
    ProbeControl control;
    control.Add(new Probe("p"));
    Log().clear();
    EXPECT_FALSE(control.KeyPress(KeyA));
    EXPECT_FALSE(control.KeyUp(KeyA));
    EXPECT_FALSE(control.Char(u'a'));
    EXPECT_FALSE(control.JoystickPress(1));
    EXPECT_FALSE(control.KeyDown(KeyA));
    // The empty log shows that the unfocused child was not even asked: key events have no fallback
    // to the other children.
    EXPECT_TRUE(Log().empty());
}

TEST_F(ObjectControlEventsTest, JoystickButtonsBecomeKeysOnceInTheInnermostControl) {
    struct Case {
        const char* what;
        int button;
        bool inForm;        // the button sits focused in a form focused in the root, else in the root itself
        // Matters for the arrow case: without it the form has no child to navigate to and passes
        // the key up unhandled.
        bool navigable;     // the button takes part in navigation
        // Gives the root a target of its own, so an arrow that the form could not use is handled
        // one level higher.
        bool rootNavigable; // the root has a navigable child beside the form
        bool handled;
        Names log;
    };
    // Nothing takes the button or the key.
    const Case cases[] = {
        {"enter", 6, true, true, false, false, {"button:JoystickDown6", "button:KeyDown54"}},
        {"escape", 7, true, true, false, false, {"button:JoystickDown7", "button:KeyDown1"}},
        {"no key", 5, true, true, false, false, {"button:JoystickDown5"}},
        {"up moves inside the form", 1, true, true, false, true, {"button:JoystickDown1", "button:KeyDown83"}},
        {"up moves in the root", 1, true, false, true, true, {"button:JoystickDown1", "button:KeyDown83"}},
        {"up with nowhere to go", 1, true, false, false, false, {"button:JoystickDown1", "button:KeyDown83"}},
        {"a button in the root", 6, false, true, false, false, {"button:JoystickDown6", "button:KeyDown54"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeControl root("root");
        auto* button = new Probe("button");
        if (c.navigable) button->MakeNavigable();
        if (c.rootNavigable) {
            auto* other = new Probe("other");
            other->MakeNavigable();
            root.Add(other);
        }
        if (c.inForm) {
            auto* form = new ProbeControl("form");
            form->Add(button);
            root.Add(form);
        } else {
            root.Add(button);
        }
        // Focus is set when the whole tree stands, so the root leads to the form and the form to
        // the button; JoystickDown on the root follows that chain.
        button->Active = true;
        Log().clear();
        EXPECT_EQ(root.JoystickDown(c.button), c.handled);
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(ObjectControlEventsTest, ArrowKeysAreTakenWhenThereIsSomewhereToNavigate) {
    ProbeControl control;
    auto* only = new Probe("only", 0, 0, 10, 10);
    only->MakeNavigable();
    control.Add(only);
    control.SetActiveObject(only);
    EXPECT_TRUE(control.KeyDown(KeyArrowUp)); // nothing above: the focus stays
    EXPECT_EQ(control.GetFocusedObject(), only);
    // Enter is not a navigation key, so once the focused child has refused it the control has no
    // use for it.
    EXPECT_FALSE(control.KeyDown(KeyEnter));
    // The focused child is asked before the control navigates. By taking key 84, the down arrow,
    // it keeps the arrow for itself.
    only->takes = {"KeyDown84"};
    Log().clear();
    EXPECT_TRUE(control.KeyDown(KeyArrowDown));
    EXPECT_EQ(Log(), (Names{"only:KeyDown84"}));
}

TEST_F(ObjectControlEventsTest, DirectionSearch) {
    struct Candidate {
        const char* name;
        // Centre of the candidate, not its corner; the loop turns it into a position by
        // subtracting half of the 20 x 20 size.
        float cx, cy;
    };
    struct Case {
        const char* what;
        std::vector<Candidate> candidates; // added in this order after the start at (100, 100)
        // Degrees in screen coordinates, where y grows downwards: 0 is right, 90 down, 180 left
        // and 270 up.
        int direction;
        // "start" stands for an unsuccessful search, which gives back the starting child and not
        // null.
        const char* found;
    };
    // Angles are taken between centres. From (100, 100) to (150, 160) is 50 across and 60 down,
    // about 50 degrees: too far from 0 to count as right, but about 40 from 90 and so accepted as
    // down. For x and y the offsets are (100, 10) and (100, -10), equally far away, and the later
    // one wins. The last case has no horizontal offset at all, so a plain quotient of the offsets
    // would not give its angle.
    const Case cases[] = {
        {"6 degrees off the right", {{"b", 200, 90}}, 0, "b"},
        {"50 degrees is not right", {{"c", 150, 160}}, 0, "start"},
        {"but it is down", {{"c", 150, 160}}, 90, "c"},
        {"the nearer of two", {{"far", 300, 100}, {"near", 150, 110}}, 0, "near"},
        {"equal distances: the later in the list", {{"x", 200, 110}, {"y", 200, 90}}, 0, "y"},
        {"across the seam at 0 degrees", {{"up", 101, 0}}, 270, "up"},
        {"left", {{"l", 0, 120}, {"r", 200, 100}}, 180, "l"},
        {"straight up from an equal x", {{"u", 100, 40}}, 270, "u"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ProbeControl control("control", 400, 400);
        // Position 90 plus half the size of 20 puts the centre at (100, 100), the point the
        // candidates are measured from.
        auto* start = new Probe("start", 90, 90, 20, 20);
        start->MakeNavigable();
        control.Add(start);
        for (const Candidate& c : test.candidates) {
            auto* p = new Probe(c.name, c.cx - 10, c.cy - 10, 20, 20);
            p->MakeNavigable();
            control.Add(p);
        }
        control.SetActiveObject(start);
        // With null as the starting object the search sets out from the focused child, which is
        // why start is made active first.
        GUIObject* found = control.FindObjectInDirection(nullptr, test.direction);
        // An assertion that stops the test, since the next line reads the name through this
        // pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(Utf8(found->Name), test.found);
    }
}

TEST_F(ObjectControlEventsTest, ActivateRightMovesTheFocus) {
    ProbeControl control("control", 400, 400);
    auto* start = new Probe("start", 90, 90, 20, 20);
    auto* right = new Probe("right", 190, 80, 20, 20);
    start->MakeNavigable();
    right->MakeNavigable();
    control.Add(start);
    control.Add(right);
    EXPECT_EQ(control.ActivateRight(), nullptr); // no start yet
    control.SetActiveObject(start);
    EXPECT_EQ(control.ActivateRight(), right);
    EXPECT_EQ(control.GetFocusedObject(), right);
    // The focus moves as a whole: the new child becomes active and the old one loses its flag in
    // the same call.
    EXPECT_FALSE(start->GetActive());
}

TEST_F(ObjectControlEventsTest, OrderNavigationWraps) {
    ProbeControl control;
    Probe* p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = new Probe(("n" + std::to_string(i)).c_str());
        p[i]->MakeNavigable();
        control.Add(p[i]);
    }
    EXPECT_EQ(control.ActivateNext(), p[0]); // no focused or current child: index 0
    EXPECT_EQ(control.ActivateNext(), p[1]);
    EXPECT_EQ(control.ActivateNext(), p[2]);
    // Stepping past index 2 comes back to index 0, and stepping back from index 0 leads to index
    // 2. The order is that in which the children were added.
    EXPECT_EQ(control.ActivateNext(), p[0]);
    EXPECT_EQ(control.ActivatePrevious(), p[2]);
    EXPECT_EQ(control.GetFocusedObject(), p[2]);
    ProbeControl empty;
    // With no children there is no index to wrap to, and both directions give null.
    EXPECT_EQ(empty.ActivateNext(), nullptr);
    EXPECT_EQ(empty.ActivatePrevious(), nullptr);
}

TEST_F(ObjectControlEventsTest, FocusChainsUpTheTree) {
    ProbeControl root("root");
    auto* other = new Probe("other");
    auto* inner = new ProbeControl("inner");
    auto* leaf = new Probe("leaf");
    auto* sibling = new Probe("sibling");
    root.Add(other);
    root.Add(inner);
    inner->Add(leaf);
    inner->Add(sibling);
    EXPECT_EQ(root.Names(ObjectClassDraw), (Names{"other", "inner"}));

    // One assignment at the leaf sets the whole path: the leaf is focused in inner, inner becomes
    // active and focused in the root, and the root becomes active too.
    leaf->Active = true;
    EXPECT_EQ(inner->GetFocusedObject(), leaf);
    EXPECT_TRUE(inner->GetActive());
    EXPECT_EQ(root.GetFocusedObject(), inner);
    EXPECT_TRUE(root.GetActive());
    EXPECT_EQ(root.Names(ObjectClassDraw), (Names{"inner", "other"})); // focused: on top
    // The focused child is taken out of the event list, so routing that asks it separately does
    // not reach it twice.
    EXPECT_EQ(root.Names(ObjectClassEvent), (Names{"other"}));

    // Focusing a sibling inside moves the focus there alone.
    sibling->Active = true;
    EXPECT_FALSE(leaf->GetActive());
    // The released leaf is back in the list, and sibling, now focused, has left it.
    EXPECT_EQ(inner->Names(ObjectClassEvent), (Names{"leaf"}));

    // Through the property the inner control gives up the root's focus but keeps its own.
    other->Active = true;
    EXPECT_EQ(root.GetFocusedObject(), other);
    EXPECT_FALSE(inner->GetActive());
    EXPECT_EQ(inner->GetFocusedObject(), sibling);
    EXPECT_TRUE(sibling->GetActive());

    // The operation itself also releases the focused child.
    inner->Active = true;
    inner->SetActive(false);
    EXPECT_EQ(inner->GetFocusedObject(), nullptr);
    EXPECT_FALSE(sibling->GetActive());
    // On release sibling returns to the end of the event list, behind leaf, which had come back
    // earlier.
    EXPECT_EQ(inner->Names(ObjectClassEvent), (Names{"leaf", "sibling"}));
}

TEST_F(ObjectControlEventsTest, FocusStack) {
    ProbeControl control;
    auto* a = new Probe("a");
    auto* b = new Probe("b");
    auto* gone = new Probe("gone");
    control.Add(a);
    control.Add(b);
    control.Add(gone);
    EXPECT_EQ(control.PopFocus(), nullptr);
    control.PushFocus(); // nothing focused: nothing pushed
    // A push without a focused child adds no entry, so pushes and pops need not balance in that
    // case.
    EXPECT_EQ(control.GetFocusStackCount(), 0);

    a->Active = true;
    control.PushFocus();
    gone->Active = true;
    control.PushFocus();
    b->Active = true;
    // Deletes a child that still has an entry on the stack. The entries at this point are a and,
    // above it, gone.
    control.Delete(gone);
    // The entry of the deleted child is used up by this pop and yields null instead of a stale
    // pointer. The next pop therefore reaches a and gives it the focus again.
    EXPECT_EQ(control.PopFocus(), nullptr); // left the control
    EXPECT_EQ(control.PopFocus(), a);
    EXPECT_EQ(control.GetFocusedObject(), a);

    a->Active = true;
    control.PushFocus();
    // The object still exists and is still a child here, but one that is marked for deletion is
    // not given back as a focus target.
    a->DeleteLater();
    EXPECT_EQ(control.PopFocus(), nullptr); // waits for deletion
}

TEST_F(ObjectControlEventsTest, RoutingSurvivesHandlersThatRemoveChildren) {
    // Unlinks a list of children from inside its own MouseMove, itself included, while the control
    // is still walking its event list.
    struct Remover : Probe {
        Remover(ObjectControl* c) : Probe("remover"), control(c) {}
        bool MouseMove(int x, int y, MouseFlags f) override {
            Probe::MouseMove(x, y, f);
            for (Object* v : victims)
                control->Unlink(v);
            // Refuses the move, so the routing would go on to the next child. Only then does the
            // missing entry for a and b show that unlinked children are skipped.
            return false;
        }
        ObjectControl* control;
        std::vector<Object*> victims;
    };
    ProbeControl control;
    auto* a = new Probe("a");
    auto* b = new Probe("b");
    auto* remover = new Remover(&control);
    control.Add(a);
    control.Add(b);
    control.Add(remover);
    remover->victims = {a, b, remover};
    Log().clear();
    EXPECT_FALSE(control.LeftDown(1, 1, MouseLeftDownEvent));
    // The remover was added last and is asked first. After it has emptied the control, neither the
    // rest of the move nor the click finds a receiver.
    EXPECT_EQ(Log(), (Names{"remover:MouseMove"}));
    // Unlink takes a child out without deleting it, so from then on the test owns these three and
    // must free them.
    delete a;
    delete b;
    delete remover;
}

TEST_F(ObjectControlEventsTest, DockedAndClientChildren) {
    struct Child {
        const char* name;
        VAlign align;
        // Size before the layout. A docked child keeps the dimension across its edge and has the
        // other one replaced, so the odd small values are expected to disappear.
        float w, h;
        float left, top, width, height; // after the layout
    };
    struct Case {
        const char* what;
        std::vector<Child> children; // aligned in this order
    };
    // Docked children are served from the last aligned to the first, each cutting a strip off what
    // is left. In the second case bottom takes the full width of 200 at y = 90, left then gets a
    // height of 90, c2 fills the remaining 180 x 90, and c1 covers the full 200 x 100.
    const Case cases[] = {
        {"two tops stack from the last aligned, the client takes the rest",
         {{"first", VAlign::Top, 5, 20, 0, 30, 200, 20},
          {"second", VAlign::Top, 5, 30, 0, 0, 200, 30},
          {"client", VAlign::Client, 5, 5, 0, 50, 200, 50}}},
        {"a second client covers the control",
         {{"c1", VAlign::Client, 5, 5, 0, 0, 200, 100},
          {"c2", VAlign::Client, 5, 5, 20, 0, 180, 90},
          {"left", VAlign::Left, 20, 7, 0, 0, 20, 90},
          {"bottom", VAlign::Bottom, 9, 10, 0, 90, 200, 10}}},
        {"right and bottom edges",
         {{"right", VAlign::Right, 30, 7, 170, 0, 30, 90}, {"bottom", VAlign::Bottom, 9, 10, 0, 90, 200, 10}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ProbeControl control("control", 200, 100);
        std::vector<Probe*> probes;
        for (const Child& c : test.children) {
            probes.push_back(new Probe(c.name, 0, 0, c.w, c.h));
            control.Add(probes.back());
        }
        // Alignment is set in a second loop, after all children are added, because the order of
        // these assignments is what the stacking follows.
        for (size_t i = 0; i < probes.size(); ++i)
            probes[i]->Align = test.children[i].align;
        // The layout runs in Update, so the positions can be read only after it.
        control.Update();
        for (size_t i = 0; i < probes.size(); ++i) {
            SCOPED_TRACE(test.children[i].name);
            EXPECT_EQ(probes[i]->GetLeft(), test.children[i].left);
            EXPECT_EQ(probes[i]->GetTop(), test.children[i].top);
            EXPECT_EQ(probes[i]->GetWidth(), test.children[i].width);
            EXPECT_EQ(probes[i]->GetHeight(), test.children[i].height);
        }
    }
}

TEST_F(ObjectControlEventsTest, AnchoredChildrenUseTheWholeControl) {
    struct Case {
        VAlign align;
        float left, top;
    };
    // W 800, H 600, w 301, h 101.
    const Case cases[] = {
        {VAlign::TopLeft, 0, 0},         {VAlign::TopRight, 499, 0},       {VAlign::BottomLeft, 0, 499},
        {VAlign::BottomRight, 499, 499}, {VAlign::TopCenter, 249, 0},      {VAlign::LeftCenter, 0, 249},
        {VAlign::RightCenter, 499, 249}, {VAlign::BottomCenter, 249, 499}, {VAlign::Center, 249, 249}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.align));
        ProbeControl control("control", 800, 600);
        control.Add(new Probe("top", 0, 0, 10, 40));
        static_cast<GUIObject*>(control.FindObject(u"top"))->Align = VAlign::Top; // does not shrink W x H
        // Starts away from the origin, so that even the top left case, expected at (0, 0), shows
        // the layout moving it.
        auto* child = new Probe("child", 3, 4, 301, 101);
        control.Add(child);
        child->Align = c.align;
        control.Update();
        EXPECT_EQ(child->GetLeft(), c.left);
        EXPECT_EQ(child->GetTop(), c.top);
        // Anchoring changes the position and leaves the size alone, unlike docking.
        EXPECT_EQ(child->GetWidth(), 301);
        EXPECT_EQ(child->GetHeight(), 101);
    }
}

TEST_F(ObjectControlEventsTest, ScreenPositionsAndClipRectangles) {
    // Must come before the objects are built, since a new object takes its first scope from the
    // canvas.
    SetCanvasSize(640, 480);
    ProbeControl root("root", 640, 480);
    auto* form = new ProbeControl("form", 300, 200);
    auto* button = new Probe("button", 0, 0, 50, 20);
    root.Add(form);
    form->Add(button);
    form->Left = 100;
    form->Top = 50;
    button->Left = 10;
    button->Top = 20;
    root.Update();
    EXPECT_EQ(form->GetScreenX(), 100);
    EXPECT_EQ(form->GetScreenY(), 50);
    // Left and Top count from the parent, so the screen position adds up along the path: 100 + 10
    // = 110 and 50 + 20 = 70.
    EXPECT_EQ(button->GetScreenX(), 110);
    EXPECT_EQ(button->GetScreenY(), 70);
    const int canvas[4] = {0, 0, 640, 480};
    EXPECT_TRUE(std::equal(root.Scope, root.Scope + 4, canvas));
    EXPECT_TRUE(std::equal(form->Scope, form->Scope + 4, canvas)); // shared scope
    EXPECT_TRUE(std::equal(button->Scope, button->Scope + 4, canvas));

    form->ClipChildren = true;
    // The new flag is followed by a layout request and an Update before the clip rectangles are
    // read again.
    form->RequestLayout();
    root.Update();
    // Given as x, y, width and height, not as two corners: the form lies at (100, 50) and measures
    // 300 x 200. The button's scope becomes this rectangle of its parent, not its own area.
    const int own[4] = {100, 50, 300, 200};
    EXPECT_TRUE(std::equal(form->GetChildrenClip(), form->GetChildrenClip() + 4, own));
    EXPECT_TRUE(std::equal(button->Scope, button->Scope + 4, own));
}

TEST_F(ObjectControlEventsTest, ANewObjectStartsWithTheCanvasAsItsScope) {
    SetCanvasSize(320, 200);
    // Built after the canvas size is set, because the constructor reads it: both the scope and the
    // object's own size become 320 x 200.
    GUIObject object;
    const int canvas[4] = {0, 0, 320, 200};
    EXPECT_TRUE(std::equal(object.Scope, object.Scope + 4, canvas));
    EXPECT_EQ(object.GetWidth(), 320);
    EXPECT_EQ(object.GetHeight(), 200);
    // The canvas size is not tied to the object and would otherwise stay at 320 x 200 after this
    // test.
    SetCanvasSize(0, 0);
}

} // namespace
