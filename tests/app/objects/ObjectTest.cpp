// The object chain: stored values and the owner notifications they send, deferred deletion, stacking
// hints, pointer tracking, alignment rules and the timer.
#include <gtest/gtest.h>

#include <thread>

#include "Probe.h"
#include "app/RadioObject.h"
#include "app/Timer.h"
#include "foundation/Clock.h"

using namespace objects_test;
using namespace vyx;

namespace {

// Checks single objects: assigning to a property runs its setter, which stores the value and tells
// the owner, and ProbeControl keeps those notifications as text in notes. A test usually adds a
// child, clears notes or layoutRequests to drop what the setup caused, makes one change and
// compares what arrived. Some tests use objects without an owner, to show what they do alone.
// Children that were added are deleted by their control.
class ObjectTest : public testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        Destroyed().clear();
    }
};

// The first four assignments repeat the default values: enabled, visible, not active and not
// checked. They must reach neither the owner nor its lists.
TEST_F(ObjectTest, UnchangedValuesNeitherStoreNorNotify) {
    ProbeControl control;
    auto* probe = new Probe("p");
    auto* radio = new gui::RadioObject(1);
    SetName(*radio, "r");
    control.Add(probe);
    control.Add(radio);
    // Drops whatever adding the children noted, so that the check for an empty list covers the
    // assignments alone.
    control.notes.clear();

    probe->Enabled = true;
    probe->Visible = true;
    probe->Active = false;
    radio->Checked = false;
    EXPECT_TRUE(control.notes.empty());

    probe->Enabled = false;
    probe->Visible = false;
    radio->Checked = true;
    EXPECT_EQ(control.notes, (std::vector<std::string>{"Enabled(p,0)", "Visible(p,0)", "Checked(r,1)"}));
}

// Assigning the present owner again is not skipped as an unchanged value: the object detaches and
// attaches once more, which gives attach, detach, attach in all.
TEST_F(ObjectTest, SettingTheSameOwnerDetachesAndAttachesAgain) {
    // Declared before the control so that it is destroyed after it; a detach sent while the
    // control takes its child down still finds a live receiver.
    struct Watcher {
        std::vector<std::string> calls;
        void Attach(GUIObject* owner, Object* self) {
            calls.push_back("attach " + Utf8(owner->Name) + Utf8(self->Name));
        }
        void Detach(GUIObject* owner, Object* self) {
            calls.push_back("detach " + Utf8(owner->Name) + Utf8(self->Name));
        }
    } watcher;
    ProbeControl control("c");
    auto* probe = new Probe("p");
    // Bound before Add, or the first attach would be missed.
    probe->OnAttach.Bind(&watcher, &Watcher::Attach);
    probe->OnDetach.Bind(&watcher, &Watcher::Detach);
    control.Add(probe);
    probe->SuperObject = &control;
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"attach cp", "detach cp", "attach cp"}));
}

// Without an owner the request only sets a flag, since there is no queue to enter. loose is a
// stack object and dies at the end of its block.
TEST_F(ObjectTest, DeleteLaterQueuesOnceAndNeedsAnOwner) {
    {
        Probe loose("loose");
        loose.DeleteLater();
        loose.DeleteLater();
        EXPECT_TRUE(loose.IsDeleteRequested());
        EXPECT_TRUE(Destroyed().empty());
    }
    ProbeControl control;
    auto* probe = new Probe("p");
    control.Add(probe);
    probe->DeleteLater();
    probe->DeleteLater();
    EXPECT_EQ(control.notes.back(), "DeleteLater(p,1)");
    // Two calls leave one entry, so the update deletes the child once.
    EXPECT_EQ(control.GetPendingCount(), 1);
    EXPECT_TRUE(control.Contains(probe)); // usable until the next update
}

// TopMost and BottomMost exclude each other, so setting one clears the other through its own
// setter.
TEST_F(ObjectTest, StackingHintsClearEachOtherAndAlwaysAskToMove) {
    ProbeControl control;
    auto* probe = new Probe("p");
    control.Add(probe);
    probe->BottomMost = true;
    // Forgets the move that setting BottomMost caused.
    control.notes.clear();

    probe->TopMost = true;
    EXPECT_FALSE(probe->GetBottomMost());
    // Clearing BottomMost sends the first note and setting TopMost the second. The order matters:
    // the last request decides where the child ends up.
    EXPECT_EQ(control.notes, (std::vector<std::string>{"MoveToBottom(p,1)", "MoveToTop(p,1)"}));

    control.notes.clear();
    probe->TopMost = false;
    // Clearing the hint also asks for a move to the top.
    EXPECT_EQ(control.notes, (std::vector<std::string>{"MoveToTop(p,1)"}));
}

