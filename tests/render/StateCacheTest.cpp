// The render-state cache, blend modes and the 2-D canvas, drawn and read back. The cache's savings are
// counted by wrappers of this program's own around the GL entry points, not taken from the cache.
#include <dlfcn.h>

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "render/BlendMode.h"
#include "render/Canvas.h"
#include "render/OpenGLCaps.h"
#include "render/StateCache.h"

using namespace vyx;
using render_test::Rgb;

namespace {

// Every counted call as text ("glEnable(0x0DE1)"), oldest first.
std::vector<std::string> calls;
// Off while the fixture prepares and cleans up, so a test sees only the calls made from its own
// body.
bool counting = false;

// Arguments arrive as long, so a float loses its fraction: a line width of 2.0 is written as
// "glLineWidth(2)".
void Record(const char* name, std::initializer_list<long> args) {
    if (!counting) return;
    std::string text = name;
    text += "(";
    bool first = true;
    for (long a : args) {
        char number[32];
        // Values from 0x100 up are written as four hex digits, which suits OpenGL's constants, and
        // smaller ones in decimal. GL_SRC_ALPHA with GL_ONE becomes "glBlendFunc(0x0302,1)".
        std::snprintf(number, sizeof number, a >= 0x100 ? "0x%04lX" : "%ld", a);
        text += (first ? "" : ",") + std::string(number);
        first = false;
    }
    calls.push_back(text + ")");
}

// Fetches the definition that follows this program's own in the search order, so that a wrapper
// can pass the call on without calling itself.
template <typename F> F Real(const char* name) {
    void* address = dlsym(RTLD_NEXT, name);
    F function;
    static_assert(sizeof function == sizeof address);
    // The bits are copied because a cast from an object pointer to a function pointer is not
    // guaranteed by standard C++.
    std::memcpy(&function, &address, sizeof function);
    return function;
}

// Matches the beginning of the text, so the bracket matters: "glEnable(" leaves out
// "glEnableClientState(", and "glEnable" alone would count both.
int Count(const std::string& prefix) {
    int n = 0;
    for (const auto& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

} // namespace

// The OpenGL 1.1 entry points the cache calls, wrapped: the engine's code in this program reaches these
// definitions before the driver's.
extern "C" {
// The one name serves as the function defined, the symbol looked up and the text recorded. The
// call is passed on after recording, so the driver's state stays real and pixels can be read back.
#define WRAP1(name, T1)                                                                                                \
    void GLAPIENTRY name(T1 a) {                                                                                       \
        static auto real = Real<void(GLAPIENTRY*)(T1)>(#name);                                                         \
        Record(#name, {long(a)});                                                                                      \
        real(a);                                                                                                       \
    }
#define WRAP2(name, T1, T2)                                                                                            \
    void GLAPIENTRY name(T1 a, T2 b) {                                                                                 \
        static auto real = Real<void(GLAPIENTRY*)(T1, T2)>(#name);                                                     \
        Record(#name, {long(a), long(b)});                                                                             \
        real(a, b);                                                                                                    \
    }
// Only the entry points wrapped here and the two loader pointers below are seen. If the cache
// starts to use another call, it needs a wrapper too, or the "nothing was sent" checks will miss
// it.
WRAP1(glEnable, GLenum)
WRAP1(glDisable, GLenum)
WRAP1(glMatrixMode, GLenum)
WRAP1(glEnableClientState, GLenum)
WRAP1(glDisableClientState, GLenum)
WRAP1(glLineWidth, GLfloat)
WRAP2(glBindTexture, GLenum, GLuint)
WRAP2(glBlendFunc, GLenum, GLenum)
void GLAPIENTRY glPushMatrix() {
    static auto real = Real<void(GLAPIENTRY*)()>("glPushMatrix");
    Record("glPushMatrix", {});
    real();
}
void GLAPIENTRY glPopMatrix() {
    static auto real = Real<void(GLAPIENTRY*)()>("glPopMatrix");
    Record("glPopMatrix", {});
    real();
}
// Records what OpenGL receives, with y already counted from the bottom edge.
void GLAPIENTRY glScissor(GLint x, GLint y, GLsizei w, GLsizei h) {
    static auto real = Real<void(GLAPIENTRY*)(GLint, GLint, GLsizei, GLsizei)>("glScissor");
    Record("glScissor", {x, y, w, h});
    real(x, y, w, h);
}
}

namespace {

// The extension loader's pointers are wrapped the same way.
PFNGLACTIVETEXTUREPROC realActiveTexture;
// Both saved pointers stay null when the window could not be opened, and the suite's teardown
// relies on that.
PFNGLBINDBUFFERPROC realBindBuffer;
// Usable only after the suite's setup has saved the loader's pointer.
void GLAPIENTRY CountActiveTexture(GLenum unit) {
    Record("glActiveTexture", {long(unit)});
    realActiveTexture(unit);
}
void GLAPIENTRY CountBindBuffer(GLenum target, GLuint buffer) {
    Record("glBindBuffer", {long(target), long(buffer)});
    realBindBuffer(target, buffer);
}

constexpr int W = 128, H = 128;

// One window and one renderer start serve the whole suite. Each test gets a fresh cache and
// canvas, and whatever it changes in the capability record or the vendor class is put back
// afterwards.
class StateCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = new render_test::GLTestWindow(W, H);
        // Without a context there is nothing to start or wrap; SetUp then reports the window's
        // error for each test.
        if (!window->Ok()) return;
        render_test::StartRenderer(W, H);
        // glActiveTexture is the loader's macro for the pointer replaced below. It has to be read
        // after the start has loaded it and before the replacement, or the wrapper would call
        // itself without end.
        realActiveTexture = glActiveTexture;
        realBindBuffer = glBindBuffer;
        __glewActiveTexture = CountActiveTexture;
        __glewBindBuffer = CountBindBuffer;
    }
    static void TearDownTestSuite() {
        // Null after a failed setup, when nothing was replaced.
        if (realActiveTexture) __glewActiveTexture = realActiveTexture;
        if (realBindBuffer) __glewBindBuffer = realBindBuffer;
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window->Ok()) << window->Error();
        // Tests lower limits and change the vendor class to reach certain branches, so both are
        // kept for TearDown.
        saved = OpenGLCapability;
        savedVendor = GpuVendor;
        // Brings cache and driver to the same known state; otherwise a setting left by an earlier
        // test would make an expected call disappear.
        InitGLState();
        SetOrtho2D(W, H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // OpenGL may hold several error flags and returns one for each call, hence the loop.
        while (glGetError() != GL_NO_ERROR) {
        }
        // Comes last, so that the calls made by the setup above are not counted.
        calls.clear();
        counting = true;
    }
    void TearDown() override {
        counting = false;
        // The record goes back before the reset, so the reset works with the driver's real limits
        // and not a test's.
        OpenGLCapability = saved;
        GpuVendor = savedVendor;
        InitGLState();
    }

    // A quad in canvas units, untextured, in the current colour.
    static void Quad(float x, float y, float w, float h) {
        // The corners run round the rectangle from the top left, as a triangle fan needs; another
        // order would fold the two triangles over each other.
        const float v[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
        DrawClientArrays(GL_TRIANGLE_FAN, v, nullptr, nullptr, nullptr, DrawVertex2f, 4);
    }
    static GLuint NewTexture() {
        GLuint name = 0;
        glGenTextures(1, &name);
        return name;
    }

    static render_test::GLTestWindow* window;
    OpenGLCapabilityRecord saved;
    int savedVendor;
    render_test::LogCapture log;
};
render_test::GLTestWindow* StateCacheTest::window = nullptr;

// Only two opposite corners are painted. With y the wrong way up, red would show at (2, 125),
// which must stay black.
TEST_F(StateCacheTest, CanvasOriginIsTopLeftWithYDown) {
    glColor4f(1, 0, 0, 1);
    Quad(0, 0, 10, 10);
    glColor4f(0, 1, 0, 1);
    Quad(W - 10, H - 10, 10, 10);
    EXPECT_EQ(render_test::ReadCanvasPixel(2, 2, H), (Rgb{255, 0, 0}));
    EXPECT_EQ(render_test::ReadCanvasPixel(W - 3, H - 3, H), (Rgb{0, 255, 0}));
    EXPECT_EQ(render_test::ReadCanvasPixel(2, H - 3, H), (Rgb{0, 0, 0}));
    EXPECT_EQ(render_test::ReadCanvasPixel(W - 3, 2, H), (Rgb{0, 0, 0}));
    // The client arrays are switched off again after the draw.
    for (int index = 1; index <= 7; ++index)
        EXPECT_FALSE(CachedClientState(index)) << index;

    // Fractions are cut off, not rounded: 800.7 gives 800.
    SetOrtho2D(800.7f, 600.2f);
    EXPECT_EQ(GetCanvasWidth(), 800);
    EXPECT_EQ(GetCanvasHeight(), 600);
}

TEST_F(StateCacheTest, ClientArraysDrawFromMemoryWhateverBufferIsBound) {
    // A bound array buffer would turn the pointers into offsets: the draw unbinds it first.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    BindArrayBuffer(buffer);
    // Only the size is given, no data. The draw below must take nothing from this buffer.
    glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
    const float v[8] = {4, 4, 20, 4, 20, 20, 4, 20};
    const float colours[12] = {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1};
    const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // The flags say which arrays are used and in what layout: two floats for a position, three
    // each for colour and normal. The texture coordinates may be null because no flag asks for
    // them.
    DrawClientArrays(GL_TRIANGLE_FAN, v, nullptr, colours, normals, DrawVertex2f | DrawColor3f | DrawNormal3f, 4);
    EXPECT_EQ(render_test::ReadCanvasPixel(10, 10, H), (Rgb{0, 255, 255}));
    // The draw does not bind the earlier buffer again, so code that still needs it has to bind it
    // anew.
    EXPECT_EQ(CachedArrayBuffer(), 0u);
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    for (int index = 1; index <= 7; ++index)
        EXPECT_FALSE(CachedClientState(index)) << index;
    // The cache has just been asked; this asks the driver the same, since the two must agree.
    for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY})
        EXPECT_FALSE(glIsEnabled(array)) << array;
    // Without vertices nothing is drawn and nothing changes.
    calls.clear();
    DrawClientArrays(GL_TRIANGLE_FAN, nullptr, nullptr, colours, nullptr, DrawColor3f, 4);
    EXPECT_TRUE(calls.empty());
    DeleteArrayBuffer(buffer);
}

TEST_F(StateCacheTest, EveryBlendModeGivesItsKnownColour) {
    // A known colour over a known background; the expected pixel from the mode's own factors.
    const Rgb background{60, 120, 200};
    const float src[4] = {200 / 255.f, 100 / 255.f, 40 / 255.f, 102 / 255.f};
    // Worked for red, source 200 over 60: mode 1 gives 200 * 0.4 + 60 * 0.6 = 116, mode 5 gives 60
    // * 55 / 255 = 13, mode 7 gives 260, held at 255, and mode 8 gives 200 * 55 / 255 = 43.
    const struct {
        int mode;
        Rgb expected;
    } cases[] = {
        {1, {116, 112, 136}}, // src * a + dst * (1 - a), a = 0.4
        {2, {200, 100, 40}},  // replace
        {3, {60, 120, 200}},  // keep the destination
        {4, {140, 160, 216}}, // src * a + dst
        {5, {13, 73, 169}},   // dst * (1 - src)
        {6, {36, 72, 120}},   // dst * (1 - a)
        {7, {255, 220, 240}}, // src + dst, saturated
        {8, {43, 61, 34}},    // src * (1 - src)
    };
    for (const auto& c : cases) {
        // The background is painted again with blending off, or the mode of the round before would
        // mix into it.
        BlendMode off;
        off.Enabled = false;
        SetBlend(off);
        glColor3ub(background.r, background.g, background.b);
        Quad(0, 0, W, H);
        BlendMode mode;
        mode.Set(c.mode);
        SetBlend(mode);
        glColor4fv(src);
        Quad(16, 16, 32, 32);
        Rgb got = render_test::ReadCanvasPixel(20, 20, H);
        // One step of tolerance, because drivers may round the blend result either way.
        EXPECT_TRUE(render_test::Near(got, c.expected, 1)) << "mode " << c.mode << ": " << got;
        // The quad covers 16 to 47 in both directions, so (60, 60) shows that the rest of the
        // canvas kept its colour.
        EXPECT_EQ(render_test::ReadCanvasPixel(60, 60, H), background) << "mode " << c.mode;
    }
}

TEST_F(StateCacheTest, ScissorIsFlippedWithTheCanvasHeightAndClips) {
    SetCanvasSize(800, 600);
    // OpenGL counts the box from the bottom edge: 600 - 20 - 50 = 530.
    SetScissor(10, 20, 100, 50);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{10, 530, 100, 50}));

    SetOrtho2D(W, H);
    // Left, top, width and height: columns 8 to 27 and rows 4 to 13 are inside. The reads below
    // take two opposite inner corners and the pixels just beyond the edges.
    const int rect[4] = {8, 4, 20, 10};
    SetScissorRect(rect);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glColor3f(1, 1, 1);
    Quad(0, 0, W, H);
    EXPECT_EQ(render_test::ReadCanvasPixel(8, 4, H), (Rgb{255, 255, 255}));
    EXPECT_EQ(render_test::ReadCanvasPixel(27, 13, H), (Rgb{255, 255, 255}));
    EXPECT_EQ(render_test::ReadCanvasPixel(28, 13, H), (Rgb{0, 0, 0}));
    EXPECT_EQ(render_test::ReadCanvasPixel(8, 14, H), (Rgb{0, 0, 0}));
    EXPECT_EQ(render_test::ReadCanvasPixel(7, 4, H), (Rgb{0, 0, 0}));
    // One call from each setter so far; the repeated rectangle must not add a third.
    EXPECT_EQ(Count("glScissor"), 2);
    SetScissorRect(rect);
    EXPECT_EQ(Count("glScissor"), 2) << "the same rectangle again reaches OpenGL";
}

TEST_F(StateCacheTest, RepeatedSettingsReachOpenGLOnce) {
    GLuint texture = NewTexture();
    GLuint buffer = 0;
    // Without buffer objects the name stays 0, which leaves out the buffer steps and lowers the
    // expected count to 0.
    if (OpenGLCapability.VertexBufferObject) glGenBuffers(1, &buffer);
    BlendMode additive;
    additive.Set(4);
    // The first round may send calls; the second and third must add none.
    for (int i = 0; i < 3; ++i) {
        BindTexture(GL_TEXTURE_2D, texture);
        SetBlend(additive);
        // The same factors that mode 4 has just set, so even in the first round this sends nothing
        // more.
        SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
        SetLineWidth(2.0f);
        EnableClientState(ClientColor);
        SetMatrixMode(GL_TEXTURE);
        // Unit 0 and the three disabled states below are already what the fixture's reset left, so
        // they are expected to send nothing at all.
        SetActiveTextureUnit(0);
        DisableDepthTest();
        DisableCullFace();
        DisableLineStipple();
        if (buffer) BindArrayBuffer(buffer);
    }
    // 0x0DE1 is GL_TEXTURE_2D, switched on by the first bind, and 0x0BE2 is GL_BLEND.
    const struct {
        const char* call;
        int count;
    } expected[] = {
        {"glBindTexture(0x0DE1,", 1},
        {"glEnable(0x0DE1)", 1},
        {"glEnable(0x0BE2)", 1},
        {"glBlendFunc(", 1},
        {"glLineWidth(", 1},
        {"glEnableClientState(", 1},
        {"glMatrixMode(", 1},
        {"glActiveTexture(", 0},
        {"glDisable(", 0},
        {"glBindBuffer(", buffer ? 1 : 0},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Count(e.call), e.count) << e.call;

    // A change reaches OpenGL again, and only the change.
    calls.clear();
    BlendMode off;
    off.Enabled = false;
    SetBlend(off);
    SetBlend(off);
    // Factors have no effect while blending is off, so a change in them alone is not worth a call.
    BlendMode other = off;
    other.Source = GL_ONE;
    SetBlend(other); // disabled with other factors: still nothing
    EXPECT_EQ(calls, (std::vector<std::string>{"glDisable(0x0BE2)"}));
    calls.clear();
    SetBlend(additive); // back on: the factors are always sent again
    EXPECT_EQ(calls, (std::vector<std::string>{"glEnable(0x0BE2)", "glBlendFunc(0x0302,1)"}));

    // The plain deletes below go past the cache. The bindings are taken off through it first, or
    // it would remember names that OpenGL may hand out again.
    UnbindArrayBuffer();
    DisableClientState(ClientColor);
    UnbindAllTextures();
    glDeleteTextures(1, &texture);
    if (buffer) glDeleteBuffers(1, &buffer);
}

TEST_F(StateCacheTest, TextureBindingsFollowTheUnitTable) {
    GLuint a = NewTexture(), b = NewTexture(), line = NewTexture();

    // A 1-D texture where a 2-D one was bound: the old target goes off first.
    BindTexture(GL_TEXTURE_2D, a);
    calls.clear();
    // With both targets enabled, fixed-function OpenGL uses the 2-D texture and ignores the 1-D
    // one, so the order of these three calls is checked as well.
    BindTexture(GL_TEXTURE_1D, line);
    EXPECT_EQ(calls, (std::vector<std::string>{"glDisable(0x0DE1)", "glEnable(0x0DE0)",
                                               "glBindTexture(0x0DE0," + std::to_string(line) + ")"}));
    EXPECT_EQ(CachedTextureUnit(0).Target, GLenum(GL_TEXTURE_1D));

    // Another name of the same target: only the bind, unless the driver is of the ATI class.
    BindTexture(GL_TEXTURE_2D, a);
    calls.clear();
    BindTexture(GL_TEXTURE_2D, b);
    EXPECT_EQ(calls, (std::vector<std::string>{"glBindTexture(0x0DE1," + std::to_string(b) + ")"}));
    // For this class the target is switched off and on around a change of name, even though the
    // target stays the same.
    GpuVendor = GpuATI;
    calls.clear();
    BindTexture(GL_TEXTURE_2D, a);
    EXPECT_EQ(calls, (std::vector<std::string>{"glDisable(0x0DE1)", "glEnable(0x0DE1)",
                                               "glBindTexture(0x0DE1," + std::to_string(a) + ")"}));
    GpuVendor = GpuUnknown;

    // Unbinding disables the target and empties the entry.
    calls.clear();
    // Name 0 sends no bind at all: disabling the target is enough to stop texturing.
    BindTextureUnit(0, GL_TEXTURE_2D, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"glDisable(0x0DE1)"}));
    EXPECT_EQ(CachedTextureUnit(0).Name, 0u);
    calls.clear();
    BindTextureUnit(0, GL_TEXTURE_2D, 0);
    EXPECT_TRUE(calls.empty());

