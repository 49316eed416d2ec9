// The program: the game's settings in the start-up record, the engine started, the game as its only
// screen, the main loop, and the tear-down.
#include "Game.h"
#include "app/ProgramEntry.h"
#include "app/WinOpenGLApplication.h"
#include "foundation/SystemInitInfo.h"

void GameMain(int /*argc*/, char16_t** /*argv*/) {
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
    application.SetStart(new Game());
    application.Run();
}

int main(int argc, char** argv) {
    return vyx::WinMain(argc, argv, GameMain);
}
