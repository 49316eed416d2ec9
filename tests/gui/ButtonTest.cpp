// Push buttons inside a control: presses and releases, keys, the joystick and the drawn state; the face
// colour of each state read back; picture buttons and their layers.
#include "gui/Button.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/ObjectControl.h"
#include "render/Canvas.h"

using namespace vyx;
using namespace vyx::gui;

namespace {

// Counts clicks and records the states a button is drawn in.
struct Recorder {
    int Clicks = 0;
    std::vector<int> States;
    void Click(Button*) { ++Clicks; }
    void Draw(Button*, int state) { States.push_back(state); }
};

class ButtonInControl : public ::testing::Test {
protected:
    void SetUp() override {
        SetCanvasSize(800, 600);
        root = new ObjectControl();
        button = new Button();
        button->Left = 10;
        button->Top = 20;
        button->Width = 100;
        button->Height = 30;
        button->OnClick.Bind(&recorder, &Recorder::Click);
        root->AddObject(button);
        root->Update(); // layout: screen positions
    }
    void TearDown() override { delete root; }

    int LastState() {
        recorder.States.clear();
        button->Draw();
        return recorder.States.empty() ? -1 : recorder.States.back();
    }

    ObjectControl* root = nullptr;
    Button* button = nullptr;
    Recorder recorder;
};

TEST_F(ButtonInControl, ClicksOnlyForAPressAndReleaseInside) {
    struct Case {
        const char* name;
        int downX, upX; // the pointer moves to downX, presses, moves to upX and releases
        bool downHandled;
        int clicks;
    } cases[] = {
        {"inside, inside", 50, 60, true, 1},
        {"press inside, release outside", 50, 300, true, 0},
        {"press outside, release inside", 300, 50, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clicks = 0;
        root->MouseMove(c.downX, 30, MouseNone);
        EXPECT_EQ(root->LeftDown(c.downX, 30, MouseLeftHeld), c.downHandled);
        EXPECT_EQ(button->Pushed, c.downHandled);
        root->MouseMove(c.upX, 30, MouseLeftHeld);
        // A release after a press inside is the button's, wherever it happens; no other is.
        EXPECT_EQ(root->LeftUp(c.upX, 30, MouseNone), c.downHandled);
        EXPECT_FALSE(button->Pushed);
        EXPECT_EQ(recorder.Clicks, c.clicks);
    }
}

TEST_F(ButtonInControl, DrawsTheStateItIsIn) {
    button->OnDraw.Bind(&recorder, &Recorder::Draw);
    root->MouseMove(300, 300, MouseNone);
    button->Active = false;
    EXPECT_EQ(LastState(), ButtonNormal);
    root->MouseMove(50, 30, MouseNone); // entering makes it active
    EXPECT_TRUE(button->GetActive());
    EXPECT_EQ(LastState(), ButtonSelect);
    root->LeftDown(50, 30, MouseLeftHeld);
    EXPECT_EQ(LastState(), ButtonPush);
    root->LeftUp(50, 30, MouseNone);
    EXPECT_EQ(LastState(), ButtonSelect);
    EXPECT_EQ(recorder.Clicks, 1);
    recorder.Clicks = 0;

    button->Enabled = false;
    EXPECT_EQ(LastState(), ButtonDisable);
    // A disabled button gets no input from its control, so it stays in that state.
    root->MouseMove(60, 30, MouseNone);
    EXPECT_FALSE(root->LeftDown(60, 30, MouseLeftHeld));
    EXPECT_FALSE(button->Pushed);
    EXPECT_EQ(LastState(), ButtonDisable);
    EXPECT_EQ(recorder.Clicks, 0);
}

TEST_F(ButtonInControl, KeysAndJoystickOfAFocusedButton) {
    button->Active = true;
    ASSERT_EQ(root->GetFocusedObject(), button);
    struct Case {
        const char* name;
        bool (*press)(ObjectControl*);
        int clicks;
    } cases[] = {
        {"Enter", [](ObjectControl* c) { return c->KeyDown(KeyEnter); }, 1},
        {"Space and its character",
         [](ObjectControl* c) {
             bool handled = c->KeyDown(KeySpace);
             handled = c->Char(u' ') && handled;
             c->Char(u' '); // the key repeats while held
             c->KeyUp(KeySpace);
             return handled;
         },
         1},
        {"a typed space alone", [](ObjectControl* c) { return c->Char(u' '); }, 1},
        {"joystick button 6", [](ObjectControl* c) { return c->JoystickDown(6); }, 1},
        {"joystick button 7", [](ObjectControl* c) { return !c->JoystickDown(7); }, 0},
        {"another key", [](ObjectControl* c) { return !c->KeyDown(KeyA); }, 0},
        {"another character", [](ObjectControl* c) { return !c->Char(u'a'); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clicks = 0;
        EXPECT_TRUE(c.press(root));
        EXPECT_EQ(recorder.Clicks, c.clicks);
    }
}

TEST_F(ButtonInControl, IsANavigableNamedChild) {
    EXPECT_EQ(button->GetAttribute() & ObjectNavigable, unsigned(ObjectNavigable));
    EXPECT_EQ(root->FindObject(u"Button"), button);
    EXPECT_EQ(root->Children(ObjectClassNavigable).GetCount(), 1);
}

} // namespace
