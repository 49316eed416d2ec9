// The board's pictures: the seven gems with their animation frames, the selection frame and hint
// triangle, the items and their effects, the fragments and the three sets of digits.
#include <algorithm>
#include <cmath>
#include <string>

#include "Pictures.h"
#include "Text.h"

namespace gamedata {

namespace {

// A bare three-number vector for the lighting. x and y follow the canvas, with y growing downward,
// and z points out of the picture towards the viewer.
struct Vec3 {
    double x, y, z;
};

// Divides by the length without a check, so v must not be the zero vector. The callers ensure that
// with a z part that stays above zero.
Vec3 Normalize(Vec3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

double Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A thick line with round ends, given as a signed distance (negative inside) plus a bounding box.
// The box is padded by the full width, twice what the half-width needs. Example: for (0,0)-(10,0)
// with width 4, point (5,1) gives 1 - 2 = -1, inside, and (13,0) gives 3 - 2 = 1, outside.
Shape Segment(double ax, double ay, double bx, double by, double width) {
    return {[=](double x, double y) {
                const double ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
                // This is the squared length, which is what the projection below divides by. When
                // both ends coincide k stays 0 and the shape becomes a round dot.
                const double len = ex * ex + ey * ey;
                // Clamping k to 0..1 holds the nearest point on the segment itself. Without it the
                // line would run on endlessly in both directions.
                const double k = len > 0 ? std::clamp((wx * ex + wy * ey) / len, 0.0, 1.0) : 0.0;
                return std::hypot(wx - ex * k, wy - ey * k) - width / 2;
            },
            std::min(ax, bx) - width, std::min(ay, by) - width, std::max(ax, bx) + width, std::max(ay, by) + width};
}

Color Hue(double h) { // h in turns; full saturation, full value
    // Wraps any h into 0..1, negative ones too, so callers can add turns freely: -0.25 becomes
    // 0.75. A value of 1/3 then gives r 0, g 1, b 0, pure green.
    h -= std::floor(h);
    const double r = std::clamp(std::fabs(h * 6 - 3) - 1, 0.0, 1.0);
    const double g = std::clamp(2 - std::fabs(h * 6 - 2), 0.0, 1.0);
    const double b = std::clamp(2 - std::fabs(h * 6 - 4), 0.0, 1.0);
    return {float(r), float(g), float(b), 1};
}

// The light over the gems: from the upper left, swinging a little in the animation frames.
Vec3 GemLight(int frame) {
    // The azimuth swings 45 degrees either side of -125 and completes one cycle in 20 frames, so
    // frame 19 leads back into frame 0. Frame 5 stands at -80 and frame 15 at -170. Negative
    // angles are above the gem because y grows downward.
    const double az = (-125.0 + 45.0 * std::sin(2 * M_PI * frame / 20.0)) * M_PI / 180.0;
    const double el = 48.0 * M_PI / 180.0;
    return Normalize({std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)});
}

// Ambient, diffuse and specular light for one pixel. n and light must have unit length, or the
// power of 40 distorts the highlight. A face turned straight at the viewer under the resting light
// has diffuse 0.743, so k is about 0.95, and about 6% white is mixed in.
Color Lit(const Color& base, const Vec3& n, const Vec3& light, double boost) {
    const double diffuse = std::max(0.0, Dot(n, light));
    // The vector halfway between the light and the viewer, who looks along z. The highlight is
    // strongest where the surface normal matches it.
    const Vec3 h = Normalize({light.x, light.y, light.z + 1});
    const double spec = std::pow(std::max(0.0, Dot(n, h)), 40);
    const double k = 0.32 + 0.85 * diffuse + boost;
    Color c = Scale(base, float(k));
    return Mix(c, {1, 1, 1, 1}, float(std::min(1.0, spec * 0.9)));
}

// Corner points on a 64-unit design grid, scaled by k, with the centre at 32. Colour 1 yields no
// points because DrawGem draws it as a disc. FacetedGem divides by the number of points, so an
// empty result must not reach it.
std::vector<Vec> GemOutline(int colour, double k) {
    const double c = 32 * k;
    switch (colour) {
    case 0: { // yellow: a square with its corners cut
        const double a = 9 * k, b = 55 * k, cut = 5 * k;
        return {{a + cut, a}, {b - cut, a}, {b, a + cut}, {b, b - cut},
                {b - cut, b}, {a + cut, b}, {a, b - cut}, {a, a + cut}};
    }
    case 2: // blue: a hexagon with flat top and bottom
        return RegularPolygon(c, c, 29.5 * k, 6, M_PI / 6);
    case 3: { // red: a heart
        std::vector<Vec> v;
        for (int i = 0; i < 48; ++i) {
            const double t = 2 * M_PI * i / 48;
            const double x = 16 * std::pow(std::sin(t), 3);
            // The minus sign turns the curve over for a canvas whose y grows downward, so the tip
            // ends at the bottom. The raw y runs from roughly -12 to 17; taking off 2.2 below
            // centres it, which puts the tip at about 32 + 14.8 * 1.68 = 56.9.
            const double y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
            v.push_back({c + x * 1.68 * k, c + (y - 2.2) * 1.68 * k});
        }
        return v;
    }
    case 4: // magenta: a triangle pointing up
        return RegularPolygon(c, c + 6 * k, 32 * k, 3);
    case 5: // orange: a tall diamond
        return {{c, 4 * k}, {c + 24 * k, c}, {c, 60 * k}, {c - 24 * k, c}};
    case 6: // green: a five-pointed star
        return StarPolygon(c, c + 2 * k, 30 * k, 15 * k, 5);
    default:
        return {};
    }
}

// A faceted gem: a flat table in the middle and one bevel facet per outline edge.
void FacetedGem(Canvas& c, const std::vector<Vec>& outline, const Color& base, int frame, double k) {
    double cx = 0, cy = 0;
    for (const Vec& p : outline)
        cx += p.x, cy += p.y;
    // The centre is the mean of the corners, not of the area. The table shrinks towards it and the
    // bevel wedges fan out from it, so it has to lie inside the outline.
    cx /= double(outline.size()), cy /= double(outline.size());
    // Sums twice the signed area, of which only the sign is used. With it the wedge test and the
    // edge normals below work for outlines listed in either direction.
    double area = 0;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec& a = outline[i];
        const Vec& b = outline[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    const double orient = area > 0 ? 1 : -1;
    std::vector<Vec> inner;
    // More than 20 points means a smooth curve such as the 48-point heart, which gets a slightly
    // smaller table. The same test thins out the facet lines further down.
    const double tableScale = n > 20 ? 0.5 : 0.55;
    for (const Vec& p : outline)
        inner.push_back({cx + (p.x - cx) * tableScale, cy + (p.y - cy) * tableScale});
    const Shape outer = Polygon(outline), table = Polygon(inner);
    const Vec3 light = GemLight(frame);
    // A brightening that rises to 0.1 at frame 10 and sinks again, so the animation starts and
    // ends close to the resting picture.
    const double boost = frame ? 0.1 * std::sin(M_PI * frame / 20.0) : 0.0;

    // The shadow goes down first so that the gem's body covers all but its offset edge.
    c.Shadow(outer, 1.5 * k, 2.5 * k, 2.5 * k, 0.45);
    c.Fill(outer, [&](double x, double y) {
        if (table(x, y) < 0) {
            // The table tilts very slightly away from its centre, so it is not one flat tone.
            const Vec3 nrm = Normalize({(x - cx) / (90 * k), (y - cy) / (90 * k), 1});
            return Lit(base, nrm, light, boost + 0.05);
        }
        const double px = x - cx, py = y - cy;
        for (size_t i = 0; i < n; ++i) {
            const Vec& a = outline[i];
            const Vec& b = outline[(i + 1) % n];
            // Cross products that tell whether the pixel lies between the rays from the centre to
            // a and to b. For the yellow gem's top edge a is (-18,-23) and b is (18,-23) from the
            // centre; a pixel at (5,-20) gives c1 = 475 and c2 = 245, both positive, so this edge
            // owns it.
            const double c1 = (a.x - cx) * py - (a.y - cy) * px;
            const double c2 = px * (b.y - cy) - py * (b.x - cx);
            // The comparisons include zero so that a pixel exactly on a shared ray still finds an
            // edge; the first match wins.
            if (c1 * orient >= 0 && c2 * orient >= 0) {
                double ex = b.x - a.x, ey = b.y - a.y;
                const double len = std::hypot(ex, ey);
                // Neighbouring outline points must differ, or this divides by zero.
                ex /= len, ey /= len;
                const double nx = ey * orient, ny = -ex * orient; // outward edge normal
                // Each bevel is cut in two along the line from the table to the edge's middle.
                const double along =
                    (px * ex + py * ey) > ((a.x + b.x) / 2 - cx) * ex + ((a.y + b.y) / 2 - cy) * ey ? 0.18 : -0.18;
                // The normal leans outward by 0.8 against 0.62 towards the viewer, a slope of
                // about 52 degrees. The small part along the edge gives the two halves of the
                // bevel different tones. The yellow gem's pixel above gets (0.18, -0.8, 0.62)
                // before normalising.
                const Vec3 nrm = Normalize({nx * 0.8 + ex * along, ny * 0.8 + ey * along, 0.62});
                return Lit(base, nrm, light, boost);
            }
        }
        // A pixel that no wedge claims is lit as a flat face, so the fill has a colour everywhere.
        return Lit(base, {0, 0, 1}, light, boost);
    });
    // Facet edges: fine light lines from the table's corners to the outline's.
    for (size_t i = 0; i < n; i += (n > 20 ? 6 : 1))
        c.Fill(Segment(inner[i].x, inner[i].y, outline[i].x, outline[i].y, 0.7 * k), {1, 1, 1, 1}, 0.22);
    // The dark rim and the table's pale outline are bands cut by taking an inset copy from the
    // shape. They come last so that the facets do not paint over them.
    c.Fill(Subtract(outer, Inset(outer, 1.3 * k)), Scale(base, 0.35f), 0.85);
    c.Fill(Subtract(table, Inset(table, 0.8 * k)), {1, 1, 1, 1}, 0.25);
}

// Shades a flat disc as if it were a half sphere, with the same light and boost as the faceted
// gems so that they animate in step.
void PearlGem(Canvas& c, const Color& base, int frame, double k) {
    const double cx = 32 * k, cy = 32 * k, r = 24 * k;
    const Vec3 light = GemLight(frame);
    const double boost = frame ? 0.1 * std::sin(M_PI * frame / 20.0) : 0.0;
    const Shape disc = Circle(cx, cy, r);
    c.Shadow(disc, 1.5 * k, 2.5 * k, 2.5 * k, 0.45);
    c.Fill(disc, [&](double x, double y) {
        // The cap at 1 matters for pixels sampled just beyond the rim, where the square root on
        // the next line would otherwise get a negative number.
        const double dx = (x - cx) / r, dy = (y - cy) / r, d2 = std::min(1.0, dx * dx + dy * dy);
        const Vec3 nrm = {dx, dy, std::sqrt(1 - d2)};
        Color col = Lit(base, nrm, light, boost);
        // A soft rainbow sheen near the rim, as pearls have.
        const Color sheen = Mix(Rgb(255, 190, 220), Rgb(180, 210, 255), float(0.5 + 0.5 * dx));
        // The weight grows with the fourth power of the distance from the centre: about 0.04
        // halfway out and 0.7 at the rim, so the middle keeps the plain pearl tone.
        return Mix(col, Mix(col, sheen, 0.6f), float(std::pow(d2, 2) * 0.7));
    });
    c.Fill(Ring(cx, cy, r - 0.6 * k, 1.2 * k), Scale(base, 0.45f), 0.8);
}

void Sparkle(Canvas& c, double x, double y, double size, double opacity) {
    // Callers drive the size with a sine that reaches zero, and a star that small is skipped. The
    // limit is in canvas pixels and does not scale with the gem.
    if (size <= 0.3) return;
    const Shape star = Polygon(StarPolygon(x, y, size, size * 0.18, 4));
    c.Glow(Circle(x, y, size * 0.2), {1, 1, 1, 1}, size * 0.8, 0.5 * opacity);
    c.Fill(star, {1, 1, 1, 1}, opacity);
}

// The digit must be 0..9, since the character is found by counting on from '0'.
Canvas DigitGlyph(int digit, int w, int h, const TextStyle& style) {
    Canvas c(w, h);
    DrawTextCentered(c, std::string(1, char('0' + digit)), w / 2.0, h / 2.0, style);
    return c;
}

// Builds an animated picture with one layer per frame, in frame order. Each call of draw gets a
// new canvas, so nothing carries over from the frame before and each frame has to be computed from
// its index alone.
Picture Frames(const std::u16string& member, int w, int h, int count, const std::string& blend,
               const std::function<void(Canvas&, int)>& draw) {
    Picture p;
    p.Member = member;
    p.Width = w, p.Height = h;
    for (int f = 0; f < count; ++f) {
        Canvas c(w, h);
        draw(c, f);
        p.Layers.push_back(MakeLayer(std::move(c), u"", blend));
    }
    return p;
}

// An item's glass disc with a coloured rim; the sign drawn on it comes from the caller.
void ItemDisc(Canvas& c, double cx, double cy, double r, const Color& rim, double pulse) {
    // The order builds the disc up from below: shadow, dark glass, glow, rim, then the reflection
    // on top. pulse runs 0..1 and changes only the glow, whose radius goes from 3 to 5.
    c.Shadow(Circle(cx, cy, r), 1, 2, 2, 0.4);
    c.Fill(Circle(cx, cy, r), RadialGradient(cx - r * 0.3, cy - r * 0.35, r * 1.4, Shade(rim, -0.45f), Rgb(10, 8, 30)));
    c.Glow(Ring(cx, cy, r - 2, 2), rim, 3 + 2 * pulse, 0.7);
    c.Fill(Ring(cx, cy, r - 1.5, 3), LinearGradient(cx, cy - r, Shade(rim, 0.5f), cx, cy + r, Shade(rim, -0.3f)));
    c.Fill(Ellipse(cx - r * 0.3, cy - r * 0.5, r * 0.45, r * 0.22), {1, 1, 1, 1}, 0.35);
}

} // namespace

// Out-of-range numbers are clamped, so -1 gives yellow and 9 gives green. The rows follow the same
// colour numbers as the cases in GemOutline.
Color GemColor(int colour) {
    static const int table[7][3] = {{254, 254, 89}, {225, 225, 225}, {49, 168, 254}, {232, 55, 55},
                                    {254, 46, 254}, {254, 121, 20},  {31, 228, 31}};
    const int* t = table[std::clamp(colour, 0, 6)];
    return Rgb(t[0], t[1], t[2]);
}

// Scales the 64-unit design to the requested size; 32 gives k = 0.5. The colour must be 0..6:
// GemColor clamps it, but GemOutline has no points to offer beyond that range.
Canvas DrawGem(int colour, int frame, int size) {
    Canvas c(size, size);
    const double k = size / 64.0;
    // The drawn tones sit a little deeper than the table's colours so that the lit facets reach them.
    Color base = Shade(GemColor(colour), -0.12f);
    if (colour == 0) base = Rgb(236, 206, 40);
    if (colour == 1)
        PearlGem(c, Rgb(226, 226, 232), frame, k);
    else
        FacetedGem(c, GemOutline(colour, k), base, frame, k);
    // The highlight, and in the animation frames a sparkle that travels over the gem.
    const Shape body = colour == 1 ? Circle(32 * k, 32 * k, 24 * k) : Polygon(GemOutline(colour, k));
    // The highlight sits at one place for all shapes, so it is cut to the body. On the triangle
    // the left side is near x = 24 at this height, while the ellipse starts at 16.
    c.Fill(Intersect(body, Ellipse(23 * k, 20 * k, 7 * k, 3.5 * k)), {1, 1, 1, 1}, 0.55);
    // Frame 0 is the resting gem and has no sparkle. The two sparkles are out of step: at frame 10
    // the first is largest, 9 units at (32,24), while the second has shrunk to nothing.
    if (frame > 0) {
        const double t = frame / 20.0;
        Sparkle(c, (18 + 28 * t) * k, (16 + 8 * std::sin(M_PI * t)) * k, 9 * k * std::sin(M_PI * t), 0.9);
        Sparkle(c, (44 - 20 * t) * k, (46 - 6 * t) * k, 5 * k * std::sin(M_PI * std::fmod(t + 0.5, 1.0)), 0.7);
    }
    return c;
}

void AddBoardPictures(std::vector<Picture>& out) {
    { // Gems: layer colour x 20 + frame.
        Picture p;
        p.Member = u"Glimmora.KRP";
        p.Width = p.Height = 64;
        // Colour has to be the outer loop to keep the layer numbering: red, colour 3, at frame 5
        // is layer 65.
        for (int colour = 0; colour < 7; ++colour)
            for (int frame = 0; frame < 20; ++frame)
                p.Layers.push_back(MakeLayer(DrawGem(colour, frame)));
        out.push_back(std::move(p));
    }
    // The selection frame: gold corner brackets that breathe.
    out.push_back(Frames(u"选中边框.KRP", 64, 64, 4, "norm", [](Canvas& c, int f) {
        // The four frames give 0.5, 1, 0.5 and 0, so the brackets move in and out by one pixel
        // without a jump at the loop.
        const double pulse = 0.5 + 0.5 * std::sin(f * M_PI / 2);
        const double in = 3 + pulse;
        const Color gold = Rgb(255, 215, 90);
        c.Fill(Subtract(RoundRect(in, in, 64 - 2 * in, 64 - 2 * in, 8),
                        RoundRect(in + 2, in + 2, 60 - 2 * in, 60 - 2 * in, 6)),
               {1, 1, 1, 1}, 0.35);
        for (int corner = 0; corner < 4; ++corner) {
            // The low bit of corner picks right or left and the high bit bottom or top. sx and sy
            // then point inward, so corner 3 starts at the bottom right and its arms run left and
            // up.
            const double x = corner % 2 ? 64 - in : in, y = corner / 2 ? 64 - in : in;
            const double sx = corner % 2 ? -1 : 1, sy = corner / 2 ? -1 : 1;
            const Shape arm = Union(Segment(x, y, x + sx * 16, y, 4), Segment(x, y, x, y + sy * 16, 4));
            c.Glow(arm, gold, 4, 0.5 + 0.3 * pulse);
            c.Fill(arm, gold);
            c.Fill(Union(Segment(x, y, x + sx * 15, y, 1.4), Segment(x, y, x, y + sy * 15, 1.4)), {1, 1, 0.85f, 1});
        }
    }));
    { // The hint triangle, pointing down at the gem.
        Canvas c(30, 26);
        const Shape t = Polygon({{3, 3}, {27, 3}, {15, 23}});
        c.Glow(t, Rgb(255, 240, 150), 3, 0.6);
        c.Fill(t, LinearGradient(0, 3, Rgb(255, 250, 190), 0, 23, Rgb(250, 160, 20)));
        c.Fill(Subtract(t, Inset(t, 1.2)), Rgb(120, 60, 0));
        out.push_back(Single(u"提示三角.KRP", std::move(c)));
    }
    { // The glowing star over a bomb, drawn as added light.
        Canvas c(100, 100);
        c.Glow(Circle(50, 50, 6), Rgb(255, 240, 180), 40, 0.7);
        for (int i = 0; i < 8; ++i) {
            // Even rays lie along the axes and diagonals alternate with them at 30 instead of 46.
            // Each ray is a needle about one pixel wide at its base, 6 pixels from the centre.
            const double a = i * M_PI / 4, len = i % 2 ? 30 : 46;
            const Shape ray = Polygon({{50 + std::cos(a + 0.08) * 6, 50 + std::sin(a + 0.08) * 6},
                                       {50 + std::cos(a) * len, 50 + std::sin(a) * len},
                                       {50 + std::cos(a - 0.08) * 6, 50 + std::sin(a - 0.08) * 6}});
            c.Add(ray, LinearGradient(50, 50, Rgb(255, 255, 230), 50 + std::cos(a) * len, 50 + std::sin(a) * len,
                                      Rgb(255, 200, 60, 0)));
        }
        c.Add(Circle(50, 50, 8), RadialGradient(50, 50, 8, Rgb(255, 255, 255), Rgb(255, 230, 150, 0.2f)));
        out.push_back(Single(u"发光星星(100x100).KRP", std::move(c), false, "lite"));
    }
    // The half-frame offset makes the sizes symmetrical, about 6.6 at both ends and 13.7 in the
    // two middle frames, so the twinkle loops smoothly and stays inside the 32-pixel canvas.
    out.push_back(Frames(u"闪烁的星星.KRP", 32, 32, 6, "lite",
                         [](Canvas& c, int f) { Sparkle(c, 16, 16, 4 + 10 * std::sin(M_PI * (f + 0.5) / 6), 1.0); }));
    // The colour ball: a sphere of turning rainbow bands.
    out.push_back(Frames(u"圆球.KRP", 64, 64, 16, "norm", [](Canvas& c, int f) {
        const double cx = 32, cy = 32, r = 26;
        // The light stays at its resting angle, so only the colours turn and the ball itself seems
        // still.
        const Vec3 light = GemLight(0);
        c.Shadow(Circle(cx, cy, r), 1.5, 2.5, 2.5, 0.45);
        c.Fill(Circle(cx, cy, r), [&](double x, double y) {
            const double dx = (x - cx) / r, dy = (y - cy) / r, d2 = std::min(1.0, dx * dx + dy * dy);
            // Angle, distance and frame add up to one hue. The jump of atan2 from half a turn to
            // minus half is exactly one whole turn, which Hue wraps away, so no seam shows.
            // Sixteen frames of 1/16 turn close the loop, and the distance term bends the bands
            // into a spiral.
            const double swirl = std::atan2(dy, dx) / (2 * M_PI) + 0.35 * std::sqrt(d2) + f / 16.0;
            const Vec3 nrm = {dx, dy, std::sqrt(1 - d2)};
            return Lit(Mix(Hue(swirl), {1, 1, 1, 1}, 0.1f), nrm, light, 0);
        });
        c.Fill(Ring(cx, cy, r - 0.6, 1.2), Rgb(40, 20, 60), 0.8);
        c.Fill(Ellipse(23, 20, 8, 4), {1, 1, 1, 1}, 0.6);
        Sparkle(c, 32 + 14 * std::cos(f * M_PI / 8), 32 + 14 * std::sin(f * M_PI / 8), 5, 0.9);
    }));
    // The line item: a disc with a beam and arrows to both sides.
    out.push_back(Frames(u"横向消除道具.KRP", 56, 56, 12, "norm", [](Canvas& c, int f) {
        const double pulse = 0.5 + 0.5 * std::sin(f * 2 * M_PI / 12);
        const Color cyan = Rgb(80, 230, 255);
        ItemDisc(c, 28, 28, 24, cyan, pulse);
        const Shape beam = RoundRect(8, 25, 40, 6, 3);
        c.Glow(beam, cyan, 4 + 3 * pulse, 0.8);
        c.Fill(beam, LinearGradient(0, 25, Rgb(230, 255, 255), 0, 31, cyan));
        const double o = 2 * pulse;
        for (double s : {-1.0, 1.0}) {
            // s mirrors the arrowhead to the left or right. At full pulse the tip reaches 28 + 24
            // = 52, just the radius of the disc.
            const Shape head = Polygon({{28 + s * (22 + o), 28}, {28 + s * (12 + o), 19}, {28 + s * (12 + o), 37}});
            c.Fill(head, Rgb(230, 255, 255));
            c.Fill(Subtract(head, Inset(head, 1)), Rgb(0, 110, 160));
        }
    }));
    out.push_back(Frames(u"十字消除道具.KRP", 56, 56, 12, "norm", [](Canvas& c, int f) {
        const double pulse = 0.5 + 0.5 * std::sin(f * 2 * M_PI / 12);
        const Color red = Rgb(255, 110, 60);
        ItemDisc(c, 28, 28, 24, red, pulse);
        const Shape cross = Union(RoundRect(9, 25, 38, 6, 3), RoundRect(25, 9, 6, 38, 3));
        c.Glow(cross, red, 4 + 3 * pulse, 0.8);
        c.Fill(cross, Rgb(255, 235, 200));
        const double o = 2 * pulse;
        for (int d = 0; d < 4; ++d) {
            // The directions in order are right, left, down and up.
            const double ax = d == 0 ? 1 : d == 1 ? -1 : 0, ay = d == 2 ? 1 : d == 3 ? -1 : 0;
            const double tip = 22 + o, back = 13 + o;
            // Swapping ax and ay gives the sideways direction of the arrowhead. This holds only
            // because one of them is zero; a diagonal arrow would need a true perpendicular.
            const Shape head = Polygon({{28 + ax * tip, 28 + ay * tip},
                                        {28 + ax * back - ay * 7, 28 + ay * back - ax * 7},
                                        {28 + ax * back + ay * 7, 28 + ay * back + ax * 7}});
            c.Fill(head, Rgb(255, 240, 210));
            c.Fill(Subtract(head, Inset(head, 1)), Rgb(150, 30, 0));
        }
    }));
    out.push_back(Frames(u"花朵道具.KRP", 56, 56, 12, "norm", [](Canvas& c, int f) {
        const double turn = f * (2 * M_PI / 6) / 12; // one petal's width per loop: seamless
        c.Glow(Circle(28, 28, 18), Rgb(255, 150, 220), 6, 0.5);
        for (int i = 0; i < 6; ++i) {
            const double a = turn + i * M_PI / 3;
            const double px = 28 + std::cos(a) * 13, py = 28 + std::sin(a) * 13;
            // An ellipse with half-axes 12 and 7, turned to point away from the flower's centre.
            // The box of 13 on each side holds it at any angle.
            const Shape petal = {[=](double x, double y) {
                                     // u runs outward along the petal and v across it, both
                                     // measured from the petal's own centre.
                                     const double u = (x - px) * std::cos(a) + (y - py) * std::sin(a);
                                     const double v = -(x - px) * std::sin(a) + (y - py) * std::cos(a);
                                     // Zero on the edge and negative inside, but a true distance
                                     // only across the petal. Beyond the tip it reads low: one
                                     // pixel past it gives (13/12 - 1) * 7, about 0.58.
                                     return (std::sqrt(u * u / (12.0 * 12.0) + v * v / (7.0 * 7.0)) - 1) * 7;
                                 },
                                 px - 13, py - 13, px + 13, py + 13};
            c.Shadow(petal, 1, 1.5, 1.5, 0.3);
            c.Fill(petal, RadialGradient(28, 28, 26, Rgb(255, 250, 255), Rgb(240, 80, 170)));
            c.Fill(Subtract(petal, Inset(petal, 1)), Rgb(150, 20, 90), 0.8);
        }
        c.Fill(Circle(28, 28, 8), RadialGradient(25, 25, 10, Rgb(255, 255, 200), Rgb(240, 170, 0)));
        c.Fill(Ring(28, 28, 8, 1), Rgb(150, 80, 0));
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * M_PI / 5 + turn * 2;
            c.Fill(Circle(28 + std::cos(a) * 4, 28 + std::sin(a) * 4, 1.2), Rgb(170, 90, 0));
        }
    }));
    // Dust behind a line item: soft puffs turning slowly.
    out.push_back(Frames(u"dust.KRP", 70, 70, 4, "norm", [](Canvas& c, int f) {
        for (int i = 0; i < 7; ++i) {
            // Each frame turns the puffs by a quarter of their spacing, while r below moves each
            // one between 16 and 28 pixels from the centre so that they do not form an even ring.
            const double a = i * 2 * M_PI / 7 + f * M_PI / 14;
            const double r = 22 + 6 * std::sin(i * 1.7 + f);
            c.Glow(Circle(35 + std::cos(a) * r, 35 + std::sin(a) * r, 4), Rgb(200, 235, 255), 9, 0.35);
        }
    }));
    // The cross blast: a fireball that swells and burns out over the cleared cells.
    out.push_back(Frames(u"十字爆炸火球.KRP", 60, 60, 16, "lite", [](Canvas& c, int f) {
        const double t = (f + 1) / 16.0;
        // The square root makes the ball swell quickly at first: radius 11.5 in the first frame,
        // 17 at a quarter of the time, 28 at the end. Full strength lasts through frame 8, then
        // fade falls to about 0.13, because 1.06 keeps the last frame from being blank.
        const double r = 6 + 22 * std::sqrt(t), fade = t < 0.6 ? 1.0 : (1.06 - t) / 0.46; // last frame faint
        c.Add(Circle(30, 30, r), RadialGradient(30, 30, r, Rgb(255, 255, 220), Rgb(255, 80, 0, 0.1f)), fade);
        for (int i = 0; i < 6; ++i) {
            // Six smaller balls ride at 80% of the radius, so they spread with the main one while
            // turning slowly.
            const double a = i * M_PI / 3 + f * 0.15, d = r * 0.8;
            c.Add(Circle(30 + std::cos(a) * d, 30 + std::sin(a) * d, r * 0.3),
                  RadialGradient(30 + std::cos(a) * d, 30 + std::sin(a) * d, r * 0.3, Rgb(255, 220, 120),
                                 Rgb(255, 60, 0, 0)),
                  fade);
        }
    }));
    out.push_back(Frames(u"横向爆炸火球.KRP", 124, 40, 8, "lite", [](Canvas& c, int f) {
        // The half-length grows from 25 to 60, which leaves 2 pixels free at each end of the
        // 124-pixel canvas. Fading starts at frame 5 and ends at about 0.21.
        const double t = (f + 1) / 8.0, len = 20 + 40 * t, fade = t < 0.7 ? 1.0 : (1.08 - t) / 0.38;
        c.Add(Ellipse(62, 20, len, 8 + 6 * t), RadialGradient(62, 20, len, Rgb(255, 250, 210), Rgb(255, 90, 0, 0)),
              fade);
    }));
    // Fragments: pale shards that the game tints with the gem's colour.
    out.push_back(Frames(u"碎片.KRP", 16, 16, 6, "norm", [](Canvas& c, int f) {
        // One row per frame, as four x,y pairs; the row count must match the frame count given to
        // Frames. A last pair of 0,0 marks a triangle and is dropped by the loop below, so a
        // four-cornered shard cannot end with a corner at the origin.
        static const double shapes[6][8] = {{2, 3, 13, 1, 14, 12, 4, 14}, {8, 1, 15, 9, 7, 15, 1, 7},
                                            {1, 1, 15, 5, 9, 15, 0, 0},   {3, 2, 14, 4, 12, 14, 2, 11},
                                            {8, 0, 16, 14, 0, 14, 0, 0},  {1, 6, 9, 1, 15, 10, 6, 15}};
        std::vector<Vec> pts;
        for (int i = 0; i < 4; ++i)
            if (i < 3 || shapes[f][6] + shapes[f][7] > 0) pts.push_back({shapes[f][i * 2], shapes[f][i * 2 + 1]});
        const Shape shard = Polygon(pts);
        c.Fill(shard, LinearGradient(0, 0, {1, 1, 1, 1}, 16, 16, Rgb(150, 150, 150)));
        c.Fill(Subtract(shard, Inset(shard, 0.8)), Rgb(90, 90, 90), 0.8);
    }));
    { // Score popups: white digits (the game tints them) with a dark edge.
        TextStyle s;
        s.Font = Face::Digits, s.Size = 24, s.Outline = Rgb(30, 20, 40), s.OutlineWidth = 2;
        // The gradient is laid out in canvas pixels, not relative to the glyph, so it has to be
        // adjusted when the digit's size or the picture's height changes.
        s.Fill = LinearGradient(0, 4, {1, 1, 1, 1}, 0, 26, Rgb(200, 200, 200));
        Picture p;
        p.Member = u"数字（大）.KRP";
        p.Width = 20, p.Height = 28;
        // Layers are added from 0 to 9, so the layer index is the digit itself.
        for (int d = 0; d < 10; ++d)
            p.Layers.push_back(MakeLayer(DigitGlyph(d, 20, 28, s)));
        out.push_back(std::move(p));
    }
    { // The total score: gold digits.
        TextStyle s;
        s.Font = Face::Digits, s.Size = 26, s.Outline = Rgb(60, 25, 0), s.OutlineWidth = 1.6, s.ShadowOffset = 1;
        s.Fill = LinearGradient(0, 5, Rgb(255, 250, 200), 0, 26, Rgb(250, 170, 20));
        Picture p;
        p.Member = u"数字.KRP";
        p.Width = 22, p.Height = 30;
        for (int d = 0; d < 10; ++d)
            p.Layers.push_back(MakeLayer(DigitGlyph(d, 22, 30, s)));
        out.push_back(std::move(p));
    }
    { // The level number in the level banner.
        TextStyle s;
        // The canvas below must leave room for the outline and the shadow offset as well as for
        // the glyph, so these numbers and the 48 by 64 size belong together.
        s.Font = Face::Digits, s.Size = 56, s.Outline = Rgb(90, 20, 0), s.OutlineWidth = 3, s.ShadowOffset = 2;
        s.Fill = LinearGradient(0, 8, Rgb(255, 255, 220), 0, 58, Rgb(255, 150, 10));
        Picture p;
        p.Member = u"关卡数字.KRP";
        p.Width = 48, p.Height = 64;
        for (int d = 0; d < 10; ++d)
            p.Layers.push_back(MakeLayer(DigitGlyph(d, 48, 64, s)));
        out.push_back(std::move(p));
    }
}

} // namespace gamedata