// A bare GUIObject has nothing to update or draw, and its default handlers use the first call to
// take it out of the lists, so it costs no time in later frames.
TEST_F(ObjectTest, DefaultDrawAndUpdateLeaveTheirListsAfterOneFrame) {
    ProbeControl control;
    auto* plain = new GUIObject;
    control.Add(plain);
    EXPECT_EQ(control.Children(ObjectClassDraw).GetCount(), 1);
    EXPECT_EQ(control.Children(ObjectClassUpdate).GetCount(), 1);
    control.Update();
    EXPECT_EQ(control.Children(ObjectClassUpdate).GetCount(), 0);
    // The default Update has removed this attribute, which goes together with leaving the update
    // list.
    EXPECT_FALSE(plain->GetAttribute() & ObjectEnumerable);
    plain->DrawObject(); // at (0, 0): Draw alone, no matrix
    // The default Draw leaves the list by hiding the object.
    EXPECT_FALSE(plain->GetVisible());
    EXPECT_EQ(control.Children(ObjectClassDraw).GetCount(), 0);
}

// MouseMove returns true when the pointer crosses the border, not whenever it is inside.
// GetMouseInside gives the current state.
TEST_F(ObjectTest, PointerTrackingCountsOnlyBorderCrossings) {
    struct Case {
        float screenX;
        int x;
        bool inside;
    };
    // Width 20: x = ScreenX + Width is outside; an offset of -0.5 truncates to 0 and is inside.
    const Case cases[] = {{10, 10, true},    {10, 29, true},    {10, 30, false},   {10, 9, false},
                          {10.5f, 10, true}, {10.5f, 30, true}, {10.5f, 31, false}};
    for (const Case& c : cases) {
        GUIObject object;
        object.Width = 20;
        object.Height = 20;
        object.SetScreenOffset(c.screenX, 0);
        int enters = 0, leaves = 0;
        // Holds a pointer to the count, so one type serves both events.
        struct Counter {
            int* count;
            void Hit(GUIObject*) { ++*count; }
        } enter{&enters}, leave{&leaves};
        object.OnMouseEnter.Bind(&enter, &Counter::Hit);
        object.OnMouseLeave.Bind(&leave, &Counter::Hit);
        SCOPED_TRACE(testing::Message() << "ScreenX " << c.screenX << " x " << c.x);
        EXPECT_EQ(object.MouseMove(c.x, 5, MouseMoveEvent), c.inside);
        EXPECT_EQ(object.GetMouseInside(), c.inside);
        EXPECT_FALSE(object.MouseMove(c.x, 5, MouseMoveEvent)); // no crossing the second time
        // y = 500 is far below the height of 20. It counts as a crossing only if the first move
        // had entered, hence one enter and one leave, or neither.
        EXPECT_EQ(object.MouseMove(c.x, 500, MouseMoveEvent), c.inside);
        EXPECT_EQ(enters, c.inside ? 1 : 0);
        EXPECT_EQ(leaves, c.inside ? 1 : 0);
    }
}

TEST_F(ObjectTest, ActivateOnEnterFocusesTheObject) {
    ProbeControl control;
    auto* probe = new Probe("p", 0, 0, 10, 10);
    probe->ActivateOnEnter = true;
    control.Add(probe);
    // The qualified call runs the base handler without Probe's log entry. (5, 5) lies inside the
    // 10 by 10 object.
    probe->GUIObject::MouseMove(5, 5, MouseMoveEvent);
    EXPECT_TRUE(probe->GetActive());
    EXPECT_EQ(control.GetFocusedObject(), probe);
}

