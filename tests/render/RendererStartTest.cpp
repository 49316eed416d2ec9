// The renderer start on the real driver: the capability record, the start-up switches, the vendor
// classes, the software-driver warning and the driver-facts block. The vendor and renderer texts and
// the depth bits are faked by wrappers of this program's own around the GL queries.
#include <dlfcn.h>

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "foundation/SystemInitInfo.h"
#include "render/BlendMode.h"
#include "render/Canvas.h"
#include "render/OpenGLCaps.h"
#include "render/Renderer.h"
#include "render/StateCache.h"

using namespace vyx;

namespace {

// The wrappers hand out this very pointer, not a copy, so a faked text has to live as long as
// anything still reads it. Null lets the question through to the driver.
const char* fakeVendor = nullptr;
const char* fakeRenderer = nullptr;
// Any value from 0 up is reported as it stands; only a negative one means the driver is asked.
int fakeDepthBits = -1;
bool fakeMemoryInfo = false; // GL_ATI_meminfo with four kilobyte counts for each of its queries

// Finds the library's own definition behind a wrapper of the same name. RTLD_NEXT searches the
// objects loaded after this program; a plain call by name from inside the wrapper would only come
// back to the wrapper. The name must therefore be exported by a shared library.
template <typename F> F Real(const char* name) {
    void* address = dlsym(RTLD_NEXT, name);
    F function;
    // dlsym gives an object pointer, and standard C++ does not promise a cast from that to a
    // function pointer. Copying the bits avoids the cast but needs both to have the same size.
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
    return function;
}

} // namespace

extern "C" {
// C linkage gives this definition the plain symbol name that the engine's calls are linked to. The
// static looks the driver's function up once, on the first call.
const GLubyte* GLAPIENTRY glGetString(GLenum name) {
    static auto real = Real<const GLubyte*(GLAPIENTRY*)(GLenum)>("glGetString");
    if (name == GL_VENDOR && fakeVendor) return reinterpret_cast<const GLubyte*>(fakeVendor);
    if (name == GL_RENDERER && fakeRenderer) return reinterpret_cast<const GLubyte*>(fakeRenderer);
    return real(name);
}
// The tests' own queries pass through here as well, so with a fake set they read the faked number,
// not the driver's.
void GLAPIENTRY glGetIntegerv(GLenum name, GLint* value) {
    static auto real = Real<void(GLAPIENTRY*)(GLenum, GLint*)>("glGetIntegerv");
    if (name == GL_DEPTH_BITS && fakeDepthBits >= 0) {
        *value = fakeDepthBits;
        return;
    }
    // These three queries write four integers, not one, so the caller's array needs room for four.
    if (fakeMemoryInfo && (name == GL_VBO_FREE_MEMORY_ATI || name == GL_TEXTURE_FREE_MEMORY_ATI ||
                           name == GL_RENDERBUFFER_FREE_MEMORY_ATI)) {
        // In order: total free memory, its largest free block, total free auxiliary memory, its
        // largest block. 262144 KB becomes 256.00MB in the log, 1536 KB becomes 1.50MB.
        const GLint kilobytes[4] = {262144, 131072, 1536, 512};
        std::memcpy(value, kilobytes, sizeof kilobytes);
        return;
    }
    real(name, value);
}
// Claims the one extension and leaves every other name to the loader, so the rest of the
// capability record stays true while the memory fake is on.
GLboolean GLEWAPIENTRY glewGetExtension(const char* name) {
    static auto real = Real<GLboolean(GLEWAPIENTRY*)(const char*)>("glewGetExtension");
    if (fakeMemoryInfo && std::strcmp(name, "GL_ATI_meminfo") == 0) return GL_TRUE;
    return real(name);
}
}

