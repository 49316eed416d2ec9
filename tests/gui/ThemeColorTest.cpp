// The theme's default colours and their clamping.
#include "gui/ThemeColor.h"

#include <gtest/gtest.h>

using vyx::gui::ThemeColor;

namespace {

// Without a SetColor call, a new ThemeColor must hold these 13 rows of four floats. Each component
// is compared on its own, so a failure names the colour and the component.
TEST(ThemeColor, StartsWithTheDefaultTable) {
    // Scales a byte channel to 0..1, so 233 * b is about 0.914 and 250 * b about 0.98.
    const float b = 1.0f / 255.0f;
    // The row index is the colour index that SetColor and GetColor take. Rows 3 and 12 share their
    // first three components and differ only in the fourth.
    const float expected[13][4] = {{233 * b, 233 * b, 233 * b, 1},
                                   {0.75f, 0.75f, 0.75f, 1},
                                   {0.15f, 0.15f, 0.15f, 1},
                                   {237 * b, 243 * b, 254 * b, 250 * b},
                                   {1, 1, 1, 0.3f},
                                   {61 * b, 128 * b, 223 * b, 1},
                                   {0.5f, 0.5f, 0.5f, 0.3f},
                                   {0, 0, 0, 1},
                                   {0.5f, 0.5f, 0.5f, 0.3f},
                                   {1, 1, 1, 1},
                                   {0, 0, 1, 1},
                                   {1, 1, 1, 1},
                                   {237 * b, 243 * b, 254 * b, 1}};
    ThemeColor theme;
    for (int i = 0; i < 13; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(theme.Colors[i][k], expected[i][k]) << "colour " << i << " component " << k;
}

TEST(ThemeColor, EveryColourButElevenIsClamped) {
    ThemeColor theme;
    for (int i = 0; i < 13; ++i) {
        // Every argument lies outside 0..1, one below and three above, so both ends of the clamp
        // are exercised.
        theme.SetColor(i, 1.5f, -0.5f, 2.0f, 1.25f);
        const float* c = theme.GetColor(i);
        // Index 11 keeps what it was given, even the negative -0.5; clamping it like the others
        // would fail here.
        if (i == 11) {
            EXPECT_FLOAT_EQ(c[0], 1.5f);
            EXPECT_FLOAT_EQ(c[1], -0.5f);
            EXPECT_FLOAT_EQ(c[3], 1.25f);
        } else {
            EXPECT_FLOAT_EQ(c[0], 1.0f) << i;
            EXPECT_FLOAT_EQ(c[1], 0.0f) << i;
            EXPECT_FLOAT_EQ(c[2], 1.0f) << i;
            EXPECT_FLOAT_EQ(c[3], 1.0f) << i;
        }
    }
    // 13 and -1 are the nearest indices on either side of the valid 0..12.
    theme.SetColor(13, 0, 0, 0, 0); // outside the table: ignored
    theme.SetColor(-1, 0, 0, 0, 0);
}

} // namespace
