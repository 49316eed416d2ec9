// Vertex batches in buffer objects and in client memory: every element type drawn and read back, whole
// and partial writes, the write states, and writers that refuse what does not fit.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "RenderTestSupport.h"
#include "render/Canvas.h"
#include "render/DrawArray.h"
#include "render/OpenGLCaps.h"
#include "render/StateCache.h"

using namespace vyx;
using render_test::Rgb;

namespace {

// Sides in pixels of the canvas the suite's window, projection and pixel reads share. Shapes in
// the tests stay inside 0 to 63 so that their pixels can be read back.
constexpr int W = 64, H = 64;
// The line the log must hold once per refused write. CountExact compares against it, so it has to
// stay identical to the text the writers log.
const char* FormatLine = "写入DrawArrayBuffer的数据格式错误!";

// One way of storing a batch. The usage goes straight to the DrawArray constructor, where 0 asks
// for client memory, and the name labels the trace of a failing loop pass.
struct Store {
    const char* name;
    GLenum usage;
};
const Store Stores[] = {{"buffer object", GL_STATIC_DRAW}, {"client memory", 0}};

// The cast yields null when the array holds another element type, or when the array itself is
// null. Tests that dereference the result directly therefore depend on T matching the format they
// built the batch with.
template <typename T> DrawArrayBuffer<T>* Typed(DrawArrayBufferInterface* array) {
    return dynamic_cast<DrawArrayBuffer<T>*>(array);
}

// Where an array of any element type sits in its batch's block: offset and bytes.
std::pair<int, int> Placement(DrawArrayBufferInterface* array) {
    // The element type is known only at run time, so the casts are tried one after another and the
    // first match supplies the numbers.
    if (auto* f = Typed<float>(array)) return {f->Offset, f->Bytes};
    if (auto* d = Typed<double>(array)) return {d->Offset, d->Bytes};
    if (auto* i = Typed<int>(array)) return {i->Offset, i->Bytes};
    if (auto* u = Typed<unsigned int>(array)) return {u->Offset, u->Bytes};
    // A missing array, or one of another element type, gives a pair that no expected placement
    // equals, so the comparison fails instead of dereferencing null.
    return {-1, -1};
}

// Fixture for all the tests here. The window is created once for the suite because its pointer is
// static, while the log capture is an ordinary member and so is new for each test.
class DrawArrayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = new render_test::GLTestWindow(W, H);
        // The renderer is started only on a working window. If creation failed, the fatal
        // assertion in SetUp keeps the test bodies from running and prints the window's error.
        if (window->Ok()) render_test::StartRenderer(W, H);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window->Ok()) << window->Error();
        // Half of the loop passes need a real buffer object, so a missing capability stops the
        // test here rather than showing up later as odd results.
        ASSERT_TRUE(OpenGLCapability.VertexBufferObject) << "the real driver has buffer objects";
        InitGLState();
        SetOrtho2D(W, H);
        Clear();
        // Cleared last, so that anything logged while the state was being reset does not count
        // against tests that expect an empty log.
        log.Clear();
    }
    void TearDown() override {
        UnbindAllTextures();
        InitGLState();
    }
    static void Clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    static Rgb Pixel(int x, int y) { return render_test::ReadCanvasPixel(x, y, H); }
    static GLuint TwoTexelTexture() { // red, then green
        const unsigned char texels[6] = {255, 0, 0, 0, 255, 0};
        GLuint name = 0;
        glGenTextures(1, &name);
        BindTexture(GL_TEXTURE_2D, name);
        // Level 0 is the sole level uploaded, which is why the minifying filter below must be one
        // without mipmaps: the default one would leave the texture incomplete.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Clamping matters for whole-number coordinates: s = 1 stays on the last texel, green,
        // whereas repeating would wrap it to 0 and sample red.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return name;
    }

    static render_test::GLTestWindow* window;
    render_test::LogCapture log;
};
render_test::GLTestWindow* DrawArrayTest::window = nullptr;

