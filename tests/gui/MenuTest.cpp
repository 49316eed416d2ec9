// Menu items and their pages: separators, pages kept inside the canvas, opening on entry, closing on an
// outside click, clicks on nested pages, checking and keyboard moves.
#include "gui/MenuItem.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ObjectControl.h"
#include "gui/MenuPage.h"
#include "render/Canvas.h"

using namespace vyx;
using namespace vyx::gui;

namespace {

// Sizes every item it is bound to at Width x Height and counts clicks, openings and closings.
struct Fixed {
    float Width = 150, Height = 20;
    int Clicks = 0, Opened = 0, Closed = 0;
    void Measure(MenuItem* item, float* w, float* h) {
        *w = Width;
        *h = Height;
        item->Width = Width;
        item->Height = Height;
    }
    void Click(MenuItem*) { ++Clicks; }
    void Open(MenuItem*, MenuPage*) { ++Opened; }
    void Close(MenuItem*, MenuPage*) { ++Closed; }
};

MenuItem* AddItem(MenuItem* parent, const char16_t* caption, Fixed* sizes) {
    MenuItem* item = new MenuItem(-1);
    item->Caption = caption;
    item->OnMeasure.Bind(sizes, &Fixed::Measure);
    item->OnClick.Bind(sizes, &Fixed::Click);
    if (parent) parent->Items.Add(item);
    return item;
}

class MenuInControl : public ::testing::Test {
protected:
    void SetUp() override {
        SetCanvasSize(800, 600);
        root = new ObjectControl();
        root->Width = 800;
        root->Height = 600;
    }
    void TearDown() override { delete root; }

    // A top item at (x, y) in the root with count sub-items.
    MenuItem* TopItem(float x, float y, int count) {
        MenuItem* item = AddItem(nullptr, u"File", &sizes);
        item->OnOpen.Bind(&sizes, &Fixed::Open);
        item->OnClose.Bind(&sizes, &Fixed::Close);
        for (int i = 0; i < count; ++i)
            AddItem(item, u"Entry", &sizes);
        item->Left = x;
        item->Top = y;
        item->GetWidth();
        root->AddObject(item);
        root->Update();
        return item;
    }

