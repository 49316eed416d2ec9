// Forms inside a control: dragging, the release that ends a drag, activation by clicks, modal claims,
// the closures' form coordinates and what reaches them.
#include "gui/Form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ObjectControl.h"
#include "gui/Button.h"
#include "gui/MenuItem.h"
#include "gui/MenuPage.h"
#include "render/Canvas.h"

using namespace vyx;
using namespace vyx::gui;

namespace {

// Records what reaches a form's closures, with the form coordinates.
struct Calls {
    // Entries stand in order of arrival, so a test can compare the whole log or only its last
    // entry. Tests clear it before the step they look at.
    std::vector<std::string> Log;
    // Formats one call as its name, a space and the two numbers: Note("move", 70, 20) logs "move
    // 70,20".
    void Note(const char* what, int x, int y) {
        Log.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void Move(int x, int y, MouseFlags) { Note("move", x, y); }
    void Down(int x, int y, MouseFlags) { Note("down", x, y); }
    void Up(int x, int y, MouseFlags) { Note("up", x, y); }
    void RightUp(int x, int y, MouseFlags) { Note("rightup", x, y); }
    void Wheel(int x, int y, int) { Note("wheel", x, y); }
    // A key has no position, so its code takes the place of x and y is 0. That is why KeyA shows
    // up as "key 43,0".
    void Key(EngineKeyCode key) { Note("key", int(key), 0); }
    // Logged without coordinates, because the closure receives only the sender.
    void Moved(GUIObject*) { Log.push_back("moved"); }
};

// The form covers x 100 to 299 and y 50 to 149 of the canvas, so form coordinates are canvas
// coordinates minus (100, 50). Its closures point at the member calls, which outlives root because
// TearDown runs before the fixture's members are destroyed.
class FormInControl : public ::testing::Test {
protected:
    void SetUp() override {
        SetCanvasSize(800, 600);
        root = new ObjectControl();
        root->Width = 800;
        root->Height = 600;
        form = new Form(100, 50, 200, 100, u"Dialog");
        form->OnMouseMove.Bind(&calls, &Calls::Move);
        form->OnLeftDown.Bind(&calls, &Calls::Down);
        form->OnLeftUp.Bind(&calls, &Calls::Up);
        form->OnRightUp.Bind(&calls, &Calls::RightUp);
        form->OnMouseWheel.Bind(&calls, &Calls::Wheel);
        form->OnKeyDown.Bind(&calls, &Calls::Key);
        form->OnMove.Bind(&calls, &Calls::Moved);
        // The root owns the form from here on, so TearDown deletes only the root.
        root->AddObject(form);
        root->Update();
    }
    void TearDown() override { delete root; }

