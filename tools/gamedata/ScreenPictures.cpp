// The screens' pictures: backgrounds, cover, loading screen, the panels and buttons beside the
// board, the board and its frame, the banners, the bars and the six dialogs with their controls.
#include <algorithm>
#include <cmath>
#include <string>

#include "Pictures.h"
#include "Text.h"

namespace gamedata {

namespace {

const Color Gold = Rgb(255, 214, 96);
const Color Ink = Rgb(250, 244, 225);

// Hue runs in turns: 0 is red, 1/3 green, 2/3 blue. Taking off the floor wraps any value, so
// callers may pass sums above 1 (1.32 acts as 0.32). Saturation pulls each channel towards white
// before the value scales it: (0, 0.75, 0.16) gives red 0.16 and green and blue 0.16 * 0.25 =
// 0.04.
Color HueColor(double h, double s, double v) {
    h -= std::floor(h);
    const double r = std::clamp(std::fabs(h * 6 - 3) - 1, 0.0, 1.0);
    const double g = std::clamp(2 - std::fabs(h * 6 - 2), 0.0, 1.0);
    const double b = std::clamp(2 - std::fabs(h * 6 - 4), 0.0, 1.0);
    auto f = [&](double c) { return float(v * (1 - s + s * c)); };
    return {f(r), f(g), f(b), 1};
}

// Title text: a vertical gradient over its own line, a dark edge and a soft shadow.
void Heading(Canvas& c, const std::string& text, double cx, double cy, int size, const Color& top = Rgb(255, 250, 210),
             const Color& bottom = Rgb(255, 170, 30)) {
    TextStyle s;
    s.Size = size;
    s.Outline = Rgb(70, 25, 5);
    // The edge and shadow grow with the text but keep a minimum so that small titles stay
    // readable: size 96 gets an edge of 6 and a shadow of 4.8, size 20 gets 1.5 and 1.
    s.OutlineWidth = std::max(1.5, size / 16.0);
    s.ShadowOffset = std::max(1.0, size / 20.0);
    // The gradient is in canvas coordinates, not relative to the text, so it has to be built from
    // cy for every line. At cy 120 and size 96 it runs from y 76.8 to 163.2.
    s.Fill = LinearGradient(0, cy - size * 0.45, top, 0, cy + size * 0.45, bottom);
    DrawTextCentered(c, text, cx, cy, s);
}

// With left set, cx is passed on as the left position of the text instead of its centre; cy means
// the same in both cases.
void Label(Canvas& c, const std::string& text, double cx, double cy, int size, const Color& color = Ink,
           bool left = false) {
    TextStyle s;
    s.Size = size;
    s.Fill = Solid(color);
    s.Outline = Rgb(20, 10, 40, 0.9f);
    s.OutlineWidth = 1.2;
    if (left)
        DrawTextLeft(c, text, cx, cy, s);
    else
        DrawTextCentered(c, text, cx, cy, s);
}

// A glassy panel: shadow, a deep gradient, a light rim along the top and a gold edge.
void Panel(Canvas& c, double x, double y, double w, double h, double radius, const Color& tint, double fill = 0.92) {
    // Every part is cut from the one body shape, so the edges follow its corners at any size. The
    // order matters: the shadow goes down first and is covered by the body, then come the sheen
    // over the top 45 percent, the 2 pixel gold edge and a 1 pixel dark line just inside it.
    const Shape body = RoundRect(x, y, w, h, radius);
    c.Shadow(body, 2, 3, 4, 0.5);
    c.Fill(body, LinearGradient(0, y, Shade(tint, -0.35f), 0, y + h, Shade(tint, -0.75f)), fill);
    c.Fill(Intersect(body, RoundRect(x + 2, y + 2, w - 4, h * 0.45, radius)), {1, 1, 1, 1}, 0.07);
    c.Fill(Subtract(body, Inset(body, 2)), LinearGradient(0, y, Rgb(255, 236, 160), 0, y + h, Rgb(170, 100, 30)));
    c.Fill(Subtract(Inset(body, 2), Inset(body, 3)), {0, 0, 0, 1}, 0.35);
}

// Button faces in their four looks. Normal: the base colour; hover/select: brighter with a gold glow;
// pushed: darker, pressed in, the text one pixel lower; disabled: grey and dim.
enum class Look { Normal, Hover, Pushed, Disabled };

void ButtonFace(Canvas& c, double x, double y, double w, double h, const Color& base, Look look,
                const std::string& text, int size) {
    // Low buttons get fully round ends, while from 20 pixels of height the radius stays at 10.
    const double r = std::min(h / 2, 10.0);
    const double press = look == Look::Pushed ? 1 : 0;
    // These are the normal colours; the tests below replace them for the other looks. Pushed has
    // its darker tone at the top and the lighter one below, the reverse of a raised button, which
    // makes the face look sunken.
    Color top = Shade(base, 0.35f), bottom = Shade(base, -0.35f);
    Color textColor = Ink;
    if (look == Look::Hover) top = Shade(base, 0.6f), bottom = Shade(base, -0.1f);
    if (look == Look::Pushed) top = Shade(base, -0.5f), bottom = Shade(base, -0.15f);
    if (look == Look::Disabled) {
        top = Rgb(120, 120, 128), bottom = Rgb(70, 70, 78), textColor = Rgb(165, 165, 170);
    }
    // The body is kept smaller than the button so that it can move down when pushed without
    // leaving the canvas. With h 44 it spans y 1 to 42 normally and 2 to 43 when pushed.
    const Shape body = RoundRect(x + 1, y + 1 + press, w - 2, h - 3, r);
    if (look != Look::Pushed) c.Shadow(body, 0, 1.5, 1.5, 0.5);
    if (look == Look::Hover) c.Glow(body, Rgb(255, 230, 120), 3, 0.9);
    c.Fill(body, LinearGradient(0, y, top, 0, y + h, bottom), look == Look::Disabled ? 0.8 : 1.0);
    // Raised faces get a gloss over their upper part. A pushed face gets a dark strip instead: the
    // body minus the same shape placed lower, here 4.5 against its own top at 2, leaves about 2.5
    // pixels under the top edge. A disabled face gets neither.
    if (look != Look::Pushed && look != Look::Disabled)
        c.Fill(Intersect(body, RoundRect(x + 3, y + 2, w - 6, (h - 3) * 0.45, r - 2)), {1, 1, 1, 1}, 0.22);
    else if (look == Look::Pushed)
        c.Fill(Subtract(body, RoundRect(x + 1, y + 4.5, w - 2, h - 3, r)), {0, 0, 0, 1},
               0.35); // shade under the top edge
    const Color edge = look == Look::Hover      ? Rgb(255, 245, 190)
                       : look == Look::Disabled ? Rgb(150, 150, 155)
                                                : Rgb(235, 190, 90);
    c.Fill(Subtract(body, Inset(body, look == Look::Hover ? 2 : 1.4)), edge);
    TextStyle s;
    s.Size = size;
    s.Fill = Solid(look == Look::Hover ? Rgb(255, 255, 235) : textColor);
    s.Outline = look == Look::Disabled ? Rgb(60, 60, 66) : Rgb(40, 15, 50);
    s.OutlineWidth = 1.4;
    // The text takes the same press offset as the body, so both move together.
    DrawTextCentered(c, text, x + w / 2, y + (h - 2) / 2 + press, s);
}

Canvas ButtonImage(int w, int h, const Color& base, Look look, const std::string& text, int size) {
    Canvas c(w, h);
    ButtonFace(c, 0, 0, w, h, base, look, text, size);
    return c;
}

// A dialog button for the GUI's picture button: the four state layers by name.
Picture DialogButton(const std::u16string& member, int w, int h, const std::string& text, const Color& base) {
    // The layer names do not match the enum's words: Look::Hover is stored as "Select" and
    // Look::Disabled as "Disable". The text size is fixed at 20 for every width, so a longer label
    // needs a wider button, not another size.
    Picture p;
    p.Member = member;
    p.Width = w, p.Height = h;
    p.Layers.push_back(MakeLayer(ButtonImage(w, h, base, Look::Normal, text, 20), u"Normal"));
    p.Layers.push_back(MakeLayer(ButtonImage(w, h, base, Look::Disabled, text, 20), u"Disable"));
    p.Layers.push_back(MakeLayer(ButtonImage(w, h, base, Look::Hover, text, 20), u"Select"));
    p.Layers.push_back(MakeLayer(ButtonImage(w, h, base, Look::Pushed, text, 20), u"Push"));
    return p;
}

// A background for level index 0..16: its own hue, soft lights and a faint lattice, darker at the edges.
Canvas Background(int index) {
    // Steps of 0.382 of a turn keep neighbouring levels far apart in hue: index 0 gives 0.62,
    // index 1 gives 0.002 and index 2 gives 0.384.
    const double hue = std::fmod(0.62 + index * 0.382, 1.0);
    const Color deep = HueColor(hue, 0.75, 0.16), mid = HueColor(hue + 0.04, 0.6, 0.42);
    Canvas c(800, 600);
    // The seed depends on the index alone, so a level's noise and lights come out the same on
    // every run.
    const uint32_t seed = uint32_t(index * 7919 + 17);
    c.Map([&](int x, int y, const Color&) {
        const double gx = x / 800.0, gy = y / 600.0;
        const double n =
            Noise(x, y, 140, seed) * 0.6 + Noise(x, y, 40, seed + 1) * 0.25 + Noise(x, y, 9, seed + 2) * 0.15;
        // The broad light is strongest at 0.62 of the width and 0.35 of the height, which is pixel
        // (496, 210), and falls off faster vertically than horizontally. Together with the noise
        // it decides how far the colour moves from deep to mid.
        const double glow = std::exp(-((gx - 0.62) * (gx - 0.62) * 3 + (gy - 0.35) * (gy - 0.35) * 4));
        Color col = Mix(deep, mid, float(std::clamp(glow * 0.8 + n * 0.35, 0.0, 1.0)));
        // A diamond lattice, a different one for each level.
        const double u = (x + y) / (30.0 + index % 4 * 8), v = (x - y) / (30.0 + index % 4 * 8);
        // u and v count cells along the two diagonals, so the distance to the nearest whole number
        // tells how close a pixel is to a lattice line. The spacing cycles through 30, 38, 46 and
        // 54 with the index, and indexes 2, 5, 8, 11 and 14 get no lattice at all.
        const double line = std::min(std::fabs(u - std::round(u)), std::fabs(v - std::round(v)));
        if (index % 3 != 2) col = Shade(col, line < 0.03 ? 0.06f : 0.0f);
        // Brightness falls with the square of the distance from the middle. In a corner the
        // distance term is 0.707 * 1.3 = 0.92, which leaves about 0.54, so the floor of 0.3 is not
        // reached with these factors.
        const double vignette = 1 - 0.55 * std::pow(std::hypot(gx - 0.5, gy - 0.5) * 1.3, 2);
        return Scale(col, float(std::max(0.3, vignette)));
    });
    // Soft round lights, placed by the level's seed.
    uint32_t s = seed;
    // A linear congruential generator that relies on unsigned wraparound. The lowest eight bits
    // are dropped because they repeat after short periods; the result is 0 to 65535. Both loops
    // below draw from this one sequence, so one more or one fewer call moves every light and
    // twinkle after it, in all backgrounds.
    auto next = [&]() { return (s = s * 1664525u + 1013904223u) >> 8 & 0xFFFF; };
    for (int i = 0; i < 26; ++i) {
        // Radii are 6 to 39 pixels and strengths 0.10 to 0.19. The hue drifts from the level's own
        // by less than a quarter turn, so the lights stay related to the background.
        const double x = next() % 800, y = next() % 600, r = 6 + next() % 34;
        const Color light = HueColor(hue + (next() % 100) / 400.0, 0.35, 1.0);
        c.Glow(Circle(x, y, r * 0.3), light, r, 0.10 + (next() % 10) / 100.0);
    }
    // A few twinkles.
    for (int i = 0; i < 30; ++i) {
        const double x = next() % 800, y = next() % 600, r = 1 + next() % 3;
        c.Glow(Circle(x, y, 0.6), {1, 1, 1, 1}, r * 2, 0.5);
    }
    return c;
}

// Still pictures use animation frame 0.
Canvas GemAt(int colour, int size) {
    return DrawGem(colour, 0, size);
}

Canvas Ribbon(int w, int h, const std::string& text, int size, const Color& top, const Color& bottom,
              const Color& band) {
    // The band covers the middle 60 percent of the height, y 24 to 96 of 120, which leaves room
    // for the glow and for tall letters. Its colours have alpha 0.85, so whatever lies behind the
    // banner shows through a little; the gold edge and the text are painted over it at full
    // strength.
    Canvas c(w, h);
    const Shape body = RoundRect(10, h * 0.2, w - 20, h * 0.6, h * 0.3);
    c.Glow(body, band, 12, 0.4);
    c.Fill(body, LinearGradient(0, h * 0.2, WithAlpha(Shade(band, -0.2f), 0.85f), 0, h * 0.8,
                                WithAlpha(Shade(band, -0.7f), 0.85f)));
    c.Fill(Subtract(body, Inset(body, 2)), Rgb(255, 230, 150));
    Heading(c, text, w / 2.0, h / 2.0, size, top, bottom);
    return c;
}

// The level banner's frame: "第" and "关" at the ends, the middle left clear for the digits.
Canvas LevelFrame(int w, int h, int gap) {
    Canvas c(w, h);
    // The gap is centred and each plate fills what is left on its side, less small margins. For
    // 360 wide with a gap of 120, left is 120 and right 240, so the plates span x 8 to 116 and 244
    // to 352. Glow, fill and edge stay out of the gap apart from the soft fringe.
    const double left = (w - gap) / 2.0, right = (w + gap) / 2.0;
    for (double side : {-1.0, 1.0}) {
        const double x0 = side < 0 ? 8 : right + 4, x1 = side < 0 ? left - 4 : w - 8;
        const Shape plate = RoundRect(x0, h * 0.18, x1 - x0, h * 0.64, h * 0.3);
        c.Glow(plate, Rgb(255, 160, 60), 8, 0.4);
        c.Fill(plate, LinearGradient(0, h * 0.18, Rgb(150, 40, 90, 0.9f), 0, h * 0.82, Rgb(60, 10, 50, 0.9f)));
        c.Fill(Subtract(plate, Inset(plate, 2)), Rgb(255, 220, 140));
        Heading(c, side < 0 ? "第" : "关", (x0 + x1) / 2, h / 2.0, 50);
    }
    // Thin gold lines above and below the digits' place tie the two halves together.
    for (double y : {h * 0.1, h * 0.9})
        c.Fill(RoundRect(left - 6, y - 1.5, gap + 12, 3, 1.5), Rgb(255, 220, 120), 0.9);
    return c;
}

Picture Dialog(const std::u16string& member, int w, int h, const std::string& title,
               const std::function<void(Canvas&)>& body) {
    Picture p;
    p.Member = member;
    p.Width = w, p.Height = h;
    // The back holds just the plain body and the front everything else on a transparent canvas, so
    // the two can be drawn separately. Both have the full dialog size and share one origin.
    Canvas back(w, h);
    back.Fill(RoundRect(0, 0, w, h, 16), LinearGradient(0, 0, Rgb(40, 30, 90), 0, h, Rgb(12, 8, 36)));
    Canvas front(w, h);
    const Shape frame = RoundRect(1, 1, w - 2, h - 2, 15);
    front.Fill(Subtract(frame, Inset(frame, 3)), LinearGradient(0, 0, Rgb(255, 236, 160), 0, h, Rgb(190, 110, 30)));
    front.Fill(Subtract(Inset(frame, 3), Inset(frame, 4)), {0, 0, 0, 1}, 0.4);
    const Shape bar = RoundRect(16, 10, w - 32, 36, 12);
    front.Fill(bar, LinearGradient(0, 10, Rgb(120, 60, 170), 0, 46, Rgb(60, 20, 100)));
    front.Fill(Subtract(bar, Inset(bar, 1.5)), Rgb(255, 220, 140));
    Heading(front, title, w / 2.0, 28, 24);
    // The callback paints in the dialog's own pixels, over the frame and title bar. The bar ends
    // at y 46, so content has to start below that. It must run before the front is moved into its
    // layer.
    body(front);
    p.Layers.push_back(MakeLayer(std::move(back), u"背景"));
    p.Layers.push_back(MakeLayer(std::move(front), u"前景"));
    return p;
}

void Lines(Canvas& c, const std::vector<std::string>& lines, double cx, double y, int size, double step,
           bool left = false) {
    // y is the middle of the first line, and the step is counted for every entry, so an empty
    // string leaves a blank line between paragraphs.
    for (size_t i = 0; i < lines.size(); ++i)
        Label(c, lines[i], cx, y + double(i) * step, size, Ink, left);
}

Canvas CheckBox(bool checked) {
    Canvas c(28, 28);
    const Shape box = RoundRect(2, 2, 24, 24, 5);
    c.Shadow(box, 0, 1, 1.5, 0.5);
    c.Fill(box, LinearGradient(0, 2, Rgb(30, 20, 60), 0, 26, Rgb(70, 50, 120)));
    c.Fill(Subtract(box, Inset(box, 1.6)), checked ? Rgb(255, 230, 140) : Rgb(190, 170, 220));
    if (checked) {
        // One closed outline, traced down the inner side of the tick and back along the outer
        // side. The unchecked box differs by lacking it and by its duller rim.
        const Shape tick = Polygon({{7, 14}, {11, 18}, {21, 7}, {23, 9}, {11, 22}, {5, 16}});
        c.Glow(tick, Rgb(255, 220, 90), 3, 0.7);
        c.Fill(tick, LinearGradient(0, 7, Rgb(255, 255, 210), 0, 22, Rgb(250, 170, 20)));
    }
    return c;
}

} // namespace

// Appends one picture per member name and leaves what is already in the vector alone. The order of
// the pictures is free, but the order of layers inside a picture is not: most layers here have no
// name and can be told apart just by their position.
void AddScreenPictures(std::vector<Picture>& out) {
    // Backgrounds: "Bg0.KRP" keeps its capital letter, as the game names it; the others are "bg%d.KRP".
    for (int i = 0; i < 17; ++i) {
        const std::string n = std::to_string(i);
        // The digits are ASCII, so copying them char by char into a UTF-16 string is correct: 12
        // becomes "bg12.KRP". The last argument drops the alpha channel, which suits a picture
        // that covers the whole screen.
        out.push_back(
            Single((i == 0 ? u"Bg" : u"bg") + std::u16string(n.begin(), n.end()) + u".KRP", Background(i), true));
    }

    { // The cover: title, gems and a large gem under the turning glow.
        Canvas c = Background(3);
        // Darkens the lower part from y 420 down, reaching about 45 percent of the dark tone at
        // the bottom row. It has to come before the titles and gems, or it would dim whatever of
        // them lies in that area.
        c.Map([](int, int y, const Color& col) {
            return Mix(col, Rgb(10, 5, 30), float(std::max(0.0, (y - 420) / 400.0)));
        });
        Heading(c, "Glimmora", 400, 120, 96, Rgb(255, 255, 230), Rgb(255, 150, 20));
        Heading(c, "璀璨宝石", 400, 205, 44, Rgb(230, 240, 255), Rgb(150, 190, 255));
        const int ring[7] = {3, 0, 2, 6, 4, 5, 1};
        // The middle gem, i = 3, is centred on x 400. The first one starts at 400 - 270 - 36 = 94
        // and the last at 634; 72 pixel gems at steps of 90 leave gaps of 18.
        for (int i = 0; i < 7; ++i)
            c.Draw(GemAt(ring[i], 72), 400 + (i - 3) * 90 - 36, 270);
        // The glow and the large gem share the centre (150, 435). The glow is painted first so
        // that it shows around the gem and not over it.
        c.Glow(Circle(150, 435, 30), Rgb(255, 220, 150), 60, 0.4);
        c.Draw(GemAt(3, 96), 150 - 48, 435 - 48);
        Label(c, "制作群", 694, 559, 18, Rgb(220, 210, 240));
        out.push_back(Single(u"封面.krp", std::move(c), true));
    }
    { // The glow turning over the cover's big gem.
        Canvas c(180, 180);
        for (int i = 0; i < 12; ++i) {
            // Twelve rays 30 degrees apart, long and short in turn. The longest reaches 88 of the
            // 90 pixels from the centre to the border, so it stays inside the picture at any
            // angle.
            const double a = i * M_PI / 6, len = i % 2 ? 60 : 88;
            const Shape ray = Polygon({{90 + std::cos(a + 0.1) * 10, 90 + std::sin(a + 0.1) * 10},
                                       {90 + std::cos(a) * len, 90 + std::sin(a) * len},
                                       {90 + std::cos(a - 0.1) * 10, 90 + std::sin(a - 0.1) * 10}});
            // Each ray fades to alpha 0 exactly at its own tip, because the gradient's radius is
            // that ray's length. The overlapping roots add up to a bright core, in keeping with
            // the "lite" blend the layer is stored with.
            c.Add(ray, RadialGradient(90, 90, len, Rgb(255, 240, 190, 0.8f), Rgb(255, 160, 60, 0)));
        }
        c.Add(Circle(90, 90, 40), RadialGradient(90, 90, 40, Rgb(255, 230, 170, 0.5f), Rgb(255, 200, 100, 0)));
        out.push_back(Single(u"Glimmora发光.KRP", std::move(c), false, "lite"));
    }
    { // The four cover buttons, each with its look under the mouse.
        Picture p;
        p.Member = u"封面按钮.KRP";
        p.Width = 112, p.Height = 44;
        const char* texts[4] = {"开始游戏", "游戏说明", "访问网站", "退出游戏"};
        for (const char* t : texts) {
            // Layers come in pairs: button i has its normal look in layer 2 * i and its hover look
            // in 2 * i + 1, so the fourth button uses layers 6 and 7.
            p.Layers.push_back(MakeLayer(ButtonImage(112, 44, Rgb(110, 50, 160), Look::Normal, t, 20)));
            p.Layers.push_back(MakeLayer(ButtonImage(112, 44, Rgb(110, 50, 160), Look::Hover, t, 20)));
        }
        out.push_back(std::move(p));
    }
    {
        Canvas c(180, 50);
        Label(c, "制作群", 90, 16, 18, Gold);
        Label(c, "Glimmora 开发组", 90, 38, 14);
        out.push_back(Single(u"封面制作群.KRP", std::move(c)));
    }

    // The loading screen.
    {
        Canvas c = Background(0);
        Heading(c, "Glimmora", 400, 230, 88, Rgb(255, 255, 230), Rgb(255, 150, 20));
        // The same centring as on the cover with smaller gems: the first starts at 400 - 180 - 24
        // = 196, the last at 556.
        for (int i = 0; i < 7; ++i)
            c.Draw(GemAt(i, 48), 400 + (i - 3) * 60 - 24, 320);
        out.push_back(Single(u"游戏载入背景.KRP", std::move(c), true));
    }
    {
        Canvas c(124, 28);
        Label(c, "游戏载入中…", 62, 14, 18);
        out.push_back(Single(u"游戏载入文字.KRP", std::move(c)));
    }
    {
        // 294 pixels from x 253: centred under the loading text; the bar fills it in 94 frames.
        Canvas c(294, 16);
        const Shape groove = RoundRect(0, 0, 294, 16, 8);
        c.Fill(groove, LinearGradient(0, 0, Rgb(10, 5, 25), 0, 16, Rgb(45, 35, 80)));
        c.Fill(Subtract(groove, Inset(groove, 1.5)), Rgb(220, 180, 90));
        out.push_back(Single(u"游戏载入进度条底.KRP", std::move(c)));
    }
    {
        Picture p;
        p.Member = u"游戏载入进度条.TEX";
        // A texture is written from its first layer alone, so it must have exactly one. The canvas
        // is as large as the groove picture's, and the 2 pixel margin keeps the bar inside the
        // groove's 1.5 pixel rim when both are drawn at the same place.
        p.Texture = true;
        p.Width = 294, p.Height = 16;
        Canvas c(294, 16);
        c.Fill(RoundRect(2, 2, 290, 12, 6), LinearGradient(0, 2, Rgb(255, 250, 200), 0, 14, Rgb(240, 140, 10)));
        c.Fill(RoundRect(4, 3, 286, 4, 2), {1, 1, 1, 1}, 0.4);
        p.Layers.push_back(MakeLayer(std::move(c)));
        out.push_back(std::move(p));
    }

    // Beside the board.
    {
        Canvas c(203, 84);
        Panel(c, 0, 0, 203, 84, 14, Rgb(90, 50, 150));
        Label(c, "得分", 101.5, 16, 18, Gold);
        // An empty dark well; the number itself is not part of this picture.
        c.Fill(RoundRect(14, 48, 175, 32, 8), Rgb(5, 0, 20), 0.55);
        out.push_back(Single(u"积分.KRP", std::move(c)));
    }
    { // Progress within ten levels: a track and ten segments.
        Picture p;
        p.Member = u"关卡进度_小.KRP";
        p.Width = 203, p.Height = 28;
        Canvas track(203, 28);
        Panel(track, 0, 0, 203, 28, 10, Rgb(60, 40, 110));
        for (int k = 0; k < 10; ++k)
            track.Fill(RoundRect(9 + k * 18.6, 8, 15, 12, 4), Rgb(0, 0, 0), 0.5);
        p.Layers.push_back(MakeLayer(std::move(track)));
        // Layer 0 is the track and layers 1 to 10 are the segments. Each segment has a full-size
        // canvas, so all layers share one origin, and its x must match the slot in the track
        // above: both use 9 + k * 18.6. The hue goes from green at 0.33 down to orange-red at
        // 0.033.
        for (int k = 0; k < 10; ++k) {
            Canvas seg(203, 28);
            const Shape s = RoundRect(9 + k * 18.6, 8, 15, 12, 4);
            const Color col = HueColor(0.33 - k * 0.033, 0.8, 1.0);
            seg.Glow(s, col, 3, 0.6);
            seg.Fill(s, LinearGradient(0, 8, Shade(col, 0.5f), 0, 20, col));
            p.Layers.push_back(MakeLayer(std::move(seg)));
        }
        out.push_back(std::move(p));
    }
    {
        Canvas c(203, 104);
        Panel(c, 0, 0, 203, 104, 14, Rgb(70, 40, 130));
        out.push_back(Single(u"按钮底版.KRP", std::move(c)));
    }
    {
        Picture p;
        p.Member = u"新游戏.KRP";
        p.Width = 180, p.Height = 34;
        p.Layers.push_back(MakeLayer(ButtonImage(180, 34, Rgb(40, 120, 70), Look::Normal, "新游戏", 19)));
        p.Layers.push_back(MakeLayer(ButtonImage(180, 34, Rgb(40, 120, 70), Look::Hover, "新游戏", 19)));
        out.push_back(std::move(p));
    }
    { // The two mode buttons, each: normal, under the mouse, and the mark of the mode in play.
        Picture p;
        p.Member = u"模式按钮.KRP";
        p.Width = 88, p.Height = 34;
        const char* texts[2] = {"普通", "计时"};
        const Color bases[2] = {Rgb(40, 90, 160), Rgb(160, 70, 40)};
        // Three layers for each mode, so mode i starts at layer 3 * i: normal, hover, mark. The
        // mark is a transparent overlay with a ring and a dot, meant to lie on either of the two
        // faces.
        for (int i = 0; i < 2; ++i) {
            p.Layers.push_back(MakeLayer(ButtonImage(88, 34, bases[i], Look::Normal, texts[i], 18)));
            p.Layers.push_back(MakeLayer(ButtonImage(88, 34, bases[i], Look::Hover, texts[i], 18)));
            Canvas mark(88, 34);
            const Shape ring = RoundRect(1, 1, 86, 31, 10);
            mark.Glow(Subtract(ring, Inset(ring, 2.5)), Rgb(255, 240, 140), 4, 0.9);
            mark.Fill(Subtract(ring, Inset(ring, 2.5)), Rgb(255, 240, 160));
            mark.Fill(Circle(12, 16, 4.5), Rgb(255, 240, 160));
            mark.Glow(Circle(12, 16, 4.5), Rgb(255, 230, 120), 4, 0.8);
            p.Layers.push_back(MakeLayer(std::move(mark)));
        }
        out.push_back(std::move(p));
    }
    { // Seven bands of ten levels.
        Picture p;
        p.Member = u"关卡进度.KRP";
        p.Width = 200, p.Height = 40;
        const char* names[7] = {"关卡 1-10",  "关卡 11-20", "关卡 21-30", "关卡 31-40",
                                "关卡 41-50", "关卡 51-60", "关卡 61-70"};
        for (int k = 0; k < 7; ++k) {
            Canvas c(200, 40);
            Panel(c, 0, 0, 200, 40, 12, HueColor(0.6 + k * 0.12, 0.7, 0.9));
            // Band k carries k + 1 stars. The seventh star is centred at 18 + 54 = 72 and ends at
            // 77, left of the text centred on 125. A wider step would run the stars into the text.
            for (int s = 0; s <= k; ++s)
                c.Fill(Polygon(StarPolygon(18 + s * 9.0, 20, 5, 2.2, 5)), Gold);
            Label(c, names[k], 125, 20, 17, Ink);
            p.Layers.push_back(MakeLayer(std::move(c)));
        }
        out.push_back(std::move(p));
    }
    { // The round hint button.
        Picture p;
        p.Member = u"提示按钮.KRP";
        p.Width = 110, p.Height = 110;
        for (int hover = 0; hover < 2; ++hover) {
            Canvas c(110, 110);
            // The radius of 46 around (55, 55) leaves 9 pixels on each side, enough for the hover
            // glow of 7. Layer 0 is the normal look and layer 1 the one under the mouse.
            const Shape orb = Circle(55, 55, 46);
            c.Shadow(orb, 2, 3, 4, 0.5);
            if (hover) c.Glow(orb, Rgb(255, 230, 120), 7, 0.9);
            c.Fill(orb, RadialGradient(42, 38, 70, hover ? Rgb(120, 230, 255) : Rgb(70, 170, 230),
                                       hover ? Rgb(20, 60, 140) : Rgb(10, 30, 90)));
            c.Fill(Subtract(orb, Inset(orb, 3)), LinearGradient(0, 9, Rgb(255, 240, 170), 0, 101, Rgb(180, 100, 20)));
            c.Fill(Ellipse(50, 30, 26, 11), {1, 1, 1, 1}, 0.28);
            Heading(c, "提示", 55, 60, 30, Rgb(255, 255, 240), hover ? Rgb(255, 210, 80) : Rgb(255, 180, 40));
            p.Layers.push_back(MakeLayer(std::move(c)));
        }
        out.push_back(std::move(p));
    }
    {
        Canvas c(196, 42);
        Panel(c, 0, 0, 196, 42, 14, Rgb(140, 40, 80));
        // Dark wells under the five places the game draws lives at (44, 76, 107, 137, 168; y 497).
        for (int x : {44, 76, 107, 137, 168})
            c.Fill(Circle(x - 25 + 13, 497 - 490 + 13, 12), Rgb(0, 0, 0), 0.35);
        out.push_back(Single(u"生命底板.KRP", std::move(c)));
    }
    { // A life: a small glowing heart.
        Canvas c(26, 26);
        std::vector<Vec> heart;
        // The well-known heart curve in 40 steps, scaled by 0.7. The height is subtracted because
        // y grows downwards on a canvas, and the -2.5 lowers the outline by 1.75 pixels. At t = 0
        // the notch lies at y 13 - 2.5 * 0.7 = 11.25.
        for (int i = 0; i < 40; ++i) {
            const double t = 2 * M_PI * i / 40;
            heart.push_back(
                {13 + 16 * std::pow(std::sin(t), 3) * 0.7,
                 13 - (13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t) - 2.5) * 0.7});
        }
        const Shape h = Polygon(heart);
        c.Glow(h, Rgb(255, 120, 150), 2.5, 0.6);
        c.Fill(h, RadialGradient(9, 8, 18, Rgb(255, 170, 180), Rgb(200, 10, 40)));
        c.Fill(Subtract(h, Inset(h, 1)), Rgb(110, 0, 20));
        c.Fill(Ellipse(9, 8, 3.5, 2), {1, 1, 1, 1}, 0.6);
        out.push_back(Single(u"生命.KRP", std::move(c)));
    }
    {
        Picture p;
        p.Member = u"选项按钮.KRP";
        p.Width = 96, p.Height = 36;
        const char* texts[2] = {"选项", "退出"};
        const Color bases[2] = {Rgb(60, 80, 170), Rgb(170, 50, 60)};
        // Layers 0 and 1 are the first button, normal and hover, and 2 and 3 the second.
        for (int i = 0; i < 2; ++i) {
            p.Layers.push_back(MakeLayer(ButtonImage(96, 36, bases[i], Look::Normal, texts[i], 19)));
            p.Layers.push_back(MakeLayer(ButtonImage(96, 36, bases[i], Look::Hover, texts[i], 19)));
        }
        out.push_back(std::move(p));
    }

