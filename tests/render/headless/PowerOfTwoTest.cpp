// Splitting a length into power-of-two texture pieces, and the draw-array format word.
#include <gtest/gtest.h>

#include <vector>

#include "render/Canvas.h"
#include "render/DrawArrayFormat.h"
#include "render/OpenGLCaps.h"

using namespace vyx;

namespace {

std::vector<int> Split(int length, int minimum) {
    // One slot per texel is enough, as a piece covers at least one texel. Length 0 still gets one
    // slot, and the resize below then leaves an empty list.
    std::vector<int> pieces(length > 0 ? length : 1, -1);
    int n = SplitPowerOfTwo(length, pieces.data(), minimum);
    pieces.resize(n);
    return pieces;
}

// The piece sizes depend on the global OpenGLCapability, so each test runs with a limit of 2048
// and puts the defaults back for the tests that follow.
class PowerOfTwo : public ::testing::Test {
protected:
    void SetUp() override { OpenGLCapability.MaxTextureSize = 2048; }
    void TearDown() override { OpenGLCapability = {}; }
};

// A length below the minimum is rounded up to it (3 gives 4), others are rounded down to a power
// of two (100 gives 64), and the texture size caps the result (9000 gives 2048).
TEST_F(PowerOfTwo, LargestPieceIsBoundedByTheMinimumAndTheTextureSize) {
    const struct {
        int length, minimum, expected;
    } cases[] = {
        {3, 4, 4}, {4, 4, 4}, {5, 4, 4}, {100, 4, 64}, {2047, 4, 1024}, {2048, 4, 2048}, {9000, 4, 2048}, {1, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LargestPowerOfTwo(c.length, c.minimum), c.expected) << c.length;
}

// 5000 takes 2048 twice, leaving 904, which is 512 + 256 + 128 + 8. The two 2048s stay apart
// because 4096 exceeds the texture size.
TEST_F(PowerOfTwo, LengthsSplitIntoMergedPieces) {
    const struct {
        int length;
        std::vector<int> pieces;
    } cases[] = {
        {3, {4}},
        {4, {4}},
        {100, {64, 32, 4}},
        {70, {64, 8}}, // 64 + 4 + 4, the two 4s merged: 72 texels cover 70
        {12, {8, 4}},
        {2048, {2048}},
        {5000, {2048, 2048, 512, 256, 128, 8}}, // no adjacent pair sums to a piece that fits
        {0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.length, 4), c.pieces) << c.length;
}

TEST_F(PowerOfTwo, MergingTakesTheFirstPairFromTheFront) {
    // One call merges one pair: the leading 4s become 8 and the rest moves up. The new pair of 8s
    // is left for another call, and the return value is the new count.
    int pieces[4] = {4, 4, 8, 16};
    EXPECT_EQ(MergePowerOfTwoPieces(pieces, 4, 4), 3);
    EXPECT_EQ(std::vector<int>(pieces, pieces + 3), (std::vector<int>{8, 8, 16}));
    int single[1] = {4};
    EXPECT_EQ(MergePowerOfTwoPieces(single, 1, 4), 1);
    // No two neighbours are equal here, so the count comes back unchanged, which tells a caller
    // that nothing is left to merge.
    int none[3] = {64, 32, 4};
    EXPECT_EQ(MergePowerOfTwoPieces(none, 3, 4), 3);
}

TEST(DrawArrayFormat, TheLowestBitOfEachGroupDecides) {
    const struct {
        DrawArrayFormat format;
        DrawArrayLayout vertex, texCoord, colour, normal;
    } cases[] = {
        {0x204, {2, GL_FLOAT}, {2, GL_FLOAT}, {0, 0}, {0, 0}},
        {DrawVertex3f | DrawVertex2d | DrawTexCoord3d | DrawTexCoord4i | DrawColor4f | DrawNormal3d,
         {3, GL_FLOAT},
         {3, GL_DOUBLE},
         {4, GL_FLOAT},
         {3, GL_DOUBLE}},
        {DrawVertex3i | DrawTexCoord1i | DrawColor3f | DrawColor4f | DrawNormal3f,
         {3, GL_INT},
         {1, GL_INT},
         {3, GL_FLOAT},
         {3, GL_FLOAT}},
        {DrawVertex2d | DrawTexCoord4f, {2, GL_DOUBLE}, {4, GL_FLOAT}, {0, 0}, {0, 0}},
        {0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    };
    // An absent attribute has 0 components, and its type then carries no meaning and is not
    // compared.
    auto same = [](DrawArrayLayout a, DrawArrayLayout b) {
        return a.Components == b.Components && (a.Components == 0 || a.Type == b.Type);
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(same(VertexLayout(c.format), c.vertex)) << std::hex << c.format;
        EXPECT_TRUE(same(TexCoordLayout(c.format), c.texCoord)) << std::hex << c.format;
        EXPECT_TRUE(same(ColorLayout(c.format), c.colour)) << std::hex << c.format;
        EXPECT_TRUE(same(NormalLayout(c.format), c.normal)) << std::hex << c.format;
    }
    // Both fog bits are set and the float one wins; the next line shows that double is taken when
    // it stands alone.
    EXPECT_EQ(FogCoordLayout(DrawFogCoordf | DrawFogCoordd).Type, GLenum(GL_FLOAT));
    EXPECT_EQ(FogCoordLayout(DrawFogCoordd).Type, GLenum(GL_DOUBLE));
    EXPECT_EQ(SecondaryColorLayout(DrawSecondaryColor3f).Components, 3);
    EXPECT_EQ(IndexLayout(DrawIndex1ui).Type, GLenum(GL_UNSIGNED_INT));
    // 0x204 holds a vertex and a texture coordinate bit but no index bit, and a layout that is
    // absent tests as false.
    EXPECT_FALSE(IndexLayout(0x204));
}

} // namespace
