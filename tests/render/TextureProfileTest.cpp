// Textures and pictures on drivers of other kinds, each in its own process with the software driver's
// version and extension list cut down: without non-power-of-two textures, and without hardware
// mipmap generation.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "PictureTestSupport.h"
#include "RenderTestSupport.h"
#include "fixtures/ChildProcess.h"
#include "foundation/SystemInitInfo.h"
#include "render/Canvas.h"
#include "render/KRP.h"
#include "render/OpenGLCaps.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "tools/PictureWriter.h"

using namespace vyx;
using render_test::ReadCanvasPixel;
using render_test::Rgb;

namespace {

// Two parent tests start this same binary again with driver overrides in the child's environment,
// then judge the child by its exit code and printed result. The child runs the one disabled test,
// which reads this variable to learn its profile, draws a picture and compares pixels. Mesa reads
// the overrides while setting up a context, so they must be in place before the child opens its
// window.
const char* ProfileVariable = "ORVEX_TEXTURE_PROFILE";
constexpr int W = 160, H = 120;

std::string SelfPath() {
    char path[4096] = {};
    // readlink writes no terminator and returns the byte count, so the string is built from n. A
    // failed call gives an empty path.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

void RunProfile(const std::string& profile, const std::vector<std::pair<std::string, std::string>>& environment) {
    // The filter picks the child test alone; without the first flag gtest would skip it for its
    // DISABLED_ prefix.
    orvex_test::ChildProcess child(
        SelfPath(), {"--gtest_also_run_disabled_tests", "--gtest_filter=TextureProfileChild.DISABLED_Run"});
    child.Env(ProfileVariable, profile);
    for (const auto& [name, value] : environment)
        child.Env(name, value);
    orvex_test::ChildResult result = child.Run();
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.out << result.err;
    // gtest also exits with 0 when a filter matches nothing, so the passed count proves that the
    // child test ran.
    EXPECT_NE(result.out.find("[  PASSED  ] 1 test"), std::string::npos) << result.out << result.err;
}

} // namespace

TEST(TextureProfile, WithoutNonPowerOfTwoTextures) {
    // Core OpenGL has automatic mipmaps from 1.4 and non-power-of-two textures from 2.0, so 1.4
    // keeps the former. The extension must go too, or it would still offer the latter.
    RunProfile("npot", {{"MESA_GL_VERSION_OVERRIDE", "1.4"},
                        {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_non_power_of_two"}});
}

TEST(TextureProfile, WithoutHardwareMipmaps) {
    RunProfile("nomipmap", {{"MESA_GL_VERSION_OVERRIDE", "1.3"}, {"MESA_EXTENSION_OVERRIDE", "-GL_SGIS_generate_mipmap"}});
}

TEST(TextureProfileChild, DISABLED_Run) {
    const char* profileText = std::getenv(ProfileVariable);
    ASSERT_NE(profileText, nullptr);
    const std::string profile = profileText;
    render_test::GLTestWindow window(W, H);
    ASSERT_TRUE(window.Ok()) << window.Error();
    render_test::LogCapture log;
    SystemInitInfo info;
    info.graphics.Width = W;
    info.graphics.Height = H;
    InitRenderer(info);
    SetOrtho2D(W, H);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // A 70 x 70 picture is cut into power-of-two pieces, so it draws whatever the driver takes.
    KrpPicture source;
    source.Width = source.Height = 70;
    KrpLayerPicture layer;
    layer.Width = layer.Height = 70;
    layer.ColorType = 3;
    // Red follows x and green follows y, up to 3 * 69 = 207, so no two pixels match and a
    // misplaced piece shows.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x)
            layer.Pixels.insert(layer.Pixels.end(), {uint8_t(3 * x), uint8_t(3 * y), 77});
    source.Layers = {layer};
    KRP picture;
    render_test::BytesStream stream(KrpBytes(source));
    ASSERT_TRUE(picture.LoadFromStream(&stream, 0, profile == "npot"));
    picture.Draw(0, 0, 1, 1);
    // 63 and 64 lie on both sides of a power-of-two edge, 0 and 69 on the picture's border.
    for (int y : {0, 63, 64, 69})
        for (int x : {0, 63, 64, 69})
            EXPECT_EQ(ReadCanvasPixel(x, y, H), (Rgb{3 * x, 3 * y, 77})) << profile << " " << x << "," << y;

    const uint8_t grey[4] = {10, 20, 30, 40};
    if (profile == "npot") {
        EXPECT_FALSE(OpenGLCapability.TextureNPOT);
        EXPECT_TRUE(AutoMipmapAvailable);
    } else {
        // Without hardware generation a texture without mipmaps is still built through the mipmap path.
        EXPECT_FALSE(AutoMipmapAvailable);
        Texture2D texture(grey, 2, 2, GL_LUMINANCE, GL_LUMINANCE, false);
        ASSERT_NE(GLuint(texture.GLName), 0u);
        // A level that was never defined also reports width 0; a built one has 2 / 2 = 1.
        GLint levelOne = 0;
        texture.Bind();
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOne);
        EXPECT_EQ(levelOne, 1);
        texture.Filter = GL_NEAREST;
        texture.Blend.Enabled = false;
        // Each texel covers 10 x 10 pixels from (100, 0), so (115, 15) falls in column 1, row 1,
        // which is grey[3] = 40.
        texture.UseAndDraw(100, 0, 10, 10);
        EXPECT_EQ(ReadCanvasPixel(115, 15, H), (Rgb{40, 40, 40}));
    }
}
