// The renderer start on drivers of other kinds, each in its own process: the driver's version and
// extension list are cut down, and its vendor and renderer texts replaced, through the environment
// variables of the software driver. Each profile checks the capability record and the lines the probe
// writes, and that the engine still draws with what is left.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "RenderTestSupport.h"
#include "fixtures/ChildProcess.h"
#include "foundation/SystemInitInfo.h"
#include "render/Canvas.h"
#include "render/DrawArray.h"
#include "render/OpenGLCaps.h"
#include "render/Renderer.h"
#include "render/StateCache.h"

using namespace vyx;
using render_test::Rgb;

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// RunProfile writes the profile name under this variable and the child's test reads it back, so
// the two processes agree through this one constant.
const char* ProfileVariable = "ORVEX_RENDER_PROFILE";
const char* NeutralVendor = "Example Graphics";
// The child compares this text with whole error lines of the log, so spaces and full-width
// punctuation must stay exactly as the probe writes them.
const char* NoOpenGL12 =
    "您的显卡或驱动程序不支持 OpenGL 1.2 ，这将使您无法运行当前应用程序。如果您确认您的显卡支持这一"
    "功能，请更新您的显卡驱动程序。";
const char* SoftwareDriver =
    "您的显卡或驱动程序不支持OpenGL硬件加速，或者是您没有安装官方(显示芯片制造商或显卡制造商)所"
    "提供的新版显卡驱动程序！\n请更新您的显卡驱动！";