namespace {

constexpr int W = 64, H = 48;

// Bytes of a UTF-8 text in code page 936: one for ASCII, two for each Chinese character.
int Cp936Bytes(const std::string& utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx and add nothing, so a character of several
    // bytes counts once, at its lead byte. "支持的OpenGL扩展" has five Chinese characters and six
    // letters: 5 * 2 + 6 = 16.
    int bytes = 0;
    for (unsigned char c : utf8)
        if (c < 0x80)
            bytes += 1;
        else if ((c & 0xC0) != 0x80)
            bytes += 2;
    return bytes;
}

// A "%38s: %s" line.
std::string Labelled(const std::string& label, const std::string& text) {
    // The padding is worked out in code page bytes, not UTF-8 bytes: a label of 16 gets 22 spaces.
    // A label above 38 would make the difference negative and the size_t enormous, so labels must
    // stay within 38.
    return std::string(size_t(38 - Cp936Bytes(label)), ' ') + label + ": " + text;
}

// 40 is the label column of 38 plus the two characters of ": ", which puts later words right under
// the first.
std::string Continued(const std::string& word) {
    return std::string(40, ' ') + word;
}

// The window with its OpenGL context is shared by the suite, while info and log are new for each
// test. The capability record and GpuVendor are globals that live on between tests, so a test that
// depends on them sets them itself or runs the start again.
class RendererStartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = new render_test::GLTestWindow(W, H); }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no OpenGL call is
        // made without a context.
        ASSERT_TRUE(window->Ok()) << window->Error();
        info.graphics.Width = W;
        info.graphics.Height = H;
    }
    // The fakes are globals; left set, they would change what the next test's start finds.
    void TearDown() override {
        fakeVendor = fakeRenderer = nullptr;
        fakeDepthBits = -1;
        fakeMemoryInfo = false;
    }
    bool Has(const std::string& line) const { return log.CountExact(line) > 0; }

    static render_test::GLTestWindow* window;
    SystemInitInfo info;
    render_test::LogCapture log;
};
render_test::GLTestWindow* RendererStartTest::window = nullptr;

