// Helpers of the GUI's tests: one window with a current context for the whole test program, the theme
// loaded from the package the build writes, and pixels read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "RenderTestSupport.h"

namespace vyx {
class TileFont;
}

namespace gui_test {

using render_test::Rgb;

// Opens the program's window once (width x height, canvas of the same size) and clears it.
class GuiDisplay : public ::testing::Test {
protected:
    static constexpr int W = 320;
    static constexpr int H = 240;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Clears to the colour (0..255 each).
    static void Clear(int r, int g, int b);
    static Rgb Pixel(int x, int y) { return render_test::ReadCanvasPixel(x, y, H); }

    static render_test::GLTestWindow* window;
};

// A tile font of that pixel height (Latin and CJK faces), made once per height and kept until the window
// closes; also the process default font while a test uses it.
vyx::TileFont* TestFont(int height);

// The folder of the theme package the build writes beside the programs.
std::u16string BuiltGUIFolder();
// Points the GUI folder at the built one and loads the theme from its package; true when it loaded.
bool LoadBuiltTheme();

} // namespace gui_test
