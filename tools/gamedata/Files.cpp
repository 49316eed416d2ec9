/*
 * Turns finished canvases into icon and PNG bytes, and arranges lists of layered pictures into
 * preview canvases. IconFile and PngFile take their pixels from Canvas::Rgba and return the whole
 * file in memory; WriteFile puts such bytes on disk. ContactSheet lays each layer of each picture
 * out in labelled rows, while ScreenPreview composes four 800 x 600 scenes by picture name. Both
 * return a Canvas that can go through PngFile like any other.
 */
#include "Files.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "Text.h"

namespace gamedata {

namespace {

// Low byte first, as the icon format wants; bits above the lowest 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 0; s < 32; s += 8)
        out.push_back(uint8_t(v >> s));
}

// High byte first, the order PNG uses for its lengths, sizes and checksums.
void Put32BE(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32BE(out, uint32_t(data.size()));
    // The checksum covers the type and the data but not the length, so those two are joined first.
    // type must supply four characters.
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32BE(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        // Joins a surrogate pair into one code point and steps over its second half: D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A high half at the very end of the string is
        // passed on as it is.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        // The value decides the length, one to four bytes: the lead byte holds the top bits and
        // each further byte six more. 0x5C01 takes three bytes, E5 B0 81.
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
            out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
        else
            out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 0x3F)), out += char(0x80 | (c >> 6 & 0x3F)),
                out += char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Replaces an existing file but does not create directories. If opening fails, the stream
    // stays failed through the write, so the single test at the end reports that too.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

std::vector<uint8_t> IconFile(const std::vector<Canvas>& images) {
    std::vector<uint8_t> out;
    Put16(out, 0);
    // Type 1 marks the file as an icon; the image count follows.
    Put16(out, 1);
    Put16(out, uint32_t(images.size()));
    // The image bodies are built before the directory, because each directory entry states its
    // body's size and position.
    std::vector<std::vector<uint8_t>> bodies;
    for (const Canvas& c : images) {
        const int w = c.Width(), h = c.Height();
        const std::vector<uint8_t> rgba = c.Rgba();
        // The mask has one bit per pixel, with rows padded to a multiple of 4 bytes: a width of 32
        // takes 4 bytes, a width of 48 takes 8.
        const int maskRow = ((w + 31) / 32) * 4;
        std::vector<uint8_t> b;
        // The bitmap header starts with its own size, 40 bytes; one plane and 32 bits per pixel
        // follow the dimensions.
        Put32(b, 40);
        Put32(b, uint32_t(w));
        Put32(b, uint32_t(h * 2)); // colour bitmap and mask
        Put16(b, 1);
        Put16(b, 32);
        Put32(b, 0);
        Put32(b, uint32_t(w * h * 4 + maskRow * h));
        for (int i = 0; i < 4; ++i)
            Put32(b, 0);
        for (int y = h - 1; y >= 0; --y) // rows bottom-up, BGRA
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                b.push_back(p[2]), b.push_back(p[1]), b.push_back(p[0]), b.push_back(p[3]);
            }
        for (int y = h - 1; y >= 0; --y) {
            std::vector<uint8_t> row(size_t(maskRow), 0);
            for (int x = 0; x < w; ++x)
                if (rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] == 0)
                    row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            b.insert(b.end(), row.begin(), row.end());
        }
        bodies.push_back(std::move(b));
    }
    // Bodies start after the 6-byte header and 16 bytes per entry, so at 54 for three images. The
    // offsets hold because the bodies are appended below in the same order.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The size field is one byte, in which 0 stands for 256.
        out.push_back(uint8_t(images[i].Width() >= 256 ? 0 : images[i].Width()));
        out.push_back(uint8_t(images[i].Height() >= 256 ? 0 : images[i].Height()));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, uint32_t(bodies[i].size()));
        Put32(out, offset);
        offset += uint32_t(bodies[i].size());
    }
    for (const std::vector<uint8_t>& b : bodies)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

std::vector<uint8_t> PngFile(const Canvas& canvas) {
    const int w = canvas.Width(), h = canvas.Height();
    const std::vector<uint8_t> rgba = canvas.Rgba();
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        // Each row starts with its filter type; 0 means the bytes follow unfiltered.
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + ptrdiff_t(size_t(y) * size_t(w) * 4),
                   rgba.begin() + ptrdiff_t(size_t(y + 1) * size_t(w) * 4));
    }
    // compressBound gives the largest size the packed data can need. compress2 then replaces
    // packedSize with the real size, and the buffer is cut to it.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6);
    packed.resize(packedSize);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32BE(header, uint32_t(w));
    Put32BE(header, uint32_t(h));
    // 8 bits per channel, colour type 6 (RGB with alpha), then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