// readlink writes no terminating zero and returns the length, so the string is built from that
// length. On failure the result is an empty string.
std::string SelfPath() {
    char path[4096] = {};
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Starts this same binary again with a filter that picks the one disabled child test. A fresh
// process is needed because the driver takes its overrides from the environment, and they must be
// in place before the context is made.
void RunProfile(const std::string& profile, const Environment& environment) {
    orvex_test::ChildProcess child(
        SelfPath(), {"--gtest_also_run_disabled_tests", "--gtest_filter=DriverProfileChild.DISABLED_Run"});
    child.Env(ProfileVariable, profile);
    for (const auto& [name, value] : environment)
        child.Env(name, value);
    orvex_test::ChildResult result = child.Run();
    ASSERT_TRUE(result.started);
    // A child killed by a signal has no exit code worth reading, so both conditions are needed.
    // Its output is printed because the failed check itself is visible there and not in this
    // process.
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.out << result.err;
    // Exit code 0 is not proof enough: GoogleTest also returns 0 when a filter matches nothing.
    // Renaming the child test without changing the filter would otherwise let the profiles pass
    // without running.
    EXPECT_NE(result.out.find("[  PASSED  ] 1 test"), std::string::npos) << result.out << result.err;
}

TEST(DriverProfile, RealDriver) {
    RunProfile("real", {});
}

TEST(DriverProfile, OpenGL11ReachesExtensionsThroughCoreNames) {
    RunProfile("gl11", {{"MESA_GL_VERSION_OVERRIDE", "1.1"}, {"force_gl_vendor", NeutralVendor}});
}

// The vendor text is left as the driver gives it, so the child expects the software driver line
// here, while 1.4 is new enough to avoid the OpenGL 1.2 line.
TEST(DriverProfile, OpenGL14WithArbOcclusionQueries) {
    RunProfile("gl14", {{"MESA_GL_VERSION_OVERRIDE", "1.4"}});
}

// Lowering the version is not enough to reach the fallbacks, since gl11 still finds the functions
// through extensions. A leading minus takes an extension off the list; edge clamping has two
// names, EXT and SGIS, and both have to go.
TEST(DriverProfile, ExtensionsRemoved) {
    RunProfile("stripped", {{"MESA_GL_VERSION_OVERRIDE", "1.1"},
                            {"MESA_EXTENSION_OVERRIDE",
                             "-GL_ARB_multitexture -GL_ARB_vertex_buffer_object -GL_EXT_texture_edge_clamp "
                             "-GL_SGIS_texture_edge_clamp -GL_ARB_texture_border_clamp -GL_EXT_texture_mirror_clamp "
                             "-GL_ATI_texture_mirror_once -GL_ARB_texture_mirrored_repeat "
                             "-GL_EXT_texture_filter_anisotropic -GL_EXT_multi_draw_arrays"},
                            {"force_gl_vendor", NeutralVendor}});
}

TEST(DriverProfile, NvidiaVendorIsOfTheAtiClass) {
    RunProfile("nvidia", {{"force_gl_vendor", "NVIDIA Corporation"}, {"force_gl_renderer", "GeForce"}});
}

// Version and extensions stay untouched, so missing buffer objects in the child come from the
// engine's choice for this vendor and not from the driver.
TEST(DriverProfile, IntelVendorGetsNoBufferObjects) {
    RunProfile("intel", {{"force_gl_vendor", "Intel"}, {"force_gl_renderer", "Mesa Intel(R) Graphics"}});
}

// Two causes for an error line meet here: version 1.1, which gives the OpenGL 1.2 line in gl11,
// and the renderer text. The child expects just the software driver line.
TEST(DriverProfile, GdiRendererOnAnOldDriverIsNamedOnce) {
    RunProfile("gdi", {{"MESA_GL_VERSION_OVERRIDE", "1.1"},
                       {"force_gl_vendor", "Microsoft Corporation"},
                       {"force_gl_renderer", "GDI Generic"}});
}

// What runs inside each profile's process.

constexpr int W = 64, H = 64;

bool SamePointer(const void* a, const void* b) {
    return a == b;
}
// Function pointers of different types cannot be compared directly, and some core and ARB pairs
// differ in their parameter types, so both are first cast to plain addresses.
template <typename A, typename B> bool Same(A a, B b) {
    return SamePointer(reinterpret_cast<const void*>(a), reinterpret_cast<const void*>(b));
}

// Makes a 2 x 1 texture from two RGB texels and leaves it bound; the caller deletes the name. The
// single row takes 6 bytes, and with no second row the default row alignment of 4 never makes
// OpenGL read past them.
GLuint SolidTexture(const unsigned char rgb[6]) {
    GLuint name = 0;
    glGenTextures(1, &name);
    BindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete. Nearest sampling also keeps the two texels from mixing, so the pixels can be
    // compared exactly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The mode comes from the engine's table, so under the stripped profile the drawing really
    // uses the GL_CLAMP fallback.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(WrapModeTable[WrapClampToEdge]));
    return name;
}

// Two textured quads from one batch through whatever the driver left: buffer object or client memory,
// one texture unit or several, the driver's multi-draw or the software one.
void DrawsWithWhatIsLeft() {
    const unsigned char redGreen[6] = {255, 0, 0, 0, 255, 0}, blue[6] = {0, 0, 255, 0, 0, 255};
    GLuint first = SolidTexture(redGreen), second = SolidTexture(blue);
    DrawArray quads(GL_STATIC_DRAW, GL_QUADS, 8, DrawTexturedQuad);
    EXPECT_EQ(quads.UsesBufferObject(), OpenGLCapability.VertexBufferObject);
    // Positions and texture coordinates are written between Lock and End. Each rectangle fills
    // four vertices, so the first quad is vertices 0 to 3 and the second 4 to 7.
    quads.Lock(GL_WRITE_ONLY);
    quads.Vertices()->WriteRect(4.0f, 4.0f, 16.0f, 16.0f);
    quads.Vertices()->WriteRect(32.0f, 32.0f, 16.0f, 16.0f);
    for (int i = 0; i < 2; ++i)
        quads.TexCoords()->WriteRect(0.75f, 0.0f, 0.0f, 1.0f); // the right-hand texel
    ASSERT_TRUE(quads.End());

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    BindTexture(GL_TEXTURE_2D, first);
    quads.Draw(0, 4);
    BindTexture(GL_TEXTURE_2D, second);
    quads.Draw(4, 4);
    // Pixel (10, 10) lies in the first quad, which spans 4 to 20, and (40, 40) in the second, 32
    // to 48. With u at 0.75 the first texture gives its second texel, green.
    EXPECT_EQ(render_test::ReadCanvasPixel(10, 10, H), (Rgb{0, 255, 0}));
    EXPECT_EQ(render_test::ReadCanvasPixel(40, 40, H), (Rgb{0, 0, 255}));

    glClear(GL_COLOR_BUFFER_BIT);
    // One texture now serves both quads, so the second must turn from blue to green. That and the
    // clear show that the pixels come from the multi-draw and not from the draws before.
    BindTexture(GL_TEXTURE_2D, first);
    // glMultiDrawArrays is called directly and reads whatever arrays are set, so the batch has to
    // be bound first.
    quads.Bind();
    const GLint starts[2] = {0, 4};
    const GLsizei counts[2] = {4, 4};
    glMultiDrawArrays(GL_QUADS, starts, counts, 2);
    EXPECT_EQ(render_test::ReadCanvasPixel(10, 10, H), (Rgb{0, 255, 0}));
    EXPECT_EQ(render_test::ReadCanvasPixel(40, 40, H), (Rgb{0, 255, 0}));
    UnbindAllTextures();
    DeleteTextureName(first);
    DeleteTextureName(second);
}

// The DISABLED_ prefix keeps this test out of a normal run, where no profile is set. Started by
// hand it needs the profile variable, or it stops at the first check.
TEST(DriverProfileChild, DISABLED_Run) {
    const char* profileText = std::getenv(ProfileVariable);
    ASSERT_NE(profileText, nullptr);
    const std::string profile = profileText;
    render_test::GLTestWindow window(W, H);
    ASSERT_TRUE(window.Ok()) << window.Error();
    // The capture has to exist before InitRenderer, which writes the probe's lines, and the window
    // before both, because the probe needs a current context.
    render_test::LogCapture log;
    SystemInitInfo info;
    info.graphics.Width = W;
    info.graphics.Height = H;
    InitRenderer(info);
    SetOrtho2D(W, H);
    // A reference and not a copy, so after the second InitRenderer in the stripped profile it
    // shows the new record.
    const OpenGLCapabilityRecord& caps = OpenGLCapability;
    auto has = [&](const std::string& line) { return log.CountExact(line) > 0; };
    auto expectLines = [&](std::initializer_list<const char*> lines) {
        for (const char* line : lines)
            EXPECT_TRUE(has(line)) << line << "\n" << log.Dump();
    };
    EXPECT_TRUE(has("显卡OpenGL兼容性检测完毕！"));

    if (profile == "real") {
        EXPECT_EQ(GpuVendor, GpuMesa);
        EXPECT_TRUE(caps.VertexBufferObject && caps.PixelBufferObject && caps.GLSL && caps.FramebufferObject);
        EXPECT_GT(caps.TextureUnits, 1);
        // The whole list is compared, so an extra error line fails as well as a missing one.
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{SoftwareDriver}));
    } else if (profile == "gl11") {
        EXPECT_EQ(GpuVendor, GpuUnknown);
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{NoOpenGL12}));
        expectLines({"使用ARB版的Multi Texture函数", "使用EXT版的Fog Coord函数", "使用ARB版的Point Parameters函数",
                     "使用ARB版的VBO函数", "使用ARB版的FBO函数", "使用ARB版的Vertex Shader函数",
                     "使用ARB版Occlusion Query函数", "使用ARB版本的GLSL函数", "使用EXT版的 multi draw arrays 函数"});
        EXPECT_GT(caps.TextureUnits, 1);
        EXPECT_TRUE(caps.VertexBufferObject && caps.FogCoord && caps.PointParameters && caps.OcclusionQuery &&
                    caps.GLSL && caps.VertexShader && caps.FramebufferObject);
        // The core names reach the extensions' functions.
        EXPECT_TRUE(Same(glActiveTexture, glActiveTextureARB));
        EXPECT_TRUE(Same(glMultiTexCoord4sv, glMultiTexCoord4svARB));
        EXPECT_TRUE(Same(glBindBuffer, glBindBufferARB));
        EXPECT_TRUE(Same(glUnmapBuffer, glUnmapBufferARB));
        EXPECT_TRUE(Same(glFogCoordPointer, glFogCoordPointerEXT));
        EXPECT_TRUE(Same(glPointParameterfv, glPointParameterfvARB));
        // The ARB point parameter extension has just the float functions, so the integer core name
        // stays null even though caps.PointParameters is set.
        EXPECT_EQ(glPointParameteri, nullptr);
        EXPECT_TRUE(Same(glBeginQuery, glBeginQueryARB));
        EXPECT_TRUE(Same(glUseProgram, glUseProgramObjectARB));
        // The ARB shader extension uses one query for shaders and programs alike, so this core
        // name leads to the general object function.
        EXPECT_TRUE(Same(glGetShaderiv, glGetObjectParameterivARB));
        EXPECT_TRUE(Same(glGetProgramInfoLog, glGetInfoLogARB));
        EXPECT_TRUE(Same(glUniformMatrix4fv, glUniformMatrix4fvARB));
        // The core deletion name stays null on such a driver although GLSL counts as present, so
        // code that calls it must check it first.
        EXPECT_EQ(glDeleteShader, nullptr);
        EXPECT_TRUE(Same(glGetAttribLocation, glGetAttribLocationARB));
        EXPECT_TRUE(Same(glMultiDrawArrays, glMultiDrawArraysEXT));
        EXPECT_EQ(WrapModeTable[WrapClampToEdge], GLenum(GL_CLAMP_TO_EDGE));
        EXPECT_EQ(WrapModeTable[WrapMirroredRepeat], GLenum(GL_MIRRORED_REPEAT));
    } else if (profile == "gl14") {
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{SoftwareDriver}));
        // Multitexture became core in 1.3, fog coordinates and multi-draw in 1.4. Buffer objects
        // and occlusion queries came in 1.5 and GLSL in 2.0, so at 1.4 those three must come from
        // ARB extensions.
        expectLines({"使用OpenGL 1.3版的Multi Texture函数", "使用OpenGL 1.4版的Fog Coord函数", "使用ARB版的VBO函数",
                     "使用ARB版Occlusion Query函数", "使用OpenGL 1.4版的 multi draw arrays 函数",
                     "使用ARB版本的GLSL函数"});
        EXPECT_TRUE(caps.OcclusionQuery);
        EXPECT_TRUE(Same(glBeginQuery, glBeginQueryARB));
        EXPECT_TRUE(Same(glGetQueryObjectuiv, glGetQueryObjectuivARB));
        EXPECT_TRUE(caps.VertexBufferObject && caps.PixelBufferObject);
    } else if (profile == "stripped") {
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{NoOpenGL12}));
        expectLines(
            {"您的显卡或驱动程序不支持多重贴图(Multi Texture)，这将丧失一些功能并可能会降低您的画质。如果您确认"
             "您的显卡支持这一功能，请更新您的显卡驱动程序。",
             "您的显卡或驱动程序不支持贴图各向异性过滤(texture filter anisotropic)，这将影响画面的质量。如果您确"
             "认您的显卡支持这一功能，请更新您的显卡驱动程序。",
             "使用软件实现的 multi draw arrays 函数",
             "您的显卡或驱动程序不支持多批阵队绘制(Multi Draw Arrays)，这将降低系统的运行速度。如果您确认您的显卡"
             "支持这一功能，请更新您的显卡驱动程序。",
             "您的显卡不支持GL_CLAMP_TO_EDGE方式贴图环绕，将设置为GL_CLAMP，以保证程序可以正常运行。",
             "您的显卡不支持GL_CLAMP_TO_BORDER方式贴图环绕，将设置为GL_CLAMP，以保证程序可以正常运行。",
             "您的显卡不支持GL_MIRROR_CLAMP、GL_MIRROR_CLAMP_TO_EDGE、GL_MIRROR_CLAMP_TO_BRODER方式贴图环绕，将"
             "设置为GL_CLAMP，以保证程序可以正常运行。",
             "您的显卡不支持GL_MIRRORED_REPEAT方式贴图环绕，将设置为GL_REPEAT，以保证程序可以正常运行。"});
        EXPECT_EQ(caps.TextureUnits, 1);
        EXPECT_FALSE(caps.VertexBufferObject);
        EXPECT_FALSE(caps.PixelBufferObject);
        EXPECT_EQ(log.Count("VBO函数"), 0) << "a driver without buffer objects gets no line for them";
        EXPECT_EQ(caps.MaxAnisotropy, 1);
        EXPECT_TRUE(Same(glMultiDrawArrays, &SoftMultiDrawArrays));
        EXPECT_TRUE(Same(glMultiDrawElements, &SoftMultiDrawElements));
        // The clamping modes fall back to GL_CLAMP and the repeating ones to GL_REPEAT, so entries
        // 3 and 7 differ from the rest. The order is that of WrapModeTable.
        const GLenum wraps[8] = {GL_CLAMP, GL_CLAMP, GL_CLAMP, GL_REPEAT, GL_CLAMP, GL_CLAMP, GL_CLAMP, GL_REPEAT};
        EXPECT_EQ(std::vector<GLenum>(WrapModeTable, WrapModeTable + 8), std::vector<GLenum>(wraps, wraps + 8));
        // With a single unit the multitexture switch changes nothing and says nothing.
        SystemInitInfo noMultiTexture;
        noMultiTexture.graphics.Width = W;
        noMultiTexture.graphics.Height = H;
        noMultiTexture.graphics.MultiTexture = false;
        // Cleared so that the count below covers the second start alone.
        log.Clear();
        InitRenderer(noMultiTexture);
        SetOrtho2D(W, H);
        EXPECT_EQ(caps.TextureUnits, 1);
        EXPECT_EQ(log.Count("配置程序禁用了它"), 0);
    } else if (profile == "nvidia") {
        EXPECT_EQ(GpuVendor, GpuATI);
        // The replaced renderer text avoids the software driver line and the full version avoids
        // the OpenGL 1.2 line, so nothing is left to report.
        EXPECT_TRUE(log.Errors().empty()) << log.Dump();
        EXPECT_TRUE(caps.VertexBufferObject);
    } else if (profile == "intel") {
        EXPECT_EQ(GpuVendor, GpuIntel);
        EXPECT_TRUE(log.Errors().empty()) << log.Dump();
        expectLines({"Intel显卡禁用VBO"});
        // The searched part belongs to the lines that name a found buffer object version; it does
        // not match the line about VBO being disabled.
        EXPECT_EQ(log.Count("版的VBO函数"), 0);
        EXPECT_FALSE(caps.VertexBufferObject);
        EXPECT_FALSE(caps.PixelBufferObject) << "pixel buffers follow the probed buffer objects";
    } else if (profile == "gdi") {
        EXPECT_EQ(GpuVendor, GpuATI); // "corporation" holds "ati"
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{SoftwareDriver})) << "only the first match is named";
    } else {
        // A profile name without a branch fails and returns here, so a misspelt name cannot pass
        // on the drawing alone.
        FAIL() << "unknown profile " << profile;
    }
    DrawsWithWhatIsLeft();
}

} // namespace
