// An object that is drawn, with the two stacking hints its owner keeps in the draw order.
#pragma once

#include "app/EnumObject.h"

namespace vyx {

class VisualObject : public EnumObject {
public:
    VisualObject();

    virtual void SetVisible(bool visible);
    // Setting either hint clears the other; the owner then moves the object to the top (or bottom) of its
    // stacking order, for either value.
    virtual void SetTopMost(bool topMost);
    virtual void SetBottomMost(bool bottomMost);
    // The default hides the object, so a class that does not override it is drawn once.
    virtual void Draw();
    virtual void DrawObject();

    bool GetVisible() const { return visible; }
    bool GetTopMost() const { return topMost; }
    bool GetBottomMost() const { return bottomMost; }

    Property<bool> Visible;
    Property<bool> TopMost;
    Property<bool> BottomMost;

private:
    void VisualSetVisible(bool value);
    void VisualSetTopMost(bool value);
    void VisualSetBottomMost(bool value);

    bool visible = true;
    bool topMost = false;
    bool bottomMost = false;
};

} // namespace vyx
