#include "tools/theme/ThemeImages.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/PictureWriter.h"
#include "tools/VaqWriter.h"

namespace vyx {

namespace {

// Luminance and alpha of one texel from its centre (x, y) in texel units.
struct Texel {
    float Luminance;
    float Alpha;
};
using Shader = std::function<Texel(float x, float y)>;

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Anti-aliased by 4 x 4 samples per texel; the luminance is weighted by the alpha of each sample.
ThemeImage Paint(std::u16string member, int w, int h, const Shader& shade) {
    ThemeImage image{std::move(member), w, h, 2, {}};
    image.Pixels.reserve(static_cast<size_t>(w) * h * 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float alpha = 0, lum = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    Texel t = shade(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
                    alpha += t.Alpha;
                    lum += t.Luminance * t.Alpha;
                }
            }
            image.Pixels.push_back(ToByte(alpha > 0 ? lum / alpha : 0));
            image.Pixels.push_back(ToByte(alpha / 16));
        }
    }
    return image;
}

ThemeImage PaintLuminance(std::u16string member, int w, int h, const std::function<float(int, int)>& shade) {
    ThemeImage image{std::move(member), w, h, 1, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Pixels.push_back(ToByte(shade(x, y)));
    return image;
}

float Distance(float x, float y, float cx, float cy) {
    return std::hypot(x - cx, y - cy);
}

// Distance from a point to the segment (ax, ay)-(bx, by).
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return Distance(x, y, ax + t * dx, ay + t * dy);
}

bool InsideTriangle(float x, float y, const float p[6]) {
    auto side = [&](int a, int b) { return (p[b] - p[a]) * (y - p[a + 1]) - (p[b + 1] - p[a + 1]) * (x - p[a]); };
    float s0 = side(0, 2), s1 = side(2, 4), s2 = side(4, 0);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

Texel Solid(bool inside, float luminance = 1) {
    return {luminance, inside ? 1.0f : 0.0f};
}

// A frame drawn with its four quadrants as corners puts the middle of the picture on the rectangle's
// edges, so the ring of these pictures is a circle (or square) around the centre.
ThemeImage Ring(std::u16string member, int size, float radius, float halfWidth) {
    float c = size * 0.5f;
    return Paint(std::move(member), size, size,
                 [=](float x, float y) { return Solid(std::fabs(Distance(x, y, c, c) - radius) <= halfWidth); });
}

// Soft black shadow, densest inside the rectangle's edge (radius from the centre) and fading to nothing
// at the picture's border. square selects square corners.
ThemeImage Shadow(std::u16string member, int size, bool square) {
    float c = size * 0.5f, edge = size * 0.25f, density = 0.45f;
    return Paint(std::move(member), size, size, [=](float x, float y) {
        float r = square ? std::max(std::fabs(x - c), std::fabs(y - c)) : Distance(x, y, c, c);
        float fade = r <= edge ? 1.0f : std::max(0.0f, 1.0f - (r - edge) / (c - edge));
        return Texel{0, density * fade * fade};
    });
}

// A bevelled panel: a two-texel border lit from the top left (raised) or from the bottom right.
ThemeImage Panel(std::u16string member, bool raised) {
    const int size = 32;
    return Paint(std::move(member), size, size, [=](float x, float y) {
        float lum = 0.8f;
        bool topLeft = x < 2 || y < 2, bottomRight = x >= size - 2 || y >= size - 2;
        if (topLeft && !(bottomRight && x + y > size))
            lum = raised ? 1.0f : 0.45f;
        else if (bottomRight)
            lum = raised ? 0.45f : 1.0f;
        return Texel{lum, 1};
    });
}

} // namespace