// The four corners of the square (x, y, size) in the vertex array's own type and component count.
void WriteSquare(DrawArrayBufferInterface* v, const DrawArrayLayout& layout, int x, int y, int size) {
    // The corners run around the edge, as a triangle fan needs. For 10, 20, 16 they are (10,20),
    // (26,20), (26,36) and (10,36).
    const int corners[4][2] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    for (const auto& c : corners) {
        // The argument types pick the overload, so each cast has to match the array's element type
        // and the argument count its components; otherwise the writer refuses the call. The
        // conditions exclude one another, so one corner is written at most once.
        if (layout.Type == GL_FLOAT && layout.Components == 2) v->Write(float(c[0]), float(c[1]));
        if (layout.Type == GL_FLOAT && layout.Components == 3) v->Write(float(c[0]), float(c[1]), 0.0f);
        if (layout.Type == GL_DOUBLE && layout.Components == 2) v->Write(double(c[0]), double(c[1]));
        if (layout.Type == GL_DOUBLE && layout.Components == 3) v->Write(double(c[0]), double(c[1]), 0.0);
        if (layout.Type == GL_INT && layout.Components == 2) v->Write(c[0], c[1]);
        if (layout.Type == GL_INT && layout.Components == 3) v->Write(c[0], c[1], 0);
    }
}

TEST_F(DrawArrayTest, EveryVertexTypeDrawsFromEitherStore) {
    const DrawArrayFormat vertexFormats[] = {DrawVertex2f, DrawVertex3f, DrawVertex2d,
                                             DrawVertex3d, DrawVertex2i, DrawVertex3i};
    for (const Store& store : Stores) {
        for (DrawArrayFormat vf : vertexFormats) {
            SCOPED_TRACE(std::string(store.name) + ", format " + std::to_string(vf));
            Clear();
            DrawArray batch(store.usage, GL_TRIANGLE_FAN, 4, vf | DrawColor4f);
            EXPECT_EQ(batch.UsesBufferObject(), store.usage != 0);
            batch.Lock(GL_WRITE_ONLY);
            // State 1 means the whole batch is locked for writing. The assertion is fatal because
            // the writes below would have no cursor without it.
            ASSERT_EQ(batch.WriteState(), 1);
            WriteSquare(batch.Vertices(), VertexLayout(vf), 10, 20, 16);
            for (int i = 0; i < 4; ++i)
                batch.Colors()->Write(1.0f, 0.5f, 0.0f, 1.0f);
            // The lock must end before the draw: for a buffer object the block is mapped until
            // then, and GL does not draw from a mapped buffer.
            EXPECT_TRUE(batch.End());
            batch.Draw();
            // The 0.5 of green comes back as 128, since 0.5 * 255 = 127.5 is rounded up. The
            // square covers x 10 to 25 and y 20 to 35, so the first two probes lie just inside
            // opposite corners and the next two just outside the left and far y edges.
            EXPECT_EQ(Pixel(11, 21), (Rgb{255, 128, 0}));
            EXPECT_EQ(Pixel(25, 35), (Rgb{255, 128, 0}));
            EXPECT_EQ(Pixel(9, 21), (Rgb{0, 0, 0}));
            EXPECT_EQ(Pixel(11, 36), (Rgb{0, 0, 0}));
        }
    }
    // A refused write leaves a line in the log, so an empty log shows that each overload was
    // accepted by its array.
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
}

