// Objects drawn through a control and read back: the stacking order, positions relative to the owner,
// and the clip rectangles of the children.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "app/ObjectControl.h"
#include "render/Canvas.h"
#include "render/StateCache.h"

using namespace vyx;
using render_test::Rgb;

namespace {

// Solid-colour children are drawn through a root control into a 320 x 240 canvas, and single
// pixels are read back to show which child won and where it landed. The suite shares one GL
// window, so SetUp puts blending, the scissor and the canvas back to a known state before each
// test. A test builds its tree, passes the root to Frame, then probes with At; coordinates count
// from the top left.
constexpr int W = 320;
constexpr int H = 240;

// A GUI object that fills its own rectangle with one colour.
class Swatch : public GUIObject {
public:
    Swatch(float x, float y, float w, float h, Rgb colour) : colour(colour) {
        Width = w;
        Height = h;
        Left = x;
        Top = y;
    }
    void Draw() override {
        // The corners run from 0, 0 to the object's size and leave out Left and Top, so the
        // placement has to come from the transform set up around Draw. They go round the rectangle
        // in order, as a triangle fan needs to fill it.
        const float v[8] = {0, 0, width, 0, width, height, 0, height};
        glColor3ub(GLubyte(colour.r), GLubyte(colour.g), GLubyte(colour.b));
        DrawClientArrays(GL_TRIANGLE_FAN, v, nullptr, nullptr, nullptr, DrawVertex2f, 4);
    }
    Rgb colour;
};

const Rgb Black{0, 0, 0}, Red{255, 0, 0}, Blue{0, 0, 255}, Green{0, 255, 0};

class ObjectDrawTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        window = new render_test::GLTestWindow(W, H);
        // A window that failed leaves the renderer unstarted, and SetUp then stops each test with
        // the window's error.
        if (window->Ok()) render_test::StartRenderer(W, H);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window->Ok()) << window->Error();
        BlendMode off;
        // Without blending the stored pixel is the drawn colour itself, so the tests can compare
        // for equality.
        off.Enabled = false;
        SetBlend(off);
        SetScissor(0, 0, W, H); // the clear is clipped by the scissor too
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // One frame of the root control: its update pass (layout) and its draw pass.
    static void Frame(ObjectControl& root) {
        root.Update();
        root.DrawObject();
        glFinish();
    }
    static Rgb At(int x, int y) { return render_test::ReadCanvasPixel(x, y, H); }

    static render_test::GLTestWindow* window;
};
render_test::GLTestWindow* ObjectDrawTest::window = nullptr;

TEST_F(ObjectDrawTest, TheEarlierChildLiesOnTopUntilAnotherMovesUp) {
    ObjectControl root;
    auto* red = new Swatch(10, 10, 40, 40, Red);
    auto* blue = new Swatch(30, 30, 40, 40, Blue);
    root.Add(red);
    root.Add(blue);
    Frame(root);
    // Red covers 10 to 49 and blue 30 to 69 on both axes, so 40, 40 lies in both while the other
    // two probes lie in one each.
    EXPECT_EQ(At(40, 40), Red);
    EXPECT_EQ(At(60, 60), Blue);
    EXPECT_EQ(At(15, 15), Red);

    root.MoveToTop(blue);
    // The canvas is not cleared between the frames; the pixel changes because blue is now painted
    // after red.
    Frame(root);
    EXPECT_EQ(At(40, 40), Blue);
}

TEST_F(ObjectDrawTest, ChildrenDrawInTheCoordinatesOfTheirOwner) {
    ObjectControl root;
    auto* form = new ObjectControl;
    form->Width = 100;
    form->Height = 80;
    form->Left = 100;
    form->Top = 50;
    root.Add(form);
    form->Add(new Swatch(10, 20, 20, 10, Green));
    Frame(root);
    // The form's 100, 50 plus the child's 10, 20 puts the swatch at x 110 to 129 and y 70 to 79.
    EXPECT_EQ(At(111, 71), Green);
    EXPECT_EQ(At(128, 78), Green);
    EXPECT_EQ(At(109, 71), Black);
    EXPECT_EQ(At(131, 71), Black);
    EXPECT_EQ(At(111, 69), Black);
}

TEST_F(ObjectDrawTest, ChildrenShareTheirOwnersScopeUnlessItClipsThem) {
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "clipped to the form" : "the form's scope");
        // The second pass needs a cleared canvas and a full scissor again, or red left by the
        // unclipped pass would show outside the form.
        SetUp();
        ObjectControl root;
        auto* form = new ObjectControl;
        form->Width = 50;
        form->Height = 40;
        form->Left = 100;
        form->Top = 50;
        form->ClipChildren = clip;
        root.Add(form);
        // This spans x 80 to 279 and y 30 to 179, past every edge of the form's 100 to 149 and 50
        // to 89.
        form->Add(new Swatch(-20, -20, 200, 150, Red));
        Frame(root);
        EXPECT_EQ(At(120, 70), Red);                // inside the form
        EXPECT_EQ(At(149, 89), Red);                // its last pixel
        EXPECT_EQ(At(150, 70), clip ? Black : Red); // right of it
        EXPECT_EQ(At(120, 90), clip ? Black : Red); // below it
        EXPECT_EQ(At(90, 40), clip ? Black : Red);  // above and left
    }
}

TEST_F(ObjectDrawTest, ARootControlClipsToTheCanvas) {
    SetCanvasSize(W, H);
    ObjectControl root;
    auto* inner = new ObjectControl;
    inner->Width = 60;
    inner->Height = 60;
    inner->ClipChildren = true;
    root.Add(inner);
    inner->Add(new Swatch(0, 0, 300, 200, Blue));
    Frame(root);
    const int canvas[4] = {0, 0, W, H};
    EXPECT_TRUE(std::equal(root.Scope, root.Scope + 4, canvas));
    EXPECT_EQ(At(59, 59), Blue);
    EXPECT_EQ(At(61, 10), Black);
}

} // namespace
