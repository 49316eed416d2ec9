// The control's children: class lists at Add and as the children change, removal and deferred deletion,
// stacking order, centring and lookup by name.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "Probe.h"
#include "fixtures/LogCapture.h"

using namespace objects_test;
using namespace vyx;

namespace {

using Names = std::vector<std::string>;

// Builds a small ProbeControl, hands it heap-allocated children, changes them through their
// properties or the control's calls, and compares the resulting class lists by name. Index 0 of
// the draw list is the top of the stack and new plain children are appended at its end, so lists
// read from front to back. After Add the control owns a child and deletes it; a test deletes one
// by hand after unlinking it, or to show that a dying child unlinks itself. Destructions and
// updates go to two logs shared by all tests.
class ObjectControlTest : public testing::Test {
protected:
    // Clearing belongs here and not at the end of a test: the controls of a test die after its
    // last check and still write their names into the shared list.
    void SetUp() override {
        Log().clear();
        Destroyed().clear();
    }
};

// A plain owned object, as a layered picture is.
class Picture : public Object {
public:
    explicit Picture(const char* name) { SetName(*this, name); }
    // Members of the base class outlive this destructor body, so Name can still be read here.
    ~Picture() override { Destroyed().push_back(Utf8(Name)); }
};

// The three kinds of child differ in what they join: a navigable probe, a nested control and a
// plain Object that is owned but appears in none of the lists compared.
TEST_F(ObjectControlTest, AddSortsChildrenIntoTheirClasses) {
    ProbeControl control;
    auto* button = new Probe("Button");
    // The attribute is set before Add, so the sorting done at Add already finds it.
    button->MakeNavigable();
    auto* inner = new ProbeControl("inner");
    auto* picture = new Picture("");
    control.Add(button);
    control.Add(inner);
    control.Add(picture);

    // The picture is missing here and in the lists below, yet the count of 3 shows that the
    // control holds it.
    EXPECT_EQ(control.Names(ObjectClassNamed), (Names{"Button", "inner"}));
    EXPECT_EQ(control.Names(ObjectClassContainers), (Names{"inner"}));
    EXPECT_EQ(control.Names(ObjectClassUpdate), (Names{"Button", "inner"}));
    EXPECT_EQ(control.Names(ObjectClassDraw), (Names{"Button", "inner"}));
    EXPECT_EQ(control.Names(ObjectClassEvent), (Names{"Button", "inner"}));
    EXPECT_EQ(control.Names(ObjectClassGUI), (Names{"Button", "inner"}));
    EXPECT_EQ(control.Names(ObjectClassNavigable), (Names{"Button"}));
    EXPECT_EQ(control.GetObjects().GetCount(), 3);
    EXPECT_EQ(button->GetSuperObject(), &control);
    // The list stores Object pointers; AsControl turns the entry back into the control it belongs
    // to.
    EXPECT_EQ(ObjectControl::AsControl(control.Children(ObjectClassContainers).GetItems()[0]), inner);

    // A child with the default Update leaves the update list after its first frame; a control stays.
    auto* plain = new GUIObject;
    // plain has no Update of its own, unlike inner, whose update must run each frame for the sake
    // of its children.
    control.Add(plain);
    control.Update();
    EXPECT_EQ(control.Children(ObjectClassUpdate).Find(plain), -1);
    EXPECT_NE(control.Children(ObjectClassUpdate).Find(inner), -1);

    control.Clear();
    EXPECT_EQ(control.GetObjects().GetCount(), 0);
    // plain is a bare GUIObject that records no destruction, so three names stand for four
    // children.
    EXPECT_EQ(Destroyed(), (Names{"", "inner", "Button"})); // last added first; the picture is deleted too
}

// Covers both refusals: a child owned by another control and a control added to itself. A refused
// Add must leave the existing owner and the lists untouched, or two controls would delete the same
// child.
TEST_F(ObjectControlTest, AddRefusesAnObjectThatAlreadyHasAnOwner) {
    // Capture starts before the refused calls, so their messages are in the text read below.
    orvex_test::LogCapture log;
    ProbeControl first("first"), second("second");
    auto* probe = new Probe("p");
    first.Add(probe);
    second.Add(probe);
    // A control cannot be its own child. The refusal uses the same message, although second has no
    // owner before or after the call.
    second.Add(&second);
    EXPECT_EQ(probe->GetSuperObject(), &first);
    EXPECT_EQ(second.GetObjects().GetCount(), 0);
    EXPECT_EQ(second.GetSuperObject(), nullptr);
    const std::u16string text = log.Text();
    // The message says that object <p> already belongs to an object controller and cannot be added
    // again. Searching for a part of the text leaves room for whatever else the log holds around
    // it.
    EXPECT_NE(text.find(u"对象<p>已属于一个对象控制器，不能再加入"), std::u16string::npos);
    EXPECT_NE(text.find(u"对象<second>已属于一个对象控制器，不能再加入"), std::u16string::npos);
}

// Follows two children through combinations of hidden and disabled. A child takes events only
// while it is both visible and enabled, and each return appends it once to the end of the list it
// had left.
TEST_F(ObjectControlTest, HiddenAndDisabledChildrenComeBackOnceAndAtTheBottom) {
    ProbeControl control;
    auto* a = new Probe("a");
    auto* b = new Probe("b");
    a->MakeNavigable();
    control.Add(a);
    control.Add(b);
    // Turns the order a, b into b, a. Activating a then brings it back to the front, which is why
    // the draw list reads a, b below.
    control.MoveToTop(b);
    a->Active = true;
    ASSERT_EQ(control.GetFocusedObject(), a);
    EXPECT_EQ(control.Names(ObjectClassDraw), (Names{"a", "b"}));

    a->Visible = false; // drops the focus and leaves the event, draw and navigable lists
    EXPECT_EQ(control.GetFocusedObject(), nullptr);
    EXPECT_FALSE(a->GetActive());
    EXPECT_EQ(control.Names(ObjectClassEvent), (Names{"b"}));
    EXPECT_EQ(control.Names(ObjectClassDraw), (Names{"b"}));
    EXPECT_TRUE(control.Names(ObjectClassNavigable).empty());

    // Switching Enabled off and on while hidden must not smuggle the child back into lists that
    // also require it to be visible.
    a->Enabled = false;
    a->Enabled = true; // still hidden: neither events nor navigation
    EXPECT_EQ(control.Names(ObjectClassEvent), (Names{"b"}));
    EXPECT_TRUE(control.Names(ObjectClassNavigable).empty());

    // Both lists held only b, so appending a gives b, a.
    a->Visible = true;
    EXPECT_EQ(control.Names(ObjectClassDraw), (Names{"b", "a"})); // at the bottom
    EXPECT_EQ(control.Names(ObjectClassEvent), (Names{"b", "a"}));
    EXPECT_EQ(control.Names(ObjectClassNavigable), (Names{"a"}));

    // The mirror case: b is disabled first, then hidden and shown. The draw list goes from b, a to
    // a and then to a, b, while the event list stays at a until b is enabled.
    b->Enabled = false;
    b->Visible = false;
    b->Visible = true; // shown while disabled: drawn, but no events
    b->Enabled = true;
    // The repeated assignment changes nothing, so b must not enter the event list a second time.
    b->Enabled = true;
    EXPECT_EQ(control.Names(ObjectClassEvent), (Names{"a", "b"}));
    EXPECT_EQ(control.Names(ObjectClassUpdate), (Names{"a", "b"}));
    EXPECT_EQ(control.Names(ObjectClassDraw), (Names{"a", "b"}));
}

// The child has to outlive the call that asks for its deletion, so that a handler can request its
// own end and still finish. The next Update does the deleting.
TEST_F(ObjectControlTest, DeleteLaterDeletesAtTheNextUpdateAndAsksForALayout) {
    ProbeControl control;
    auto* probe = new Probe("p");
    control.Add(probe);
    probe->DeleteLater();
    // A second request must not queue the child twice, since the second entry would point to a
    // deleted object.
    probe->DeleteLater();
    EXPECT_TRUE(Destroyed().empty());
    // Reset here so that only requests made during the update are counted.
    control.layoutRequests = 0;
    control.Update();
    EXPECT_EQ(Destroyed(), (Names{"p"}));
    EXPECT_EQ(control.GetObjects().GetCount(), 0);
    EXPECT_EQ(control.GetPendingCount(), 0);
    // The child was never given an alignment, yet its deletion in Update asks for one layout.
    EXPECT_EQ(control.layoutRequests, 1);
    EXPECT_FALSE(control.IsLayoutPending()); // laid out in the same update
}

// A queued child can leave in three ways before the update comes: Delete, Unlink or its own
// destructor. Each must also drop it from the pending queue, or Update would delete it again or
// touch freed memory.
TEST_F(ObjectControlTest, AChildQueuedForDeletionAndRemovedEarlierIsNotDeletedAgain) {
    ProbeControl control;
    auto* deleted = new Probe("deleted");
    auto* unlinked = new Probe("unlinked");
    auto* destroyed = new Probe("destroyed");
    control.Add(deleted);
    control.Add(unlinked);
    control.Add(destroyed);
    deleted->DeleteLater();
    unlinked->DeleteLater();
    destroyed->DeleteLater();
    EXPECT_TRUE(control.Delete(deleted));
    EXPECT_TRUE(control.Unlink(unlinked));
    delete destroyed; // unlinks itself
    // The queue is empty before Update runs, so the entries are dropped at the removal and not
    // skipped later.
    EXPECT_EQ(control.GetPendingCount(), 0);
    control.Update();
    // Each deleted child is listed once. The unlinked one is absent: unlinking cancels its
    // deletion and gives it back to the test, which frees it below.
    EXPECT_EQ(Destroyed(), (Names{"deleted", "destroyed"}));
    EXPECT_EQ(unlinked->GetSuperObject(), nullptr);
    delete unlinked;
}

// Gives a every tie a child can have here, an alignment, navigation, the focus and the place of
// current object, and checks that Unlink cuts them all.
TEST_F(ObjectControlTest, RemovingChildren) {
    ProbeControl control;
    auto* a = new Probe("a", 0, 0, 10, 10);
    auto* b = new Probe("b");
    a->MakeNavigable();
    control.Add(a);
    control.Add(b);
    // Puts a into the aligned list, so that taking it out later has to ask for a new layout.
    a->Align = VAlign::Top;
    control.SetActiveObject(a);
    ASSERT_EQ(control.GetCurrentObject(), a);

    // It lives on the stack and has no owner. Delete must refuse it, because freeing it would be
    // undefined behaviour.
    Probe stranger("stranger");
    EXPECT_FALSE(control.Unlink(&stranger));
    EXPECT_FALSE(control.Delete(&stranger));
    EXPECT_FALSE(control.Delete(nullptr));

    control.layoutRequests = 0;
    EXPECT_TRUE(control.Unlink(a));
    EXPECT_EQ(control.GetFocusedObject(), nullptr);
    EXPECT_EQ(control.GetCurrentObject(), nullptr);
    EXPECT_FALSE(a->GetActive());
    EXPECT_EQ(a->GetSuperObject(), nullptr);
    EXPECT_EQ(control.layoutRequests, 1); // it was aligned
    // Goes through every class, including those a never joined, since a pointer left in one list
    // would dangle after the delete below.
    for (int c = 0; c < ObjectClassCount; ++c)
        EXPECT_EQ(control.Children(ObjectClass(c)).Find(a), -1);
    EXPECT_EQ(control.ActivateDown(), nullptr); // navigation finds nothing to start from
    delete a;

    // A destroyed child unlinks itself, also while it holds the focus.
    b->Active = true;
    ASSERT_EQ(control.GetFocusedObject(), b);
    delete b;
    EXPECT_EQ(control.GetFocusedObject(), nullptr);
    EXPECT_EQ(control.GetObjects().GetCount(), 0);
    // The order is that of the two deletes. stranger dies after this check and so does not appear.
    EXPECT_TRUE(Destroyed() == (Names{"a", "b"}));
}

// UnlinkAll releases the children without deleting them, so a must survive the control that held
// it.
TEST_F(ObjectControlTest, UnlinkAllHandsTheChildrenBack) {
    auto* a = new Probe("a");
    {
        ProbeControl control;
        control.Add(a);
        a->Active = true;
        // Gives UnlinkAll a focus stack to empty; an entry left there could still refer to a.
        control.PushFocus();
        control.UnlinkAll();
        EXPECT_EQ(control.GetObjects().GetCount(), 0);
        EXPECT_EQ(control.GetFocusedObject(), nullptr);
        EXPECT_EQ(control.GetFocusStackCount(), 0);
        EXPECT_EQ(a->GetSuperObject(), nullptr);
    }
    // The control is gone by now and is the only name recorded, which proves that a was not
    // deleted with it.
    EXPECT_EQ(Destroyed(), (Names{"control"}));
    delete a;
}

// Runs one stacking call per case on a fresh control. Names beginning with T are topmost children.
TEST_F(ObjectControlTest, StackingOrder) {
    struct Case {
        const char* what;
        Names before;
        // Takes the children by name, because each case creates new ones and the table cannot hold
        // their pointers.
        std::function<void(ProbeControl&, std::map<std::string, Probe*>&)> move;
        Names after;
    };
    // MoveToTop puts a plain child below the topmost block: with T1, T2, a, b, moving b gives
    // index 2. A topmost child goes to index 0. Moving up from index 0 changes nothing, and so
    // does moving a before c when a is already first. A hidden reference has no place in the draw
    // list, and moving c after it puts c at index 0.
    const Case cases[] = {
        {"to top below the topmost block",
         {"T1", "T2", "a", "b"},
         [](auto& c, auto& p) { c.MoveToTop(p["b"]); },
         {"T1", "T2", "b", "a"}},
        {"topmost to index 0", {"T1", "a", "T2"}, [](auto& c, auto& p) { c.MoveToTop(p["T2"]); }, {"T2", "T1", "a"}},
        {"to bottom", {"a", "b", "c"}, [](auto& c, auto& p) { c.MoveToBottom(p["a"]); }, {"b", "c", "a"}},
        {"up", {"a", "b", "c"}, [](auto& c, auto& p) { c.MoveUp(p["c"]); }, {"a", "c", "b"}},
        {"up at the top", {"a", "b"}, [](auto& c, auto& p) { c.MoveUp(p["a"]); }, {"a", "b"}},
        {"down", {"a", "b", "c"}, [](auto& c, auto& p) { c.MoveDown(p["a"]); }, {"b", "a", "c"}},
        {"before", {"a", "b", "c"}, [](auto& c, auto& p) { c.MoveBefore(p["c"], p["b"]); }, {"a", "c", "b"}},
        {"before from index 0",
         {"a", "b", "c"},
         [](auto& c, auto& p) { c.MoveBefore(p["a"], p["c"]); },
         {"a", "b", "c"}},
        {"after", {"a", "b", "c"}, [](auto& c, auto& p) { c.MoveAfter(p["c"], p["a"]); }, {"a", "c", "b"}},
        {"after an undrawn reference",
         {"a", "b", "c"},
         [](auto& c, auto& p) { c.MoveAfter(p["c"], p["hidden"]); },
         {"c", "a", "b"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ProbeControl control;
        std::map<std::string, Probe*> probes;
        for (const std::string& name : test.before) {
            probes[name] = new Probe(name.c_str());
            control.Add(probes[name]);
        }
        probes["hidden"] = new Probe("hidden");
        // Hidden before Add, so it belongs to the control without entering the draw list.
        probes["hidden"]->Visible = false;
        control.Add(probes["hidden"]);
        // Children are appended in drawing order; mark the topmost ones without moving them.
        for (auto& [name, probe] : probes)
            if (name[0] == 'T') {
                ProbeControl* owner = &control;
                // Setting TopMost makes an owner move the child at once. With no owner set there
                // is nobody to move it, and the owner is put back afterwards, so the starting
                // order stays as the case gives it.
                probe->SuperObject = nullptr;
                probe->TopMost = true;
                probe->SuperObject = owner;
            }
        // Confirms that the preparation above moved nothing; otherwise the result of the move
        // would say little.
        ASSERT_EQ(control.Names(ObjectClassDraw), test.before);
        test.move(control, probes);
        EXPECT_EQ(control.Names(ObjectClassDraw), test.after);
    }
}

// The draw list grows as a; a, bottom; top, a, bottom; top, a, bottom, b. The last step shows that
// BottomMost chooses a place at Add but does not keep later children above it.
TEST_F(ObjectControlTest, TopMostAndBottomMostChildrenTakeTheirPlaceWhenAdded) {
    ProbeControl control;
    auto* a = new Probe("a");
    auto* top = new Probe("top");
    auto* bottom = new Probe("bottom");
    auto* b = new Probe("b");
    // Both hints are set while there is no owner, so Add alone decides the places.
    top->TopMost = true;
    bottom->BottomMost = true;
    control.Add(a);
    control.Add(bottom);
    control.Add(top);
    control.Add(b);
    EXPECT_EQ(control.Names(ObjectClassDraw), (Names{"top", "a", "bottom", "b"}));
}

// A centre of -1 means the middle of the control. That middle comes out in whole numbers, while a
// given centre keeps the half.
TEST_F(ObjectControlTest, CentringWritesThePositionAndFreesTheChild) {
    struct Case {
        int x;
        float left;
    };
    // With a width of 800 and a child of 301, -1 gives 499 / 2 cut to 249, and 400 gives 400 -
    // 150.5 = 249.5.
    for (const Case& c : {Case{-1, 249}, Case{400, 249.5f}}) {
        ProbeControl control("c", 800, 600);
        auto* child = new Probe("child", 0, 0, 301, 100);
        control.Add(child);
        // Aligned first, so the checks can show that centring takes the child out of the layout;
        // otherwise the next pass would overwrite the position.
        child->Align = VAlign::Center;
        control.CenterX(child, c.x);
        EXPECT_EQ(child->GetLeft(), c.left);
        EXPECT_EQ(child->GetAlign(), VAlign::None);
        EXPECT_TRUE(control.Names(ObjectClassAligned).empty());
    }
    ProbeControl control("c", 800, 601);
    auto* child = new Probe("child", 0, 0, 10, 100);
    control.Add(child);
    control.CenterY(child, -1);
    // (601 - 100) / 2 is 250.5, cut to 250.
    EXPECT_EQ(child->GetTop(), 250);
    control.CenterY(child, 100);
    EXPECT_EQ(child->GetTop(), 50);
}

// Names need not be unique, so the search order decides: direct children before nested ones, and
// the later added before the earlier.
TEST_F(ObjectControlTest, FindObjectPrefersRecentDirectChildrenThenRecentContainers) {
    ProbeControl root("root");
    auto* first = new ProbeControl("first");
    auto* second = new ProbeControl("second");
    auto* inFirst = new Probe("deep");
    auto* inSecond = new Probe("deep");
    first->Add(inFirst);
    second->Add(inSecond);
    root.Add(first);
    root.Add(second);
    // No direct child has the name yet. second was added after first, so its content is searched
    // first.
    EXPECT_EQ(root.FindObject(u"deep"), inSecond);

    auto* older = new Probe("deep");
    auto* newer = new Probe("deep");
    root.Add(older);
    root.Add(newer);
    // Four objects now share the name; the direct child added last wins over older and both nested
    // ones.
    EXPECT_EQ(root.FindObject(u"deep"), newer);
    EXPECT_EQ(root.FindObject(u"second"), static_cast<GUIObject*>(second));
    // Empty, null and unknown names all give null.
    EXPECT_EQ(root.FindObject(u""), nullptr);
    EXPECT_EQ(root.FindObject(nullptr), nullptr);
    EXPECT_EQ(root.FindObject(u"none"), nullptr);
}

// A child that was never added must not slip into the update list through a notification. The
// control logs an error and leaves the list as it was.
TEST_F(ObjectControlTest, UpdateListForStrangersIsAnError) {
    orvex_test::LogCapture log;
    ProbeControl control;
    Probe stranger("stranger");
    control.ChildUpdateChanged(&stranger, true);
    EXPECT_EQ(control.Children(ObjectClassUpdate).GetCount(), 0);
    // The message says that an object asked to have its refresh attribute set is not in this
    // object controller.
    EXPECT_NE(log.Text().find(u"一个被要求设置刷新属性的对象并不在这个对象控制器里"), std::u16string::npos);
}

// A child whose handler takes several entries out of the list being walked.
class Remover : public Probe {
public:
    // The control is only borrowed, to call Unlink on it; this object does not manage its
    // lifetime.
    Remover(const char* name, ObjectControl* control) : Probe(name), control(control) {}
    // The entry is logged before anything is unlinked. The object may be among its own victims:
    // Unlink does not delete it, so the loop over its members stays valid.
    void Update() override {
        Probe::Update();
        for (Object* victim : victims)
            control->Unlink(victim);
    }
    ObjectControl* control;
    // Not owned: once unlinked, the victims are for the test to delete.
    std::vector<Object*> victims;
};

// The walk runs from the end of the list. remover, at index 3, is called first and takes out
// indices 0 to 2, leaving one entry. Going on to index 2 would read past the end, so the log must
// hold remover alone.
TEST_F(ObjectControlTest, UpdateWalkSurvivesHandlersThatEmptyTheList) {
    ProbeControl control;
    Probe* probes[4];
    for (int i = 0; i < 3; ++i) {
        probes[i] = new Probe(("p" + std::to_string(i)).c_str());
        control.Add(probes[i]);
    }
    auto* remover = new Remover("remover", &control);
    remover->victims = {probes[0], probes[1], probes[2]};
    control.Add(remover);
    control.Update();
    EXPECT_EQ(Log(), (Names{"remover:Update"}));
    // These no longer have an owner; remover still belongs to the control.
    for (int i = 0; i < 3; ++i)
        delete probes[i];
}

// The list is p0, p1, remover, p3 and is walked from the end. At index 2 remover takes out itself
// and p0, which leaves p1, p3. Index 1 now holds p3, which has had its turn, so the walk must not
// simply count down but go on to p1.
TEST_F(ObjectControlTest, AHandlerThatTakesItselfAndEntriesBelowOutVisitsNobodyTwice) {
    ProbeControl control;
    auto* p0 = new Probe("p0");
    auto* p1 = new Probe("p1");
    auto* remover = new Remover("remover", &control);
    auto* p3 = new Probe("p3");
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (Object* child :
         {static_cast<Object*>(p0), static_cast<Object*>(p1), static_cast<Object*>(remover), static_cast<Object*>(p3)})
        control.Add(child);
    remover->victims = {remover, p0};
    control.Update();
    EXPECT_EQ(Log(), (Names{"p3:Update", "remover:Update", "p1:Update"}));
    delete remover;
    delete p0;
}

} // namespace
