// The page of a menu item's sub-items: a top-most control that lays them out in a column inside the
// canvas, draws a translucent panel with a shadow and closes when clicked outside.
#pragma once

#include "app/ObjectControl.h"
#include "foundation/List.h"

namespace vyx::gui {

class MenuItem;

class MenuPage : public ObjectControl {
public:
    // Lays out the owner's sub-items from (x, y), moved inside the canvas.
    MenuPage(MenuItem* owner, float x, float y);
    ~MenuPage() override;

    // Moves over the page are taken by it.
    bool MouseMove(int x, int y, MouseFlags flags) override;
    // Inside: to the items; outside: the menu closes. Always taken.
    bool LeftDown(int x, int y, MouseFlags flags) override;
    // The stick's directions, button 6 and 7 are the arrow keys, Enter and Esc.
    bool JoystickDown(int button) override;
    // Up and Down move among the items.
    bool KeyDown(EngineKeyCode key) override;
    void SetActive(bool active) override;
    void Draw() override;

    // Gives the items back to their owner item and deletes the page at its owner's next update.
    virtual void Close();

    void DefaultDraw(MenuPage* sender);
    // The point lies on this page or on a sub-page opened from it.
    bool ContainsPoint(int x, int y) const;

    List<MenuItem*> Items;
    float ItemWidth = 0;
    float ItemsHeight = 0;
    MenuItem* Owner = nullptr;
    float Color[4] = {1, 1, 1, 0.9f};
    Closure<void(MenuPage* sender)> OnDraw;

private:
    void ReleaseItems();
};

} // namespace vyx::gui
