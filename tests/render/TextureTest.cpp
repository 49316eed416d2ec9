// Textures drawn and read back: every colour type's exact pixels, colour keys, wrap modes on 1-D and 2-D
// textures, the draw forms, filters and anisotropy, and refused pictures.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <vector>

#include "PictureTestSupport.h"
#include "RenderTestSupport.h"
#include "render/ColorType.h"
#include "render/OpenGLCaps.h"
#include "render/StateCache.h"
#include "render/Texture.h"
#include "tools/PictureWriter.h"

using namespace vyx;
using render_test::ReadCanvasPixel;
using render_test::Rgb;

namespace {

// Textures are made either from picture bytes, encoded by Picture and Load and decoded by
// LoadFromStream, or straight from pixel arrays. The drawing tests place them in a small window
// and compare single pixels read back from it. Nearest filtering keeps neighbouring texels from
// mixing, which is what lets those comparisons be exact. Other checks look at the object's own
// fields after a creation that succeeded or failed.
constexpr int W = 128, H = 96;

class TextureTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test draws without a working
    // window.
    void SetUp() override {
        ASSERT_TRUE(window.Ok()) << window.Error();
        render_test::StartPictures(W, H);
    }
    // As a member the window is built before SetUp runs, and gtest makes a new fixture, hence a
    // new window, for each test.
    render_test::GLTestWindow window{W, H};
};

// Neither the type nor the pixel count is checked here, which lets a test build a picture that the
// loader must refuse.
TexPicture Picture(int w, int h, uint8_t type, std::vector<uint8_t> pixels) {
    TexPicture tex;
    tex.Width = w;
    tex.Height = h;
    tex.ColorType = type;
    tex.Pixels = std::move(pixels);
    return tex;
}

// The stream lives only for this call, so the texture must have read all it needs before the call
// returns.
bool Load(Texture2D& texture, const TexPicture& picture, uint32_t format = 0) {
    render_test::BytesStream stream(TexBytes(picture));
    return texture.LoadFromStream(&stream, format, false);
}

} // namespace

