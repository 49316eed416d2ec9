/*
 * Passes changes of visibility and of the two stacking hints to the owner. Virtual setters and
 * properties end in the same private setters, which ignore an unchanged value.
 */
#include "app/VisualObject.h"

#include "object/ObjectOwner.h"

namespace vyx {

VisualObject::VisualObject() : EnumObject(true) {
    AddAttributes(ObjectVisual);
    Visible.Bind(this, &VisualObject::GetVisible, &VisualObject::VisualSetVisible);
    TopMost.Bind(this, &VisualObject::GetTopMost, &VisualObject::VisualSetTopMost);
    BottomMost.Bind(this, &VisualObject::GetBottomMost, &VisualObject::VisualSetBottomMost);
}

void VisualObject::SetVisible(bool value) {
    VisualSetVisible(value);
}

void VisualObject::SetTopMost(bool value) {
    VisualSetTopMost(value);
}

void VisualObject::SetBottomMost(bool value) {
    VisualSetBottomMost(value);
}

void VisualObject::VisualSetVisible(bool value) {
    if (value == visible) return;
    visible = value;
    if (superObject) superObject->ChildVisibleChanged(this, value);
}

void VisualObject::VisualSetTopMost(bool value) {
    if (value == topMost) return;
    topMost = value;
    // If the other hint was set, this write makes its setter ask for MoveToBottom first; MoveToTop
    // below comes last and decides the place. Writing false clears nothing further, so the
    // recursion ends.
    if (value) BottomMost = false;
    if (superObject) superObject->MoveToTop(this);
}

void VisualObject::VisualSetBottomMost(bool value) {
    if (value == bottomMost) return;
    bottomMost = value;
    if (value) TopMost = false;
    if (superObject) superObject->MoveToBottom(this);
}

void VisualObject::Draw() {
    Visible = false;
}

void VisualObject::DrawObject() {
    Draw();
}

} // namespace vyx
