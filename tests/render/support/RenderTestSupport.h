// Helpers of the renderer's tests: a window with a current OpenGL context, pixels read back from it,
// and the engine's log lines captured in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/LogInterface.h"

namespace vyx::platform {
class GLWindow;
}

namespace render_test {

// A visible window of width x height with a current context (single-sampled, 8 bits a channel).
class GLTestWindow {
public:
    GLTestWindow(int width, int height, int depthBits = 24);
    ~GLTestWindow();
    GLTestWindow(const GLTestWindow&) = delete;
    GLTestWindow& operator=(const GLTestWindow&) = delete;

    bool Ok() const { return window != nullptr; }
    const std::string& Error() const { return error; }
    vyx::platform::GLWindow* Window() const { return window; }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    vyx::platform::GLWindow* window = nullptr;
    std::string error;
    int width, height;
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);

// The back buffer's pixel at canvas position (x, y), the origin at the top left of a window of height h.
Rgb ReadCanvasPixel(int x, int y, int height);
// Within tolerance on every channel.
bool Near(const Rgb& a, const Rgb& b, int tolerance);

// The renderer start with a default start-up record of that size, then the 2-D projection over the window.
void StartRenderer(int width, int height);

// Captures every line written to the engine's log while it exists (UTF-8, one entry a line; an empty
// line for a new-line entry), and whether it was an error line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    std::vector<std::string> Errors() const;
    // Lines that hold text somewhere, and lines that are exactly text.
    int Count(const std::string& text) const;
    int CountExact(const std::string& text) const;
    bool Has(const std::string& text) const { return Count(text) > 0; }
    void Clear();
    std::string Dump() const;

private:
    vyx::LogInterface* saved;
};

} // namespace render_test