TEST_F(DrawArrayTest, EveryTexCoordTypeSamplesTheTexture) {
    GLuint texture = TwoTexelTexture();
    // The batch has no colour array, so the current colour applies to all its vertices. White
    // leaves the texel unchanged when the two are multiplied.
    glColor4f(1, 1, 1, 1);
    for (const Store& store : Stores) {
        for (int bit = 8; bit <= 19; ++bit) {
            // Each bit from 8 to 19 is one texture coordinate format. TexCoordLayout turns it back
            // into the element type and component count that choose the writer below.
            DrawArrayFormat tf = 1u << bit;
            SCOPED_TRACE(std::string(store.name) + ", texture bit " + std::to_string(bit));
            Clear();
            DrawArray batch(store.usage, GL_TRIANGLE_FAN, 4, DrawVertex2f | tf);
            DrawArrayLayout t = TexCoordLayout(tf);
            batch.Lock(GL_WRITE_ONLY);
            batch.Vertices()->WriteRect(8.0f, 8.0f, 16.0f, 16.0f);
            // s picks the green texel: 0.75, or 1 for whole numbers (clamped to the last texel); q is 1.
            for (int i = 0; i < 4; ++i) {
                // All four vertices get the same coordinate, so the whole rectangle shows one
                // texel. With two texels across, 0.75 is the centre of the second, the green one.
                double v[4] = {t.Type == GL_INT ? 1.0 : 0.75, 0.0, 0.0, 1.0};
                if (t.Components == 2) v[1] = 0.5;
                if (t.Type == GL_FLOAT) {
                    float f[4] = {float(v[0]), float(v[1]), float(v[2]), float(v[3])};
                    if (t.Components == 4) f[3] = 1;
                    // The count tells the writer how many values form this vertex, so a format
                    // with fewer components takes just the front of the array.
                    batch.TexCoords()->Write(f, t.Components);
                } else if (t.Type == GL_DOUBLE) {
                    batch.TexCoords()->Write(v, t.Components);
                } else {
                    // Here s is 1 and q is 1. A four-component format divides s by q, so q must
                    // not be 0.
                    int n[4] = {1, 0, 0, 1};
                    batch.TexCoords()->Write(n, t.Components);
                }
            }
            ASSERT_TRUE(batch.End());
            BindTexture(GL_TEXTURE_2D, texture);
            batch.Draw();
            // The rectangle covers 8 to 23 in both directions: (12,12) is inside it and (30,30) is
            // background.
            EXPECT_EQ(Pixel(12, 12), (Rgb{0, 255, 0}));
            EXPECT_EQ(Pixel(30, 30), (Rgb{0, 0, 0}));
        }
    }
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
    DeleteTextureName(texture);
}

TEST_F(DrawArrayTest, ArraysFollowEachOtherInOneBlock) {
    DrawArray quad(GL_STATIC_DRAW, GL_TRIANGLE_FAN, 4, DrawTexturedQuad);
    EXPECT_TRUE(quad.UsesBufferObject());
    // Four vertices of two floats take 4 * 2 * 4 = 32 bytes, and the texture coordinates take as
    // many again. The second array therefore starts at byte 32 and the block ends at 64.
    EXPECT_EQ(quad.TotalBytes(), 64);
    EXPECT_EQ(quad.ArrayCount(), 2);
    EXPECT_EQ(Typed<float>(quad.Vertices())->Offset, 0);
    EXPECT_EQ(Typed<float>(quad.Vertices())->Bytes, 32);
    EXPECT_EQ(Typed<float>(quad.TexCoords())->Offset, 32);
    // An array the format does not name is null, so callers have to know the format before they
    // write through it.
    EXPECT_EQ(quad.Colors(), nullptr);
    GLint size = 0;
    // Asks the driver itself, to show that the storage allocated matches the batch's own count.
    BindArrayBuffer(quad.BufferName());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 64);

    // Every array of a full format, in block order, each with its class's element type.
    DrawArray all(0, GL_POINTS, 2,
                  DrawVertex3d | DrawTexCoord2i | DrawColor3f | DrawNormal3f | DrawSecondaryColor3f | DrawFogCoordd |
                      DrawIndex1ui);
    // Each offset is the previous offset plus the previous size, with no padding. For two
    // vertices, 3 doubles take 48 bytes, so the texture coordinates start at 48; their 2 ints take
    // 16, so the colours start at 64, and so on up to 152 + 8 = 160.
    const struct {
        DrawArray::Slot slot;
        int offset, bytes;
    } layout[] = {
        {DrawArray::VertexSlot, 0, 48},  {DrawArray::TexCoordSlot, 48, 16},        {DrawArray::ColorSlot, 64, 24},
        {DrawArray::NormalSlot, 88, 24}, {DrawArray::SecondaryColorSlot, 112, 24}, {DrawArray::FogCoordSlot, 136, 16},
        {DrawArray::IndexSlot, 152, 8},
    };
    for (const auto& l : layout) {
        EXPECT_EQ(Placement(all.GetArray(l.slot)), std::make_pair(l.offset, l.bytes)) << l.slot;
    }
    EXPECT_EQ(all.TotalBytes(), 160);
    EXPECT_TRUE(all.HasIndexArray());
    EXPECT_EQ(Typed<double>(all.Vertices())->Type, GLenum(GL_DOUBLE));
    EXPECT_EQ(Typed<int>(all.TexCoords())->Type, GLenum(GL_INT));
    EXPECT_EQ(Typed<unsigned int>(all.Indices())->Type, GLenum(GL_UNSIGNED_INT));
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
}