    ObjectControl* root = nullptr;
    Fixed sizes;
};

TEST_F(MenuInControl, NameFollowsTheCaption) {
    MenuItem item(2);
    EXPECT_EQ(std::u16string(item.Name.Text()), u"MenuItem:");
    item.Caption = u"Open";
    EXPECT_EQ(std::u16string(item.Name.Text()), u"MenuItem:Open");
    EXPECT_EQ(item.GetGroup(), 2);
    EXPECT_EQ(item.GetAttribute() & ObjectNavigable, unsigned(ObjectNavigable));
}

TEST_F(MenuInControl, SeparatorMeasuresZeroByFiveAndNeverClicks) {
    MenuItem* separator = new MenuItem(-1);
    Fixed counter;
    separator->OnClick.Bind(&counter, &Fixed::Click);
    EXPECT_EQ(separator->GetWidth(), 0);
    EXPECT_EQ(separator->GetHeight(), 5);
    separator->Left = 10;
    separator->Top = 10;
    separator->Width = 100;
    root->AddObject(separator);
    root->Update();
    root->MouseMove(20, 12, MouseNone);
    EXPECT_TRUE(root->LeftDown(20, 12, MouseLeftHeld));
    EXPECT_EQ(counter.Clicks, 0);
}

TEST_F(MenuInControl, PagesStayInsideTheCanvas) {
    struct Case {
        const char* name;
        float x, y;
        int items;
        float itemHeight;
        float left, top, height;
    } cases[] = {
        {"fits", 100, 50, 3, 20, 100, 50, 68},
        {"past the right edge", 700, 50, 3, 20, 650, 50, 68},
        {"past the bottom", 100, 580, 3, 20, 100, 532, 68},
        {"taller than the canvas", 100, 50, 10, 100, 100, 0, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sizes.Height = c.itemHeight;
        MenuItem* item = AddItem(nullptr, u"Menu", &sizes);
        for (int i = 0; i < c.items; ++i)
            AddItem(item, u"Entry", &sizes);
        GUIObject* page = item->OpenSubPage(root, c.x, c.y);
        EXPECT_EQ(page->GetWidth(), 150);
        EXPECT_EQ(page->GetLeft(), c.left);
        EXPECT_EQ(page->GetTop(), c.top);
        EXPECT_EQ(page->GetHeight(), c.height);
        EXPECT_TRUE(page->GetTopMost());
        EXPECT_EQ(item->GetSubPage(), page);
        // The sub-items are laid out in a column from 4 pixels down, as wide as the page.
        MenuItem* second = item->Items.GetItems()[1];
        EXPECT_EQ(second->GetTop(), 4 + c.itemHeight);
        EXPECT_EQ(second->GetWidth(), 150);
        delete item; // closes the page; the page goes at the next update
        root->Update();
        EXPECT_EQ(root->Children(ObjectClassGUI).GetCount(), 0);
        sizes.Height = 20;
    }
}

TEST_F(MenuInControl, EnteringOpensBesideTheItemOrOnItsLeft) {
    MenuItem* item = TopItem(100, 40, 3);
    root->MouseMove(110, 45, MouseNone);
    ASSERT_NE(item->GetSubPage(), nullptr);
    EXPECT_EQ(sizes.Opened, 1);
    EXPECT_EQ(item->GetSubPage()->GetLeft(), 250); // the item's right edge
    EXPECT_EQ(item->GetSubPage()->GetTop(), 40);
    root->MouseMove(110, 300, MouseNone); // leaves the item, not onto its page
    EXPECT_EQ(item->GetSubPage(), nullptr);
    EXPECT_EQ(sizes.Closed, 1);

    MenuItem* right = TopItem(700, 100, 2);
    root->MouseMove(710, 105, MouseNone);
    ASSERT_NE(right->GetSubPage(), nullptr);
    EXPECT_EQ(right->GetSubPage()->GetLeft(), 550); // no room on the right: left of the item
}

TEST_F(MenuInControl, OutsideClickClosesThePageAndIsTaken) {
    MenuItem* item = TopItem(0, 0, 2);
    root->MouseMove(10, 5, MouseNone);
    MenuPage* page = item->GetSubPage();
    ASSERT_NE(page, nullptr);
    root->Update();                      // the page is laid out at the next frame
    root->MouseMove(200, 10, MouseNone); // onto the page: it keeps the move, the item stays open
    EXPECT_EQ(item->GetSubPage(), page);
    EXPECT_TRUE(root->LeftDown(500, 500, MouseLeftHeld));
    EXPECT_EQ(item->GetSubPage(), nullptr);
    EXPECT_EQ(sizes.Clicks, 0);
    root->Update();
    EXPECT_EQ(root->Children(ObjectClassGUI).GetCount(), 1); // only the item is left
    EXPECT_EQ(item->Items.GetItems()[0]->GetSuperObject(), nullptr);
}

TEST_F(MenuInControl, ClickReachesAnItemOnANestedPage) {
    MenuItem* item = TopItem(0, 0, 2);
    MenuItem* nested = item->Items.GetItems()[1];
    MenuItem* leaf = AddItem(nested, u"Leaf", &sizes);
    AddItem(nested, u"Other", &sizes);
    root->MouseMove(10, 5, MouseNone);
    MenuPage* page = item->GetSubPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetWidth(), 166); // room for the arrow of the nested item
    root->Update();
    // The nested item lies at (150, 24) on the canvas, 166 wide.
    root->MouseMove(200, 30, MouseNone);
    MenuPage* sub = nested->GetSubPage();
    ASSERT_NE(sub, nullptr);
    root->Update();
    EXPECT_EQ(sub->GetScreenX(), 316);
    EXPECT_EQ(sub->GetScreenY(), 24);
    root->MouseMove(320, 30, MouseNone);
    EXPECT_TRUE(root->LeftDown(320, 30, MouseLeftHeld));
    EXPECT_EQ(sizes.Clicks, 1);
    EXPECT_EQ(leaf->GetSuperObject(), sub);
}

TEST_F(MenuInControl, GroupedItemIsCheckedByAClick) {
    MenuItem* item = new MenuItem(1);
    item->Caption = u"Choice";
    item->OnMeasure.Bind(&sizes, &Fixed::Measure);
    item->OnClick.Bind(&sizes, &Fixed::Click);
    item->GetWidth();
    root->AddObject(item);
    root->Update();
    root->MouseMove(10, 5, MouseNone);
    EXPECT_TRUE(root->LeftDown(10, 5, MouseLeftHeld));
    EXPECT_TRUE(item->GetChecked());
    EXPECT_EQ(sizes.Clicks, 1);
    // The override only changes the item itself.
    item->SetChecked(false);
    EXPECT_FALSE(item->GetChecked());
}

TEST_F(MenuInControl, UpAndDownMoveAlongThePage) {
    MenuItem* item = TopItem(0, 0, 3);
    root->MouseMove(10, 5, MouseNone);
    MenuPage* page = item->GetSubPage();
    ASSERT_NE(page, nullptr);
    MenuItem* const* items = item->Items.GetItems();
    EXPECT_TRUE(page->KeyDown(KeyArrowDown));
    EXPECT_EQ(page->GetFocusedObject(), items[0]);
    EXPECT_TRUE(page->JoystickDown(2));
    EXPECT_EQ(page->GetFocusedObject(), items[1]);
    EXPECT_TRUE(page->KeyDown(KeyArrowUp));
    EXPECT_EQ(page->GetFocusedObject(), items[0]);
    EXPECT_TRUE(page->KeyDown(KeyArrowUp)); // wraps to the last
    EXPECT_EQ(page->GetFocusedObject(), items[2]);
}

} // namespace
