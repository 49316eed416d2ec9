// A game-shaped 800 x 600 frame drawn two ways: through the engine's own drawing paths (layered
// pictures, a tile font, the state cache) and by plain OpenGL as a careful hand-written program would
// draw it. The renderer benchmark times the two against each other; a display test checks that they
// draw the same picture. Needs a display (DISPLAY).
#pragma once

#include <memory>
#include <vector>

namespace vyx::platform {
class GLWindow;
}

namespace renderscene {

constexpr int Width = 800, Height = 600;

class EngineFrame;
class PlainFrame;

// The window, the renderer and both frames' pictures, made once for the process (the pictures need the
// context, which stays for the whole run).
struct Stage {
    bool Started = false;
    vyx::platform::GLWindow* Window = nullptr;
    std::unique_ptr<EngineFrame> Engine;
    std::unique_ptr<PlainFrame> Plain;
};
// Null without a display or an OpenGL context.
Stage* TheStage();

// Each ends with glFinish.
void DrawEngineFrame(Stage& stage);
void DrawPlainFrame(Stage& stage);
// The plain frame sets OpenGL state behind the state cache: this sets the known state again.
void ResetCache();

// The largest difference of one colour channel between the two frames, each drawn on a cleared frame
// buffer; leaves the cache reset.
int LargestDifference(Stage& stage);

} // namespace renderscene