TEST_F(DrawArrayTest, UsageDecidesWhereTheBatchLives) {
    DrawArray none(0, GL_POINTS, 4, DrawVertex2f);
    EXPECT_FALSE(none.UsesBufferObject());
    EXPECT_NE(none.Block(), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "usage 0 asks for client memory without a word";

    // A genuine GL usage, but not one the batch accepts for a buffer object. It falls back to
    // client memory and says so once, unlike usage 0, which is silent.
    DrawArray copy(GL_STREAM_COPY, GL_POINTS, 4, DrawVertex2f);
    EXPECT_FALSE(copy.UsesBufferObject());
    EXPECT_EQ(log.CountExact("由于你在创建DrawArray时，没有指定缓冲区数据类型，或是类型不正确，所以程序将自动改为不使用"
                             "VBO技术，以保证程序正常。"),
              1);

    for (GLenum usage : {GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW}) {
        DrawArray batch(usage, GL_POINTS, 4, DrawVertex2f);
        EXPECT_TRUE(batch.UsesBufferObject());
        EXPECT_EQ(batch.Usage(), usage);
        EXPECT_NE(batch.BufferName(), 0u);
    }

    // Without buffer objects every batch is client memory, whatever its usage.
    OpenGLCapability.VertexBufferObject = false;
    log.Clear();
    DrawArray batch(GL_STATIC_DRAW, GL_TRIANGLE_FAN, 4, DrawVertex2f);
    // The flag is global, so it is restored straight after the constructor and before any check
    // can fail. The batch keeps the store it chose when it was made.
    OpenGLCapability.VertexBufferObject = true;
    EXPECT_FALSE(batch.UsesBufferObject());
    EXPECT_TRUE(log.Lines().empty());
    batch.Lock(GL_WRITE_ONLY);
    batch.Vertices()->WriteRect(0.0f, 0.0f, 8.0f, 8.0f);
    EXPECT_TRUE(batch.End());
    glColor3f(0, 0, 1);
    batch.Draw();
    EXPECT_EQ(Pixel(4, 4), (Rgb{0, 0, 255}));
}

TEST_F(DrawArrayTest, RangesRewriteOnlyTheirVertices) {
    for (const Store& store : Stores) {
        SCOPED_TRACE(store.name);
        Clear();
        // Two quads share one batch: vertices 0 to 3 at the left and 4 to 7 at the right, all red
        // at first.
        DrawArray quads(store.usage, GL_QUADS, 8, DrawVertex2f | DrawColor3f);
        quads.Lock(GL_WRITE_ONLY);
        quads.Vertices()->WriteRect(0.0f, 0.0f, 16.0f, 16.0f);
        quads.Vertices()->WriteRect(32.0f, 0.0f, 16.0f, 16.0f);
        for (int i = 0; i < 8; ++i)
            quads.Colors()->Write(1.0f, 0.0f, 0.0f);
        ASSERT_TRUE(quads.End());

        // Opens vertices 4 to 7 for writing, which is state 2 as opposed to 1 for a full lock.
        // Each array's cursor starts at its own vertex 4, so colours and positions can be written
        // in either order.
        quads.Begin(4, 4);
        EXPECT_EQ(quads.WriteState(), 2);
        for (int i = 0; i < 4; ++i)
            quads.Colors()->Write(0.0f, 1.0f, 0.0f);
        quads.Vertices()->WriteRect(32.0f, 32.0f, 16.0f, 16.0f); // the second quad moves down
        EXPECT_TRUE(quads.End());
        EXPECT_EQ(quads.WriteState(), 0);
        quads.Draw();
        // The first quad keeps its place and colour, the second has left its old place at (40,8),
        // and it appears green at (40,40).
        EXPECT_EQ(Pixel(8, 8), (Rgb{255, 0, 0}));
        EXPECT_EQ(Pixel(40, 8), (Rgb{0, 0, 0}));
        EXPECT_EQ(Pixel(40, 40), (Rgb{0, 255, 0}));

        // Drawing from a first vertex to the end.
        Clear();
        // A count of 0 means up to the last vertex, here 4 to 7, so the first quad must be
        // missing.
        quads.Draw(4, 0);
        EXPECT_EQ(Pixel(8, 8), (Rgb{0, 0, 0}));
        EXPECT_EQ(Pixel(40, 40), (Rgb{0, 255, 0}));
    }
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
}

TEST_F(DrawArrayTest, DrawFromAFirstVertexToTheEnd) {
    glDisable(GL_POINT_SMOOTH); // exact one-pixel points (not cached state)
    DrawArray points(0, GL_POINTS, 10, DrawVertex2f);
    points.Lock(GL_WRITE_ONLY);
    for (int i = 0; i < 10; ++i)
        points.Vertices()->Write(2.5f + 6 * i, 10.5f);
    ASSERT_TRUE(points.End());
    glColor3f(1, 1, 1);
    // Draws points 2 to 9. Point i was written at x = 2.5 + 6i, the centre of pixel 2 + 6i, so
    // each one lights exactly the pixel probed for it.
    points.Draw(2, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Pixel(2 + 6 * i, 10), i >= 2 ? (Rgb{255, 255, 255}) : (Rgb{0, 0, 0})) << i;

    // Past the end nothing more is drawn, and only the vertices the batch has.
    Clear();
    // Five vertices are asked for, but only 8 and 9 remain, so the count is cut to 2. The next two
    // calls start beyond the end and before the beginning and draw nothing; had the last one been
    // shifted to 0, the first points would light up.
    points.Draw(8, 5);
    points.Draw(12, 0);
    points.Draw(-1, 3);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Pixel(2 + 6 * i, 10), i >= 8 ? (Rgb{255, 255, 255}) : (Rgb{0, 0, 0})) << i;

    // The software multi-draw skips batches without vertices.
    Clear();
    // Only the first pair has vertices, points 0 and 1. The count of 0 and the count of -1 are
    // passed over; GL itself would raise an error for a negative count.
    const GLint first[3] = {0, 3, 6};
    const GLsizei count[3] = {2, 0, -1};
    // The multi-draw takes no batch and draws from whatever arrays are current, so the batch has
    // to be bound first.
    points.Bind();
    SoftMultiDrawArrays(GL_POINTS, first, count, 3);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Pixel(2 + 6 * i, 10), i < 2 ? (Rgb{255, 255, 255}) : (Rgb{0, 0, 0})) << i;
    glEnable(GL_POINT_SMOOTH);
}