TEST_F(TextureTest, EveryColorTypeDrawsItsExactPixels) {
    struct Case {
        uint8_t type;
        // Bytes stand in the order of the colour type: type 3 stores red first, while type 6
        // stores blue first, so {3, 2, 1} is expected as {1, 2, 3}.
        std::vector<uint8_t> pixels; // 2 x 1
        Rgb left, right;             // over black
        bool blended;
    };
    // Alpha decides the blended results over black: type 5 holds alpha alone and draws white, so
    // 100 gives 255 * 100 / 255 = 100, and the type 2 pixel {40, 0} vanishes.
    const Case cases[] = {
        {1, {10, 200}, {10, 10, 10}, {200, 200, 200}, false},
        {2, {90, 255, 40, 0}, {90, 90, 90}, {0, 0, 0}, true},
        {3, {1, 2, 3, 250, 128, 7}, {1, 2, 3}, {250, 128, 7}, false},
        {4, {9, 99, 199, 255, 50, 60, 70, 0}, {9, 99, 199}, {0, 0, 0}, true},
        {5, {255, 100}, {255, 255, 255}, {100, 100, 100}, true},
        {6, {3, 2, 1, 7, 128, 250}, {1, 2, 3}, {250, 128, 7}, false},
        {7, {199, 99, 9, 255, 1, 2, 3, 0}, {9, 99, 199}, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        // The cases share one window, and the blended ones need black beneath them rather than the
        // previous case's pixels.
        glClear(GL_COLOR_BUFFER_BIT);
        Texture2D texture;
        ASSERT_TRUE(Load(texture, Picture(2, 1, c.type, c.pixels))) << int(c.type);
        EXPECT_NE(GLuint(texture.GLName), 0u) << int(c.type);
        EXPECT_EQ(int(texture.Width), 2);
        EXPECT_EQ(int(texture.ColorType), c.type);
        EXPECT_EQ(texture.Blend.Enabled, c.blended) << int(c.type);
        texture.Filter = GL_NEAREST;
        // At 16 pixels per texel the left one covers x 8 to 23 and the right one 24 to 39, so 12
        // and 28 fall inside them and 44 lies past the end.
        texture.UseAndDraw(8, 8, 16, 16);
        EXPECT_EQ(ReadCanvasPixel(12, 12, H), c.left) << "type " << int(c.type);
        EXPECT_EQ(ReadCanvasPixel(28, 20, H), c.right) << "type " << int(c.type);
        EXPECT_EQ(ReadCanvasPixel(44, 12, H), (Rgb{0, 0, 0})) << "type " << int(c.type);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << int(c.type);
    }
}

TEST_F(TextureTest, ColorKeysMakeExactlyTheKeyedPixelsTransparent) {
    // On blue a transparent pixel cannot be mistaken for one drawn in black.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The middle pixel differs from the key by 1 in blue alone, so a loose match or one that
    // ignores a channel would erase it.
    TexPicture rgb = Picture(3, 1, 3, {10, 20, 30, 10, 20, 31, 10, 20, 30});
    rgb.HasColorKey = true;
    rgb.ColorKey[0] = 10, rgb.ColorKey[1] = 20, rgb.ColorKey[2] = 30;
    Texture2D texture;
    ASSERT_TRUE(Load(texture, rgb));
    // RGB has no room for transparency, so a keyed picture is loaded with an added alpha channel.
    EXPECT_EQ(int(texture.ColorType), int(ColorTypeRGBA));
    EXPECT_TRUE(texture.Blend.Is(1));
    texture.Filter = GL_NEAREST;
    texture.UseAndDraw(0, 0, 10, 10);
    EXPECT_EQ(ReadCanvasPixel(5, 5, H), (Rgb{0, 0, 255}));
    EXPECT_EQ(ReadCanvasPixel(15, 5, H), (Rgb{10, 20, 31}));
    EXPECT_EQ(ReadCanvasPixel(25, 5, H), (Rgb{0, 0, 255}));

    // Luminance with the key 12: the keyed pixel shows the background, the picture becomes LuminanceAlpha.
    TexPicture grey = Picture(2, 1, 1, {12, 13});
    grey.HasColorKey = true;
    // A luminance pixel has one channel, so only the first key byte is filled in.
    grey.ColorKey[0] = 12;
    Texture2D lum;
    ASSERT_TRUE(Load(lum, grey));
    EXPECT_EQ(int(lum.ColorType), int(ColorTypeLuminanceAlpha));
    EXPECT_EQ(lum.GetPixelFormat(), uint32_t(GL_LUMINANCE_ALPHA));
    lum.Filter = GL_NEAREST;
    lum.UseAndDraw(0, 20, 10, 10);
    EXPECT_EQ(ReadCanvasPixel(5, 25, H), (Rgb{0, 0, 255}));
    EXPECT_EQ(ReadCanvasPixel(15, 25, H), (Rgb{13, 13, 13}));
}

TEST_F(TextureTest, WrapModesRepeatOrClampOneAndTwoDimensionalTextures) {
    const uint8_t pixels[6] = {255, 0, 0, 0, 0, 255}; // red, blue
    for (bool repeat : {true, false}) {
        glClear(GL_COLOR_BUFFER_BIT);
        Texture2D flat(pixels, 2, 1, GL_RGB, GL_RGB, false);
        flat.Filter = GL_NEAREST;
        flat.Bind();
        flat.Wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        flat.Blend.Enabled = false;
        flat.DrawRect(0, 0, 40, 10, 2, 1); // u runs 0..2 over 40 pixels
        // Each texel spans 10 pixels. At x = 25, u is about 1.25: repeating wraps it to 0.25,
        // which is red, while clamping holds the last texel, blue. At x = 35 both modes give blue.
        const Rgb second = repeat ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
        EXPECT_EQ(ReadCanvasPixel(5, 5, H), (Rgb{255, 0, 0})) << repeat;
        EXPECT_EQ(ReadCanvasPixel(25, 5, H), second) << repeat;
        EXPECT_EQ(ReadCanvasPixel(35, 5, H), (Rgb{0, 0, 255})) << repeat;

        Texture1D line(pixels, 2, GL_RGB, GL_RGB, false);
        EXPECT_EQ(int(line.Length), 2);
        line.Filter = GL_NEAREST;
        line.Bind();
        line.Wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // These arrays are drawn without the texture's own draw call, so blending and colour are
        // set by hand. White leaves the texels unchanged when they are multiplied by the current
        // colour.
        SetBlend(BlendMode());
        glColor4f(1, 1, 1, 1);
        const float vertices[8] = {0, 20, 40, 20, 40, 30, 0, 30};
        // One coordinate goes with each corner, 0 on the left and 2 on the right, to match the 2-D
        // strip above.
        const float coords[4] = {0, 2, 2, 0};
        DrawClientArrays(GL_TRIANGLE_FAN, vertices, coords, nullptr, nullptr, DrawVertex2f | DrawTexCoord1f, 4);
        EXPECT_EQ(ReadCanvasPixel(5, 25, H), (Rgb{255, 0, 0})) << repeat;
        EXPECT_EQ(ReadCanvasPixel(25, 25, H), second) << repeat;
        EXPECT_EQ(ReadCanvasPixel(35, 25, H), (Rgb{0, 0, 255})) << repeat;
        BindTexture(nullptr);
    }
    Texture1D empty;
    // A length of 0 is refused and leaves the object without a GL name.
    EXPECT_FALSE(empty.Create(pixels, 0, GL_RGB, GL_RGB, false));
    EXPECT_EQ(GLuint(empty.GLName), 0u);
}

TEST_F(TextureTest, DrawFormsPlaceTheTexture) {
    const uint8_t white[4] = {255, 255, 255, 255};
    Texture2D texture(white, 1, 1, GL_LUMINANCE, GL_LUMINANCE, false);
    texture.Filter = GL_NEAREST;
    // The colour multiplies the texel, so white with red and blue at 0 comes out green.
    texture.Color[0] = 0, texture.Color[2] = 0; // green
    // Scale 0 on either axis draws nothing.
    texture.UseAndDraw(0, 0, 0, 10);
    EXPECT_EQ(ReadCanvasPixel(0, 0, H), (Rgb{0, 0, 0}));
    // One texel at scale 2 covers x 5 and 6; 4 and 7 are the pixels just outside.
    texture.UseAndDraw(5, 0, 2, 2);
    EXPECT_EQ(ReadCanvasPixel(6, 1, H), (Rgb{0, 255, 0}));
    EXPECT_EQ(ReadCanvasPixel(4, 1, H), (Rgb{0, 0, 0}));
    EXPECT_EQ(ReadCanvasPixel(7, 1, H), (Rgb{0, 0, 0}));
    // Depth 0 means that each matrix pushed for drawing was popped again.
    EXPECT_EQ(CachedMatrixDepth(GL_MODELVIEW), 0);
    const float corners[8] = {20, 20, 30, 20, 30, 30, 20, 30};
    EXPECT_TRUE(texture.UseAndDrawQuad(corners));
    EXPECT_EQ(ReadCanvasPixel(25, 25, H), (Rgb{0, 255, 0}));
    // The 1 x 1 part is stretched to 8 x 4 pixels, so (47, 43) is its last pixel and row 45 lies
    // below it.
    texture.DrawPart(40, 40, 0, 0, 1, 1, 8, 4);
    EXPECT_EQ(ReadCanvasPixel(47, 43, H), (Rgb{0, 255, 0}));
    EXPECT_EQ(ReadCanvasPixel(47, 45, H), (Rgb{0, 0, 0}));
}

TEST_F(TextureTest, FiltersAnisotropyAndRefusedPictures) {
    const uint8_t grey[4] = {1, 2, 3, 4};
    Texture2D texture(grey, 2, 2, GL_LUMINANCE, GL_LUMINANCE, false);
    texture.MinFilter = GL_NEAREST;
    texture.MagFilter = GL_LINEAR;
    EXPECT_EQ(uint32_t(texture.MinFilter), uint32_t(GL_NEAREST));
    GLint value = 0;
    texture.Bind();
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    // A fixed limit makes the expected value independent of the driver. Both -1 and 1000 end at
    // that limit, or at 1 where the extension is absent.
    OpenGLCapability.MaxAnisotropy = 8;
    for (int asked : {-1, 1000}) {
        texture.Anisotropy = asked;
        EXPECT_EQ(int(texture.Anisotropy), GLEW_EXT_texture_filter_anisotropic ? 8 : 1) << asked;
    }

    // A picture that cannot be read leaves no texture; a blank atlas texture has its size.
    Texture2D bad;
    // Type 9 is outside the types 1 to 7 drawn above; the load returns false and no GL name is
    // left behind.
    EXPECT_FALSE(Load(bad, Picture(2, 1, 9, {1, 2})));
    EXPECT_EQ(GLuint(bad.GLName), 0u);
    render_test::BytesStream junk({1, 2, 3});
    EXPECT_FALSE(bad.LoadFromStream(&junk, 0, false));
    Texture2D blank(64, 32, GL_ALPHA, false);
    EXPECT_EQ(int(blank.Width), 64);
    EXPECT_NE(GLuint(blank.GLName), 0u);
    EXPECT_NE(blank.quad, nullptr);

    // A driver that takes no null pointer gets a block of the right size instead.
    const int vendor = GpuVendor;
    GpuVendor = GpuSciTech;
    Texture2D atlas(256, 256, GL_ALPHA, false);
    GpuVendor = vendor;
    EXPECT_NE(GLuint(atlas.GLName), 0u);
    EXPECT_EQ(int(atlas.Width), 256);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Mipmaps that GLU refuses to build fail Create like any failed upload, though no GL error is set.
TEST_F(TextureTest, MipmapsThatCannotBeBuiltFailCreate) {
    render_test::LogCapture log;
    const uint8_t pixels[64] = {};
    struct Case {
        int w, h;
        uint32_t pixelFormat;
    };
    // GLU reports a zero size or an unknown format through its return value, so glGetError alone
    // would miss these failures.
    const Case cases[] = {{0, 4, GL_RGBA}, {4, 0, GL_RGBA}, {4, 4, 0x1234}};
    for (const Case& c : cases) {
        // Clearing per case lets the count of 1 below belong to this case alone.
        log.Clear();
        Texture2D texture;
        EXPECT_FALSE(texture.Create(pixels, c.w, c.h, c.pixelFormat, GL_RGBA, true)) << c.w << "x" << c.h;
        // After the failure the object looks as if nothing had been created: no size and no quad.
        EXPECT_EQ(int(texture.Width), 0);
        EXPECT_EQ(texture.quad, nullptr);
        EXPECT_EQ(log.Count("创建贴图出错,GL_ERROR=0x"), 1) << log.Dump();
    }
    Texture2D good;
    // The same 64 bytes, 4 * 4 pixels of 4 bytes, succeed with valid arguments, so the refusals
    // above come from the size or format.
    EXPECT_TRUE(good.Create(pixels, 4, 4, GL_RGBA, GL_RGBA, true));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
