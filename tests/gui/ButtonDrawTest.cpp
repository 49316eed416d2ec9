// What buttons put on the screen: the default face of each state, and picture buttons drawing the layer
// of their state, with the fall-backs and the scale.
#include <gtest/gtest.h>

#include <vector>

#include "GuiTestSupport.h"
#include "app/ObjectControl.h"
#include "foundation/MemStream.h"
#include "gui/Button.h"
#include "gui/GUITheme.h"
#include "render/KRP.h"
#include "tools/PictureWriter.h"

using namespace vyx;
using namespace vyx::gui;
using gui_test::Rgb;

namespace {

// A picture of w x h with one opaque RGB layer per colour; names given for the first layers.
KRP* LayeredPicture(int w, int h, const std::vector<Rgb>& colours, const std::vector<std::u16string>& names = {}) {
    KrpPicture picture;
    picture.Width = w;
    picture.Height = h;
    for (size_t i = 0; i < colours.size(); ++i) {
        KrpLayerPicture layer;
        layer.Name = i < names.size() ? names[i] : u"";
        layer.Width = w;
        layer.Height = h;
        layer.ColorType = 3;
        for (int p = 0; p < w * h; ++p) {
            layer.Pixels.push_back(uint8_t(colours[i].r));
            layer.Pixels.push_back(uint8_t(colours[i].g));
            layer.Pixels.push_back(uint8_t(colours[i].b));
        }
        layer.Visible = true;
        picture.Layers.push_back(layer);
    }
    std::vector<uint8_t> bytes = KrpBytes(picture);
    MemStream stream;
    stream.Write(bytes.data(), int(bytes.size()));
    stream.Seek(0, SeekBegin);
    KRP* krp = new KRP();
    EXPECT_TRUE(krp->LoadFromStream(&stream, 0, false));
    return krp;
}

class ButtonDraw : public gui_test::GuiDisplay {
protected:
    void SetUp() override {
        GuiDisplay::SetUp();
        root = new ObjectControl();
    }
    void TearDown() override { delete root; }

    // Puts the button into the state and draws the control.
    void DrawIn(Button* button, int state) {
        button->Enabled = state != ButtonDisable;
        button->Pushed = state == ButtonPush;
        button->Active = state == ButtonSelect;
        root->Update();
        Clear(0, 0, 0);
        root->DrawObject();
    }

    ObjectControl* root = nullptr;
};

TEST_F(ButtonDraw, DefaultFaceHasTheStateColour) {
    ASSERT_TRUE(gui_test::LoadBuiltTheme());
    Button* button = new Button();
    button->Left = 20;
    button->Top = 20;
    button->Width = 100;
    button->Height = 40;
    root->AddObject(button);
    struct Case {
        int state;
        Rgb face; // the colour itself just below the middle, over black
    } cases[] = {
        {ButtonNormal, {233, 233, 233}},
        {ButtonDisable, {77, 77, 77}},
        {ButtonSelect, {61, 128, 223}},
        {ButtonPush, {232, 238, 249}},
    };
    for (const Case& c : cases) {
        DrawIn(button, c.state);
        EXPECT_TRUE(render_test::Near(Pixel(70, 40), c.face, 3)) << "state " << c.state << ": " << Pixel(70, 40);
        EXPECT_EQ(Pixel(70, 10), (Rgb{0, 0, 0}));
    }
    CloseGUI();
    // Without a theme the face is still drawn; the frame is left out.
    DrawIn(button, ButtonNormal);
    EXPECT_TRUE(render_test::Near(Pixel(70, 40), Rgb{233, 233, 233}, 3)) << Pixel(70, 40);
}

TEST_F(ButtonDraw, PictureButtonDrawsTheLayerOfItsState) {
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    struct Case {
        const char* name;
        std::vector<Rgb> layers;
        std::vector<std::u16string> names;
        Rgb expected[4]; // Normal, Disable, Select, Push
    } cases[] = {
        {"two layers by index: the missing ones fall back to layer 0", {red, green}, {}, {red, green, red, red}},
        {"layers by name",
         {blue, white, green, red},
         {u"Push", u"Select", u"Normal", u"Disable"},
         {green, red, white, blue}},
        {"named Normal only", {red, green}, {u"Other", u"Normal"}, {green, green, green, green}},
    };
    // A hidden layer is not drawn, also when its state picks it.
    {
        KRP* picture = LayeredPicture(40, 20, {red, green}, {u"Normal", u"Select"});
        picture->GetLayer(1)->Visible = false;
        KRPButton* button = new KRPButton(30, 50, picture);
        root->AddObject(button);
        DrawIn(button, ButtonSelect);
        EXPECT_EQ(Pixel(32, 52), (Rgb{0, 0, 0}));
        DrawIn(button, ButtonNormal);
        EXPECT_EQ(Pixel(32, 52), red);
        root->Delete(button);
        delete picture;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KRP* picture = LayeredPicture(40, 20, c.layers, c.names);
        KRPButton* button = new KRPButton(30, 50, picture);
        button->Init(30, 50, 80, 40, picture, true); // twice the picture's size, owned
        EXPECT_FLOAT_EQ(button->ScaleX, 2);
        root->AddObject(button);
        for (int state = 0; state < 4; ++state) {
            DrawIn(button, state);
            EXPECT_EQ(Pixel(32, 52), c.expected[state]) << "state " << state;
            EXPECT_EQ(Pixel(108, 88), c.expected[state]) << "state " << state;
            EXPECT_EQ(Pixel(111, 88), (Rgb{0, 0, 0}));
        }
        root->Delete(button);
    }
}

TEST_F(ButtonDraw, PictureButtonTakesThePictureSize) {
    KRP* picture = LayeredPicture(120, 40, {Rgb{255, 0, 0}});
    KRPButton button(29, 142, picture);
    EXPECT_EQ(button.GetLeft(), 29);
    EXPECT_EQ(button.GetTop(), 142);
    EXPECT_EQ(button.GetWidth(), 120);
    EXPECT_EQ(button.GetHeight(), 40);
    EXPECT_FLOAT_EQ(button.ScaleX, 1);
    EXPECT_FLOAT_EQ(button.ScaleY, 1);
    EXPECT_FALSE(button.OwnPicture);
    delete picture;
}

TEST_F(ButtonDraw, EmptyPictureDrawsNothingButIsStillAButton) {
    KRP* empty = new KRP(); // a picture that did not load: no size, no layers
    KRPButton* button = new KRPButton(10, 10, empty);
    button->Init(10, 10, 60, 30, empty, true);
    EXPECT_EQ(button->GetWidth(), 60);
    EXPECT_EQ(button->GetHeight(), 30);
    EXPECT_FLOAT_EQ(button->ScaleX, 0);
    int clicks = 0;
    struct Counter {
        int* n;
        void Click(Button*) { ++*n; }
    } counter{&clicks};
    button->OnClick.Bind(&counter, &Counter::Click);
    root->AddObject(button);
    DrawIn(button, ButtonNormal);
    EXPECT_EQ(Pixel(20, 20), (Rgb{0, 0, 0}));
    root->MouseMove(20, 20, MouseNone);
    root->LeftDown(20, 20, MouseLeftHeld);
    root->LeftUp(20, 20, MouseNone);
    EXPECT_EQ(clicks, 1);

    KRPButton nothing(0, 0, nullptr); // not even a picture
    nothing.Draw();
    EXPECT_EQ(nothing.GetWidth(), 0);
}

} // namespace