    // The unit's entry is empty by now, so a plain delete leaves no stale name in the cache.
    glDeleteTextures(1, &b);
    glDeleteTextures(1, &line);
    DeleteTextureName(a);
}

TEST_F(StateCacheTest, DeletingTheBoundTextureLetsARecycledNameBindAgain) {
    // The limit is lowered before the reset, so the cache begins this test as if the driver had a
    // single unit.
    OpenGLCapability.TextureUnits = 1;
    InitGLState();
    GLuint first = NewTexture();
    BindTexture(GL_TEXTURE_2D, first);
    // If the entry kept the deleted name, a new texture given the same number would look bound
    // already, and its bind would be swallowed.
    DeleteTextureName(first);
    EXPECT_EQ(CachedTextureUnit(0).Name, 0u);
    GLuint second = NewTexture(); // usually the same name again
    calls.clear();
    BindTexture(GL_TEXTURE_2D, second);
    // The name is part of the text searched for, so this holds whether or not OpenGL reused the
    // number.
    EXPECT_EQ(Count("glBindTexture(0x0DE1," + std::to_string(second) + ")"), 1);
    EXPECT_EQ(Count("glActiveTexture"), 0) << "a single unit never selects a unit";
    DeleteTextureName(second);
}

TEST_F(StateCacheTest, SeveralUnitsAreSelectedOnlyWhenTheyChange) {
    if (OpenGLCapability.TextureUnits < 2) GTEST_SKIP() << "one texture unit";
    GLuint a = NewTexture(), b = NewTexture();
    // This call selects unit 1. The three after it find it active, which leaves one selection in
    // all.
    BindTextureUnit(1, GL_TEXTURE_2D, a);
    BindTextureUnit(1, GL_TEXTURE_2D, a);
    SetActiveTextureUnit(1);
    BindTexture(GL_TEXTURE_2D, b); // the active unit is 1
    EXPECT_EQ(Count("glActiveTexture"), 1);
    EXPECT_EQ(CachedTextureUnit(1).Name, b);
    EXPECT_EQ(CachedTextureUnit(0).Name, 0u);

    calls.clear();
    UnbindAllTextures();
    // Unbinding ends on unit 0 in the cache, and the driver is asked below as well, since later
    // binds go to whichever unit is active.
    EXPECT_EQ(CachedActiveTextureUnit(), 0);
    EXPECT_EQ(CachedTextureUnit(1).Name, 0u);
    EXPECT_EQ(CachedTextureUnit(1).Target, GLenum(GL_TEXTURE_2D)) << "the target stays";
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    glDeleteTextures(1, &a);
    glDeleteTextures(1, &b);
}