std::vector<ThemeImage> MakeThemeImages() {
    std::vector<ThemeImage> images;
    // Forms: the texture is one 8 x 8 corner, outer corner at texel (0, 0); the column s = 1 is the edge.
    images.push_back(Paint(u"Rounded.TEX", 8, 8, [](float x, float y) { return Solid(Distance(x, y, 8, 8) <= 8); }));
    // A thin rounded outline on the rectangle's edge with a transparent middle.
    images.push_back(Ring(u"RoundedBox.TEX", 16, 4.0f, 0.7f));
    images.push_back(Shadow(u"RoundedShadow.TEX", 32, false));
    images.push_back(Shadow(u"RectangleShadow.TEX", 32, true));
    images.push_back(Paint(u"CheckBox.TEX", 16, 16, [](float x, float y) {
        bool inside = x >= 2 && x < 14 && y >= 2 && y < 14;
        bool border = inside && !(x >= 3 && x < 13 && y >= 3 && y < 13);
        return Texel{border ? 0.5f : 1.0f, inside ? 1.0f : 0.0f};
    }));
    // A check mark, white, drawn at half size in the text colour.
    images.push_back(Paint(u"CheckTrue.TEX", 32, 32, [](float x, float y) {
        float d = std::min(SegmentDistance(x, y, 7, 17, 13, 24), SegmentDistance(x, y, 13, 24, 25, 8));
        return Solid(d <= 2.5f);
    }));
    images.push_back(Paint(u"RadioButton.TEX", 16, 16, [](float x, float y) {
        float d = Distance(x, y, 8, 8);
        return Texel{d > 5.5f ? 0.5f : 1.0f, d <= 6.5f ? 1.0f : 0.0f};
    }));
    images.push_back(
        Paint(u"RadioSelect.TEX", 16, 16, [](float x, float y) { return Solid(Distance(x, y, 8, 8) <= 3.0f, 0.2f); }));
    images.push_back(Paint(u"EditBox.TEX", 16, 16, [](float x, float y) {
        float r = std::max(std::fabs(x - 8), std::fabs(y - 8));
        return Solid(std::fabs(r - 4) <= 0.7f, 0.5f);
    }));
    images.push_back(Paint(u"Slot.TEX", 16, 16, [](float, float y) { return Texel{0.55f + 0.03f * y, 1}; }));
    images.push_back(Panel(u"RilieviPanel.TEX", true));
    images.push_back(Panel(u"IntaglioPanel.TEX", false));
    // Loaded as a luminance texture: a groove darker towards its middle.
    images.push_back(
        PaintLuminance(u"ScrollSlot.TEX", 16, 16, [](int x, int) { return 0.6f + 0.3f * std::fabs(x - 7.5f) / 7.5f; }));
    images.push_back(Paint(u"ScrollBall.TEX", 16, 16, [](float x, float y) {
        return Texel{1.0f - 0.04f * Distance(x, y, 5, 5), Distance(x, y, 8, 8) <= 7 ? 1.0f : 0.0f};
    }));
    images.push_back(Paint(u"TrackBarSlot.TEX", 16, 8, [](float, float y) {
        return Texel{y < 4 ? 0.45f : 0.9f, y >= 2 && y < 6 ? 1.0f : 0.0f};
    }));
    images.push_back(Paint(u"TrackBar.TEX", 16, 16, [](float x, float y) {
        static const float knob[6] = {3, 1, 13, 1, 8, 15};
        return Solid(InsideTriangle(x, y, knob) || (x >= 3 && x < 13 && y >= 1 && y < 9), 0.85f);
    }));
    images.push_back(Paint(u"RightArrow.TEX", 16, 16, [](float x, float y) {
        static const float arrow[6] = {5, 3, 12, 8, 5, 13};
        return Solid(InsideTriangle(x, y, arrow));
    }));
    images.push_back(Paint(u"UpDown.TEX", 16, 16, [](float x, float y) {
        static const float up[6] = {8, 1, 13, 6.5f, 3, 6.5f}, down[6] = {3, 9.5f, 13, 9.5f, 8, 15};
        return Solid(InsideTriangle(x, y, up) || InsideTriangle(x, y, down));
    }));
    return images;
}

std::vector<uint8_t> MakeThemePackage() {
    VaqWriter package;
    for (const ThemeImage& image : MakeThemeImages()) {
        TexPicture picture;
        picture.Width = image.Width;
        picture.Height = image.Height;
        picture.ColorType = image.ColorType;
        picture.Pixels = image.Pixels;
        std::vector<uint8_t> tree = TexBytes(picture);
        package.AddStored(image.Member, tree.data(), tree.size());
    }
    return package.Bytes();
}

} // namespace vyx
