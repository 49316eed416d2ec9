// The eight numbered blend modes and their test.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "render/BlendMode.h"

using vyx::BlendMode;

TEST(BlendMode, StartsAsEnabledAlphaBlending) {
    BlendMode b;
    EXPECT_TRUE(b.Enabled);
    EXPECT_EQ(b.Source, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(b.Destination, GLenum(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(b.Is(1));
}

TEST(BlendMode, EachNumberTakesItsFactorPair) {
    const struct {
        int mode;
        GLenum source, destination;
    } table[] = {
        {1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {2, GL_ONE, GL_ZERO},
        {3, GL_ZERO, GL_ONE},
        {4, GL_SRC_ALPHA, GL_ONE},
        {5, GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
        {6, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
        {7, GL_ONE, GL_ONE},
        {8, GL_ONE_MINUS_SRC_COLOR, GL_ZERO},
    };
    render_test::LogCapture log;
    for (const auto& t : table) {
        BlendMode b;
        // Blending starts switched off, which shows below that Set turns it on as well as choosing
        // the factors.
        b.Enabled = false;
        b.Set(t.mode);
        EXPECT_TRUE(b.Enabled) << t.mode;
        EXPECT_EQ(b.Source, t.source) << t.mode;
        EXPECT_EQ(b.Destination, t.destination) << t.mode;
        // 0 and 9 lie just outside the table, and no mode may answer to them; every other number
        // must be refused too, since no two rows share a factor pair.
        for (int other = 0; other <= 9; ++other)
            EXPECT_EQ(b.Is(other), other == t.mode) << t.mode << " is " << other;
    }
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
}

TEST(BlendMode, NumbersOutsideTheTableBecomeModeOneWithALine) {
    render_test::LogCapture log;
    for (int mode : {0, 9, -1}) {
        BlendMode b;
        // Mode 2 with blending off differs from mode 1 in both factors and in Enabled. A fresh
        // BlendMode already is mode 1 and would pass even if Set did nothing.
        b.Set(2);
        b.Enabled = false;
        b.Set(mode);
        EXPECT_TRUE(b.Is(1)) << mode;
    }
    // One line for each of 0, 9 and -1, and none of them counts as an error.
    EXPECT_EQ(log.CountExact("使用的混合模式超出范围,无意义"), 3);
    EXPECT_TRUE(log.Errors().empty());

    // Mode 1's factors with blending off are not mode 1.
    BlendMode off;
    off.Enabled = false;
    EXPECT_FALSE(off.Is(1));
}
