// An 800 x 600 window titled from its start-up record. It fills the window with one colour, turns it
// green on a left click and red on a right click, writes every key and character it gets to standard
// output, and ends on Escape or when its window is closed. With --first-frame it ends after its first
// frame has been swapped, writing "swapped" (its frames then run unpaced, so that nothing waits between
// the swap and the line).
#include "app/FlowControl.h"
#include "app/ProgramEntry.h"
#include "app/WinOpenGLApplication.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>

namespace {

class DemoScreen : public vyx::FlowObject {
public:
    explicit DemoScreen(bool firstFrameOnly) : firstFrameOnly(firstFrameOnly) {}

    void Update() override {
        if (firstFrameOnly && drawn) {
            Say("swapped");
            state = FlowObjectState::Exit;
        }
    }
    void Draw() override {
        glClearColor(red, green, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawn = true;
    }
    bool LeftDown(int x, int y, vyx::MouseFlags flags) override {
        red = 0, green = 1;
        return Say("LeftDown " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(flags));
    }
    bool RightDown(int x, int y, vyx::MouseFlags flags) override {
        red = 1, green = 0;
        return Say("RightDown " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(flags));
    }
    bool KeyDown(vyx::EngineKeyCode key) override {
        if (key == vyx::KeyEscape) state = FlowObjectState::Exit;
        return Say("KeyDown " + std::to_string(int(key)));
    }
    bool Char(char16_t unit) override { return Say("Char " + std::to_string(int(unit))); }

private:
    static bool Say(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        return true;
    }

    bool firstFrameOnly;
    bool drawn = false;
    float red = 0.0f, green = 0.0f;
};

bool firstFrame = false;

void DemoMain(int, char16_t**) {
    vyx::WinOpenGLApplication app;
    vyx::SystemInitInfo record;
    record.info.ProjectName = u"Window Demo V1";
    record.info.ProjectCode = u"Demo";
    record.graphics.Width = 800;
    record.graphics.Height = 600;
    record.graphics.FPS = 60;
    record.SystemCheck = false;
    if (firstFrame) record.WaitMode = 3; // the next pass follows the swap at once
    if (!app.Init(&record)) return;
    app.SetStart(new DemoScreen(firstFrame));
    app.Run();
    std::printf("closed\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    firstFrame = argc > 1 && std::string(argv[1]) == "--first-frame";
    return vyx::WinMain(argc, argv, DemoMain);
}