    { // The frame around the board, with the groove the time bar runs in.
        Canvas c(546, 552);
        const Shape outer = RoundRect(2, 2, 542, 548, 22);
        // The hole has the size of the board picture, 496 x 496, so the board fits at (25, 24)
        // inside the frame. Since the ring is the outer shape minus the hole, that place stays
        // clear apart from the soft shadow.
        const Shape hole = RoundRect(25, 24, 496, 496, 4);
        const Shape ring = Subtract(outer, hole);
        c.Shadow(ring, 3, 4, 6, 0.5);
        c.Fill(ring, [](double x, double y) {
            const double n = Noise(x, y, 12, 5) * 0.15;
            return Mix(Rgb(120, 60, 170), Rgb(40, 15, 80), float(std::clamp(y / 552.0 + n, 0.0, 1.0)));
        });
        c.Fill(Subtract(outer, Inset(outer, 4)), LinearGradient(0, 0, Rgb(255, 240, 170), 0, 552, Rgb(170, 90, 20)));
        // A negative inset grows the hole by 4 pixels, which gives a rim around it. Its gradient
        // is dark above and light below, against the outer edge's, so the board looks set into the
        // frame.
        c.Fill(Subtract(Inset(hole, -4), hole), LinearGradient(0, 20, Rgb(160, 90, 20), 0, 524, Rgb(255, 230, 150)));
        // The groove is 516 x 20, which leaves 2 pixels on each side of the 512 x 16 bar.
        const Shape groove = RoundRect(15, 529, 516, 20, 10);
        c.Fill(groove, LinearGradient(0, 529, Rgb(5, 0, 15), 0, 549, Rgb(40, 25, 70)));
        c.Fill(Subtract(groove, Inset(groove, 1.5)), Rgb(230, 190, 100));
        for (const Vec& corner : std::vector<Vec>{{13, 13}, {533, 13}, {13, 539}, {533, 539}})
            c.Fill(Polygon(StarPolygon(corner.x, corner.y, 8, 3.2, 4)), Rgb(255, 235, 150));
        out.push_back(Single(u"框子.KRP", std::move(c)));
    }
    { // The board: 8 x 8 cells of two tones, translucent.
        Canvas c(496, 496);
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 8; ++col) {
                const bool dark = (r + col) % 2;
                // Eight cells of 62 pixels fill the 496 exactly. Each is drawn 61 wide with half a
                // pixel around it, so neighbours are 1 pixel apart. The top left cell has the
                // lighter tone, as r + col is even there.
                c.Fill(RoundRect(col * 62 + 0.5, r * 62 + 0.5, 61, 61, 5),
                       LinearGradient(0, r * 62, dark ? Rgb(22, 18, 52, 0.88f) : Rgb(44, 38, 88, 0.88f), 0, r * 62 + 62,
                                      dark ? Rgb(14, 10, 36, 0.88f) : Rgb(34, 28, 70, 0.88f)));
            }
        out.push_back(Single(u"棋盘.KRP", std::move(c)));
    }
    { // The time and level bar.
        Picture p;
        p.Member = u"进度条.TEX";
        p.Texture = true;
        p.Width = 512, p.Height = 16;
        Canvas c(512, 16);
        c.Fill(RoundRect(1, 2, 510, 12, 6), [](double x, double y) {
            // The colour depends on x over the full 512 pixels, so a part cut from the bar keeps
            // its own colours. The shade goes from +0.35 at y 2 to -0.25 at y 14, which makes the
            // bar look round.
            const Color left = Rgb(60, 220, 255), right = Rgb(255, 210, 60);
            return Shade(Mix(left, right, float(x / 512.0)), float(0.45 - y / 20.0));
        });
        c.Fill(RoundRect(4, 3, 504, 3, 1.5), {1, 1, 1, 1}, 0.5);
        p.Layers.push_back(MakeLayer(std::move(c)));
        out.push_back(std::move(p));
    }

    // Banners, all narrower than the board.
    out.push_back(Single(u"游戏开始.KRP",
                         Ribbon(420, 120, "游戏开始", 64, Rgb(255, 255, 220), Rgb(255, 160, 20), Rgb(200, 60, 140))));
    out.push_back(Single(u"过关了.KRP",
                         Ribbon(420, 120, "过关了！", 64, Rgb(255, 255, 230), Rgb(120, 255, 120), Rgb(40, 150, 90))));
    out.push_back(Single(u"无法移动.KRP",
                         Ribbon(420, 120, "无法移动", 60, Rgb(230, 240, 255), Rgb(120, 180, 255), Rgb(60, 80, 170))));
    out.push_back(Single(u"游戏结束.KRP",
                         Ribbon(440, 130, "游戏结束", 68, Rgb(255, 230, 220), Rgb(255, 70, 50), Rgb(120, 20, 40))));
    out.push_back(Single(u"第几关.KRP", LevelFrame(360, 96, 120)));
    // The wider frame for three digits: the gap grows from 120 to 170 and each plate from 108 to
    // 123 pixels.
    out.push_back(Single(u"第几关(3位).KRP", LevelFrame(440, 96, 170)));

    // Dialogs: layer 0 the translucent back, layer 1 the front with every text.
    out.push_back(Dialog(u"游戏选项窗口.KRP", 480, 340, "游戏选项", [](Canvas& c) {
        Label(c, "音乐音量", 110, 98, 20, Ink);
        Label(c, "音效音量", 110, 159, 20, Ink);
        // The rows use the same y as the two volume labels, so change them together. The tracks
        // run from x 204 to 450 and are drawn without a knob, which is a picture of its own.
        for (double y : {98.0, 159.0}) {
            const Shape track = RoundRect(204, y - 5, 246, 10, 5);
            c.Fill(track, LinearGradient(0, y - 5, Rgb(10, 5, 25), 0, y + 5, Rgb(60, 45, 100)));
            c.Fill(Subtract(track, Inset(track, 1.2)), Rgb(220, 180, 90));
            Label(c, "小", 212, y + 20, 12, Rgb(200, 190, 220));
            Label(c, "大", 442, y + 20, 12, Rgb(200, 190, 220));
        }
        Label(c, "全屏显示", 104, 220, 20, Ink, true);
        Label(c, "静音", 342, 220, 20, Ink, true);
    }));
    // The lambda is called on the spot and its canvas handed straight to Single. The knob's radius
    // of 10 in a 24 pixel picture leaves 2 pixels for the soft shadow.
    out.push_back(Single(u"滑动圆块.KRP", [] {
        Canvas c(24, 24);
        const Shape knob = Circle(12, 12, 10);
        c.Shadow(knob, 1, 1.5, 1.5, 0.5);
        c.Fill(knob, RadialGradient(9, 8, 14, Rgb(255, 250, 210), Rgb(210, 130, 20)));
        c.Fill(Ring(12, 12, 9.5, 1.2), Rgb(110, 50, 0));
        c.Fill(Ellipse(9.5, 8, 4, 2.2), {1, 1, 1, 1}, 0.6);
        return c;
    }()));
    for (const char16_t* member : {u"选项全屏.KRP", u"选项静音.KRP"}) {
        Picture p;
        p.Member = member;
        p.Width = p.Height = 28;
        // Layer 0 is the empty box and layer 1 the ticked one, the same for both members.
        p.Layers.push_back(MakeLayer(CheckBox(false)));
        p.Layers.push_back(MakeLayer(CheckBox(true)));
        out.push_back(std::move(p));
    }
    out.push_back(Dialog(u"退出游戏窗口.KRP", 310, 200, "退出游戏", [](Canvas& c) {
        Lines(c, {"确定要退出游戏吗？", "欢迎下次再来玩！"}, 155, 84, 18, 28);
    }));
    out.push_back(Dialog(u"游戏升级窗口.KRP", 310, 200, "游戏升级", [](Canvas& c) {
        Lines(c, {"发现了游戏的新版本！", "现在去下载吗？"}, 155, 84, 18, 28);
    }));
    out.push_back(Dialog(u"模式转换窗口.KRP", 310, 220, "模式转换", [](Canvas& c) {
        // A third line, so this dialog is 20 pixels taller than its neighbours and its text is
        // smaller and closer: the lines are centred at y 82, 108 and 134.
        Lines(c, {"要改变游戏模式吗？", "改变模式会放弃当前的游戏，", "开始一局新游戏。"}, 155, 82, 17, 26);
    }));
    out.push_back(Dialog(u"新游戏窗口.KRP", 310, 200, "新游戏", [](Canvas& c) {
        Lines(c, {"要放弃当前的游戏，", "开始一局新游戏吗？"}, 155, 84, 18, 28);
    }));
    out.push_back(Dialog(u"游戏说明窗口.KRP", 420, 540, "游戏说明", [](Canvas& c) {
        // Seventeen entries, counting the blank ones, at steps of 23.5: the last is centred at 74
        // + 16 * 23.5 = 450 of the 540 pixels, and the rest stays free of text. Another line moves
        // that end down by 23.5.
        Lines(c,
              {"交换相邻的两颗宝石，", "让三颗或更多同色宝石连成一线", "即可消除它们并得分。", "",
               "四颗连成一线会留下一颗炸弹，", "五颗连成一线会留下一个彩球：", "彩球与任意宝石交换，",
               "会消除所有该颜色的宝石。", "", "得分积累后会出现横向、十字", "和花朵道具，消除时威力更大。", "",
               "普通模式：达到目标分数即可过关。", "计时模式：时间条用完会失去一条命。", "",
               "没有可移动的宝石时会失去一条命，", "命用完了，游戏就结束了。"},
              210, 74, 17, 23.5);
    }));
    // The names are passed on as spelled here, with a small ".krp", unlike most of the pictures
    // above.
    out.push_back(DialogButton(u"选项确定按钮.krp", 342, 44, "确定", Rgb(40, 120, 70)));
    out.push_back(DialogButton(u"确定按钮.krp", 112, 40, "确定", Rgb(40, 120, 70)));
    out.push_back(DialogButton(u"取消按钮.krp", 112, 40, "取消", Rgb(150, 50, 60)));
    out.push_back(DialogButton(u"返回游戏按钮.krp", 366, 40, "返回游戏", Rgb(60, 80, 170)));
}

} // namespace gamedata
