// The program: the game's settings in the start-up record, the engine started, the game as its only
// screen, the main loop, and the tear-down.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Game.h"
#include "app/ProgramEntry.h"
#include "app/WinOpenGLApplication.h"
#include "foundation/Random.h"
#include "foundation/SystemInitInfo.h"
#include "platform/Clock.h"

namespace {

// The test hook. With GLIMMORA_TEST_SEED set, the game's generator starts from that seed and the
// engine's clock becomes a frame clock: it stands still except while the main thread sleeps, and then
// moves by exactly the time slept. Every frame then takes the same time whatever the machine, so a
// test reaches a level change or a game over in a known number of frames without waiting for them.
std::atomic<int64_t> frameClock{0};
std::thread::id mainThread;

int64_t FrameClock() {
    return frameClock.load();
}

void FrameSleep(uint32_t ms) {
    if (std::this_thread::get_id() == mainThread) {
        frameClock += int64_t(ms) * 1000000;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

const char* TestSeed() {
    const char* seed = std::getenv("GLIMMORA_TEST_SEED");
    return seed && *seed ? seed : nullptr;
}

} // namespace

void GameMain(int /*argc*/, char16_t** /*argv*/) {
    if (TestSeed()) {
        mainThread = std::this_thread::get_id();
        frameClock = vyx::platform::MonotonicNanoseconds();
        vyx::platform::SetClockBackend(FrameClock, FrameSleep);
    }
    vyx::WinOpenGLApplication application;
    // Declared after the application, so it is destroyed first.
    vyx::SystemInitInfo info;
    info.info.ProjectName = u"Glimmora V3.12";
    info.info.ProjectCode = u"Game";
    info.info.Version = u"3.12";
    info.info.Company = u"Norvantis";
    info.window.IconFile = u"glimmora.ico";
    info.graphics.Width = 800;
    info.graphics.Height = 600;
    info.graphics.Refresh = 60;
    info.graphics.FPS = 60;
    info.graphics.FullScreen = false;
    info.graphics.gui.Use = true;
    info.window.MinimizeBox = true;
    info.WaitMode = 2;
    info.WaitWhenInactive = true;
    if (!application.Init(&info)) return;
    if (const char* seed = TestSeed()) vyx::SRand(uint32_t(std::strtoul(seed, nullptr, 10)));
    application.SetStart(new Game());
    application.Run();
}

int main(int argc, char** argv) {
    return vyx::WinMain(argc, argv, GameMain);
}