// Runs with no fakes and expects Mesa's software rasteriser; on another driver the vendor, the
// error text and some of the flags would differ.
TEST_F(RendererStartTest, TheRealDriverFillsTheRecord) {
    // Detection leaves the value alone when nothing matches, so starting from unknown proves that
    // this start found Mesa.
    GpuVendor = GpuUnknown;
    InitRenderer(info);
    const OpenGLCapabilityRecord& caps = OpenGLCapability;
    // The limits are asked again straight from the driver, to compare the record with something
    // other than itself.
    GLint units = 0, size = 0, depth = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(GpuVendor, GpuMesa);
    EXPECT_GT(caps.TextureUnits, 1);
    EXPECT_EQ(caps.TextureUnits, units);
    EXPECT_EQ(caps.MaxTextureSize, size);
    EXPECT_GE(caps.MaxModelViewStackDepth, 16);
    EXPECT_GT(caps.MaxLights, 0);
    EXPECT_GT(caps.MaxAnisotropy, 1);
    EXPECT_GT(caps.MaxRenderbufferSize, 0);
    for (bool flag :
         {caps.CubeMap, caps.FogCoord, caps.PointParameters, caps.DepthTexture, caps.Shadow, caps.VertexBufferObject,
          caps.OcclusionQuery, caps.PointSprite, caps.VertexShader, caps.FragmentShader, caps.GLSL,
          caps.PixelBufferObject, caps.FramebufferObject, caps.TextureRectangle, caps.TextureNPOT, caps.VertexProgram,
          caps.FragmentProgram, caps.FloatTexture})
        EXPECT_TRUE(flag);
    // 0 is what a depth size without a matching format leaves behind.
    EXPECT_NE(caps.DepthTextureFormat, 0u);
    // The comparison goes by position, so two swapped entries fail although the table still holds
    // the same eight modes.
    const GLenum wraps[8] = {GL_CLAMP,
                             GL_CLAMP_TO_EDGE,
                             GL_CLAMP_TO_BORDER,
                             GL_REPEAT,
                             GL_MIRROR_CLAMP_EXT,
                             GL_MIRROR_CLAMP_TO_EDGE_EXT,
                             GL_MIRROR_CLAMP_TO_BORDER_EXT,
                             GL_MIRRORED_REPEAT};
    EXPECT_EQ(std::vector<GLenum>(WrapModeTable, WrapModeTable + 8), std::vector<GLenum>(wraps, wraps + 8));

    for (const char* line :
         {"使用OpenGL 1.3版的Multi Texture函数", "使用OpenGL 1.4版的Fog Coord函数",
          "使用OpenGL 1.4版的Point Parameters函数", "使用OpenGL 1.5版的VBO函数", "使用ARB版的FBO函数",
          "使用OpenGL 2.0版的Vertex Shader函数", "使用OpenGL 1.5版Occlusion Query函数", "使用OpenGL 2.0版本的GLSL函数",
          "使用OpenGL 1.4版的 multi draw arrays 函数", "显卡OpenGL兼容性检测完毕！", "使用高质量贴图压缩！"})
        EXPECT_TRUE(Has(line)) << line << "\n" << log.Dump();
    // The software rasteriser is named once, as an error; OpenGL 1.2 is there.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"您的显卡或驱动程序不支持OpenGL硬件加速，或者是您没有安装官方(显"
                                                      "示芯片制造商或显卡制造商)所提供的新版显卡驱动程序！\n请更新您"
                                                      "的显卡驱动！"}));
    // With the default switches nothing the driver offers is turned off.
    EXPECT_EQ(log.Count("配置程序禁用了它"), 0);

    // Sizes from the record, and the known state.
    EXPECT_EQ(GetScreenWidth(), W);
    EXPECT_EQ(GetScreenHeight(), H);
    EXPECT_EQ(GetCanvasWidth(), W);
    EXPECT_EQ(GetCanvasHeight(), H);
    // The cached value and the driver's are both checked: if they differed, the cache would later
    // swallow a call that is needed.
    EXPECT_FALSE(CurrentBlend.Enabled);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_POINT_SMOOTH));
    // A depth of 1 is the bare stack, so the start left no matrix pushed.
    EXPECT_EQ(depth, 1);
    // 0 is no OpenGL matrix mode. It marks the mode as unset, so the next selection is sent
    // whatever it is.
    EXPECT_EQ(CachedMatrixMode(), 0u);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Pixel rows are read without padding. At OpenGL's default of 4, a row of five 3-byte pixels
    // would be taken as 16 bytes instead of 15.
    EXPECT_EQ(alignment, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RendererStartTest, SwitchesTurnOffOnlyWhatTheDriverHas) {
    SystemInitInfo::Graphics& g = info.graphics;
    // Eight switches go off but only seven labels follow: texture compression has no "disabled"
    // line and shows only by its quality line staying away.
    g.TextureCompression = g.TextureRectangle = g.TextureNPOT = g.VBO = g.PBO = g.FBO = g.GLSL = g.MultiTexture = false;
    InitRenderer(info);
    const OpenGLCapabilityRecord& caps = OpenGLCapability;
    EXPECT_FALSE(caps.TextureRectangle || caps.TextureNPOT || caps.VertexBufferObject || caps.PixelBufferObject ||
                 caps.FramebufferObject || caps.GLSL);
    // Multitexturing has no flag of its own here; switching it off cuts the unit count to one.
    EXPECT_EQ(caps.TextureUnits, 1);
    EXPECT_TRUE(caps.VertexShader) << "only the named capabilities change";
    const char* labels[] = {"矩形贴图(Texture Rectangle)",    "非2次幂尺寸贴图(Texture non power of two)",
                            "Vertex Buffer Object(VBO)",      "Pixel Buffer Object(PBO)",
                            "OpenGL Framebuffer Object(FBO)", "OpenGL 着色语言(OpenGL Shading Language,简称“GLSL”)",
                            "多重贴图(Multi Texture)"};
    // Whole lists are compared, so a missing, extra or reordered line fails, not just a wrong
    // text.
    std::vector<std::string> expected, got;
    for (const char* label : labels)
        expected.push_back(std::string("您的显卡支持OpenGL扩展<") + label + ">，但是配置程序禁用了它！");
    for (const std::string& line : log.Lines())
        if (line.find("配置程序禁用了它") != std::string::npos) got.push_back(line);
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(Has("使用高质量贴图压缩！"));

    // Buffer objects off alone: pixel buffers keep what the probe found.
    SystemInitInfo second;
    // A second start in the same process fills the record afresh: the unit count is above 1 again
    // although the first start had cut it to 1.
    second.graphics.VBO = false;
    log.Clear();
    InitRenderer(second);
    EXPECT_FALSE(OpenGLCapability.VertexBufferObject);
    EXPECT_TRUE(OpenGLCapability.PixelBufferObject);
    EXPECT_GT(OpenGLCapability.TextureUnits, 1);
    EXPECT_EQ(log.Count("配置程序禁用了它"), 1);
}

