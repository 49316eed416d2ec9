// Flow objects and the flow controller: the event order of a screen, and every transition with the stack
// before and after.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Probe.h"
#include "app/FlowControl.h"

using namespace objects_test;
using namespace vyx;

namespace {

using Names = std::vector<std::string>;

// Each override writes "name:Event" to the shared log, and the destructor writes the bare name to
// a second list. A test can therefore compare the sequence of calls and the sequence of deletions
// separately.
class Screen : public FlowObject {
public:
    explicit Screen(const char* name) { SetName(*this, name); }
    // This body runs before the base class destructor, so a screen's own name is recorded ahead of
    // the Next object and children that are deleted with it.
    ~Screen() override { Destroyed().push_back(Utf8(Name)); }
    void Update() override { Log().push_back(Utf8(Name) + ":Update"); }
    void Draw() override { Log().push_back(Utf8(Name) + ":Draw"); }
    // Logs before calling the base, so the entry precedes whatever the base does with the return.
    // The returning object must still be alive here because its name is read.
    void ProcReturn(FlowObject* returning) override {
        Log().push_back(Utf8(Name) + ":Return(" + Utf8(returning->Name) + ")");
        FlowObject::ProcReturn(returning);
    }
    // Plays the part of a screen that asks for a transition from its own code. It merely stores
    // the wish; the controller carries it out when the test calls ProcState. Leaving out next
    // stores null, which is how the "without a next" cases are made.
    void Ask(FlowObjectState value, FlowObject* next = nullptr) {
        Next = next;
        state = value;
    }
};

// A controller that writes each change of its active object into the log.
struct Flow {
    FlowControl control;
    // The binding holds the address of this Flow, so a Flow has to stay where it was built; a copy
    // would still report to the original.
    Flow() { control.OnChange.Bind(this, &Flow::Changed); }
    void Changed(FlowObject* active) { Log().push_back("change(" + (active ? Utf8(active->Name) : "null") + ")"); }
    std::string Active() const { return control.GetActiveObject() ? Utf8(control.GetActiveObject()->Name) : "null"; }
    // Lists the waiting objects from the oldest up. The active object is not among them: with b
    // overlaid on a, Active() is "b" and Stack() is {"a"}.
    Names Stack() {
        Names names;
        for (int i = 0; i < control.GetCount(); ++i)
            names.push_back(Utf8(control.GetStacked(i)->Name));
        return names;
    }
    // Ending is a state of its own and not the same as having no active object: a call without a
    // next leaves "null" active while the flow has not ended.
    bool Ended() const { return control.GetState() == FlowObjectState::Exit; }
    // Starts with the first screen and overlays each of the others on the one before it.
    void StartWith(std::initializer_list<Screen*> screens) {
        Screen* previous = nullptr;
        for (Screen* s : screens) {
            if (!previous) {
                control.Start(s);
            } else {
                // The request has to come from the screen that is active at that moment, which is
                // the one added in the previous round. For {a, b}, a is started, asks for an
                // overlay with b, and ProcState makes b active above a.
                previous->Ask(FlowObjectState::Overlay, s);
                control.ProcState();
            }
            previous = s;
        }
        // Drops the change entries of the set-up, so a test's expected log begins with its own
        // first action.
        Log().clear();
    }
};

class FlowControlTest : public testing::Test {
protected:
    void SetUp() override {
        // Both lists are shared between tests, so entries left by an earlier test would otherwise
        // show up in this one's comparisons.
        Log().clear();
        Destroyed().clear();
    }
};

TEST_F(FlowControlTest, WithoutAnActiveObjectTheFlowEnds) {
    Flow flow;
    flow.control.Draw();
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(flow.Ended());
    // Draw left the state alone; it is Update that finds no active object and moves the flow to
    // Exit. The second flow below gets there through ProcState directly.
    flow.control.Update();
    EXPECT_TRUE(flow.Ended());
    Flow other;
    other.control.RequestExit(); // requests without an active object do nothing
    other.control.RequestChange(nullptr);
    other.control.ProcState();
    EXPECT_TRUE(other.Ended());
}

TEST_F(FlowControlTest, Transitions) {
    struct Case {
        const char* what;
        // Runs with b active and a waiting. It must either hand c over as a next object or delete
        // it, since nothing else in the test frees c.
        std::function<void(Screen* b, Screen* c, FlowControl& flow)> act; // a lies below b; c is new
        std::string active;
        Names stack;
        // Names in order of deletion. Where act deletes c itself, "c" comes first because that
        // happens before ProcState.
        Names destroyed;
        bool ended;
        Names log;
    };
    using S = FlowObjectState;
    // In "clear and change", b asks while a waits: the active b is deleted, then a from the stack,
    // the active object is reported as null, and then c takes over, hence {"b", "a"} and
    // change(null), change(c). "Change without a next" behaves like a return, so a hears of b and
    // becomes active, yet the flow also ends.
    const Case cases[] = {
        {"call", [](auto* b, auto* c, auto&) { b->Ask(S::Call, c); }, "c", {"a", "b"}, {}, false, {"change(c)"}},
        {"call without a next",
         [](auto* b, auto* c, auto&) { b->Ask(S::Call), delete c; },
         "null",
         {"a", "b"},
         {"c"},
         false,
         {"change(null)"}},
        {"overlay", [](auto* b, auto* c, auto&) { b->Ask(S::Overlay, c); }, "c", {"a", "b"}, {}, false, {"change(c)"}},
        {"return",
         [](auto* b, auto* c, auto&) { b->Ask(S::Return), delete c; },
         "a",
         {},
         {"c", "b"},
         false,
         {"a:Return(b)", "change(a)"}},
        {"change", [](auto* b, auto* c, auto&) { b->Ask(S::Change, c); }, "c", {"a"}, {"b"}, false, {"change(c)"}},
        {"change without a next returns and ends",
         [](auto* b, auto* c, auto&) { b->Ask(S::Change), delete c; },
         "a",
         {},
         {"c", "b"},
         true,
         {"a:Return(b)", "change(a)"}},
        {"clear and change",
         [](auto* b, auto* c, auto&) { b->Ask(S::ClearChange, c); },
         "c",
         {},
         {"b", "a"},
         false,
         {"change(null)", "change(c)"}},
        {"clear and change without a next",
         [](auto* b, auto* c, auto&) { b->Ask(S::ClearChange), delete c; },
         "null",
         {},
         {"c", "b", "a"},
         true,
         {"change(null)"}},
        {"exit",
         [](auto* b, auto* c, auto&) { b->Ask(S::Exit), delete c; },
         "null",
         {},
         {"c", "b", "a"},
         true,
         {"change(null)"}},
        {"run does nothing", [](auto* b, auto* c, auto&) { b->Ask(S::Run), delete c; }, "b", {"a"}, {"c"}, false, {}},
        {"an unknown state does nothing",
         [](auto* b, auto* c, auto&) { b->Ask(S(42)), delete c; },
         "b",
         {"a"},
         {"c"},
         false,
         {}},
        {"call request",
         [](auto*, auto* c, auto& flow) { flow.RequestCall(c); },
         "c",
         {"a", "b"},
         {},
         false,
         {"change(c)"}},
        {"change request",
         [](auto*, auto* c, auto& flow) { flow.RequestChange(c); },
         "c",
         {"a"},
         {"b"},
         false,
         {"change(c)"}},
        {"return request",
         [](auto*, auto* c, auto& flow) { flow.RequestReturn(), delete c; },
         "a",
         {},
         {"c", "b"},
         false,
         {"a:Return(b)", "change(a)"}},
        {"exit request",
         [](auto*, auto* c, auto& flow) { flow.RequestExit(), delete c; },
         "null",
         {},
         {"c", "b", "a"},
         true,
         {"change(null)"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Earlier rounds leave names behind, for instance "c" and "b" from the return case, so the
        // list is emptied before the new screens exist. The log needs no such step because
        // StartWith clears it.
        Destroyed().clear();
        Flow flow;
        auto* a = new Screen("a");
        auto* b = new Screen("b");
        auto* c = new Screen("c");
        flow.StartWith({a, b});
        // act just records the wish on b or through a request; the transition itself happens in
        // the ProcState call that follows.
        test.act(b, c, flow.control);
        flow.control.ProcState();
        EXPECT_EQ(flow.Active(), test.active);
        EXPECT_EQ(flow.Stack(), test.stack);
        // Checked while flow is still in scope, so the list holds what the transition deleted and
        // nothing that goes away with the controller.
        EXPECT_EQ(Destroyed(), test.destroyed);
        EXPECT_EQ(flow.Ended(), test.ended);
        EXPECT_EQ(Log(), test.log);
    }
}

TEST_F(FlowControlTest, ACallerWaitsHiddenAndComesBackRunning) {
    Flow flow;
    auto* a = new Screen("a");
    auto* b = new Screen("b");
    flow.StartWith({a});
    a->Ask(FlowObjectState::Call, b);
    flow.control.ProcState();
    EXPECT_FALSE(a->GetEnabled());
    EXPECT_FALSE(a->GetVisible());
    // The waiting caller keeps the state Call, while the new object is still in Init because it
    // has not been updated yet.
    EXPECT_EQ(a->GetState(), FlowObjectState::Call);
    EXPECT_EQ(b->GetState(), FlowObjectState::Init);
    Log().clear();
    flow.control.Update();
    flow.control.Draw();
    // Being disabled and hidden keeps a out of both passes, so b is alone in the log. Compare the
    // overlay test below, where the lower object still takes part.
    EXPECT_EQ(Log(), (Names{"b:Update", "b:Draw"}));

    b->Ask(FlowObjectState::Return);
    flow.control.ProcState();
    EXPECT_TRUE(a->GetEnabled());
    EXPECT_TRUE(a->GetVisible());
    // The return undoes what the call did to a: both flags come back and the state goes from Call
    // to Run.
    EXPECT_EQ(a->GetState(), FlowObjectState::Run);
}

TEST_F(FlowControlTest, AnOverlaidObjectIsUpdatedAndDrawnFirst) {
    Flow flow;
    flow.StartWith({new Screen("a"), new Screen("b")});
    flow.control.Update();
    flow.control.Draw();
    // Both passes go from the bottom of the stack to the active object, so b is drawn after a and
    // lands on top of it.
    EXPECT_EQ(Log(), (Names{"a:Update", "b:Update", "a:Draw", "b:Draw"}));
}

TEST_F(FlowControlTest, ReturnFromTheOnlyObjectEndsTheFlowAtTheNextProcessing) {
    Flow flow;
    auto* a = new Screen("a");
    flow.StartWith({a});
    a->Ask(FlowObjectState::Return);
    flow.control.ProcState();
    EXPECT_EQ(Destroyed(), (Names{"a"}));
    EXPECT_EQ(flow.Active(), "null");
    // Deleting the last object leaves the flow without an active one but not yet in Exit. The
    // second ProcState finds nothing active and ends it, so a caller has to process once more
    // before it sees the end.
    EXPECT_FALSE(flow.Ended());
    flow.control.ProcState();
    EXPECT_TRUE(flow.Ended());
}

TEST_F(FlowControlTest, ACallerThatSetsANextWhileItHearsOfTheReturnDoesNotRunIt) {
    struct Caller {
        Screen* screen;
        // Runs in the middle of the return, while b is still alive, and leaves a new object in the
        // Next of the screen that is about to become active again.
        void Returned(FlowObject*) { screen->Next = new Screen("late"); }
    };
    Flow flow;
    auto* a = new Screen("a");
    Caller caller{a};
    a->OnReturn.Bind(&caller, &Caller::Returned);
    flow.StartWith({a});
    a->Ask(FlowObjectState::Call, new Screen("b"));
    flow.control.ProcState();
    // b is the active object here, so the request makes b return to a.
    flow.control.RequestReturn();
    flow.control.ProcState();
    EXPECT_EQ(flow.Active(), "a");
    EXPECT_EQ(a->Next, nullptr);
    // "late" is deleted before b and a's Next is null afterwards, so a pending next set during the
    // return cannot start a transition of its own.
    EXPECT_EQ(Destroyed(), (Names{"late", "b"}));
}

TEST_F(FlowControlTest, ADisabledActiveObjectFreezesTheFlowButCanStillQuit) {
    Flow flow;
    auto* a = new Screen("a");
    auto* b = new Screen("b");
    flow.StartWith({a, b});
    b->Enabled = false;
    auto* c = new Screen("c");
    b->Ask(FlowObjectState::Change, c);
    // Neither screen logs an Update: the disabled b also stops the updating of a below it, and b's
    // wish to change to c stays pending.
    flow.control.Update();
    flow.control.ProcState();
    EXPECT_EQ(flow.Active(), "b"); // not processed
    flow.control.Draw();           // still drawn
    EXPECT_EQ(Log(), (Names{"a:Draw", "b:Draw"}));

    // c is passed again because Ask overwrites Next, and the default null would lose the pointer.
    // Exit is honoured although b is disabled; b goes first, then its Next c, then the stacked a.
    b->Ask(FlowObjectState::Exit, c);
    flow.control.ProcState();
    EXPECT_TRUE(flow.Ended());
    EXPECT_EQ(Destroyed(), (Names{"b", "c", "a"}));
}

TEST_F(FlowControlTest, ARequestReplacingAPendingNextDeletesIt) {
    Flow flow;
    flow.StartWith({new Screen("a")});
    flow.control.RequestChange(new Screen("first"));
    flow.control.RequestChange(new Screen("second"));
    // The replaced object is deleted at the second request, before any processing. The screen "a"
    // stays active until ProcState.
    EXPECT_EQ(Destroyed(), (Names{"first"}));
    flow.control.ProcState();
    EXPECT_EQ(flow.Active(), "second");
}

TEST_F(FlowControlTest, DestroyingAFlowObjectTellsFirstThenDeletesItsNextAndChildren) {
    struct Watcher {
        void Destroying(FlowObject* sender) { Log().push_back("destroying " + Utf8(sender->Name)); }
    } watcher;
    auto* screen = new Screen("screen");
    screen->OnDestroy.Bind(&watcher, &Watcher::Destroying);
    screen->Next = new Screen("next");
    screen->Control.Add(new Probe("child"));
    delete screen;
    EXPECT_EQ(Log(), (Names{"destroying screen"}));
    // The destructor body of Screen records its name first; the base part then deletes the next
    // object and after it the child held by Control.
    EXPECT_EQ(Destroyed(), (Names{"screen", "next", "child"}));
}

TEST_F(FlowControlTest, FrameUpdateAndDrawReachTheChildrenWhileTheControlAllowsIt) {
    Screen screen("screen");
    screen.Control.Add(new Probe("child"));
    screen.FrameUpdate();
    EXPECT_EQ(Log(), (Names{"screen:Update", "child:Update"}));
    Log().clear();
    // Disabling Control cuts off the children alone. The screen's own Update is called outside
    // Control and still runs, ahead of the children whenever they are reached.
    screen.Control.Enabled = false;
    screen.FrameUpdate();
    EXPECT_EQ(Log(), (Names{"screen:Update"}));
}

// A screen whose closures record what reaches them and answer as told.
class Closures : public Screen {
public:
    Closures() : Screen("screen") {}
    // The key number is part of the entry, so KeyEnter reads "OnKeyDown54".
    bool Key(EngineKeyCode key) {
        Log().push_back("OnKeyDown" + std::to_string(int(key)));
        return keyAnswer;
    }
    // Refuses every button, so when the closure comes first the press travels on to the control.
    bool Button(int button) {
        Log().push_back("OnJoystickDown" + std::to_string(button));
        return false;
    }
    bool Move(int, int, MouseFlags) {
        Log().push_back("OnMouseMove");
        return moveAnswer;
    }
    bool Down(int, int, MouseFlags) {
        Log().push_back("OnLeftDown");
        return true;
    }
    bool keyAnswer = false;
    // Stays false in these cases, which lets the move case show that the closure's answer replaces
    // the child's true.
    bool moveAnswer = false;
};

struct EventCase {
    const char* what;
    bool eventFirst;
    std::set<std::string> childTakes; // what the focused child answers true to
    bool keyAnswer;
    // Decides whether OnJoystickDown is bound at all. Unbound, a refused button ends at the key
    // closure; bound with the control first, its own answer is final and the key closure is not
    // asked.
    bool withJoystickClosure;
    std::function<bool(Closures&)> event;
    bool handled;
    Names log;
};

TEST_F(FlowControlTest, EventOrderOfAScreen) {
    auto move = [](Closures& s) { return s.MouseMove(1, 1, MouseMoveEvent); };
    auto down = [](Closures& s) { return s.LeftDown(1, 1, MouseLeftDownEvent); };
    auto key = [](Closures& s) { return s.KeyDown(KeyEnter); };
    auto stick = [](Closures& s) { return s.JoystickDown(6); };
    // Trace of the button closure going first: button 6 is refused by OnJoystickDown, then by the
    // child, which next refuses it as key 54. The screen then offers key 54 to OnKeyDown, whose
    // keyAnswer of true makes the event handled. The child sees the key once although two controls
    // lie above it.
    const EventCase cases[] = {
        {"a move reaches both and answers the closure's",
         false,
         {"MouseMove"},
         false,
         false,
         move,
         false,
         {"child:MouseMove", "OnMouseMove"}},
        // Each control tracks the pointer before it routes a click: the root, then the form.
        {"a click the control takes skips the closure",
         false,
         {"LeftDown"},
         false,
         false,
         down,
         true,
         {"child:MouseMove", "child:MouseMove", "child:LeftDown"}},
        {"a click nobody else takes reaches the closure",
         false,
         {},
         false,
         false,
         down,
         true,
         {"child:MouseMove", "child:MouseMove", "child:LeftDown", "OnLeftDown"}},
        {"a key: control first", false, {}, true, false, key, true, {"child:KeyDown54", "OnKeyDown54"}},
        {"a key with the closure first", true, {}, true, false, key, true, {"OnKeyDown54"}},
        {"a key with the closure first, refused",
         true,
         {"KeyDown54"},
         false,
         false,
         key,
         true,
         {"OnKeyDown54", "child:KeyDown54"}},
        {"a refused button becomes its key once at each level",
         false,
         {},
         false,
         false,
         stick,
         false,
         {"child:JoystickDown6", "child:KeyDown54", "OnKeyDown54"}},
        {"a set button closure has the final answer",
         false,
         {},
         false,
         true,
         stick,
         false,
         {"child:JoystickDown6", "child:KeyDown54", "OnJoystickDown6"}},
        {"the closure first, then the control, then the key closure",
         true,
         {},
         true,
         true,
         stick,
         true,
         {"OnJoystickDown6", "child:JoystickDown6", "child:KeyDown54", "OnKeyDown54"}},
        {"a button the child takes", false, {"JoystickDown6"}, false, false, stick, true, {"child:JoystickDown6"}},
    };
    for (const EventCase& test : cases) {
        SCOPED_TRACE(test.what);
        Closures screen;
        screen.EventFirst = test.eventFirst;
        screen.keyAnswer = test.keyAnswer;
        screen.OnKeyDown.Bind(&screen, &Closures::Key);
        screen.OnMouseMove.Bind(&screen, &Closures::Move);
        screen.OnLeftDown.Bind(&screen, &Closures::Down);
        if (test.withJoystickClosure) screen.OnJoystickDown.Bind(&screen, &Closures::Button);
        // The child sits focused inside a form, as a dialog's button does.
        auto* form = new ProbeControl("form");
        auto* child = new Probe("child", 0, 0, 10, 10);
        child->takes = test.childTakes;
        form->Add(child);
        screen.Control.Add(form);
        // Set after both Add calls, when the parents are in place, so the focus can climb from the
        // child through the form to the screen's control.
        child->Active = true;
        Log().clear();
        // The event has to run before the log is compared. Its entries come from this one call
        // because the set-up entries were cleared just above.
        EXPECT_EQ(test.event(screen), test.handled);
        EXPECT_EQ(Log(), test.log);
    }
}

TEST_F(FlowControlTest, AButtonWithoutFocusedChildFallsBackToTheKeyClosure) {
    Closures screen;
    screen.keyAnswer = true;
    screen.OnKeyDown.Bind(&screen, &Closures::Key);
    EXPECT_TRUE(screen.JoystickDown(6));
    // Button 6 becomes key 54 and reaches the closure. Button 5 has no key, so the closure is not
    // called and the log keeps a single entry.
    EXPECT_FALSE(screen.JoystickDown(5));
    EXPECT_EQ(Log(), (Names{"OnKeyDown54"}));
}

} // namespace