// An aligned object gets its position from the layout, so writes to Left are dropped, while a
// change of size asks for a new pass.
TEST_F(ObjectTest, AlignmentRules) {
    ProbeControl control;
    auto* probe = new Probe("p", 5, 6, 10, 10);
    control.Add(probe);

    control.layoutRequests = 0;
    // 15 and -1 are outside the accepted values. They are ignored and must not cause a layout
    // request either.
    probe->Align = VAlign(15);
    probe->Align = VAlign(-1);
    EXPECT_EQ(probe->GetAlign(), VAlign::None);
    probe->Width = 30; // free: stored without a layout request
    EXPECT_EQ(probe->GetWidth(), 30);
    EXPECT_EQ(control.layoutRequests, 0);

    probe->Align = VAlign::TopLeft;
    EXPECT_EQ(control.Names(ObjectClassAligned), (std::vector<std::string>{"p"}));
    control.layoutRequests = 0;
    probe->Left = 50; // aligned: ignored
    EXPECT_EQ(probe->GetLeft(), 5);
    EXPECT_EQ(control.layoutRequests, 0);
    probe->Height = 12;
    EXPECT_EQ(control.layoutRequests, 1);

    control.Update();
    // The pass requested above has moved the object from 5 to the left edge.
    EXPECT_EQ(probe->GetLeft(), 0);
    // Width is 30, so the left edge goes to 100 - 15 = 85. The alignment stays, unlike with the
    // control's own CenterX.
    probe->CenterX = 100; // moves it until the next layout pass
    EXPECT_EQ(probe->GetLeft(), 85);
    control.RequestLayout();
    control.Update();
    EXPECT_EQ(probe->GetLeft(), 0);
}

// Checking b unchecks a, which shares group 1, and a reports its change before b does. c is in
// group 2 and leaves b alone. The radio with group -1 belongs to no group and is not in the radio
// list.
TEST_F(ObjectTest, CheckingARadioUnchecksItsGroupOnly) {
    ProbeControl control;
    std::vector<std::string> changes;
    struct Watcher {
        std::vector<std::string>* changes;
        void Changed(gui::RadioObject* sender, bool checked) {
            changes->push_back(Utf8(sender->Name) + (checked ? "+" : "-"));
        }
    } watcher{&changes};
    gui::RadioObject* radios[4] = {new gui::RadioObject(1), new gui::RadioObject(1), new gui::RadioObject(2),
                                   new gui::RadioObject(-1)};
    const char* names[4] = {"a", "b", "c", "free"};
    for (int i = 0; i < 4; ++i) {
        SetName(*radios[i], names[i]);
        radios[i]->OnChange.Bind(&watcher, &Watcher::Changed);
        control.Add(radios[i]);
        radios[i]->Checked = true;
    }
    EXPECT_EQ(control.Names(ObjectClassRadio), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+", "c+", "free+"}));
    EXPECT_FALSE(radios[0]->GetChecked());
    EXPECT_TRUE(radios[1]->GetChecked());
    EXPECT_TRUE(radios[2]->GetChecked());
}

// An interval of 0 leaves the timer disabled, and giving it a real one later does not start it.
TEST_F(ObjectTest, TimerWithoutIntervalStaysDisabledUntilEnabled) {
    Timer timer(0.0);
    EXPECT_FALSE(timer.GetEnabled());
    timer.Interval = 1.0;
    EXPECT_FALSE(timer.GetEnabled());
    timer.Enabled = true;
    EXPECT_TRUE(timer.GetEnabled());
}

// With nothing bound to OnTimer the first update disables the timer, long before its 10 seconds
// are over, and so takes it out of the update list.
TEST_F(ObjectTest, TimerWithoutClosureLeavesTheUpdateList) {
    ProbeControl control;
    auto* timer = new Timer(10.0);
    control.Add(timer);
    EXPECT_EQ(control.Children(ObjectClassUpdate).GetCount(), 1);
    control.Update();
    EXPECT_FALSE(timer->GetEnabled());
    EXPECT_EQ(control.Children(ObjectClassUpdate).GetCount(), 0);
}

// Missed intervals are not made up for. After 0.5 s with an interval of 0.2 s the timer fires
// once, and the next time is counted from that firing.
TEST_F(ObjectTest, LateTimerFiresOnceAndReschedulesFromTheFiring) {
    struct Counter {
        int fired = 0;
        void Tick(Timer*) { ++fired; }
    } counter;
    Timer timer(0.2);
    timer.OnTimer.Bind(&counter, &Counter::Tick);
    timer.Update();
    EXPECT_EQ(counter.fired, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // 2.5 intervals
    // The firing time is not known exactly, so clock readings on both sides of the call enclose
    // it.
    const double before = double(GetDoubleTime());
    timer.Update();
    const double after = double(GetDoubleTime());
    EXPECT_EQ(counter.fired, 1);
    EXPECT_GE(timer.GetNextTime(), before + 0.2);
    EXPECT_LE(timer.GetNextTime(), after + 0.2);
    // The next time is about 0.2 s away, so an immediate second update must not fire.
    timer.Update();
    EXPECT_EQ(counter.fired, 1);
}

} // namespace