// The vendor is found by a piece of text inside the name, whatever its case, and the order of the
// searches decides when several would fit. The surprising rows hold that order fast: "Corporation"
// contains "ati", so any vendor text with that word lands in the ATI class.
TEST_F(RendererStartTest, VendorTextsFallIntoTheirClasses) {
    const struct {
        const char* vendor;
        int expected;
    } cases[] = {
        {"NVIDIA Corporation", GpuATI}, // "ati" inside the second word comes first
        {"ATI Technologies Inc.", GpuATI},
        {"AMD", GpuATI},
        {"Intel", GpuIntel},
        {"Intel Open Source Technology Center", GpuIntel},
        {"3Dlabs", Gpu3Dlabs},
        {"PowerVR", GpuPowerVR},
        {"Imagination", GpuATI}, // "imagination" holds "ati" too
        {"SiS", GpuSiS},
        {"S3 Graphics", GpuS3},
        {"VIA", GpuS3},
        {"Matrox", GpuMatrox},
        {"XGI", GpuXGI},
        {"Mesa/X.org", GpuMesa},
        {"Quake wrapper", GpuQuakeWrapper},
        {"Direct3D wrapper", GpuDirect3DWrapper},
        {"Glide", GpuGlide},
        {"3dfx Voodoo", GpuGlide},
        {"Microsoft", GpuMicrosoft},
        {"Microsoft Corporation", GpuATI}, // "corporation" holds "ati"
        {"SciTech", GpuSciTech},
        {"Unknown Works", 12345}, // no hit: the value stays
        {"", 12345},
    };
    for (const auto& c : cases) {
        // A value outside the classes, set again in each round, so that a text without a hit
        // cannot pass on the class of the row before.
        GpuVendor = 12345;
        fakeVendor = c.vendor;
        DetectGpuVendor();
        EXPECT_EQ(GpuVendor, c.expected) << c.vendor;
    }
    // TearDown does not restore the class, and the texture binding code acts on it.
    GpuVendor = GpuUnknown;
}

TEST_F(RendererStartTest, SoftwareDriversAreNamedAndTheStartGoesOn) {
    const std::string softwareError =
        "您的显卡或驱动程序不支持OpenGL硬件加速，或者是您没有安装官方(显示芯片制造商或显卡"
        "制造商)所提供的新版显卡驱动程序！\n请更新您的显卡驱动！";
    // Either half can be enough: the exact vendor "Microsoft" with another renderer, or "GDI
    // Generic" under an unknown vendor. "llvmpipe" alone is not, as the last row shows.
    const struct {
        const char* vendor;
        const char* renderer;
        bool software;
    } cases[] = {
        {"Microsoft Corporation", "GDI Generic", true},
        {"Microsoft", "Direct3D", true},
        {"Example Graphics", "GDI Generic", true},
        {"Mesa/X.org", "llvmpipe", true},
        {"microsoft", "llvmpipe", false}, // case matters
        {"Example Graphics", "gdi", false},
        {"NVIDIA Corporation", "llvmpipe", false},
    };
    // Each row is a complete start on the same context. The log is cleared first, so the counts
    // belong to that row alone.
    for (const auto& c : cases) {
        fakeVendor = c.vendor;
        fakeRenderer = c.renderer;
        log.Clear();
        InitRenderer(info);
        EXPECT_EQ(log.Errors().size(), c.software ? 1u : 0u) << c.vendor << " / " << c.renderer;
        EXPECT_EQ(log.CountExact(softwareError), c.software ? 1 : 0) << c.vendor;
        // The closing line of the check shows that the software error is only a report and does
        // not cut the start short.
        EXPECT_TRUE(Has("显卡OpenGL兼容性检测完毕！"));
    }
    EXPECT_EQ(GetCanvasWidth(), W);
}

TEST_F(RendererStartTest, DepthBitsGiveTheDepthTextureFormat) {
    const struct {
        int bits;
        GLenum format;
    } cases[] = {{16, GL_DEPTH_COMPONENT16}, {24, GL_DEPTH_COMPONENT24}, {32, GL_DEPTH_COMPONENT32}, {15, 0}, {8, 0}};
    for (const auto& c : cases) {
        fakeDepthBits = c.bits;
        log.Clear();
        // The result is true even for 15 and 8 bits, where the format stays 0, so a caller has to
        // look at the format as well.
        EXPECT_TRUE(CheckDepthTexture()) << c.bits;
        EXPECT_EQ(OpenGLCapability.DepthBits, c.bits);
        EXPECT_EQ(OpenGLCapability.DepthTextureFormat, c.format) << c.bits;
        // A known size logs nothing; an unknown one logs exactly one line. 24 leaves the log
        // empty, 15 gives the line ending in 15.
        EXPECT_EQ(log.CountExact("不支持的深度位数: " + std::to_string(c.bits)), c.format ? 0 : 1) << c.bits;
        EXPECT_EQ(log.Lines().size(), c.format ? 0u : 1u);
    }
}

TEST_F(RendererStartTest, ExtensionListsGoOneWordALine) {
    const std::string label = "支持的OpenGL扩展";
    // A list of several words closes with an empty line and a single word does not. A trailing
    // space adds no empty word, so the first two rows give the same lines. A null list logs
    // nothing, not even the label.
    const struct {
        const char* list;
        std::vector<std::string> lines;
    } cases[] = {
        {"GL_a GL_b GL_c", {Labelled(label, "GL_a"), Continued("GL_b"), Continued("GL_c"), ""}},
        {"GL_a GL_b GL_c ", {Labelled(label, "GL_a"), Continued("GL_b"), Continued("GL_c"), ""}},
        {"GL_only", {Labelled(label, "GL_only")}},
        {nullptr, {}},
    };
    for (const auto& c : cases) {
        log.Clear();
        LogExtensionList(c.list, label.c_str());
        EXPECT_EQ(log.Lines(), c.lines) << (c.list ? c.list : "(null)");
    }
}

