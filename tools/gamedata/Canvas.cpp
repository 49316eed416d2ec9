/*
 * Builds pictures in memory by asking, for each pixel centre, how far it lies from a shape's edge
 * and what colour the paint gives there. Shape builders return a distance function with a bounding
 * box, and paint builders return a colour function with straight alpha. The painting methods cut
 * the box to the canvas, turn distance into coverage and combine the result with the premultiplied
 * floats in px. Each call works on what earlier calls left, so the order of painting shows. Pixel
 * divides alpha out again for Map, DrawAdd and Rgba, while Draw, Crop and RgbOpaque read the
 * premultiplied values directly.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace gamedata {

namespace {

float Clamp01(double v) {
    return float(v < 0 ? 0 : v > 1 ? 1 : v);
}

// Rounds to the nearest byte instead of cutting off, so 0.5 becomes 127.5 and then 128.
uint8_t ToByte(float v) {
    return uint8_t(std::lround(Clamp01(v) * 255.0f));
}

uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
    // Coordinates become unsigned before the multiplications, so negative cells and large products
    // wrap around in a defined way. The shifts fold high bits into low ones, which matters because
    // Noise keeps just the low 16 bits.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Coverage of a pixel centre at signed distance d.
double Coverage(double d) {
    // The ramp is one pixel wide and centred on the edge: d = 0 covers half the pixel, d = -0.25
    // covers 0.75.
    return d <= -0.5 ? 1.0 : d >= 0.5 ? 0.0 : 0.5 - d;
}

} // namespace

Color Rgb(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// t is not clamped here; the gradients clamp it before they call. Alpha is mixed along with the
// colour, all in straight form.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Scale(const Color& c, float k) {
    return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a};
}

Color WithAlpha(const Color& c, float a) {
    return {c.r, c.g, c.b, a};
}

Color Shade(const Color& c, float k) {
    if (k >= 0) return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
    return {c.r * (1 + k), c.g * (1 + k), c.b * (1 + k), c.a};
}

Shape Circle(double cx, double cy, double r) {
    return {[=](double x, double y) { return std::hypot(x - cx, y - cy) - r; }, cx - r, cy - r, cx + r, cy + r};
}

Shape Ellipse(double cx, double cy, double rx, double ry) {
    // Distance scaled by the smaller radius: exact enough for edges of a pixel's width.
    const double k = std::min(rx, ry);
    return {[=](double x, double y) {
                // Maps the ellipse onto a unit circle, where the edge lies at length 1. Both radii
                // divide, so neither may be zero.
                const double u = (x - cx) / rx, v = (y - cy) / ry;
                return (std::sqrt(u * u + v * v) - 1.0) * k;
            },
            cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape RoundRect(double x, double y, double w, double h, double radius) {
    // hx and hy are the half sizes of an inner rectangle that is then rounded outward by radius.
    // With w = 20, h = 10 and radius = 3 they are 7 and 2; a point 10 right of the centre has qx =
    // 3, and 3 - 3 = 0 puts it on the edge.
    const double cx = x + w / 2, cy = y + h / 2, hx = w / 2 - radius, hy = h / 2 - radius;
    return {[=](double px, double py) {
                const double qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
                const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
                // The first term measures points beyond the inner rectangle; the min term is
                // non-zero just for points within it and keeps the distance falling toward the
                // middle.
                return outside + std::min(std::max(qx, qy), 0.0) - radius;
            },
            x, y, x + w, y + h};
}

Shape Polygon(const std::vector<Vec>& points) {
    // The box starts inside out, so an empty point list leaves Left greater than Right and the
    // painting loops run zero times.
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (const Vec& p : points) {
        l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
    }
    return {[points](double x, double y) {
                const size_t n = points.size();
                double d = 1e18;
                bool inside = false;
                // Walks the edges from points[j] to points[i]; starting j at the last point closes
                // the outline, so the first point need not be repeated.
                for (size_t i = 0, j = n - 1; i < n; j = i++) {
                    const Vec& a = points[j];
                    const Vec& c = points[i];
                    const double ex = c.x - a.x, ey = c.y - a.y, wx = x - a.x, wy = y - a.y;
                    const double len = ex * ex + ey * ey;
                    // Projects the point onto the edge and holds the foot between its ends. A
                    // repeated point gives an edge of length zero, which is measured as a single
                    // point instead of dividing by zero.
                    const double k = len > 0 ? std::clamp((wx * ex + wy * ey) / len, 0.0, 1.0) : 0.0;
                    const double dx = wx - ex * k, dy = wy - ey * k;
                    d = std::min(d, dx * dx + dy * dy);
                    // Counts edges crossed by a ray to the right; an odd count means inside.
                    // Comparing both ends with the same strict test counts a shared corner once
                    // where the outline passes through, and skips horizontal edges, so c.y - a.y
                    // is not zero in the division.
                    if ((a.y > y) != (c.y > y) && x < (c.x - a.x) * (y - a.y) / (c.y - a.y) + a.x) inside = !inside;
                }
                return inside ? -std::sqrt(d) : std::sqrt(d);
            },
            l, t, r, b};
}

// The band straddles radius r, reaching width / 2 to either side; the box leaves a full width and
// so has room to spare.
Shape Ring(double cx, double cy, double r, double width) {
    return {[=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; }, cx - r - width,
            cy - r - width, cx + r + width, cy + r + width};
}

Shape Union(Shape a, Shape b) {
    Shape s{[a, b](double x, double y) { return std::min(a(x, y), b(x, y)); }, std::min(a.Left, b.Left),
            std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
    return s;
}

// Negating b turns its outside into its inside, so the larger value is negative just where a holds
// and b does not. The result can't outgrow a, hence a's box is kept.
Shape Subtract(Shape a, Shape b) {
    return {[a, b](double x, double y) { return std::max(a(x, y), -b(x, y)); }, a.Left, a.Top, a.Right, a.Bottom};
}

// Boxes that don't overlap give an inverted box, and painting such a shape touches no pixels.
Shape Intersect(Shape a, Shape b) {
    return {[a, b](double x, double y) { return std::max(a(x, y), b(x, y)); }, std::max(a.Left, b.Left),
            std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

Shape Inset(Shape s, double by) {
    Shape r{[s, by](double x, double y) { return s(x, y) + by; }, s.Left, s.Top, s.Right, s.Bottom};
    // Growing moves the edge past the old box, so the box must widen too: with by = -3 a point 2
    // pixels outside now reads -1. When shrinking, the old box still holds the shape.
    if (by < 0) {
        r.Left += by, r.Top += by, r.Right -= by, r.Bottom -= by;
    }
    return r;
}

std::vector<Vec> RegularPolygon(double cx, double cy, double r, int n, double rotation) {
    std::vector<Vec> v;
    for (int i = 0; i < n; ++i) {
        const double a = rotation + 2 * M_PI * i / n;
        // Sine for x and minus cosine for y start at the top and go clockwise, since y grows
        // downward. With n = 4 the second point lies straight to the right of the centre.
        v.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return v;
}

std::vector<Vec> StarPolygon(double cx, double cy, double outer, double inner, int points, double rotation) {
    std::vector<Vec> v;
    // Outer tips take even i and inner corners odd i, so 5 points give 10 corners, 36 degrees
    // apart.
    for (int i = 0; i < points * 2; ++i) {
        const double a = rotation + M_PI * i / points;
        const double r = i % 2 ? inner : outer;
        v.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return v;
}

Paint Solid(const Color& c) {
    return [c](double, double) { return c; };
}

Paint LinearGradient(double x0, double y0, const Color& c0, double x1, double y1, const Color& c1) {
    const double dx = x1 - x0, dy = y1 - y0, len = dx * dx + dy * dy;
    return [=](double x, double y) {
        // Projects the point onto the line from start to end, so colour changes along that line
        // and is constant across it. From (0,0) to (10,0), the point (2.5,7) gives t = 0.25. Equal
        // ends yield c0 everywhere, and points beyond the ends keep the end colours.
        const double t = len > 0 ? ((x - x0) * dx + (y - y0) * dy) / len : 0.0;
        return Mix(c0, c1, Clamp01(t));
    };
}

Paint RadialGradient(double cx, double cy, double r, const Color& inner, const Color& outer) {
    return [=](double x, double y) { return Mix(inner, outer, Clamp01(std::hypot(x - cx, y - cy) / r)); };
}

double Noise(double x, double y, double cell, uint32_t seed) {
    const double u = x / cell, v = y / cell;
    // floor, not a plain cast, keeps cells even across zero: x = -3 with cell 10 gives u = -0.3,
    // cell -1 and fraction 0.7. Cells share their hashed corner values, which makes the blend
    // below continuous from cell to cell.
    const int32_t ix = int32_t(std::floor(u)), iy = int32_t(std::floor(v));
    const double fx = Smooth(u - ix), fy = Smooth(v - iy);
    auto at = [&](int32_t a, int32_t b) { return (Hash(a, b, seed) & 0xFFFF) / 65535.0; };
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

Canvas::Canvas(int w, int h, const Color& fill) : width(w), height(h), px(size_t(w) * size_t(h) * 4) {
    for (size_t i = 0; i < px.size(); i += 4) {
        // The fill colour comes in straight alpha and is stored premultiplied, as the rest of the
        // class expects.
        px[i] = fill.r * fill.a, px[i + 1] = fill.g * fill.a, px[i + 2] = fill.b * fill.a, px[i + 3] = fill.a;
    }
}

// Gives a half-open range: x1 and y1 are one past the last pixel. The extra pixel leaves room for
// the soft edge, so a circle at 5 with radius 2 spans columns 2 to 7. A shape off the canvas
// yields an empty range.
void Canvas::Bounds(const Shape& shape, double margin, int& x0, int& y0, int& x1, int& y1) const {
    x0 = std::max(0, int(std::floor(shape.Left - margin - 1)));
    y0 = std::max(0, int(std::floor(shape.Top - margin - 1)));
    x1 = std::min(width, int(std::ceil(shape.Right + margin + 1)));
    y1 = std::min(height, int(std::ceil(shape.Bottom + margin + 1)));
}

// r, g and b must already be multiplied by a, and callers must have clipped x and y, as there is
// no range test here. White at a = 0.25 over opaque black gives 0.25 in colour and 0.25 + 0.75 = 1
// in alpha.
void Canvas::Blend(int x, int y, float r, float g, float b, float a) {
    float* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
    const float k = 1 - a;
    p[0] = r + p[0] * k, p[1] = g + p[1] * k, p[2] = b + p[2] * k, p[3] = a + p[3] * k;
}

void Canvas::Fill(const Shape& shape, const Paint& paint, double opacity) {
    int x0, y0, x1, y1;
    Bounds(shape, 0, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double cov = Coverage(shape(cx, cy));
            if (cov <= 0) continue;
            const Color c = paint(cx, cy);
            // Edge coverage, the paint's own alpha and the opacity all fold into one alpha,
            // clamped so that an opacity above 1 can't make Blend's remainder negative.
            const float a = Clamp01(c.a * cov * opacity);
            Blend(x, y, c.r * a, c.g * a, c.b * a, a);
        }
}

void Canvas::Add(const Shape& shape, const Paint& paint, double opacity) {
    int x0, y0, x1, y1;
    Bounds(shape, 0, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double cov = Coverage(shape(cx, cy));
            if (cov <= 0) continue;
            const Color c = paint(cx, cy);
            const float a = Clamp01(c.a * cov * opacity);
            float* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = std::min(1.0f, p[0] + c.r * a), p[1] = std::min(1.0f, p[1] + c.g * a);
            p[2] = std::min(1.0f, p[2] + c.b * a);
            // Alpha rises to at least the brightest channel, because a premultiplied channel above
            // its alpha would lose brightness when Pixel divides and clamps it.
            p[3] = std::min(1.0f, std::max({p[3], p[0], p[1], p[2]}));
        }
}

void Canvas::Glow(const Shape& shape, const Color& color, double radius, double opacity) {
    int x0, y0, x1, y1;
    Bounds(shape, radius, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double d = shape(x + 0.5, y + 0.5);
            if (d >= radius) continue;
            // The test above leaves 0 < d < radius for the division, so a radius of zero is
            // harmless. Squaring t below makes the light fade quickly: halfway out it is at a
            // quarter of its strength.
            const double t = d <= 0 ? 1.0 : 1.0 - d / radius;
            const float a = Clamp01(color.a * t * t * opacity);
            Blend(x, y, color.r * a, color.g * a, color.b * a, a);
        }
}

void Canvas::Shadow(const Shape& shape, double dx, double dy, double blur, double opacity) {
    int x0, y0, x1, y1;
    // The box is that of the unmoved shape, so it is widened by the larger offset as well as the
    // blur, to all sides.
    Bounds(shape, blur + std::max(std::fabs(dx), std::fabs(dy)), x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Moving the sample point back by the offset is the same as moving the shape forward
            // by it.
            const double d = shape(x + 0.5 - dx, y + 0.5 - dy);
            if (d >= blur) continue;
            // The fade runs from blur inside the edge to blur outside it, with half strength on
            // the edge itself. With blur = 0 both tests decide every pixel and the division is not
            // reached.
            const double t = d <= -blur ? 1.0 : Smooth((blur - d) / (2 * blur));
            const float a = Clamp01(t * opacity);
            Blend(x, y, 0, 0, 0, a);
        }
}

void Canvas::Map(const std::function<Color(int x, int y, const Color& c)>& f) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // f receives and returns straight alpha; its result is clamped and premultiplied again
            // below. Pixels are visited row by row and changed in place.
            const Color c = f(x, y, Pixel(x, y));
            float* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const float a = Clamp01(c.a);
            p[0] = Clamp01(c.r) * a, p[1] = Clamp01(c.g) * a, p[2] = Clamp01(c.b) * a, p[3] = a;
        }
}

void Canvas::Draw(const Canvas& other, int x, int y, double opacity) {
    for (int j = 0; j < other.height; ++j) {
        const int ty = y + j;
        if (ty < 0 || ty >= height) continue;
        for (int i = 0; i < other.width; ++i) {
            const int tx = x + i;
            if (tx < 0 || tx >= width) continue;
            const float* s = &other.px[(size_t(j) * size_t(other.width) + size_t(i)) * 4];
            const float k = float(opacity);
            // Scaling all four premultiplied channels by the same factor fades the pixel without
            // changing its hue.
            if (s[3] > 0) Blend(tx, ty, s[0] * k, s[1] * k, s[2] * k, s[3] * k);
        }
    }
}

void Canvas::DrawAdd(const Canvas& other, int x, int y, double opacity) {
    for (int j = 0; j < other.height; ++j)
        for (int i = 0; i < other.width; ++i) {
            const int tx = x + i, ty = y + j;
            if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
            const Color c = other.Pixel(i, j);
            const float k = float(c.a * opacity);
            float* p = &px[(size_t(ty) * size_t(width) + size_t(tx)) * 4];
            // The straight colour times its alpha and the opacity is added without darkening what
            // lies below. Alpha here stays as it was, unlike in Add.
            p[0] = std::min(1.0f, p[0] + c.r * k), p[1] = std::min(1.0f, p[1] + c.g * k);
            p[2] = std::min(1.0f, p[2] + c.b * k);
        }
}

void Canvas::FillMask(const std::vector<float>& mask, int w, int h, int x, int y, const Paint& paint, double opacity) {
    for (int j = 0; j < h; ++j) {
        const int ty = y + j;
        if (ty < 0 || ty >= height) continue;
        for (int i = 0; i < w; ++i) {
            const int tx = x + i;
            // The mask is stored row by row and must hold at least w * h values.
            const float m = mask[size_t(j) * size_t(w) + size_t(i)];
            if (tx < 0 || tx >= width || m <= 0) continue;
            // The paint is asked in canvas coordinates, not mask coordinates, so a gradient must
            // be placed where the mask lands.
            const Color c = paint(tx + 0.5, ty + 0.5);
            const float a = Clamp01(c.a * m * opacity);
            Blend(tx, ty, c.r * a, c.g * a, c.b * a, a);
        }
    }
}

Color Canvas::Pixel(int x, int y) const {
    const float* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
    // Without alpha there is no colour to recover, and dividing would be by zero. Coordinates must
    // lie on the canvas.
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {Clamp01(p[0] / p[3]), Clamp01(p[1] / p[3]), Clamp01(p[2] / p[3]), Clamp01(p[3])};
}

// Parts of the rectangle beyond this canvas stay transparent, so x and y may be negative. Values
// are copied premultiplied, with no rounding on the way.
Canvas Canvas::Crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (x + i >= 0 && x + i < width && y + j >= 0 && y + j < height)
                for (int k = 0; k < 4; ++k)
                    out.px[(size_t(j) * size_t(w) + size_t(i)) * 4 + size_t(k)] =
                        px[(size_t(y + j) * size_t(width) + size_t(x + i)) * 4 + size_t(k)];
    return out;
}

std::vector<uint8_t> Canvas::Rgba() const {
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    std::vector<uint8_t> known(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const Color c = Pixel(x, y);
            out[i * 4] = ToByte(c.r), out[i * 4 + 1] = ToByte(c.g), out[i * 4 + 2] = ToByte(c.b);
            out[i * 4 + 3] = ToByte(c.a);
            // Judged by the rounded byte, so a pixel whose faint alpha rounds to 0 counts as
            // transparent and gets its colour from its neighbours.
            known[i] = out[i * 4 + 3] > 0;
        }
    // Spread the colour of visible pixels a few pixels into the transparent ones around them.
    for (int pass = 0; pass < 4; ++pass) {
        // Pixels filled in this pass are marked in a copy and serve as sources from the next pass
        // on. The colour thus spreads one ring per pass whatever the scan order, four pixels in
        // all; alpha bytes stay 0.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        const size_t j = size_t(ny) * size_t(width) + size_t(nx);
                        if (!known[j]) continue;
                        for (int k = 0; k < 3; ++k)
                            sum[k] += out[j * 4 + size_t(k)];
                        ++n;
                    }
                if (n) {
                    for (int k = 0; k < 3; ++k)
                        out[i * 4 + size_t(k)] = uint8_t((sum[k] + n / 2) / n);
                    next[i] = 1;
                }
            }
        known.swap(next);
    }
    return out;
}

std::vector<uint8_t> Canvas::RgbOpaque() const {
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 3);
    // Premultiplied channels already equal the picture over black, so no division is needed; white
    // at half alpha comes out as 128.
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
        for (int k = 0; k < 3; ++k)
            out[i * 3 + size_t(k)] = ToByte(px[i * 4 + size_t(k)]);
    return out;
}

} // namespace gamedata