    ObjectControl* root = nullptr;
    Form* form = nullptr;
    Calls calls;
};

TEST_F(FormInControl, ConstructionNamesItAndTakesTheFocus) {
    EXPECT_EQ(std::u16string(form->Name.Text()), u"Form:Dialog");
    EXPECT_EQ(std::u16string(form->Caption.Text()), u"Dialog");
    EXPECT_TRUE(form->GetActive());
    EXPECT_EQ(root->GetFocusedObject(), form);
    EXPECT_EQ(form->GetScreenX(), 100);
    EXPECT_EQ(form->GetScreenY(), 50);
    EXPECT_EQ(form->GetAttribute() & ObjectNavigable, unsigned(ObjectNavigable));
    // Values outside 0 to 1 are clamped: 2 becomes 1, -1 becomes 0 and 1.5 becomes 1.
    form->SetColor(2, -1, 0.5f, 1.5f);
    EXPECT_FLOAT_EQ(form->Color[0], 1);
    EXPECT_FLOAT_EQ(form->Color[1], 0);
    EXPECT_FLOAT_EQ(form->Color[3], 1);
}

TEST_F(FormInControl, DragsFromAnEmptyAreaAndStaysWhereDropped) {
    // Centring gives (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250, so the drag starts from an
    // aligned position.
    form->Align = VAlign::Center;
    root->Update();
    EXPECT_EQ(form->GetLeft(), 300);
    EXPECT_EQ(form->GetTop(), 250);

    root->MouseMove(310, 260, MouseNone);
    EXPECT_TRUE(root->LeftDown(310, 260, MouseLeftHeld));
    EXPECT_TRUE(form->IsDragging());
    calls.Log.clear();
    // The pointer goes from (310, 260) to (330, 250), a step of +20, -10, and the form follows it
    // from (300, 250) to (320, 240).
    EXPECT_TRUE(root->MouseMove(330, 250, MouseLeftHeld));
    // Dragging has to drop the alignment. With Center still set, the layout requested below would
    // put the form back at (300, 250).
    EXPECT_EQ(form->GetAlign(), VAlign::None);
    EXPECT_EQ(form->GetLeft(), 320);
    EXPECT_EQ(form->GetTop(), 240);
    EXPECT_EQ(calls.Log, std::vector<std::string>{"moved"}); // no OnMouseMove while dragging

    // The release that ends the drag reaches no closure and no child; it answers whether the pointer
    // is inside.
    calls.Log.clear();
    EXPECT_TRUE(root->LeftUp(330, 250, MouseNone));
    EXPECT_FALSE(form->IsDragging());
    EXPECT_TRUE(calls.Log.empty());

    // A layout is forced here to show that the dropped position survives it.
    root->RequestLayout();
    root->Update();
    EXPECT_EQ(form->GetLeft(), 320); // a later layout leaves the dragged form in place
    EXPECT_EQ(form->GetScreenX(), 320);
}

TEST_F(FormInControl, AFixedFormIsNotDragged) {
    form->Movable = false;
    root->MouseMove(150, 60, MouseNone);
    EXPECT_TRUE(root->LeftDown(150, 60, MouseLeftHeld));
    EXPECT_FALSE(form->IsDragging());
    // With no drag under way the move goes to OnMouseMove instead, in form coordinates: 170 - 100
    // = 70 and 70 - 50 = 20.
    root->MouseMove(170, 70, MouseLeftHeld);
    EXPECT_EQ(form->GetLeft(), 100);
    EXPECT_EQ(calls.Log.back(), "move 70,20");
}

TEST_F(FormInControl, ClicksActivateAndDeactivate) {
    form->Movable = false; // so that the release reaches OnLeftUp rather than ending a drag
    // The newest form takes the focus, so adding this one deactivates the first without a click.
    Form* other = new Form(400, 300, 100, 100, u"Other");
    root->AddObject(other);
    root->Update();
    EXPECT_TRUE(other->GetActive());
    EXPECT_FALSE(form->GetActive());

    root->MouseMove(120, 60, MouseNone);
    // The point lies in the first form only, since the other covers x 400 to 499 and y 300 to 399.
    EXPECT_TRUE(root->LeftDown(120, 60, MouseLeftHeld));
    root->LeftUp(120, 60, MouseNone);
    EXPECT_TRUE(form->GetActive());
    EXPECT_FALSE(other->GetActive());
    EXPECT_EQ(calls.Log.back(), "up 20,10");

    // Outside both: the active form lets go of the focus and refuses the click.
    root->MouseMove(700, 20, MouseNone);
    // Sent to the form itself rather than through the root, so that the answer checked is the
    // form's own refusal.
    EXPECT_FALSE(form->LeftDown(700, 20, MouseLeftHeld));
    EXPECT_FALSE(form->GetActive());
}

TEST_F(FormInControl, ClickOnAChildActivatesTheForm) {
    // The button covers x 110 to 159 and y 60 to 79 of the canvas, so the press at (120, 70) lands
    // on it, at (20, 20) in the form.
    Button* button = new Button();
    button->Left = 10;
    button->Top = 10;
    button->Width = 50;
    button->Height = 20;
    form->AddObject(button);
    root->Update();
    // Deactivated first, so that only the click can account for the form being active afterwards.
    form->Active = false;
    root->MouseMove(120, 70, MouseNone);
    EXPECT_TRUE(root->LeftDown(120, 70, MouseLeftHeld));
    EXPECT_TRUE(form->GetActive());
    EXPECT_TRUE(button->Pushed);
    // The form is movable here, so a press on an empty area would have begun a drag. The child
    // took the press, which also keeps it from the form's OnLeftDown.
    EXPECT_FALSE(form->IsDragging());
    EXPECT_EQ(std::count(calls.Log.begin(), calls.Log.end(), "down 20,20"), 0);
}

// The form reports moves while the pointer is inside, plus the one that takes it out. The entering
// move and moves that stay outside are silent.
TEST_F(FormInControl, EnteringAndLeavingReachOnMouseMoveOnlyOnTheWayOut) {
    root->MouseMove(10, 10, MouseNone);
    calls.Log.clear();
    root->MouseMove(150, 60, MouseNone); // enters
    EXPECT_TRUE(calls.Log.empty());
    EXPECT_TRUE(form->MouseMove(160, 70, MouseNone));
    EXPECT_EQ(calls.Log.back(), "move 60,20");
    EXPECT_TRUE(form->MouseMove(50, 40, MouseNone)); // leaves: form coordinates outside the form
    EXPECT_EQ(calls.Log.back(), "move -50,-10");
    calls.Log.clear();
    // The pointer was already outside after the previous move, so this one is neither logged nor
    // handled.
    EXPECT_FALSE(form->MouseMove(40, 40, MouseNone));
    EXPECT_TRUE(calls.Log.empty());
}

// The events with a position lie outside the form: (20, 30) becomes (-80, -20) in form
// coordinates. A modal form claims presses, moves and releases there, but not the wheel. Keys
// reach OnKeyDown either way, and Modal changes only the answer.
TEST_F(FormInControl, ModalFormClaimsWhatHappensOutside) {
    struct Case {
        const char* name;
        bool modal;
        // A plain function pointer is enough because the lambdas capture nothing.
        bool (*event)(Form*);
        bool handled;
        const char* logged; // the last closure call, or "" for none
    } cases[] = {
        {"release", false, [](Form* f) { return f->LeftUp(20, 30, MouseNone); }, false, ""},
        {"modal release", true, [](Form* f) { return f->LeftUp(20, 30, MouseNone); }, true, "up -80,-20"},
        {"modal right release", true, [](Form* f) { return f->RightUp(20, 30, MouseNone); }, true, "rightup -80,-20"},
        {"modal move", true, [](Form* f) { return f->MouseMove(25, 30, MouseNone); }, true, ""},
        {"modal wheel", true, [](Form* f) { return f->MouseWheel(20, 30, 120); }, false, ""},
        {"modal press", true, [](Form* f) { return f->LeftDown(20, 30, MouseLeftHeld); }, true, ""},
        {"key", false, [](Form* f) { return f->KeyDown(KeyA); }, false, "key 43,0"},
        {"modal key", true, [](Form* f) { return f->KeyDown(KeyA); }, true, "key 43,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->Modal = c.modal;
        // Each case starts with the pointer outside. The log is cleared after this move, so
        // nothing it causes can pass for the result of the event.
        root->MouseMove(20, 30, MouseNone);
        calls.Log.clear();
        EXPECT_EQ(c.event(form), c.handled);
        EXPECT_EQ(calls.Log.empty() ? std::string() : calls.Log.back(), c.logged);
    }
    EXPECT_TRUE(form->GetActive()); // a modal form keeps the focus on a press outside
}

TEST_F(FormInControl, RightClickOpensThePopupMenuAtThePointer) {
    // Calls records no right presses, so this counter shows whether one reached OnRightDown.
    struct RightDowns {
        int Count = 0;
        void Down(int, int, MouseFlags) { ++Count; }
    } rights;
    form->OnRightDown.Bind(&rights, &RightDowns::Down);
    MenuItem* popup = new MenuItem(-1);
    MenuItem* entry = new MenuItem(-1);
    entry->Caption = u"Entry";
    // Without the measuring closure the entry keeps the size set by hand, and needs no font.
    entry->OnMeasure.Clear();
    entry->Width = 80;
    entry->Height = 20;
    popup->Items.Add(entry);
    form->PopupMenu = popup; // owned by the form from now on
    root->MouseMove(150, 70, MouseNone);
    EXPECT_TRUE(root->RightDown(150, 70, MouseRightHeld));
    // Opening the popup uses up the press, so the closure stays silent.
    EXPECT_EQ(rights.Count, 0);
    ASSERT_NE(popup->GetSubPage(), nullptr);
    EXPECT_EQ(popup->GetSubPage()->GetSuperObject(), form);
    EXPECT_EQ(popup->GetSubPage()->GetLeft(), 50); // the pointer's canvas position, made relative to the form
    EXPECT_EQ(popup->GetSubPage()->GetTop(), 20);
    // The form deletes the popup it still holds when it is destroyed. Detaching comes first, or
    // the menu deleted by hand below would be deleted again in TearDown.
    form->PopupMenu = nullptr;
    delete popup; // closes the page first
    EXPECT_TRUE(root->RightDown(150, 70, MouseRightHeld));
    EXPECT_EQ(rights.Count, 1);
}

TEST_F(FormInControl, DestroyFiresOnDestroyFirst) {
    using Order = std::vector<std::string>;
    // Static, because member functions of the local classes below cannot use automatic variables
    // of the test. It outlives a run, so it is cleared for repeated ones.
    static Order order;
    order.clear();
    struct Watch {
        GUIObject* sender = nullptr;
        void Destroyed(GUIObject* form) {
            sender = form;
            order.push_back("OnDestroy");
        }
    } watch;
    struct Child : Object {
        ~Child() override { order.push_back("child"); }
    };
    struct Menu : MenuItem {
        Menu() : MenuItem(-1) {}
        ~Menu() override { order.push_back("menu"); }
    };
    form->AddObject(new Child);
    form->PopupMenu = new Menu;
    form->OnDestroy.Bind(&watch, &Watch::Destroyed);
    // The conversion to the base pointer is made while the form is alive. After the deletion the
    // address is only compared, not dereferenced.
    GUIObject* part = form;
    root->Delete(form);
    // The closure runs while the popup menu and the children still exist. The menu goes next and
    // the children last.
    EXPECT_EQ(order, (Order{"OnDestroy", "menu", "child"}));
    EXPECT_EQ(watch.sender, part);
}

} // namespace
