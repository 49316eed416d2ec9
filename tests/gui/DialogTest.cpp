// A dialog as the game builds one: a centred form with its own drawing and picture buttons with the four
// named layers; the pointer and the keyboard drive it, and a button's click removes the dialog.
#include <gtest/gtest.h>

#include <vector>

#include "GuiTestSupport.h"
#include "app/ObjectControl.h"
#include "foundation/MemStream.h"
#include "gui/Button.h"
#include "gui/Form.h"
#include "render/KRP.h"
#include "tools/PictureWriter.h"

using namespace vyx;
using namespace vyx::gui;
using gui_test::Rgb;

namespace {

// A button picture of w x h whose layers "Normal", "Disable", "Select" and "Push" are red, grey, green
// and blue.
KRP* ButtonPicture(int w, int h) {
    const struct {
        const char16_t* name;
        uint8_t r, g, b;
    } layers[] = {{u"Normal", 255, 0, 0}, {u"Disable", 128, 128, 128}, {u"Select", 0, 255, 0}, {u"Push", 0, 0, 255}};
    KrpPicture picture;
    picture.Width = w;
    picture.Height = h;
    for (const auto& l : layers) {
        KrpLayerPicture layer;
        layer.Name = l.name;
        layer.Width = w;
        layer.Height = h;
        layer.ColorType = 3;
        for (int p = 0; p < w * h; ++p)
            layer.Pixels.insert(layer.Pixels.end(), {l.r, l.g, l.b});
        picture.Layers.push_back(layer);
    }
    std::vector<uint8_t> bytes = KrpBytes(picture);
    MemStream stream;
    stream.Write(bytes.data(), int(bytes.size()));
    stream.Seek(0, SeekBegin);
    KRP* krp = new KRP();
    EXPECT_TRUE(krp->LoadFromStream(&stream, 0, true));
    return krp;
}

// The game's side of a dialog: its drawing closure and its button closures.
struct Owner {
    Form* Dialog = nullptr;
    int Drawn = 0, Ok = 0, Cancel = 0;
    void Draw(GUIObject*) { ++Drawn; }
    void OnOk(Button*) {
        ++Ok;
        Close();
    }
    void OnCancel(Button*) {
        ++Cancel;
        Close();
    }
    void Close() {
        if (!Dialog) return; // a key and its character may both arrive: the second finds the dialog gone
        Dialog->DeleteLater();
        Dialog = nullptr;
    }
};

class Dialog : public gui_test::GuiDisplay {
protected:
    void SetUp() override {
        GuiDisplay::SetUp();
        root = new ObjectControl();
        owner.Dialog = new Form(0, 0, 200, 100, u"退出游戏窗口");
        root->AddObject(owner.Dialog);
        ok = AddButton(20, 50, &Owner::OnOk);
        cancel = AddButton(120, 50, &Owner::OnCancel);
        owner.Dialog->Align = VAlign::Center;
        owner.Dialog->OnDraw.Bind(&owner, &Owner::Draw);
        Frame();
    }
    void TearDown() override {
        delete root;
        for (KRP* picture : pictures)
            delete picture;
    }

    KRPButton* AddButton(float x, float y, void (Owner::*click)(Button*)) {
        pictures.push_back(ButtonPicture(60, 30));
        KRPButton* button = new KRPButton(x, y, pictures.back());
        button->OnClick.Bind(&owner, click);
        owner.Dialog->AddObject(button);
        return button;
    }
    void Frame() {
        root->Update();
        Clear(0, 0, 0);
        root->DrawObject();
    }

    ObjectControl* root = nullptr;
    Owner owner;
    KRPButton* ok = nullptr;
    KRPButton* cancel = nullptr;
    std::vector<KRP*> pictures;
};

TEST_F(Dialog, IsCentredAndDrawsItsButtonsOverItsOwnDrawing) {
    // The canvas is 320 x 240: the dialog lies at (60, 70), its OK button at (80, 120).
    EXPECT_EQ(owner.Dialog->GetScreenX(), 60);
    EXPECT_EQ(owner.Dialog->GetScreenY(), 70);
    EXPECT_EQ(ok->GetScreenX(), 80);
    EXPECT_EQ(owner.Drawn, 1);
    EXPECT_EQ(Pixel(81, 121), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(139, 149), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(140, 149), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(60, 70), (Rgb{0, 0, 0})); // no frame: the game draws its own window picture
}

TEST_F(Dialog, PointerSelectsPushesAndClicks) {
    root->MouseMove(90, 130, MouseNone);
    Frame();
    EXPECT_EQ(Pixel(100, 135), (Rgb{0, 255, 0})); // the button under the pointer is selected
    EXPECT_EQ(Pixel(200, 135), (Rgb{255, 0, 0}));
    root->LeftDown(90, 130, MouseLeftHeld);
    Frame();
    EXPECT_EQ(Pixel(100, 135), (Rgb{0, 0, 255}));
    EXPECT_TRUE(root->LeftUp(90, 130, MouseNone));
    EXPECT_EQ(owner.Ok, 1);
    EXPECT_EQ(owner.Dialog, nullptr);
    Frame(); // the dialog goes at the next update
    EXPECT_EQ(root->Children(ObjectClassGUI).GetCount(), 0);
    EXPECT_EQ(Pixel(100, 135), (Rgb{0, 0, 0}));
}

TEST_F(Dialog, MovingToTheOtherButtonMovesTheSelection) {
    root->MouseMove(90, 130, MouseNone);
    // The move that leaves OK is taken by OK; the next one reaches Cancel. OK stays selected until then.
    root->MouseMove(190, 130, MouseNone);
    Frame();
    EXPECT_EQ(Pixel(100, 135), (Rgb{0, 255, 0}));
    root->MouseMove(191, 131, MouseNone);
    Frame();
    EXPECT_EQ(Pixel(100, 135), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(200, 135), (Rgb{0, 255, 0}));
    EXPECT_EQ(owner.Dialog->GetFocusedObject(), cancel);
    // Enter, then Space with its character: one click, the dialog closes once.
    EXPECT_TRUE(root->KeyDown(KeySpace));
    root->Char(u' ');
    root->KeyUp(KeySpace);
    EXPECT_EQ(owner.Cancel, 1);
    EXPECT_EQ(owner.Ok, 0);
}

TEST_F(Dialog, DisabledButtonShowsItsLayerAndIgnoresClicks) {
    ok->Enabled = false;
    root->MouseMove(90, 130, MouseNone);
    root->LeftDown(90, 130, MouseLeftHeld);
    root->LeftUp(90, 130, MouseNone);
    Frame();
    EXPECT_EQ(Pixel(100, 135), (Rgb{128, 128, 128}));
    EXPECT_EQ(owner.Ok, 0);
    ASSERT_NE(owner.Dialog, nullptr);
}

} // namespace