TEST_F(RendererStartTest, TheDriverFactsBlock) {
    InitRenderer(info);
    // The start writes lines of its own; without this the block would not begin at index 0.
    log.Clear();
    GLint junk = 0;
    glGetIntegerv(0x7FFF, &junk); // a stale error the block discards first
    LogRendererInfo("GLX_one GLX_two", "Windows OpenGL 扩展");
    std::vector<std::string> lines = log.Lines();
    // Fatal on purpose, since the checks below index into the list.
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(lines[0], "OpenGL 信息:");
    EXPECT_EQ(lines[1], Labelled("GLEW版本", reinterpret_cast<const char*>(glewGetString(GLEW_VERSION))));
    EXPECT_EQ(lines[2], Labelled("图形芯片制造商", "Mesa/X.org"));
    EXPECT_EQ(lines[3], Labelled("图形芯片名称", reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    EXPECT_EQ(lines[4], Labelled("支持的OpenGL版本", reinterpret_cast<const char*>(glGetString(GL_VERSION))));
    EXPECT_EQ(lines[5],
              Labelled("支持的GLSL版本", reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION))));
    // rfind from position 0 is a test for a prefix: the label is fixed, the library's version text
    // after it is not.
    EXPECT_EQ(lines[6].rfind(Labelled("OpenGL Utility Library (GLU)版本", ""), 0), 0u) << lines[6];
    std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    EXPECT_EQ(lines[7], Labelled("支持的OpenGL扩展", extensions.substr(0, extensions.find(' '))));
    EXPECT_TRUE(Has(Continued("GL_ARB_multitexture")));
    EXPECT_TRUE(Has(Labelled("Windows OpenGL 扩展", "GLX_one")));
    EXPECT_TRUE(Has(Continued("GLX_two")));
    // No depth fake is set here, so this is the driver's own number, the same one the block reads.
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    // These labels are padded to 24 columns with two for each Chinese character: ten spaces and
    // seven characters here, eight and eight in the next.
    EXPECT_TRUE(Has("          深度缓冲区位数: " + std::to_string(depth))) << log.Dump();
    EXPECT_TRUE(Has("        最大活动贴图数量: " + std::to_string(OpenGLCapability.TextureUnits)));
    EXPECT_TRUE(Has("贴图最大各向异性过滤级别: " + std::to_string(OpenGLCapability.MaxAnisotropy)));
    EXPECT_EQ(log.Count("    点最小尺寸、最大尺寸: "), 1);
    EXPECT_EQ(log.Count(" - "), 2) << "two ranges";
    EXPECT_EQ(log.Count("不支持"), 0);
    EXPECT_EQ(lines.back(), "") << "the block ends with a new line";
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Queries the driver does not know.
    log.Clear();
    // 0x7FFF is not a query OpenGL knows, so each helper must end in its "unsupported" line
    // instead of printing an unset variable.
    LogIntLimit(u"整数", 0x7FFF);
    LogFloatLimit(u"小数", 0x7FFF);
    LogFloatRange(u"范围", 0x7FFF);
    LogGLString("字符串", 0x7FFF);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"整数: 不支持", "小数: 不支持", "范围: 不支持", Labelled("字符串", "不支持")}));
    LogVideoMemory(); // no free-memory query on this driver: nothing
    // Still the four lines from above, so the memory report added none.
    EXPECT_EQ(log.Lines().size(), 4u);

    // A driver that tells its free memory: two lines for each of the three pools, in megabytes.
    fakeMemoryInfo = true;
    log.Clear();
    LogVideoMemory();
    std::vector<std::string> expected;
    for (const char* pool : {"VBO", "贴图", "渲染缓冲区"}) {
        // The wrapper gives each pool the same four counts, so only the pool's name changes:
        // 262144 / 1024 = 256.00 and 131072 / 1024 = 128.00.
        expected.push_back(std::string(pool) + "可用显存总计容量：256.00MB，最大可用块尺寸：128.00MB");
        expected.push_back(std::string(pool) + "可用辅助内存容量：1.50MB，最大可用块尺寸：0.50MB");
    }
    EXPECT_EQ(log.Lines(), expected);
}

} // namespace