TEST_F(DrawArrayTest, EndingALockLeavesNoCursorIntoUnmappedMemory) {
    for (const Store& store : Stores) {
        SCOPED_TRACE(store.name);
        // Each pass counts its own refused writes, so lines from the pass before must go.
        log.Clear();
        DrawArray quad(store.usage, GL_TRIANGLE_FAN, 4, DrawTexturedQuad);
        EXPECT_FALSE(quad.End()) << "nothing to end";

        quad.Lock(GL_WRITE_ONLY);
        quad.Vertices()->WriteRect(1.0f, 2.0f, 3.0f, 4.0f);
        EXPECT_NE(Typed<float>(quad.Vertices())->Cursor(), nullptr);
        EXPECT_TRUE(quad.End());
        EXPECT_EQ(quad.WriteState(), 0);
        // Both cursors are reset, including that of the texture coordinates, which were never
        // written. A stale pointer would lead into memory that is no longer mapped.
        EXPECT_EQ(Typed<float>(quad.Vertices())->Cursor(), nullptr);
        EXPECT_EQ(Typed<float>(quad.TexCoords())->Cursor(), nullptr);

        // A write after the end fails with its line and changes nothing.
        quad.Vertices()->Write(9.0f, 9.0f);
        quad.TexCoords()->WriteRect(0.0f, 0.0f, 1.0f, 1.0f); // four writes
        // One line for the single write and four for the rectangle, which is written corner by
        // corner.
        EXPECT_EQ(log.CountExact(FormatLine), 5);
        float stored[8] = {};
        // A buffer object has to be read back through GL, which needs it unmapped; client memory
        // can be copied from the block. The vertex array lies at offset 0 in both, so the first 8
        // floats are the four corners.
        if (quad.UsesBufferObject()) {
            BindArrayBuffer(quad.BufferName());
            glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof stored, stored);
        } else {
            std::memcpy(stored, quad.Block(), sizeof stored);
        }
        // The rectangle at (1,2) with size 3 by 4 gives (1,2), (4,2), (4,6) and (1,6). The refused
        // write of 9, 9 must not show up anywhere.
        const float expected[8] = {1, 2, 4, 2, 4, 6, 1, 6};
        EXPECT_EQ(std::vector<float>(stored, stored + 8), std::vector<float>(expected, expected + 8));

        // A range ends the same way.
        quad.Begin(0, 2);
        EXPECT_NE(Typed<float>(quad.Vertices())->Cursor(), nullptr);
        EXPECT_TRUE(quad.End());
        EXPECT_EQ(Typed<float>(quad.Vertices())->Cursor(), nullptr);
    }
}

