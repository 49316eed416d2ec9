// A small software painter for the game's pictures: premultiplied float RGBA pixels, shapes given
// as signed distances (anti-aliased by their distance), gradients, glows and compositing. Everything
// is deterministic: the same calls give the same bytes on every run.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gamedata {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

Color Rgb(int r, int g, int b, float a = 1.0f);
Color Mix(const Color& a, const Color& b, float t);
Color Scale(const Color& c, float k); // rgb times k, alpha kept
Color WithAlpha(const Color& c, float a);
// Lighter (k > 0, toward white) or darker (k < 0, toward black).
Color Shade(const Color& c, float k);

struct Vec {
    double x = 0, y = 0;
};

// Signed distance in pixels (negative inside, positive outside) with the box that holds the shape.
struct Shape {
    std::function<double(double x, double y)> Distance;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    double operator()(double x, double y) const { return Distance(x, y); }
};
// The colour of a shape at a point (straight alpha).
using Paint = std::function<Color(double x, double y)>;

Shape Circle(double cx, double cy, double r);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape RoundRect(double x, double y, double w, double h, double radius);
// Any simple polygon (convex or not), points in order.
Shape Polygon(const std::vector<Vec>& points);
Shape Ring(double cx, double cy, double r, double width);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Inset(Shape s, double by); // shrinks (by > 0) or grows (by < 0)
// A regular polygon or star: n points, first point straight up when rotation is 0 (radians).
std::vector<Vec> RegularPolygon(double cx, double cy, double r, int n, double rotation = 0);
std::vector<Vec> StarPolygon(double cx, double cy, double outer, double inner, int points, double rotation = 0);

Paint Solid(const Color& c);
Paint LinearGradient(double x0, double y0, const Color& c0, double x1, double y1, const Color& c1);
Paint RadialGradient(double cx, double cy, double r, const Color& inner, const Color& outer);

// Deterministic value noise in 0..1, smooth at the given cell size.
double Noise(double x, double y, double cell, uint32_t seed);

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, const Color& fill = {0, 0, 0, 0});

    int Width() const { return width; }
    int Height() const { return height; }

    // Draws paint over the pixels inside the shape (source-over), coverage from the distance.
    void Fill(const Shape& shape, const Paint& paint, double opacity = 1.0);
    void Fill(const Shape& shape, const Color& color, double opacity = 1.0) { Fill(shape, Solid(color), opacity); }
    // Adds light: paint's rgb times alpha and coverage added to the pixel (alpha grows as well).
    void Add(const Shape& shape, const Paint& paint, double opacity = 1.0);
    // A soft glow: colour fading from the shape's edge outward over radius pixels.
    void Glow(const Shape& shape, const Color& color, double radius, double opacity = 1.0);
    // A soft shadow below the shape.
    void Shadow(const Shape& shape, double dx, double dy, double blur, double opacity);
    // Every pixel through a function of (x, y, colour) in straight alpha.
    void Map(const std::function<Color(int x, int y, const Color& c)>& f);

    // Source-over of another canvas at (x, y), with opacity.
    void Draw(const Canvas& other, int x, int y, double opacity = 1.0);
    // Another canvas's light added at (x, y), as an additive layer draws.
    void DrawAdd(const Canvas& other, int x, int y, double opacity = 1.0);
    // Coverage mask (0..1, w x h) painted at (x, y).
    void FillMask(const std::vector<float>& mask, int w, int h, int x, int y, const Paint& paint, double opacity = 1.0);

    Color Pixel(int x, int y) const; // straight alpha
    Canvas Crop(int x, int y, int w, int h) const;

    // 8-bit pixels, straight alpha. Fully transparent pixels take the colour of their nearest
    // visible neighbour so that filtering and mipmaps show no dark fringe.
    std::vector<uint8_t> Rgba() const;
    std::vector<uint8_t> RgbOpaque() const; // alpha dropped (the picture is drawn over black)

private:
    // The pixels a shape may touch, widened by margin and cut to the canvas.
    void Bounds(const Shape& shape, double margin, int& x0, int& y0, int& x1, int& y1) const;
    void Blend(int x, int y, float r, float g, float b, float a); // premultiplied, source-over

    int width = 0, height = 0;
    std::vector<float> px; // premultiplied r, g, b, a
};

} // namespace gamedata
