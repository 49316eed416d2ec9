/*
 * Keeps an object's rectangle, tracks the pointer against it and draws the object in local
 * coordinates. Left and Top are relative to the owner; SetScreenOffset turns them into the screen
 * position that MouseMove tests. The virtual setters and the matching properties end in the same
 * GUISet methods, which tell the owner about changes that concern its layout.
 */
#include "app/GUIObject.h"

#include "foundation/Core.h"
#include "object/ObjectOwner.h"
#include "render/Canvas.h"
#include "render/StateCache.h"

namespace vyx {

GUIObject::GUIObject() {
    AddAttributes(ObjectGUI);
    Name = u"GuiObject";
    width = float(GetCanvasWidth());
    height = float(GetCanvasHeight());
    Scope[2] = GetCanvasWidth();
    Scope[3] = GetCanvasHeight();
    // Read once here, so a default font registered later does not reach this object.
    Font = static_cast<TileFont*>(GetPointer(GlobalPointerId::DefaultTileFont));

    Align.Bind(this, &GUIObject::GetAlign, &GUIObject::GUISetAlign);
    Left.Bind(this, &GUIObject::GetLeft, &GUIObject::GUISetLeft);
    Top.Bind(this, &GUIObject::GetTop, &GUIObject::GUISetTop);
    // Bound to non-virtual accessors, so a subclass override of GetWidth or SetWidth is not
    // reached through the property.
    Width.Bind(this, &GUIObject::GUIGetWidth, &GUIObject::GUISetWidth);
    Height.Bind(this, &GUIObject::GUIGetHeight, &GUIObject::GUISetHeight);
    Right.Bind(this, &GUIObject::GetRight);
    Bottom.Bind(this, &GUIObject::GetBottom);
    CenterX.Bind(this, &GUIObject::GetCenterX, &GUIObject::GUISetCenterX);
    CenterY.Bind(this, &GUIObject::GetCenterY, &GUIObject::GUISetCenterY);
    ScreenX.Bind(this, &GUIObject::GetScreenX);
    ScreenY.Bind(this, &GUIObject::GetScreenY);
    MouseInside.Bind(this, &GUIObject::GetMouseInside);
}

void GUIObject::SetSuperObject(ObjectOwner* owner) {
    // Otherwise a pointer already over the object would count as inside under the new owner, and
    // no OnMouseEnter would fire.
    mouseInside = false;
    Object::SetSuperObject(owner);
}

bool GUIObject::MouseMove(int x, int y, MouseFlags) {
    const int lx = int(float(x) - screenX);
    const int ly = int(float(y) - screenY);
    // The right and bottom edges are outside: with screenX 100 and width 50, x 149 gives lx 49,
    // inside, and x 150 gives 50, outside.
    const bool inside = lx >= 0 && float(lx) < width && ly >= 0 && float(ly) < height;
    bool crossed = false;
    if (inside) {
        if (!mouseInside) {
            if (ActivateOnEnter) Active = true;
            if (OnMouseEnter) OnMouseEnter(this);
            crossed = true;
        }
        mouseInside = true;
    } else {
        if (mouseInside) {
            if (OnMouseLeave) OnMouseLeave(this);
            crossed = true;
        }
        mouseInside = false;
    }
    return crossed;
}

void GUIObject::DrawObject() {
    if (left == 0 && top == 0) {
        Draw();
        return;
    }
    // Saved and restored so the translation does not carry over to what is drawn next.
    PushMatrix(GL_MODELVIEW);
    TranslateMatrix(left, top, 0);
    Draw();
    PopMatrix(GL_MODELVIEW);
}

float GUIObject::GetWidth() const {
    return width;
}

float GUIObject::GetHeight() const {
    return height;
}

void GUIObject::SetAlign(VAlign value) {
    GUISetAlign(value);
}

void GUIObject::SetLeft(float value) {
    GUISetLeft(value);
}

void GUIObject::SetTop(float value) {
    GUISetTop(value);
}

void GUIObject::SetWidth(float value) {
    GUISetWidth(value);
}

void GUIObject::SetHeight(float value) {
    GUISetHeight(value);
}

void GUIObject::SetScreenOffset(float x, float y) {
    // With left 20 and an owner at 100 the screen position is 120.
    screenX = left + x;
    screenY = top + y;
}

void GUIObject::SetScope(const int* rect) {
    if (!rect) return;
    for (int i = 0; i < 4; ++i)
        Scope[i] = rect[i];
}

void GUIObject::GUISetAlign(VAlign value) {
    if (value == align || int32_t(value) < 0 || int32_t(value) > 14) return;
    // The owner sees the old code still in place.
    if (superObject) superObject->ChildAlignChanged(this, value);
    align = value;
}

void GUIObject::GUISetLeft(float value) {
    // The layout decides the position of an aligned object; code None has to be set before Left
    // can be written.
    if (IsAligned(align)) return;
    left = value;
    if (superObject) superObject->RequestLayout();
}

void GUIObject::GUISetTop(float value) {
    if (IsAligned(align)) return;
    top = value;
    if (superObject) superObject->RequestLayout();
}

void GUIObject::GUISetWidth(float value) {
    width = value;
    // Unlike a move, resizing a free object asks for no layout.
    if (IsAligned(align) && superObject) superObject->RequestLayout();
}

void GUIObject::GUISetHeight(float value) {
    height = value;
    if (IsAligned(align) && superObject) superObject->RequestLayout();
}

} // namespace vyx
