// The GUI theme: loading from the built package, from a folder of loose pictures and from damaged data,
// the failures, and what the drawing functions put on the screen.
#include "gui/GUITheme.h"

#include <gtest/gtest.h>

#include <vector>

#include "GuiTestSupport.h"
#include "fixtures/TempDir.h"
#include "foundation/Core.h"
#include "render/Texture.h"
#include "tools/PictureWriter.h"
#include "tools/VaqWriter.h"
#include "tools/theme/ThemeImages.h"

using namespace vyx;
using namespace vyx::gui;
using gui_test::Rgb;

namespace {

class GUITheme : public gui_test::GuiDisplay {
protected:
    // Runs after every test, including those that never loaded a theme or have already closed it,
    // so CloseGUI has to accept having nothing to close.
    void TearDown() override { CloseGUI(); }

    // A width x height texture of one opaque colour, drawn without blending in the given colour.
    static Texture2D* SolidTexture(int w, int h) {
        // White at full alpha, so that what appears on the screen is the texture's Color alone.
        // The size is computed as size_t to keep the product out of int arithmetic.
        std::vector<uint8_t> pixels(size_t(w) * h * 4, 255);
        return new Texture2D(pixels.data(), w, h, GL_RGBA, GL_RGBA8, false);
    }

    // Encodes a generated theme picture as the bytes of a .TEX file. The string is only a byte
    // container and is built from a range because the data may hold zero bytes.
    static std::string TexFile(const ThemeImage& image) {
        TexPicture picture;
        picture.Width = image.Width;
        picture.Height = image.Height;
        picture.ColorType = image.ColorType;
        picture.Pixels = image.Pixels;
        std::vector<uint8_t> bytes = TexBytes(picture);
        return std::string(bytes.begin(), bytes.end());
    }
};

// Addresses of the global pointers rather than their values, so that one table can be read after
// loading and again after closing. The two gradients are of another type and are checked
// separately.
Texture2D** const PackageTextures[] = {&ThemeRounded,    &ThemeRoundedBox, &ThemeRoundedShadow, &ThemeRectangleShadow,
                                       &ThemeCheckBox,   &ThemeCheckTrue,  &ThemeRadioButton,   &ThemeRadioSelect,
                                       &ThemeEditBox,    &ThemeSlot,       &ThemeRilieviPanel,  &ThemeIntaglioPanel,
                                       &ThemeScrollSlot, &ThemeScrollBall, &ThemeTrackBarSlot,  &ThemeTrackBar,
                                       &ThemeRightArrow, &ThemeUpDown};

TEST_F(GUITheme, LoadsTheBuiltPackageAndClosesIt) {
    render_test::LogCapture log;
    ASSERT_TRUE(gui_test::LoadBuiltTheme());
    EXPECT_TRUE(log.Has("初始化GUI完成！"));
    // The 18 pictures of PackageTextures plus the two gradients.
    EXPECT_EQ(GUIThemeTextures.GetCount(), 20);
    ASSERT_TRUE(ThemeTextureReady(ThemeGradient1));
    ASSERT_TRUE(ThemeTextureReady(ThemeGradient2));
    EXPECT_EQ(ThemeGradient1->Length.Get(), 4);
    EXPECT_FLOAT_EQ(ThemeGradient1->Color[3], 0.75f);
    // The table holds no names, so a failure reports the index.
    for (size_t i = 0; i < std::size(PackageTextures); ++i)
        EXPECT_TRUE(ThemeTextureReady(*PackageTextures[i])) << "member " << i;
    EXPECT_EQ(ThemeRounded->Width.Get(), 8);
    EXPECT_FLOAT_EQ(ThemeRoundedBox->Color[0], 0.5f);
    EXPECT_FLOAT_EQ(ThemeRightArrow->Color[1], 0.5f);
    EXPECT_TRUE(ThemeEditBox->Blend.Is(1));

    CloseGUI();
    // Closing has to empty the list and also reset each global pointer, since drawing code reads
    // those pointers directly.
    EXPECT_EQ(GUIThemeTextures.GetCount(), 0);
    EXPECT_EQ(ThemeGradient1, nullptr);
    for (Texture2D** texture : PackageTextures)
        EXPECT_EQ(*texture, nullptr);
}

TEST_F(GUITheme, AnEmptyNameLoadsTheGUIFolderItself) {
    orvex_test::TempDir folder;
    for (const ThemeImage& image : MakeThemeImages())
        ASSERT_TRUE(folder.WriteFile(orvex_test::ToU8(image.Member), TexFile(image)));
    SetString(GlobalStringId::GUIPath, folder.PathU16().c_str());
    // The cast gives both entries the same type. A bare nullptr beside a string literal would
    // leave the list's element type undeducible.
    for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u""}) {
        ASSERT_TRUE(InitGUI(name));
        EXPECT_TRUE(ThemeTextureReady(ThemeCheckTrue));
        EXPECT_TRUE(ThemeTextureReady(ThemeUpDown));
        EXPECT_EQ(ThemeRoundedShadow->Width.Get(), 32);
        // Closed between the rounds, so that the second name cannot pass on textures left by the
        // first.
        CloseGUI();
    }
}

