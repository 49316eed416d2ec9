// What menu items and pages put on the screen: the separator line, the highlight under the pointer, the
// quarter alpha of a disabled item, the page panel.
#include <gtest/gtest.h>

#include <vector>

#include "GuiTestSupport.h"
#include "app/ObjectControl.h"
#include "foundation/Core.h"
#include "gui/GUITheme.h"
#include "gui/MenuItem.h"
#include "gui/MenuPage.h"
#include "render/Texture.h"

using namespace vyx;
using namespace vyx::gui;
using gui_test::Rgb;

namespace {

class MenuDraw : public gui_test::GuiDisplay {
protected:
    void SetUp() override {
        GuiDisplay::SetUp();
        root = new ObjectControl();
    }
    void TearDown() override {
        delete root;
        CloseGUI();
    }

    MenuItem* AddItem(const char16_t* caption, float x, float y, float w, float h) {
        MenuItem* item = new MenuItem(-1);
        item->Caption = caption;
        item->Left = x;
        item->Top = y;
        item->Width = w;
        item->Height = h;
        root->AddObject(item);
        root->Update();
        return item;
    }

    void Draw(int r, int g, int b) {
        root->Update();
        Clear(r, g, b);
        root->DrawObject();
    }

    ObjectControl* root = nullptr;
};

TEST_F(MenuDraw, SeparatorIsAFaintGreyLineThreePixelsDown) {
    MenuItem* separator = AddItem(u"", 10, 10, 0, 0);
    EXPECT_EQ(separator->GetWidth(), 0);
    EXPECT_EQ(separator->GetHeight(), 5);
    separator->Width = 100; // as a page gives it
    Draw(0, 0, 0);
    // 0.5 grey at alpha 0.382 over black; the line at y = 3 lights one of the rows it touches.
    int lit = 0;
    for (int y = 10; y < 16; ++y) {
        const Rgb c = Pixel(50, y);
        if (c.r == 0) continue;
        EXPECT_TRUE(y == 12 || y == 13) << y;
        EXPECT_TRUE(render_test::Near(c, Rgb{49, 49, 49}, 2)) << c;
        ++lit;
    }
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(Pixel(115, 13), (Rgb{0, 0, 0}));
}

TEST_F(MenuDraw, ItemUnderThePointerIsHighlighted) {
    AddItem(u"Open", 10, 10, 100, 20);
    Draw(0, 0, 0);
    EXPECT_EQ(Pixel(100, 25), (Rgb{0, 0, 0}));
    root->MouseMove(100, 25, MouseNone);
    Draw(0, 0, 0);
    EXPECT_TRUE(render_test::Near(Pixel(100, 25), Rgb{61, 128, 223}, 1)) << Pixel(100, 25);
    EXPECT_EQ(Pixel(100, 31), (Rgb{0, 0, 0}));
}

TEST_F(MenuDraw, DisabledItemDrawsAtAQuarterOfTheAlpha) {
    // The sub-menu arrow is drawn in the text colour: a plain picture shows that colour whole.
    ASSERT_TRUE(gui_test::LoadBuiltTheme());
    std::vector<uint8_t> white(16 * 16 * 4, 255);
    Texture2D* arrow = new Texture2D(white.data(), 16, 16, GL_RGBA, GL_RGBA8, false);
    Texture2D* saved = ThemeRightArrow;
    ThemeRightArrow = arrow;
    MenuItem* item = AddItem(u"More", 0, 0, 100, 20);
    item->Items.Add(new MenuItem(-1));
    Draw(255, 255, 255);
    EXPECT_EQ(Pixel(84, 10), (Rgb{0, 0, 0})); // black text colour at full alpha
    item->Enabled = false;
    Draw(255, 255, 255);
    EXPECT_TRUE(render_test::Near(Pixel(84, 10), Rgb{191, 191, 191}, 2)) << Pixel(84, 10);
    ThemeRightArrow = saved;
    delete arrow;
}

TEST_F(MenuDraw, PageIsATranslucentPanel) {
    MenuItem* item = AddItem(u"File", 0, 0, 60, 20);
    MenuItem* entry = new MenuItem(-1);
    entry->Caption = u"Entry";
    entry->OnMeasure.Clear(); // keeps the size given here
    entry->Width = 120;
    entry->Height = 20;
    item->Items.Add(entry);
    MenuPage* page = static_cast<MenuPage*>(item->OpenSubPage(root, 100, 50));
    EXPECT_EQ(page->GetWidth(), 120);
    EXPECT_EQ(page->GetHeight(), 28);
    Draw(0, 0, 0);
    // White at 0.9 over black, shaded by the gradient's texels, without a theme: untextured white.
    EXPECT_TRUE(render_test::Near(Pixel(150, 52), Rgb{230, 230, 230}, 2)) << Pixel(150, 52);
    EXPECT_EQ(Pixel(99, 52), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(150, 78), (Rgb{0, 0, 0}));
}

// Without any font (none of its own and no default one) an item measures its caption as empty text and
// draws no text: under the pointer its highlight is all it shows.
TEST_F(MenuDraw, WithoutAnyFontAnItemDrawsNoCaption) {
    void* saved = GetPointer(GlobalPointerId::DefaultTileFont);
    SetPointer(GlobalPointerId::DefaultTileFont, nullptr);
    MenuItem* item = AddItem(u"Open 打开", 10, 10, 0, 0);
    EXPECT_EQ(item->GetWidth(), 32);
    EXPECT_EQ(item->GetHeight(), 4);
    item->Width = 100;
    item->Height = 20;
    root->MouseMove(50, 20, MouseNone);
    Draw(0, 0, 0);
    for (int y = 11; y < 29; ++y)
        for (int x = 11; x < 109; ++x)
            ASSERT_TRUE(render_test::Near(Pixel(x, y), Rgb{61, 128, 223}, 1)) << x << ", " << y << ": " << Pixel(x, y);
    SetPointer(GlobalPointerId::DefaultTileFont, saved);
}

} // namespace
