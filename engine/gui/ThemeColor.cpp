/*
 * Fills the table of default widget colours and stores single entries in it.
 */
#include "gui/ThemeColor.h"

#include "foundation/MathHelpers.h"

namespace vyx::gui {

ThemeColor::ThemeColor() {
    // Turns components of 0 to 255 into fractions: 233 becomes about 0.914.
    const float b = 1.0f / 255.0f;
    SetColor(0, 233 * b, 233 * b, 233 * b, 1);
    SetColor(1, 0.75f, 0.75f, 0.75f, 1);
    SetColor(2, 0.15f, 0.15f, 0.15f, 1);
    SetColor(3, 237 * b, 243 * b, 254 * b, 250 * b);
    SetColor(4, 1, 1, 1, 0.3f);
    SetColor(5, 61 * b, 128 * b, 223 * b, 1);
    SetColor(6, 0.5f, 0.5f, 0.5f, 0.3f);
    SetColor(7, 0, 0, 0, 1);
    SetColor(8, 0.5f, 0.5f, 0.5f, 0.3f);
    SetColor(9, 1, 1, 1, 1);
    SetColor(10, 0, 0, 1, 1);
    SetColor(11, 1, 1, 1, 1);
    SetColor(12, 237 * b, 243 * b, 254 * b, 1);
}

void ThemeColor::SetColor(int index, float r, float g, float b, float a) {
    // Keeps a wrong index from writing outside the table.
    if (index < 0 || index >= Count) return;
    float* c = Colors[index];
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
    // Clamps the stored row in place; entry 11 keeps its values as given.
    if (index != 11) ClampColor4(c);
}

} // namespace vyx::gui