Canvas ContactSheet(const std::vector<Picture>& pictures) {
    const int sheetWidth = 1800, pad = 6, labelHeight = 22, maxCell = 220;
    // Lay the cells out first to know the height.
    struct Cell {
        // These pointers lead into the caller's pictures, which must not change while the cells
        // are in use.
        const Picture* picture;
        const Layer* layer;
        int x, y, w, h;
        double scale;
        bool first;
    };
    std::vector<Cell> cells;
    int x = pad, y = pad, rowHeight = 0;
    for (const Picture& p : pictures) {
        for (size_t i = 0; i < p.Layers.size(); ++i) {
            const Layer& l = p.Layers[i];
            // Shrinks so that the longer side fits maxCell but doesn't enlarge: 440 x 110 gets
            // scale 0.5 and becomes 220 x 55.
            const double scale = std::min(1.0, double(maxCell) / std::max(l.Image.Width(), l.Image.Height()));
            // Narrow images still get a cell 60 wide to leave room for the label, and the height
            // includes the label strip.
            const int w = std::max(60, int(l.Image.Width() * scale)), h = int(l.Image.Height() * scale) + labelHeight;
            // Starts a new row when the cell would cross the right margin, moving down by the
            // tallest cell of the row just ended.
            if (x + w + pad > sheetWidth) {
                x = pad;
                y += rowHeight + pad;
                rowHeight = 0;
            }
            cells.push_back({&p, &l, x, y, w, h, scale, i == 0});
            x += w + pad;
            rowHeight = std::max(rowHeight, h);
        }
    }
    // y is still the top of the last row, so its height has to be added; without pictures the
    // sheet is just 12 pixels high.
    Canvas sheet(sheetWidth, y + rowHeight + pad, Rgb(50, 50, 56));
    for (const Cell& c : cells) {
        // Worked out again from the scale because the cell may be wider than its image: one 32
        // wide sits in a cell of 60.
        const int iw = int(c.layer->Image.Width() * c.scale), ih = int(c.layer->Image.Height() * c.scale);
        for (int j = 0; j < ih; ++j)
            for (int i = 0; i < iw; ++i) {
                const bool light = ((i / 8) + (j / 8)) % 2;
                // A 1 x 1 square on whole coordinates has distance -0.5 at its own pixel centre
                // and 0.5 at the next, so it fills exactly one pixel. The checks of 8 pixels make
                // transparency visible.
                sheet.Fill(RoundRect(c.x + i, c.y + labelHeight + j, 1, 1, 0),
                           light ? Rgb(200, 200, 200) : Rgb(150, 150, 150));
            }
        Canvas scaled(iw, ih);
        scaled.Map([&](int px, int py, const Color&) {
            // Picks one source pixel for each target pixel, without averaging; min keeps rounding
            // in the division from stepping past the last column.
            const int sx = std::min(c.layer->Image.Width() - 1, int(px / c.scale));
            const int sy = std::min(c.layer->Image.Height() - 1, int(py / c.scale));
            Color col = c.layer->Image.Pixel(sx, sy);
            // Layers flagged Rgb are shown opaque whatever alpha their pixels carry; Put treats
            // them the same way.
            if (c.layer->Rgb) col.a = 1;
            return col;
        });
        sheet.Draw(scaled, c.x, c.y + labelHeight);
        TextStyle s;
        s.Size = 13;
        s.Fill = Solid({1, 1, 1, 1});
        // The layers lie side by side in their vector, so subtracting its start gives the layer's
        // number.
        const size_t index = size_t(c.layer - c.picture->Layers.data());
        const std::string label = c.first ? Utf8(c.picture->Member) : "#" + std::to_string(index);
        DrawTextLeft(sheet, label, c.x, c.y + labelHeight / 2.0, s);
    }
    return sheet;
}

} // namespace gamedata

