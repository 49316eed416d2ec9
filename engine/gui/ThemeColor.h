// The default colours of the GUI widgets; every button and menu item holds its own copy.
#pragma once

namespace vyx::gui {

class ThemeColor {
public:
    enum : int {
        ButtonFace = 0,
        Highlight = 1,
        ButtonPush = 3,
        ButtonDisable = 4,
        Select = 5, // button face when selected; menu item background under the mouse
        MenuCaption = 7,
        MenuCaptionSelect = 9,
        Count = 13
    };

    ThemeColor();
    virtual ~ThemeColor() = default;

    // Stores one colour; every index but 11 is clamped to 0..1. Indices outside 0..12 are ignored.
    void SetColor(int index, float r, float g, float b, float a);
    const float* GetColor(int index) const { return Colors[index]; }

    float Colors[Count][4];
};

} // namespace vyx::gui