TEST_F(StateCacheTest, MatrixStacksCountAgainstTheirLimits) {
    // Underflow: the error, the pop still sent, the counter below 0 until the next push.
    PopMatrix(GL_MODELVIEW);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Model View Matrix 已空！"}));
    EXPECT_EQ(CachedMatrixDepth(GL_MODELVIEW), -1);
    EXPECT_EQ(Count("glPopMatrix"), 1);
    PushMatrix(GL_MODELVIEW);
    EXPECT_EQ(CachedMatrixDepth(GL_MODELVIEW), 0);
    // OpenGL refused the pop, so it now holds one matrix more than the cache counts: pop it directly.
    glPopMatrix();
    // Clears the error of the refused pop, so that it is not taken for a fault of the steps that
    // follow.
    while (glGetError() != GL_NO_ERROR) {
    }

    // Overflow at the record's limit: reported, and still pushed.
    log.Clear();
    // Far below what the driver allows, so the cache's own limit is reached while OpenGL still
    // accepts the pushes.
    OpenGLCapability.MaxProjectionStackDepth = 3;
    for (int i = 0; i < 3; ++i)
        PushMatrix(GL_PROJECTION);
    // Only the third push is reported: with the matrix the stack starts with, it needs a depth of
    // 4 against a limit of 3.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Projection Matrix 超出最大深度级别了!"}));
    // One push on the model-view stack earlier and three here; the reported one was sent too.
    EXPECT_EQ(Count("glPushMatrix"), 4);
    GLint depth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 4);

    // A reset pops what was pushed and leaves the mode unset, so the next selection reaches OpenGL.
    ResetMatrixStacks();
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(CachedMatrixDepth(GL_PROJECTION), 0);
    EXPECT_EQ(CachedMatrixMode(), 0u);
    calls.clear();
    SetMatrixMode(GL_TEXTURE);
    EXPECT_EQ(calls, (std::vector<std::string>{"glMatrixMode(0x1702)"}));

    // Other modes are refused with one error each and change nothing.
    log.Clear();
    calls.clear();
    // GL_COLOR is a real OpenGL constant but not one of the stacks the cache keeps, so each of the
    // three calls has to stop before it reaches the driver.
    SetMatrixMode(GL_COLOR);
    PushMatrix(GL_COLOR);
    PopMatrix(GL_COLOR);
    EXPECT_EQ(log.Errors().size(), 3u);
    EXPECT_EQ(log.CountExact("设置Matrix模式不正确！"), 3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(CachedMatrixMode(), GLenum(GL_TEXTURE));
}

TEST_F(StateCacheTest, ClientStatesOutsideTheTableAreIgnored) {
    // The table runs from 1 to 7, so 0 and 8 are the nearest values outside it. Switching on and
    // switching off report with the same text.
    EnableClientState(0);
    DisableClientState(8);
    EXPECT_EQ(log.CountExact("未知的OpenGL客户端状态开启<0>"), 1);
    EXPECT_EQ(log.CountExact("未知的OpenGL客户端状态开启<8>"), 1);
    EXPECT_TRUE(calls.empty());
}

} // namespace