namespace gamedata {

namespace {

// The comparison is exact, including upper and lower case in the extension, and the first match
// wins. The pointer is good as long as the vector is unchanged.
const Picture* Find(const std::vector<Picture>& pictures, const std::u16string& member) {
    for (const Picture& p : pictures)
        if (p.Member == member) return &p;
    return nullptr;
}

void Put(Canvas& screen, const std::vector<Picture>& pictures, const std::u16string& member, int layer, int x, int y,
         double opacity = 1.0) {
    const Picture* p = Find(pictures, member);
    // An absent picture or a layer number past the end is skipped without a message, so a preview
    // can be made from an incomplete set. layer must not be negative.
    if (!p || layer >= int(p->Layers.size())) return;
    const Layer& l = p->Layers[size_t(layer)];
    // Works on a copy, as Map below overwrites pixels and the pictures are const.
    Canvas image = l.Image;
    if (l.Rgb) image.Map([](int, int, const Color& c) { return WithAlpha(c, 1); });
    // Layers with this blend mode add their light; the rest cover what is below. x and y place the
    // picture, and the layer's own Left and Top are added to them.
    if (l.Blend == "lite")
        screen.DrawAdd(image, x + l.Left, y + l.Top, opacity);
    else
        screen.Draw(image, x + l.Left, y + l.Top, opacity);
}

} // namespace

Canvas ScreenPreview(const std::vector<Picture>& pictures) {
    Canvas sheet(1600, 1200, Rgb(0, 0, 0));
    { // The cover, with the second button under the mouse.
        // Each scene gets its own canvas, so whatever reaches past its edge is cut off instead of
        // spilling into the neighbouring quarter. Within a scene, later calls lie on top.
        Canvas c(800, 600, Rgb(0, 0, 0));
        Put(c, pictures, u"封面.krp", 0, 0, 0);
        Put(c, pictures, u"Glimmora发光.KRP", 0, 60, 345, 0.8);
        const int xs[4] = {24, 146, 270, 391};
        for (int i = 0; i < 4; ++i)
            Put(c, pictures, u"封面按钮.KRP", 2 * i + (i == 1), xs[i], 508);
        sheet.Draw(c, 0, 0);
    }
    { // The loading screen half-way.
        Canvas c(800, 600, Rgb(0, 0, 0));
        Put(c, pictures, u"游戏载入背景.KRP", 0, 0, 0);
        Put(c, pictures, u"游戏载入文字.KRP", 0, 338, 480);
        Put(c, pictures, u"游戏载入进度条底.KRP", 0, 253, 449);
        const Picture* bar = Find(pictures, u"游戏载入进度条.TEX");
        // Cropping to the left 180 pixels shows the bar partly filled, at the same spot as its
        // base drawn just before.
        if (bar) c.Draw(bar->Layers[0].Image.Crop(0, 0, 180, 16), 253, 449);
        sheet.Draw(c, 800, 0);
    }
    { // The game screen: level 13, two lives, a board of gems with items, the bar two-thirds full.
        Canvas c(800, 600, Rgb(0, 0, 0));
        Put(c, pictures, u"bg12.KRP", 0, 0, 0);
        Put(c, pictures, u"积分.KRP", 0, 21, 25);
        for (int n = 0; n <= 3; ++n)
            Put(c, pictures, u"关卡进度_小.KRP", n, 21, 113);
        Put(c, pictures, u"按钮底版.KRP", 0, 21, 146);
        Put(c, pictures, u"新游戏.KRP", 0, 33, 162);
        Put(c, pictures, u"模式按钮.KRP", 1, 33, 202);
        Put(c, pictures, u"模式按钮.KRP", 3, 125, 202);
        Put(c, pictures, u"模式按钮.KRP", 2, 33, 202);
        Put(c, pictures, u"选项按钮.KRP", 0, 25, 538);
        Put(c, pictures, u"选项按钮.KRP", 3, 125, 538);
        Put(c, pictures, u"关卡进度.KRP", 1, 23, 268);
        Put(c, pictures, u"生命底板.KRP", 0, 25, 490);
        const int lives[5] = {44, 76, 107, 137, 168};
        for (int i = 0; i < 2; ++i)
            Put(c, pictures, u"生命.KRP", 0, lives[i], 497);
        Put(c, pictures, u"提示按钮.KRP", 0, 60, 312);
        Put(c, pictures, u"棋盘.KRP", 0, 258, 40, 0.8);
        Put(c, pictures, u"框子.KRP", 0, 233, 16);
        const Picture* bar = Find(pictures, u"进度条.TEX");
        if (bar) c.Draw(bar->Layers[0].Image.Crop(0, 0, 340, 16), 250, 547, 0.7);
        uint32_t seed = 7;
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                // A fixed start value and wrapping unsigned arithmetic give the same board on
                // every run. It advances before the special cells are tested, so moving an item
                // leaves the other gems' colours alone. The colour comes from higher bits, since
                // the low bits of such a sequence repeat soon.
                seed = seed * 1664525u + 1013904223u;
                const int colour = int((seed >> 16) % 7);
                // Cells are 62 pixels apart from (257, 39), so column 5 of row 2 lies at (567,
                // 163).
                const int x = column * 62 + 257, y = row * 62 + 39;
                if (row == 2 && column == 5) {
                    Put(c, pictures, u"圆球.KRP", 3, x, y);
                    continue;
                }
                if (row == 5 && column == 2) {
                    Put(c, pictures, u"dust.KRP", 0, x - 3, y - 3);
                    Put(c, pictures, u"横向消除道具.KRP", 0, x + 4, y + 4);
                    continue;
                }
                if (row == 6 && column == 6) {
                    Put(c, pictures, u"花朵道具.KRP", 0, x + 4, y + 4);
                    continue;
                }
                // Layers are grouped by 20 per colour, so colour 2 starts at layer 40. The gem at
                // row 3, column 3 takes the eighth layer of its group; the frame drawn after the
                // loop surrounds that same cell.
                Put(c, pictures, u"Glimmora.KRP", colour * 20 + (row == 3 && column == 3 ? 7 : 0), x, y);
                if (row == 4 && column == 6) Put(c, pictures, u"发光星星(100x100).KRP", 0, x - 18, y - 18, 0.8);
            }
        Put(c, pictures, u"选中边框.KRP", 1, 3 * 62 + 257, 3 * 62 + 39);
        Put(c, pictures, u"提示三角.KRP", 0, 1 * 62 + 257 + 16, 6 * 62 + 39 - 26 + 4);
        const char* score = "12450";
        const int digitW = 22;
        for (int i = 0; i < 5; ++i)
            Put(c, pictures, u"数字.KRP", score[i] - '0', int(122.5 - digitW * 5 * 0.5) + digitW * i, 75, 0.8);
        // The level banner: "13".
        Put(c, pictures, u"关卡数字.KRP", 1, 258 + (496 - 96) / 2, 40 + (496 - 64) / 3);
        Put(c, pictures, u"关卡数字.KRP", 3, 258 + (496 - 96) / 2 + 48, 40 + (496 - 64) / 3);
        Put(c, pictures, u"第几关.KRP", 0, 258 + (496 - 360) / 2, 40 + (496 - 96) / 3);
        Put(c, pictures, u"数字（大）.KRP", 5, 257 + 62 * 4 + 22, 39 + 62 * 1 - 10);
        Put(c, pictures, u"数字（大）.KRP", 0, 257 + 62 * 4 + 42, 39 + 62 * 1 - 10);
        sheet.Draw(c, 0, 600);
    }
    { // The options dialog over the game screen's middle, its OK button under the mouse.
        Canvas c(800, 600, Rgb(0, 0, 0));
        Put(c, pictures, u"bg4.KRP", 0, 0, 0);
        // Centres a 480 x 340 window at (160, 130); the controls below are placed relative to this
        // corner, so they move with it.
        const int x = (800 - 480) / 2, y = (600 - 340) / 2;
        // The window's first layer is drawn translucent to let the background through, then the
        // second at full strength over it.
        Put(c, pictures, u"游戏选项窗口.KRP", 0, x, y, 0.75);
        Put(c, pictures, u"游戏选项窗口.KRP", 1, x, y);
        Put(c, pictures, u"滑动圆块.KRP", 0, x + 315, y + 86);
        Put(c, pictures, u"滑动圆块.KRP", 0, x + 407, y + 147);
        Put(c, pictures, u"选项全屏.KRP", 0, x + 69, y + 206);
        Put(c, pictures, u"选项静音.KRP", 1, x + 307, y + 206);
        Put(c, pictures, u"选项确定按钮.krp", 2, x + 69, y + 279);
        // The quit dialog beside it is drawn at the top left, its OK pushed.
        Put(c, pictures, u"退出游戏窗口.KRP", 0, 10, 10, 0.75);
        Put(c, pictures, u"退出游戏窗口.KRP", 1, 10, 10);
        Put(c, pictures, u"确定按钮.krp", 3, 10 + 29, 10 + 142);
        Put(c, pictures, u"取消按钮.krp", 0, 10 + 168, 10 + 142);
        sheet.Draw(c, 800, 600);
    }
    return sheet;
}

} // namespace gamedata