// The first case has a valid folder and a wrong package name, the others have no folder. Each must
// report failure, log it and leave no texture behind.
TEST_F(GUITheme, FailsWithoutAPackageOrAGUIFolder) {
    struct Case {
        const char* name;
        std::u16string folder;
        const char16_t* package;
    } cases[] = {
        {"missing package", gui_test::BuiltGUIFolder(), u"Missing.VAQ"},
        {"no GUI folder", u"", u"AquaGUI.VAQ"},
        {"no GUI folder, no name", u"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that the message of an earlier failure cannot satisfy a
        // later check.
        render_test::LogCapture log;
        SetString(GlobalStringId::GUIPath, c.folder.c_str());
        EXPECT_FALSE(InitGUI(c.package));
        EXPECT_TRUE(log.Has("初始化GUI失败！"));
        EXPECT_EQ(GUIThemeTextures.GetCount(), 0);
        EXPECT_EQ(ThemeRounded, nullptr);
    }
}

TEST_F(GUITheme, ADamagedMemberLeavesItsTextureWithoutImage) {
    orvex_test::TempDir folder;
    VaqWriter package;
    for (const ThemeImage& image : MakeThemeImages()) {
        std::string bytes = TexFile(image);
        if (image.Member == u"Rounded.TEX") bytes.resize(bytes.size() / 2); // cut short
        if (image.Member != u"CheckTrue.TEX")                               // missing altogether
            package.AddStored(image.Member, bytes.data(), bytes.size());
    }
    ASSERT_TRUE(package.Save(folder.File("Theme.VAQ")));
    SetString(GlobalStringId::GUIPath, folder.PathU16().c_str());
    // One damaged and one missing member do not make loading fail as a whole.
    ASSERT_TRUE(InitGUI(u"Theme.VAQ"));
    // The count stays at 20 because a member that could not be read still gets its texture object,
    // only without an image. Callers therefore need ThemeTextureReady, not just a null check.
    EXPECT_EQ(GUIThemeTextures.GetCount(), 20);
    ASSERT_NE(ThemeRounded, nullptr);
    EXPECT_FALSE(ThemeTextureReady(ThemeRounded));
    EXPECT_FALSE(ThemeTextureReady(ThemeCheckTrue));
    EXPECT_TRUE(ThemeTextureReady(ThemeRoundedBox));
    // Drawing with a texture that has no image draws nothing.
    DrawTextureBox(10, 10, 50, 50, ThemeRounded);
    // This pixel is the rectangle's corner, which the ring straddles, so a texture with an image
    // would have coloured it.
    EXPECT_EQ(Pixel(10, 10), (Rgb{0, 0, 0}));
}

// The ring is 8 pixels wide, four on each side of every edge. For the rectangle from (10, 10) to
// (110, 60) it covers x 6 to 13 and 106 to 113, and y 6 to 13 and 56 to 63.
TEST_F(GUITheme, TextureBoxCoversTheRingAroundTheRectangle) {
    Texture2D* texture = SolidTexture(16, 16);
    // With blending off the pixels are exactly the texture's colour, so the probes can compare for
    // equality.
    texture->Blend.Enabled = false;
    texture->Color[0] = 1;
    texture->Color[1] = texture->Color[2] = 0;
    DrawTextureBox(10, 10, 100, 50, texture);
    const Rgb red{255, 0, 0}, black{0, 0, 0};
    struct Probe {
        int x, y;
        Rgb colour;
    } probes[] = {
        {6, 6, red},    {5, 30, black},  {113, 30, red},  {114, 30, black}, {60, 6, red},    {60, 5, black},
        {60, 63, red},  {60, 64, black}, {113, 63, red},  {13, 30, red},    {14, 30, black}, {105, 30, black},
        {106, 30, red}, {60, 13, red},   {60, 14, black}, {60, 55, black},  {60, 56, red},   {14, 14, black},
    };
    // The probes sit on both sides of the ring's borders, such as 113 and 114 on the right, so a
    // shift of one pixel shows up.
    for (const Probe& p : probes)
        EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << ", " << p.y;
    delete texture;
}

TEST_F(GUITheme, RoundedBoxKeepsItsOwnGreyAtTheGivenAlpha) {
    Texture2D* texture = SolidTexture(16, 16);
    texture->Blend.Set(1);
    texture->Color[0] = texture->Color[1] = texture->Color[2] = 0.5f;
    Texture2D* saved = ThemeRoundedBox;
    ThemeRoundedBox = texture;
    // Only the alpha of this colour is taken over. Its red must not appear.
    const float red[4] = {1, 0, 0, 0.4f};
    DrawRoundedBox(10, 10, 100, 50, red);
    // Put back before the checks, so that CloseGUI does not meet this texture, which the test
    // deletes itself.
    ThemeRoundedBox = saved;
    // The point is on the left part of the ring. Grey 0.5 at alpha 0.4 over black gives 0.5 * 0.4
    // * 255 = 51.
    EXPECT_TRUE(render_test::Near(Pixel(8, 30), Rgb{51, 51, 51}, 2)) << Pixel(8, 30);
    EXPECT_FLOAT_EQ(texture->Color[0], 0.5f);
    // Drawing writes the given alpha into the texture's own Color and leaves it there.
    EXPECT_FLOAT_EQ(texture->Color[3], 0.4f);
    // The middle of the rectangle is not filled.
    EXPECT_EQ(Pixel(60, 30), (Rgb{0, 0, 0}));
    delete texture;
}

TEST_F(GUITheme, GlossBoxShadesEachHalf) {
    // The light colour is the sum of the two, held at 1: blue would be 0.6 + 0.5 = 1.1. In the top
    // row, red is 0.2 + 0.95 * 0.5 = 0.675, or 172 of 255.
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1}, highlight[4] = {0.5f, 0.5f, 0.5f, 0};
    DrawGlossBox(20, 10, 100, 200, colour, highlight);
    // light = (0.7, 0.9, 1.0); each row lies between the colours of its half's two edges.
    struct Row {
        int y;
        Rgb colour;
    } rows[] = {
        {10, {172, 223, 250}},  // top: 0.95 of the way to the light colour
        {109, {94, 145, 187}},  // just above the middle: a third of the way
        {110, {51, 102, 153}},  // just below: the colour itself
        {209, {114, 165, 204}}, // bottom: half way
    };
    // The tolerance allows for rounding and for a row's centre lying half a pixel from the edge
    // whose colour is expected.
    for (const Row& r : rows)
        EXPECT_TRUE(render_test::Near(Pixel(60, r.y), r.colour, 3)) << r.y << ": " << Pixel(60, r.y);
    // The box covers x 20 to 119 and starts at y 10, so these are the first pixels beyond its
    // left, right and top edges.
    EXPECT_EQ(Pixel(19, 100), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(120, 100), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(60, 9), (Rgb{0, 0, 0}));
}

} // namespace
