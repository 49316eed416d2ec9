// What forms put on the screen: the three frame styles, the shadow of an inactive form, the caption bar.
#include <gtest/gtest.h>

#include <vector>

#include "GuiTestSupport.h"
#include "app/ObjectControl.h"
#include "foundation/Core.h"
#include "gui/Form.h"
#include "gui/GUITheme.h"
#include "render/Texture.h"
#include "render/TileFont.h"

using namespace vyx;
using namespace vyx::gui;
using gui_test::Rgb;

namespace {

class FormDraw : public gui_test::GuiDisplay {
protected:
    void SetUp() override {
        GuiDisplay::SetUp();
        root = new ObjectControl();
    }
    void TearDown() override {
        delete root;
        CloseGUI();
    }

    Form* AddForm(int style, float r, float g, float b, float a) {
        Form* form = new Form(40, 40, 120, 80, u"");
        form->FrameStyle = style;
        form->SetColor(r, g, b, a);
        root->AddObject(form);
        root->Update();
        return form;
    }

    void Draw() {
        root->Update();
        Clear(0, 0, 0);
        root->DrawObject();
    }

    ObjectControl* root = nullptr;
};

TEST_F(FormDraw, InactiveShadowIsAQuarterOfTheFrameAlpha) {
    // A plain white shadow picture, so that the shadow's alpha reads straight off the screen.
    std::vector<uint8_t> white(16 * 16 * 4, 255);
    for (int style : {Form::RoundedFrame, Form::RectangleFrame}) {
        SCOPED_TRACE(style);
        ASSERT_TRUE(gui_test::LoadBuiltTheme());
        Texture2D*& shadowTexture = style == Form::RoundedFrame ? ThemeRoundedShadow : ThemeRectangleShadow;
        Texture2D* saved = shadowTexture;
        Texture2D plain(white.data(), 16, 16, GL_RGBA, GL_RGBA8, false);
        shadowTexture = &plain;

        Form* form = AddForm(style, 1, 1, 1, 0.8f);
        Draw();
        const Rgb activeShadow = Pixel(37, 80), activeFrame = Pixel(100, 80);
        EXPECT_TRUE(render_test::Near(activeShadow, Rgb{204, 204, 204}, 2)) << activeShadow;
        form->Active = false;
        Draw();
        EXPECT_TRUE(render_test::Near(Pixel(37, 80), Rgb{51, 51, 51}, 2)) << Pixel(37, 80);
        EXPECT_EQ(Pixel(100, 80), activeFrame);
        root->Delete(form);
        shadowTexture = saved;
        CloseGUI();
    }
}

TEST_F(FormDraw, NoShadowWithoutTheFlagOrForTheCaptionStyle) {
    ASSERT_TRUE(gui_test::LoadBuiltTheme());
    for (int style : {Form::RoundedFrame, Form::CaptionFrame, Form::RectangleFrame}) {
        Form* form = AddForm(style, 1, 1, 1, 1);
        form->Shadow = style == Form::CaptionFrame; // the caption frame has none even when asked
        Draw();
        EXPECT_EQ(Pixel(37, 80), (Rgb{0, 0, 0})) << style;
        EXPECT_EQ(Pixel(100, 80).r > 200, true) << style;
        root->Delete(form);
    }
}

TEST_F(FormDraw, FramesFillTheFormInTheirColour) {
    ASSERT_TRUE(gui_test::LoadBuiltTheme());
    struct Case {
        int style;
        bool roundCorner; // the outermost corner pixel stays clear
    } cases[] = {{Form::RoundedFrame, true}, {Form::RectangleFrame, false}, {Form::CaptionFrame, true}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Form* form = AddForm(c.style, 0, 0, 1, 1);
        form->Shadow = false;
        Draw();
        const Rgb body = Pixel(100, 100);
        if (c.style == 7) {
            EXPECT_EQ(body, (Rgb{0, 0, 0})); // an unknown style draws nothing
        } else {
            EXPECT_EQ(body.r, 0);
            EXPECT_GT(body.b, 230); // blue, shaded by the gradient's 0xF5..0xFF
            EXPECT_EQ(Pixel(40, 40).b > 100, !c.roundCorner);
            EXPECT_GT(Pixel(44, 44).b, 100);
            EXPECT_EQ(Pixel(39, 80), (Rgb{0, 0, 0}));
            EXPECT_EQ(Pixel(160, 80), (Rgb{0, 0, 0}));
        }
        root->Delete(form);
    }
}

TEST_F(FormDraw, CaptionBarIsOneAndAHalfCharactersHigh) {
    ASSERT_TRUE(gui_test::LoadBuiltTheme());
    TileFont* font = gui_test::TestFont(12);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->CharHeight.Get(), 12);
    for (const char16_t* caption : {u"Title 标题", u""}) {
        Form* form = new Form(40, 40, 160, 80, caption);
        form->FrameStyle = Form::CaptionFrame;
        form->SetColor(0.8f, 0.8f, 0.8f, 1);
        root->AddObject(form);
        Draw();
        // The bar shades down to 0.6 grey and ends at 18 pixels, where the body's 0.8 grey begins.
        EXPECT_LT(Pixel(190, 40 + 17).r, 160);
        EXPECT_GT(Pixel(190, 40 + 18).r, 190);
        // Text, black with a white copy one pixel lower right, starts 3 pixels below the top.
        int darkAbove = 0, darkInBar = 0;
        for (int x = 60; x < 180; ++x) {
            for (int y = 0; y < 18; ++y) {
                const int value = Pixel(x, 40 + y).r;
                if (value < 60) ++(y < 3 ? darkAbove : darkInBar);
            }
        }
        EXPECT_EQ(darkAbove, 0);
        if (caption[0])
            EXPECT_GT(darkInBar, 20);
        else
            EXPECT_EQ(darkInBar, 0);
        root->Delete(form);
    }
}

TEST_F(FormDraw, WithoutThemeTheFrameIsStillDrawn) {
    CloseGUI();
    AddForm(Form::RoundedFrame, 1, 0, 0, 1);
    Draw();
    EXPECT_EQ(Pixel(100, 80), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(39, 80), (Rgb{0, 0, 0}));
}

// Without any font a caption bar is as high as its corners and shows no text: a form with a caption
// draws exactly what the same form without one draws.
TEST_F(FormDraw, WithoutAnyFontTheCaptionIsNotDrawn) {
    ASSERT_TRUE(gui_test::LoadBuiltTheme());
    void* saved = GetPointer(GlobalPointerId::DefaultTileFont);
    SetPointer(GlobalPointerId::DefaultTileFont, nullptr);
    std::vector<std::vector<Rgb>> shown;
    for (const char16_t* caption : {u"Title 标题", u""}) {
        Form* form = new Form(40, 40, 160, 80, caption);
        form->FrameStyle = Form::CaptionFrame;
        form->SetColor(0.8f, 0.8f, 0.8f, 1);
        root->AddObject(form);
        Draw();
        std::vector<Rgb> pixels;
        for (int y = 40; y < 70; ++y)
            for (int x = 40; x < 200; ++x)
                pixels.push_back(Pixel(x, y));
        shown.push_back(pixels);
        root->Delete(form);
    }
    EXPECT_TRUE(shown[0] == shown[1]);
    SetPointer(GlobalPointerId::DefaultTileFont, saved);
}

} // namespace