TEST_F(DrawArrayTest, AFailedMapLeavesTheBatchIdle) {
    DrawArray batch(GL_STATIC_DRAW, GL_TRIANGLE_FAN, 4, DrawTexturedQuad);
    batch.Init(GL_STATIC_DRAW, DrawTexturedQuad, false); // a buffer object without storage cannot be mapped
    batch.Lock(GL_WRITE_ONLY);
    EXPECT_EQ(log.CountExact("glMapBuffer失败！"), 1);
    // After the failure the batch is as if it had never been locked: End has nothing to end, and a
    // write finds no cursor and is refused.
    EXPECT_EQ(batch.WriteState(), 0);
    EXPECT_EQ(batch.Block(), nullptr);
    EXPECT_FALSE(batch.End());
    batch.Vertices()->Write(1.0f, 1.0f);
    EXPECT_EQ(log.CountExact(FormatLine), 1);
    // The failed mapping leaves a GL error behind. It is drained here so that it does not surface
    // in a later test that checks glGetError.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(DrawArrayTest, WritersRefuseWrongTypesShapesAndOverruns) {
    DrawArray batch(0, GL_TRIANGLES, 4, DrawVertex3f | DrawTexCoord2f | DrawIndex1ui);
    batch.Lock(GL_WRITE_ONLY);
    auto* v = Typed<float>(batch.Vertices());
    auto* t = Typed<float>(batch.TexCoords());
    // Refused writes must not move the cursor, so it is compared with this starting point after
    // the whole series.
    const float* start = v->Cursor();

    v->Write(1.0, 2.0);       // double group, and two values for three components
    v->Write(1.0f, 2.0f);     // two values for three components
    v->Write(1.0, 2.0, 3.0);  // double group on a float array
    v->Write(1, 2, 3);        // int group on a float array
    // One call, but four refused writes. Together with the five single calls around it that makes
    // the nine lines expected below.
    t->WriteRect(0, 0, 1, 1); // whole numbers reach the int group: refused on float coordinates
    v->Write2v(start, 1);     // two-component vectors on a three-component array
    EXPECT_EQ(v->Cursor(), start);
    EXPECT_EQ(log.CountExact(FormatLine), 9); // the rectangle is four two-value writes
    t->WriteRect(0.0f, 0.0f, 1.0f, 1.0f);     // the float group
    EXPECT_EQ(log.CountExact(FormatLine), 9);

    // Four vertices fit; a fifth would run into the next array and is refused.
    const float box[15] = {};
    v->Write3v(box, 4);
    // Four vertices of three floats move the cursor by 12, which is the end of this array. The
    // texture coordinates begin right there, so the limit is that of the array and not of the
    // block.
    EXPECT_EQ(v->Cursor(), start + 12);
    v->Write(1.0f, 1.0f, 1.0f);
    v->Write(box, 1);
    EXPECT_EQ(v->Cursor(), start + 12);
    EXPECT_EQ(log.CountExact(FormatLine), 11);

    // The index array takes no writer group, only raw bytes.
    log.Clear();
    auto* indices = batch.Indices();
    // The calls pick the int, float and double groups in turn, and each is refused with one line.
    indices->Write(1);
    indices->Write(1.0f);
    indices->Write(1.0);
    EXPECT_EQ(log.CountExact(FormatLine), 3);
    const unsigned int order[4] = {0, 1, 2, 3};
    indices->WriteRaw(order, 0, sizeof order);
    // The array holds 4 * 4 = 16 bytes, and 4 + 16 = 20 passes its end. The write is refused as a
    // whole, so the indices copied before stay as they were, as the comparison below shows.
    indices->WriteRaw(order, 4, sizeof order); // would pass the end of the array
    EXPECT_EQ(log.CountExact(FormatLine), 4);
    EXPECT_TRUE(batch.End());
    EXPECT_EQ(
        std::memcmp(static_cast<char*>(batch.Block()) + Typed<unsigned int>(indices)->Offset, order, sizeof order), 0);

    // A range outside the batch has nothing to write into.
    log.Clear();
    // The range covers vertices 3 and 4, but the last one is 3. It is not shortened: the cursor
    // stays empty and the write is refused, yet the range counts as open and End still succeeds.
    batch.Begin(3, 2);
    v->Write(1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(batch.End());
    EXPECT_EQ(log.CountExact(FormatLine), 1);
}

TEST_F(DrawArrayTest, RectanglesAndBoxesKeepTheirCornerOrder) {
    // Room for the 24 vertices of the box and four more, so the single write after the box still
    // fits and logs nothing if the box stopped where it should.
    DrawArray batch(0, GL_QUADS, 28, DrawVertex3d);
    batch.Lock(GL_WRITE_ONLY);
    batch.Vertices()->WriteBox(1.0, 2.0, 3.0, 10.0, 20.0, 30.0);
    batch.Vertices()->Write(0.0, 0.0, 0.0); // the box filled 24 vertices
    ASSERT_TRUE(batch.End());
    const double* d = static_cast<const double*>(batch.Block());
    // The first three arguments are the near corner and the last three the sizes, so the opposite
    // corner is (11, 22, 33). Corners 0 to 3 go around the side at z = 3, and 4 to 7 repeat them
    // at z = 33.
    const double p[8][3] = {{1, 2, 3},  {11, 2, 3},  {11, 22, 3},  {1, 22, 3},
                            {1, 2, 33}, {11, 2, 33}, {11, 22, 33}, {1, 22, 33}};
    // Four corner numbers per face, in the order z = 3, y = 2, y = 22, z = 33, x = 11, x = 1. For
    // example 4, 5, 1, 0 are the corners with y = 2. Changing the order within a face changes its
    // winding.
    const int faces[24] = {0, 1, 2, 3, 4, 5, 1, 0, 3, 2, 6, 7, 5, 4, 7, 6, 1, 5, 6, 2, 4, 0, 3, 7};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(std::vector<double>(d + 3 * i, d + 3 * i + 3), std::vector<double>(p[faces[i]], p[faces[i]] + 3))
            << i;
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();

    DrawArray rect(0, GL_TRIANGLE_FAN, 4, DrawVertex2i);
    rect.Lock(GL_WRITE_ONLY);
    rect.Vertices()->WriteRect(5, 6, 7, 8);
    ASSERT_TRUE(rect.End());
    const int* r = static_cast<const int*>(rect.Block());
    // Corner (5,6) plus size 7 by 8 gives x from 5 to 12 and y from 6 to 14, in the same order
    // around the edge as the float rectangle.
    EXPECT_EQ(std::vector<int>(r, r + 8), (std::vector<int>{5, 6, 12, 6, 12, 14, 5, 14}));
}

TEST_F(DrawArrayTest, BatchesAboveSixteenMegabytesAreReportedAndStillMade) {
    DrawArray big(0, GL_POINTS, 700000, DrawVertex3d); // 16.8 MB
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"DrawArrays缓冲区超过了16MB，在一些显卡上可能直接造成程序崩溃！"}));
    // Crossing the limit is only reported. The batch keeps its full size and gets its memory.
    EXPECT_EQ(big.TotalBytes(), 700000 * 24);
    EXPECT_NE(big.Block(), nullptr);
    log.Clear();
    // 699050 * 24 = 16777200 bytes, 16 below the limit of 16777216, so one more vertex would cross
    // it.
    DrawArray fits(0, GL_POINTS, 699050, DrawVertex3d); // just under 16 MB
    EXPECT_TRUE(log.Errors().empty());
}

