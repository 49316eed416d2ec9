// An event object with a rectangle: position and size relative to its owner, an alignment code for the
// owner's layout, its screen position and the clip rectangle its owner gives it, and pointer tracking.
#pragma once

#include "app/EventObject.h"

namespace vyx {

class TileFont;

// Alignment codes of the owner's layout: 0 is a free position; 1-4 dock to an edge of the remaining area,
// 5 fills it; 6-14 anchor the object in the owner's rectangle.
enum class VAlign : int32_t {
    None = 0,
    Top = 1,
    Bottom = 2,
    Left = 3,
    Right = 4,
    Client = 5,
    TopLeft = 6,
    TopRight = 7,
    BottomLeft = 8,
    BottomRight = 9,
    TopCenter = 10,
    LeftCenter = 11,
    RightCenter = 12,
    BottomCenter = 13,
    Center = 14,
};

// Codes 1..14 place an object; anything else leaves it where it is.
constexpr bool IsAligned(VAlign code) {
    return int32_t(code) >= 1 && int32_t(code) <= 14;
}

class GUIObject : public EventObject {
public:
    GUIObject();

    // Clears MouseInside first. The owner's own writes go through the SuperObject property, which does not.
    void SetSuperObject(ObjectOwner* owner) override;
    // Pointer tracking: true only when the pointer crossed the rectangle's border in this call.
    bool MouseMove(int x, int y, MouseFlags flags) override;
    // Draws translated by Left and Top when either is not 0.
    void DrawObject() override;

    virtual float GetWidth() const;
    virtual float GetHeight() const;
    // Codes outside 0..14 and an unchanged code are ignored; the owner hears of the change first.
    virtual void SetAlign(VAlign align);
    // Ignored while the object is aligned.
    virtual void SetLeft(float left);
    virtual void SetTop(float top);
    // Always stored; an aligned object asks its owner for a layout.
    virtual void SetWidth(float width);
    virtual void SetHeight(float height);
    // The owner passes its own screen position.
    virtual void SetScreenOffset(float x, float y);
    // Left, top, width, height on the canvas.
    virtual void SetScope(const int* rect);

    VAlign GetAlign() const { return align; }
    float GetLeft() const { return left; }
    float GetTop() const { return top; }
    float GetRight() const { return left + width; }
    float GetBottom() const { return top + height; }
    float GetCenterX() const { return left + width * 0.5f; }
    float GetCenterY() const { return top + height * 0.5f; }
    float GetScreenX() const { return screenX; }
    float GetScreenY() const { return screenY; }
    bool GetMouseInside() const { return mouseInside; }

    // Clip rectangle on the canvas (left, top, width, height), top-left origin; the whole canvas until the
    // owner's layout gives one.
    int Scope[4] = {0, 0, 0, 0};
    // The default tile font at construction; shared.
    TileFont* Font = nullptr;
    // When set, a container clips its children to its own rectangle instead of its scope.
    bool ClipChildren = false;

    Property<VAlign> Align;
    Property<float> Left;
    Property<float> Top;
    Property<float> Width;
    Property<float> Height;
    Property<const float> Right;
    Property<const float> Bottom;
    // Writing a centre moves the object directly, without the alignment test or a layout request.
    Property<float> CenterX;
    Property<float> CenterY;
    Property<const float> ScreenX;
    Property<const float> ScreenY;
    Property<const bool> MouseInside;

    // When set, entering the rectangle makes the object Active.
    bool ActivateOnEnter = false;
    Closure<void(GUIObject* sender)> OnMouseEnter;
    Closure<void(GUIObject* sender)> OnMouseLeave;

protected:
    friend class ObjectControl; // its layout writes the children's rectangles directly

    VAlign align = VAlign::None;
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    float screenX = 0;
    float screenY = 0;
    bool mouseInside = false;

private:
    float GUIGetWidth() const { return width; }
    float GUIGetHeight() const { return height; }
    void GUISetAlign(VAlign value);
    void GUISetLeft(float value);
    void GUISetTop(float value);
    void GUISetWidth(float value);
    void GUISetHeight(float value);
    void GUISetCenterX(float value) { left = value - width * 0.5f; }
    void GUISetCenterY(float value) { top = value - height * 0.5f; }
};

} // namespace vyx
