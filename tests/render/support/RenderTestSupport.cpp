/*
 * Gives renderer tests a window to draw in, a renderer set to its size, pixels read back from the
 * canvas and the engine's log held in memory. The window has to exist before the renderer is
 * started or a pixel is read, since both make OpenGL calls that need a current context. Log
 * capture swaps the global EngineLog pointer for a table of functions that append to one shared
 * list, which the LogCapture methods then search.
 */
#include "RenderTestSupport.h"

#include <GL/glew.h>

#include <ostream>

#include "foundation/Log.h"
#include "foundation/SystemInitInfo.h"
#include "platform/CodePage.h"
#include "platform/GLWindow.h"
#include "render/Canvas.h"
#include "render/OpenGLCaps.h"
#include "render/Renderer.h"
#include "render/StateCache.h"

namespace render_test {

// Failure doesn't throw: window stays null and error gets the reason, or "unknown" when none was
// given. Tests check Ok() before drawing.
GLTestWindow::GLTestWindow(int w, int h, int depthBits) : width(w), height(h) {
    vyx::platform::GLWindowAttributes a;
    a.Width = w;
    a.Height = h;
    a.DepthBits = depthBits;
    a.Title = "render test";
    const char* reason = nullptr;
    window = vyx::platform::CreateGLWindow(a, &reason);
    if (!window) error = reason ? reason : "unknown";
}

GLTestWindow::~GLTestWindow() {
    vyx::platform::DestroyGLWindow(window);
}

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// OpenGL counts rows from the bottom, so y is flipped: in a window 100 high, canvas row 0 is read
// from row 99. Read before the buffers are swapped, because the back buffer's content is undefined
// afterwards. Alpha is dropped.
Rgb ReadCanvasPixel(int x, int y, int height) {
    unsigned char p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// Checking the difference both ways replaces an absolute value. The limit is inclusive: 250 and
// 253 are near with tolerance 3, not with 2.
bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    auto close = [tolerance](int u, int v) { return u - v <= tolerance && v - u <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

void StartRenderer(int width, int height) {
    vyx::SystemInitInfo info;
    info.graphics.Width = width;
    info.graphics.Height = height;
    vyx::InitRenderer(info);
    vyx::SetOrtho2D(float(width), float(height));
    glViewport(0, 0, width, height);
}

namespace {

struct CapturedLine {
    std::string text;
    bool error;
};
// Shared by all captures because the table's plain function pointers can't carry an object.
std::vector<CapturedLine> captured;

void Add(const char16_t* text, int length, bool error) {
    captured.push_back({vyx::platform::WideToUtf8(text, length), error});
}
void AddA(int codePage, const char* text, bool error) {
    // The length -1 makes the conversion include the terminator: "abc" needs 4 units, and the
    // resize below cuts them to 3. A failed conversion leaves an empty line.
    std::u16string wide(vyx::platform::MultiByteToWide(codePage, text, -1, nullptr, 0), u'\0');
    int n = vyx::platform::MultiByteToWide(codePage, text, -1, wide.data(), int(wide.size()));
    wide.resize(n > 0 ? n - 1 : 0);
    Add(wide.c_str(), int(wide.size()), error);
}
int Length(const char16_t* text) {
    int n = 0;
    while (text && text[n])
        ++n;
    return n;
}

// The entries are matched to LogInterface's fields by position, so their order must follow that
// struct. The last two record error lines.
vyx::LogInterface captureTable = {
    [](const char16_t*, const char16_t*, int32_t, bool) { return true; },
    [] {},
    [] {
        captured.push_back({"", false});
    },
    [](const char16_t* text, int32_t length) { Add(text, length, false); },
    [](const char16_t* text) { Add(text, Length(text), false); },
    [](int32_t codePage, const char* text, int32_t) { AddA(codePage, text, false); },
    [](int32_t codePage, const char* text) { AddA(codePage, text, false); },
    [](const char16_t*) {},
    [](int32_t, const char*) {},
    [](const char16_t* text) { Add(text, Length(text), true); },
    [](int32_t codePage, const char* text) { AddA(codePage, text, true); },
};

} // namespace

// The old pointer is saved before the switch. Captures must end in reverse order of creation, and
// starting an inner one empties the list the outer one reads.
LogCapture::LogCapture() : saved(vyx::EngineLog) {
    vyx::EngineLog = &captureTable;
    captured.clear();
}

LogCapture::~LogCapture() {
    vyx::EngineLog = saved;
}

std::vector<std::string> LogCapture::Lines() const {
    std::vector<std::string> lines;
    for (const auto& line : captured)
        lines.push_back(line.text);
    return lines;
}

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> lines;
    for (const auto& line : captured)
        if (line.error) lines.push_back(line.text);
    return lines;
}

// A line counts once however often it holds text, and an empty text matches every line.
int LogCapture::Count(const std::string& text) const {
    int n = 0;
    for (const auto& line : captured)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

// Needed where one message is the beginning of another, which Count would count as well.
int LogCapture::CountExact(const std::string& text) const {
    int n = 0;
    for (const auto& line : captured)
        if (line.text == text) ++n;
    return n;
}

void LogCapture::Clear() {
    captured.clear();
}

std::string LogCapture::Dump() const {
    std::string all;
    for (const auto& line : captured)
        all += (line.error ? "E " : "  ") + line.text + "\n";
    return all;
}

} // namespace render_test
