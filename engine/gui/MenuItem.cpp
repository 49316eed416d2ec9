/*
 * Measures, draws and handles the mouse for one menu entry, and opens a page with its sub-items
 * when the mouse enters it. The constructor binds the default handlers to closures, so drawing,
 * measuring and hovering can be replaced by rebinding them. A stored width or height of 0 means
 * not yet measured; DefaultMeasure fills both. While a page is open, subPage points to it:
 * OpenSubPage sets the pointer, and the page itself clears it on closing, which Close here relies
 * on.
 */
#include "gui/MenuItem.h"

#include <GL/glew.h>

#include "foundation/Core.h"
#include "foundation/Log.h"
#include "gui/GUITheme.h"
#include "gui/MenuPage.h"
#include "render/Canvas.h"
#include "render/StateCache.h"
#include "render/Texture.h"
#include "render/TileFont.h"

namespace vyx::gui {

namespace {

void SetFontColor(TileFont* font, const float colour[4]) {
    for (int i = 0; i < 4; ++i)
        font->Color[i] = colour[i];
}

// Draws a theme texture in the colour at (x, y) and scale; nothing without the texture's image.
void DrawThemeTexture(Texture2D* texture, const float colour[4], float x, float y, float scale) {
    if (!ThemeTextureReady(texture)) return;
    // The colour is stored in the texture object itself, so it stays there for whoever draws the
    // same theme texture next.
    for (int i = 0; i < 4; ++i)
        texture->Color[i] = colour[i];
    texture->UseAndDraw(x, y, scale, scale);
}

} // namespace

MenuItem::MenuItem(int group) : RadioObject(group) {
    AddAttributes(ObjectNavigable);
    Caption.Bind(&caption, PropertyString::ChangeClosure(this, &MenuItem::CaptionChanged));
    SubPage.Bind(this, &MenuItem::GetSubPage);
    // No caption has been assigned yet, so the name gets its prefix here.
    CaptionChanged();
    OnDraw.Bind(this, &MenuItem::DefaultDraw);
    OnMeasure.Bind(this, &MenuItem::DefaultMeasure);
    OnMouseEnter.Bind(this, &MenuItem::MouseEntered);
    OnMouseLeave.Bind(this, &MenuItem::MouseLeft);
    // Measured on first use.
    width = 0;
    height = 0;
}

MenuItem::~MenuItem() {
    // The page goes first, while the sub-items still exist: it holds plain pointers to them and
    // unlinks them as it closes. In a destructor this call ends in MenuItem::Close, even if a
    // derived class overrides it.
    Close();
    if (ObjectOwner* owner = GetSuperObject()) owner->Unlink(this);
    Items.Clear();
}

void MenuItem::CaptionChanged() {
    Name = String(u"MenuItem:") + caption;
}

TileFont* MenuItem::ItemFont() const {
    // The item's own font wins over the global default. The result may be null, so the measuring
    // and drawing methods test it.
    return Font ? Font : static_cast<TileFont*>(GetPointer(GlobalPointerId::DefaultTileFont));
}

void MenuItem::Draw() {
    if (OnDraw) OnDraw(this);
}

bool MenuItem::MouseWheel(int, int, int) {
    return true;
}
bool MenuItem::LeftUp(int, int, MouseFlags) {
    return true;
}
bool MenuItem::LeftDoubleClick(int, int, MouseFlags) {
    return true;
}
bool MenuItem::MiddleDown(int, int, MouseFlags) {
    return true;
}
bool MenuItem::MiddleUp(int, int, MouseFlags) {
    return true;
}
bool MenuItem::MiddleDoubleClick(int, int, MouseFlags) {
    return true;
}
bool MenuItem::RightDown(int, int, MouseFlags) {
    return true;
}
bool MenuItem::RightUp(int, int, MouseFlags) {
    return true;
}
bool MenuItem::RightDoubleClick(int, int, MouseFlags) {
    return true;
}
bool MenuItem::JoystickUp(int) {
    return true;
}
bool MenuItem::KeyUp(EngineKeyCode) {
    return true;
}
bool MenuItem::Char(char16_t) {
    return true;
}
bool MenuItem::UserEvent(int, int) {
    return true;
}

bool MenuItem::LeftDown(int, int, MouseFlags) {
    if (!GetMouseInside()) return false;
    if (GetGroup() != -1) Checked = true;
    // Close merely queues the page for deletion at a later update; hiding it keeps it off the
    // screen until then.
    if (subPage) subPage->Visible = false;
    Close();
    // Comes after Close, so the handler finds the item without an open page.
    if (!IsSeparator() && OnClick) OnClick(this);
    return true;
}

float MenuItem::GetWidth() const {
    // The values returned through w and h are dropped here. A custom OnMeasure must store Width
    // itself, as DefaultMeasure does, or this still gives 0.
    if (width == 0 && OnMeasure) {
        float w = 0, h = 0;
        OnMeasure(const_cast<MenuItem*>(this), &w, &h);
    }
    return width;
}

float MenuItem::GetHeight() const {
    if (height == 0 && OnMeasure) {
        float w = 0, h = 0;
        OnMeasure(const_cast<MenuItem*>(this), &w, &h);
    }
    return height;
}

void MenuItem::SetChecked(bool value) {
    // Without a real change nothing is stored and OnChange stays silent.
    if (value == GetChecked()) return;
    StoreChecked(value);
    if (OnChange) OnChange(this, value);
}

void MenuItem::MeasureCaption(float* w, float* h) {
    TileFont* font = ItemFont();
    const float cw = font ? font->GetStringWidth(caption.Text(), caption.Length.Get()) : 0;
    const float ch = font ? float(font->CharHeight.Get()) : 0;
    if (w) *w = cw;
    if (h) *h = ch;
}

void MenuItem::DrawCaption(float x, float y, int maxWidth, const float colour[4]) {
    TileFont* font = ItemFont();
    if (!font) return;
    SetFontColor(font, colour);
    font->DrawStringClipped(x, y, caption.Text(), maxWidth);
}

void MenuItem::DefaultMeasure(MenuItem* sender, float* w, float* h) {
    if (sender != this) return;
    // A separator keeps these values, 0 wide and 5 high. Its width is therefore asked for again
    // until a page stretches it.
    float mw = 0, mh = 5;
    if (!IsSeparator()) {
        MeasureCaption(&mw, &mh);
        // DefaultDraw puts the caption at (16, 2), so this leaves 16 on both sides and 2 above and
        // below: a caption of 50 x 16 gives an item of 82 x 20.
        mw += 32;
        mh += 4;
    }
    if (w) *w = mw;
    if (h) *h = mh;
    Width = mw;
    Height = mh;
}

void MenuItem::DefaultDraw(MenuItem* sender) {
    if (sender != this) return;
    // Through the measuring accessors: an item drawn before anything measured it is measured now.
    const float w = GetWidth(), h = GetHeight();
    if (IsSeparator()) {
        UnbindAllTextures();
        SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DisableLineSmooth();
        DisableLineStipple();
        SetLineWidth(1);
        glColor4f(0.5f, 0.5f, 0.5f, 0.382f);
        const float line[4] = {0, 3, w, 3};
        DrawClientArrays(GL_LINES, line, nullptr, nullptr, nullptr, 0x4, 2);
        return;
    }
    // A copy, so that the fading for a disabled item does not change the theme's own colour.
    float text[4];
    const float* source = Theme.Colors[ThemeColor::MenuCaption];
    if (GetMouseInside()) {
        UnbindAllTextures();
        SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4fv(Theme.Colors[ThemeColor::Select]);
        const float rect[8] = {0, 0, w, 0, w, h, 0, h};
        DrawClientArrays(GL_TRIANGLE_FAN, rect, nullptr, nullptr, nullptr, 0x4, 4);
        source = Theme.Colors[ThemeColor::MenuCaptionSelect];
    }
    for (int i = 0; i < 4; ++i)
        text[i] = source[i];
    if (!GetEnabled()) text[3] *= 0.25f;
    if (TileFont* font = ItemFont()) {
        SetFontColor(font, text);
        font->DrawString(16, 2, caption.Text(), caption.Length.Get());
    }
    // The arrow is centred as a 16 high image: in an item 20 high it starts at y = 2. MenuPage
    // widens a page with such items by 16.
    if (Items.GetCount() > 0) DrawThemeTexture(ThemeRightArrow, text, w - 24, (h - 16) * 0.5f, 1);
    if (GetChecked() && ThemeTextureReady(ThemeCheckTrue)) {
        const float tw = float(ThemeCheckTrue->Width.Get()), th = float(ThemeCheckTrue->Height.Get());
        // At half scale the mark ends at x = 12, left of the caption at 16. A 16 x 16 image in an
        // item 20 high covers x 4 to 12 and y 6 to 14.
        DrawThemeTexture(ThemeCheckTrue, text, 12 - tw * 0.5f, (h - th * 0.5f) * 0.5f, 0.5f);
    }
}

void MenuItem::MouseEntered(GUIObject*) {
    Active = true;
    ObjectControl* owner = ObjectControl::OwnerOf(this);
    // The subPage test keeps a repeated enter from rebuilding a page that is already open.
    if (Items.GetCount() == 0 || subPage || !owner) return;
    // The screen position already holds Left: the page opens at the item's right edge.
    const float itemX = GetScreenX();
    const float x = float(int(itemX + GetWidth())), y = GetScreenY();
    GUIObject* page = OpenSubPage(owner, x, y);
    const float pageWidth = page->GetWidth();
    // The constructor of the page has then pushed it back over this item, so it is moved to the
    // left side instead. With a canvas of 800, an item at 600 that is 120 wide and a page of 150,
    // x is 720; the page was put at 650 and now goes to 450, less the owner's own position.
    if (x + pageWidth > float(GetCanvasWidth())) page->Left = itemX - pageWidth - owner->GetScreenX();
}

void MenuItem::MouseLeft(GUIObject*) {
    // Close also clears Active; an item without sub-items stays active when the mouse leaves.
    if (Items.GetCount() > 0) Close();
}

GUIObject* MenuItem::OpenSubPage(ObjectControl* owner, float x, float y) {
    // An item has at most one page, so an earlier one is closed before subPage is overwritten.
    Close();
    MenuPage* page = new MenuPage(this, x, y);
    subPage = page;
    owner->AddObject(page);
    // The page was placed in canvas coordinates, but Left and Top count from the owner: canvas x
    // 300 in an owner at 100 becomes 200.
    if (owner->GetScreenX() != 0) page->Left = page->GetLeft() - owner->GetScreenX();
    if (owner->GetScreenY() != 0) page->Top = page->GetTop() - owner->GetScreenY();
    page->Active = true;
    owner->RequestLayout();
    if (OnOpen) OnOpen(this, page);
    return page;
}

void MenuItem::Close() {
    if (subPage) {
        // Fires while the page still has its items and its link to this item.
        if (OnClose) OnClose(this, subPage);
        subPage->Close();
        // MenuPage::Close sets subPage to null through its Owner pointer. A pointer left here
        // means that the two have lost their link, which is reported.
        if (subPage) PutInfo(u"MenuItem::Close() bug!!!!!!\n正常情况不可能到达这里！请查证！");
    }
    Active = false;
}

} // namespace vyx::gui
