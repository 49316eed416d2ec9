/*
 * Checks the colour helpers, the floating-point masks and the trigonometry wrappers against fixed
 * inputs. Colours and the square root are compared exactly, sines and angles within 1e-15.
 */
#include "foundation/MathHelpers.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <numbers>
#include <xmmintrin.h>

namespace {

TEST(MathTest, ClampColor4KeepsTheEnds) {
    float c[4] = {-0.5f, 0.3f, 1.2f, 1.0f};
    vyx::ClampColor4(c);
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[1], 0.3f);
    EXPECT_EQ(c[2], 1.0f);
    EXPECT_EQ(c[3], 1.0f);
    // The last value is the smallest float above 1. Negative zero compares equal to zero, so its
    // sign is not tested.
    float ends[4] = {0.0f, 1.0f, -0.0f, 1.0000001f};
    vyx::ClampColor4(ends);
    EXPECT_EQ(ends[0], 0.0f);
    EXPECT_EQ(ends[1], 1.0f);
    EXPECT_EQ(ends[2], 0.0f);
    EXPECT_EQ(ends[3], 1.0f);
}

TEST(MathTest, LerpColor3) {
    struct Case {
        float t;
        float expected[3];
    } cases[] = {
        {0.5f, {0.5f, 0.25f, 0.0f}},   {1.0f, {1.0f, 0.5f, 0.0f}},
        {0.0f, {0.0f, 0.0f, 0.0f}},    {2.0f, {2.0f, 1.0f, 0.0f}}, // beyond the target
        {-1.0f, {-1.0f, -0.5f, 0.0f}},                             // behind the start
    };
    for (const Case& c : cases) {
        float v[3] = {0.0f, 0.0f, 0.0f};
        vyx::LerpColor3(v, 1.0f, 0.5f, 0.0f, c.t);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(v[i], c.expected[i]) << "t " << c.t << " component " << i;
    }
    // t 1 copies exactly, even where (target - v) * 1 + v would round.
    float v[3] = {0.1f, 1e8f, 3.0f};
    // By the formula 1e-8 - 1e8 rounds to -1e8, and adding 1e8 gives 0 instead of 1e-8.
    vyx::LerpColor3(v, 0.7f, 1e-8f, 3.0f, 1.0f);
    EXPECT_EQ(v[1], 1e-8f);
}

TEST(MathTest, MaskFloatExceptionsMasksEveryException) {
    // Traps are switched on first, so the call has something to turn off.
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    vyx::MaskFloatExceptions();
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(_mm_getcsr() & 0x1F80u, 0x1F80u); // the denormal mask too

    // Volatile makes the divisions happen at run time, where an unmasked exception would stop the
    // program.
    volatile double zero = 0.0;
    EXPECT_TRUE(std::isinf(1.0 / zero));
    EXPECT_TRUE(std::isnan(zero / zero));
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(MathTest, Trigonometry) {
    double s = 0, c = 0;
    vyx::SinCos(std::numbers::pi / 6, &s, &c);
    EXPECT_NEAR(s, 0.5, 1e-15);
    EXPECT_NEAR(c, std::sqrt(3.0) / 2, 1e-15);
    // The first argument is y: swapped, the result would be -pi/4.
    EXPECT_NEAR(static_cast<double>(vyx::ATan2(1.0, -1.0)), 3 * std::numbers::pi / 4, 1e-15);
    EXPECT_NEAR(static_cast<double>(vyx::ATan2(-1.0, 0.0)), -std::numbers::pi / 2, 1e-15);
    EXPECT_EQ(vyx::Sqrt(2.25), 1.5L);
}

} // namespace
