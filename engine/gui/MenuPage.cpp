/*
 * Shows the sub-items of a menu item as a column on a panel and passes mouse, stick and key input
 * on to them. The constructor measures and links the items and fits the page into the canvas. The
 * items still belong to the owner item, so they have to be unlinked before the page is deleted.
 * Close does this, cuts the link to the owner and queues the deletion; the destructor does it for
 * a page that was not closed. A set Owner thus marks a page that is still open.
 */
#include "gui/MenuPage.h"

#include <GL/glew.h>

#include "gui/GUITheme.h"
#include "gui/MenuItem.h"
#include "render/Canvas.h"
#include "render/StateCache.h"
#include "render/Texture.h"

namespace vyx::gui {

MenuPage::MenuPage(MenuItem* owner, float x, float y) : Owner(owner) {
    Name = String(u"MenuPage:") + owner->Caption.Get();
    TopMost = true;
    OnDraw.Bind(this, &MenuPage::DefaultDraw);
    ItemWidth = 0;
    ItemsHeight = 0;

    // A margin of 4 above the first item; the 8 added to ItemsHeight below covers this one and the
    // one at the bottom.
    float top = 4;
    bool nested = false;
    for (int i = 0; i < owner->Items.GetCount(); ++i) {
        MenuItem* item = owner->Items.GetItems()[i];
        float w = 0, h = 0;
        if (item->OnMeasure) {
            item->OnMeasure(item, &w, &h);
        } else {
            w = item->GetWidth();
            h = item->GetHeight();
        }
        if (w > ItemWidth) ItemWidth = w;
        ItemsHeight += h;
        Items.Add(item);
        AddObject(item);
        item->Left = 0;
        item->Top = top;
        // Tops are cut to whole pixels: 4 plus a height of 20.5 puts the next item at 24.
        top = float(int(top + item->GetHeight()));
        item->Active = false;
        if (item->Items.GetCount() > 0) nested = true;
    }

    const float canvasWidth = float(GetCanvasWidth()), canvasHeight = float(GetCanvasHeight());
    // Room for the arrow that items with sub-items draw at their right edge.
    float w = ItemWidth + (nested ? 16 : 0);
    // The page is shifted first and cut only if it is wider than the canvas. With a canvas of 800,
    // a width of 200 at x = 700 moves to 600; a width of 900 gives -100, then 0, and is cut to
    // 800.
    if (x + w > canvasWidth) x = canvasWidth - w;
    if (x < 0) x = 0;
    if (w > canvasWidth) w = canvasWidth;
    Width = w;

    float h = ItemsHeight + 8;
    if (y + h > canvasHeight) y = canvasHeight - h;
    if (y < 0) y = 0;
    if (h > canvasHeight) h = canvasHeight;
    Height = h;

    // Items take the full page width, so the selection bar and the separator lines run from edge
    // to edge.
    for (int i = 0; i < Items.GetCount(); ++i)
        Items.GetItems()[i]->Width = w;
    Left = x;
    Top = y;
    Color[0] = Color[1] = Color[2] = 1;
    Color[3] = 0.9f;
}

MenuPage::~MenuPage() {
    // Close leaves Owner null, so this runs just for a page deleted without it. Otherwise the item
    // would keep a dangling subPage.
    if (Owner) {
        Owner->subPage = nullptr;
        Owner = nullptr;
        ReleaseItems();
    }
}

void MenuPage::ReleaseItems() {
    // Unlinking does not delete: the items live on in the owner item's list and can be shown on a
    // new page.
    for (int i = Items.GetCount() - 1; i >= 0; --i)
        UnlinkObject(Items.GetItems()[i]);
    Items.Clear();
}

bool MenuPage::ContainsPoint(int x, int y) const {
    const int lx = int(x - GetScreenX()), ly = int(y - GetScreenY());
    if (lx >= 0 && lx < GetWidth() && ly >= 0 && ly < GetHeight()) return true;
    for (int i = 0; i < Items.GetCount(); ++i)
        if (MenuPage* sub = Items.GetItems()[i]->GetSubPage(); sub && sub->ContainsPoint(x, y)) return true;
    return false;
}

bool MenuPage::MouseMove(int x, int y, MouseFlags flags) {
    // Items get the move first. What they leave is taken inside this page's own rectangle,
    // sub-pages not counted.
    if (ObjectControl::MouseMove(x, y, flags)) return true;
    const int lx = int(x - GetScreenX()), ly = int(y - GetScreenY());
    return lx >= 0 && lx < GetWidth() && ly >= 0 && ly < GetHeight();
}

// An outside click closes through the owner item rather than directly, so that OnClose fires and
// the item turns inactive.
bool MenuPage::LeftDown(int x, int y, MouseFlags flags) {
    // A click on a sub-page opened from this page is still a click inside the menu.
    if (ContainsPoint(x, y))
        ObjectControl::LeftDown(x, y, flags);
    else if (Owner)
        Owner->Close();
    return true;
}

bool MenuPage::JoystickDown(int button) {
    switch (button) {
    case 1:
        return KeyDown(KeyArrowUp);
    case 2:
        return KeyDown(KeyArrowDown);
    case 3:
        return KeyDown(KeyArrowLeft);
    case 4:
        return KeyDown(KeyArrowRight);
    case 6:
        return KeyDown(KeyEnter);
    case 7:
        return KeyDown(KeyEscape);
    default:
        return ObjectControl::JoystickDown(button);
    }
}

bool MenuPage::KeyDown(EngineKeyCode key) {
    if (key == KeyArrowUp) {
        ActivatePrevious();
        return true;
    }
    if (key == KeyArrowDown) {
        ActivateNext();
        return true;
    }
    return ObjectControl::KeyDown(key);
}

void MenuPage::SetActive(bool active) {
    if (active != GetActive()) ObjectControl::SetActive(active);
}

void MenuPage::Draw() {
    if (OnDraw) OnDraw(this);
}

void MenuPage::Close() {
    if (Owner) {
        // Sub-pages opened from this page's items close with it.
        for (int i = Items.GetCount() - 1; i >= 0; --i)
            if (Items.GetItems()[i]->GetSubPage()) Items.GetItems()[i]->Close();
        // MenuItem::Close checks right after its call that this pointer has been cleared.
        Owner->subPage = nullptr;
        Owner = nullptr;
    }
    ReleaseItems();
    // Deletion has to wait, because a click outside reaches this point from within the page's own
    // LeftDown.
    DeleteLater();
}

void MenuPage::DefaultDraw(MenuPage* sender) {
    if (sender != this) return;
    const float w = GetWidth(), h = GetHeight();
    DrawRectangleShadow(0, 0, w, h, Color);
    BindTexture(ThemeTextureReady(ThemeGradient1) ? ThemeGradient1 : nullptr);
    SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4fv(Color);
    const float pos[8] = {0, 0, w, 0, w, h, 0, h};
    const float tex[4] = {0, 0, h * 0.25f, h * 0.25f};
    DrawClientArrays(GL_TRIANGLE_FAN, pos, tex, nullptr, nullptr, 0x104, 4);
}

} // namespace vyx::gui
