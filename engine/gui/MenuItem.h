// A menu item: a selectable, optionally checkable caption that may own sub-items; entering an item with
// sub-items opens them on a menu page beside it. An empty caption makes the item a separator.
#pragma once

#include "app/RadioObject.h"
#include "foundation/ObjectList.h"
#include "foundation/PropertyString.h"
#include "gui/ThemeColor.h"

namespace vyx {
class ObjectControl;
}

namespace vyx::gui {

class MenuPage;

class MenuItem : public RadioObject {
public:
    using ItemClosure = Closure<void(MenuItem* sender)>;
    using MeasureClosure = Closure<void(MenuItem* sender, float* width, float* height)>;
    using PageClosure = Closure<void(MenuItem* sender, MenuPage* page)>;

    // A radio choice of that group unless it is -1.
    explicit MenuItem(int group = -1);
    // Closes the page, leaves the owner and deletes the sub-items.
    ~MenuItem() override;

    void Draw() override;
    // Items swallow these.
    bool MouseWheel(int x, int y, int delta) override;
    bool LeftUp(int x, int y, MouseFlags flags) override;
    bool LeftDoubleClick(int x, int y, MouseFlags flags) override;
    bool MiddleDown(int x, int y, MouseFlags flags) override;
    bool MiddleUp(int x, int y, MouseFlags flags) override;
    bool MiddleDoubleClick(int x, int y, MouseFlags flags) override;
    bool RightDown(int x, int y, MouseFlags flags) override;
    bool RightUp(int x, int y, MouseFlags flags) override;
    bool RightDoubleClick(int x, int y, MouseFlags flags) override;
    bool JoystickUp(int button) override;
    bool KeyUp(EngineKeyCode key) override;
    bool Char(char16_t unit) override;
    bool UserEvent(int a, int b) override;
    // A click inside checks a grouped item, closes the item and fires OnClick (not for a separator).
    bool LeftDown(int x, int y, MouseFlags flags) override;
    // Measured first while the stored size is 0.
    float GetWidth() const override;
    float GetHeight() const override;
    // Items of one menu do not uncheck each other: only the item changes.
    void SetChecked(bool checked) override;

    // Opens the sub-items on a new page in the owner control at the canvas position (x, y); gives the page.
    virtual GUIObject* OpenSubPage(ObjectControl* owner, float x, float y);
    // Closes the open page, if any; the item becomes inactive.
    virtual void Close();
    // The caption's width with the item's font and the font's character height (0, 0 without a font).
    virtual void MeasureCaption(float* width, float* height);
    // The caption in the colour at (x, y), cut off at maxWidth (0: no limit); nothing without a font.
    virtual void DrawCaption(float x, float y, int maxWidth, const float colour[4]);

    void DefaultDraw(MenuItem* sender);
    void DefaultMeasure(MenuItem* sender, float* width, float* height);

    bool IsSeparator() const { return caption.Length.Get() == 0; }
    MenuPage* GetSubPage() const { return subPage; }

    PropertyString Caption;
    ThemeColor Theme;
    ObjectList<MenuItem> Items;
    Property<MenuPage* const> SubPage;
    ItemClosure OnDraw;
    MeasureClosure OnMeasure;
    ItemClosure OnClick;
    PageClosure OnOpen;
    PageClosure OnClose;

private:
    friend class MenuPage; // clears subPage when the page closes

    void CaptionChanged();
    void MouseEntered(GUIObject* sender);
    void MouseLeft(GUIObject* sender);
    TileFont* ItemFont() const;

    String caption;
    MenuPage* subPage = nullptr;
};

} // namespace vyx::gui
