/*
 * Checks which points rectangles and circles take as inside, and how their edge and radius
 * properties follow one another. A rectangle keeps its left and top edges but not its right and
 * bottom ones, while a circle keeps its whole rim. Tables of points go through PointIn, and a call
 * through the base class must reach the derived test.
 */
#include "foundation/Scope.h"

#include <gtest/gtest.h>

namespace {

struct PointCase {
    int x, y;
    bool inside;
};

TEST(ScopeTest, RectangleIsHalfOpen) {
    vyx::RectScope2i r;
    // Left, top, width and height: the right edge is 10 + 30 = 40 and the bottom 20 + 40 = 60, so
    // (39, 59) is the last point inside.
    r.Set(10, 20, 30, 40);
    const PointCase cases[] = {
        {10, 20, true}, {39, 59, true}, {40, 20, false}, {10, 60, false}, {9, 20, false}, {10, 19, false},
    };
    for (const PointCase& c : cases)
        EXPECT_EQ(r.PointIn(c.x, c.y), c.inside) << c.x << "," << c.y;

    vyx::RectScope2f f(10.0f, 20.0f, 30.0f, 40.0f);
    EXPECT_TRUE(f.PointIn(10.0f, 20.0f));
    EXPECT_TRUE(f.PointIn(39.999f, 59.999f));
    EXPECT_FALSE(f.PointIn(40.0f, 20.0f));
    EXPECT_FALSE(f.PointIn(10.0f, 60.0f));
}

TEST(ScopeTest, RightAndBottomMoveTheRectangle) {
    vyx::RectScope2i r(10, 20, 30, 40);
    EXPECT_EQ(r.Right, 40);
    EXPECT_EQ(r.Bottom, 60);
    // Writing Right keeps the width and moves Left to 100 - 30 = 70. Bottom does the same with the
    // height: 50 - 40 = 10.
    r.Right = 100;
    r.Bottom = 50;
    EXPECT_EQ(r.Left, 70);
    EXPECT_EQ(r.Width, 30);
    EXPECT_EQ(r.Top, 10);
    EXPECT_EQ(r.Height, 40);

    // A copy has its own properties, bound to itself.
    vyx::RectScope2i copy(r);
    copy.Right = 0;
    EXPECT_EQ(copy.Left, -30);
    EXPECT_EQ(r.Left, 70);
}

TEST(ScopeTest, CircleIsClosed) {
    vyx::CircleScope2i c;
    c.Radius = 5;
    EXPECT_EQ(c.RadiusSquared, 25);
    // Squared distances are compared with 25: (3, 4) gives 9 + 16 = 25 and is in, (4, 4) gives 32
    // and is out.
    const PointCase cases[] = {{3, 4, true}, {5, 0, true}, {0, -5, true}, {4, 4, false}, {6, 0, false}};
    for (const PointCase& p : cases)
        EXPECT_EQ(c.PointIn(p.x, p.y), p.inside) << p.x << "," << p.y;

    c.X = 100;
    c.Y = 100;
    // The offset from the centre is (3, -4), again 25. The point (3, 4) was inside until the
    // centre moved.
    EXPECT_TRUE(c.PointIn(103, 96));
    EXPECT_FALSE(c.PointIn(3, 4));
}

TEST(ScopeTest, DefaultCircleHoldsOnlyItsCentre) {
    vyx::CircleScope2i c;
    EXPECT_EQ(c.Radius, 0);
    EXPECT_EQ(c.RadiusSquared, 0);
    EXPECT_TRUE(c.PointIn(0, 0));
    EXPECT_FALSE(c.PointIn(1, 0));
    EXPECT_FALSE(c.PointIn(0, -1));
}

TEST(ScopeTest, BaseAnswersFalse) {
    vyx::ScopeBase2D<int> base;
    EXPECT_FALSE(base.PointIn(0, 0));
    EXPECT_FALSE(base.PointIn(-7, 12));
    vyx::RectScope2i r(0, 0, 10, 10);
    const vyx::ScopeBase2D<int>& asBase = r;
    EXPECT_TRUE(asBase.PointIn(5, 5)); // the test is virtual
}

} // namespace
