/*
 * Keeps one GL window, the tile fonts and the loaded theme as shared state for test suites built
 * on GuiDisplay. Suite set-up opens the window and starts the renderer, and each test's set-up
 * then checks the window, drops the default font and clears to black. Tests ask for a font or the
 * theme themselves. Suite teardown releases the theme and the fonts before the window.
 */
#include "GuiTestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <map>

#include "foundation/Core.h"
#include "foundation/Font.h"
#include "gui/GUITheme.h"
#include "render/FontUnit.h"
#include "render/TileFont.h"

namespace gui_test {

render_test::GLTestWindow* GuiDisplay::window = nullptr;

namespace {
std::map<int, vyx::TileFont*> fonts;
}

vyx::TileFont* TestFont(int height) {
    // The lookup inserts a null entry for a new height, and the reference lets the assignment
    // below fill that same entry.
    vyx::TileFont*& font = fonts[height];
    if (!font) {
        vyx::Font cjk, latin;
        cjk.Name = u"WenQuanYi Zen Hei";
        cjk.Height = height;
        latin.Name = u"DejaVu Sans";
        latin.Height = height;
        font = vyx::CreateTileFont(cjk, latin, 64);
    }
    // Done on every call, also for a cached font, because SetUp resets the default to null before
    // each test.
    vyx::SetPointer(vyx::GlobalPointerId::DefaultTileFont, font);
    return font;
}

void GuiDisplay::SetUpTestSuite() {
    if (window) return;
    window = new render_test::GLTestWindow(W, H);
    // A window that failed to open is kept without starting the renderer, so that SetUp can report
    // its error.
    if (window->Ok()) render_test::StartRenderer(W, H);
}

void GuiDisplay::TearDownTestSuite() {
    // The theme, fonts and font units go while the window and its context still exist. The default
    // font pointer is cleared before the font it may point to is deleted.
    vyx::gui::CloseGUI();
    vyx::SetPointer(vyx::GlobalPointerId::DefaultTileFont, nullptr);
    for (auto& [height, font] : fonts)
        delete font;
    fonts.clear();
    vyx::ClearFontUnits();
    delete window;
    // The null lets the next suite's set-up open a new window.
    window = nullptr;
}

void GuiDisplay::SetUp() {
    ASSERT_TRUE(window && window->Ok()) << (window ? window->Error() : "no window");
    vyx::SetPointer(vyx::GlobalPointerId::DefaultTileFont, nullptr); // a test that wants one asks for it
    Clear(0, 0, 0);
}

void GuiDisplay::Clear(int r, int g, int b) {
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::u16string BuiltGUIFolder() {
    std::string path = std::string(ORVEX_TEST_BIN_DIR) + "/GUI";
    return std::u16string(path.begin(), path.end());
}

bool LoadBuiltTheme() {
    // Closing first lets a test load the theme again. The folder is set before InitGUI, which is
    // given only the package's file name.
    vyx::gui::CloseGUI();
    vyx::SetString(vyx::GlobalStringId::GUIPath, BuiltGUIFolder().c_str());
    return vyx::gui::InitGUI(u"AquaGUI.VAQ");
}

} // namespace gui_test