// 90 000 000 points of 24 bytes need more bytes than the batch can count: the batch is refused with
// the size line and holds nothing, so drawing it reads nothing outside its block.
TEST_F(DrawArrayTest, BatchesBeyondTheirByteCountAreRefused) {
    for (const Store& store : Stores) {
        SCOPED_TRACE(store.name);
        log.Clear();
        Clear();
        // The vertices alone need 90000000 * 24 = 2160000000 bytes, more than the 2147483647 a
        // signed 32-bit count can hold, and the colours add 12 bytes per point.
        DrawArray huge(store.usage, GL_POINTS, 90000000, DrawVertex3d | DrawColor3f);
        EXPECT_EQ(log.Errors(),
                  (std::vector<std::string>{"DrawArrays缓冲区超过了16MB，在一些显卡上可能直接造成程序崩溃！"}));
        EXPECT_EQ(huge.VertexCount(), 0);
        EXPECT_EQ(huge.TotalBytes(), 0);
        // Larger points make a stray one easier to catch: a vertex read as zeros would land at the
        // origin and cover the pixel probed below.
        glPointSize(4);
        huge.Draw();
        // An explicit count must not override the batch's own count of 0, and neither must a first
        // vertex with "to the end" in the next call.
        huge.Draw(0, 90000000);
        huge.Draw(10, 0);
        glPointSize(1);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(Pixel(0, 0), (Rgb{0, 0, 0}));
    }
}

} // namespace
