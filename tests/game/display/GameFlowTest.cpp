// The Game on the engine without the program around it: an OpenGL context, the game's data in a
// working folder of its own, and the flow driven by calling its operations.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "Game.h"
#include "GameSaveFile.h"
#include "RenderTestSupport.h"
#include "app/Timer.h"
#include "fixtures/TempDir.h"
#include "foundation/Core.h"
#include "foundation/Random.h"
#include "render/KRP.h"

namespace fs = std::filesystem;

namespace {

class GameFlow : public ::testing::Test {
protected:
    // One window for the whole program: the video layer is started once.
    static void SetUpTestSuite() { window = new render_test::GLTestWindow(800, 600); }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window->Ok()) << window->Error();
        render_test::StartRenderer(800, 600);
        vyx::SetString(vyx::GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);
        for (const char* item : {"images.Vaq", "Sound.Vaq", "Music"})
            fs::create_symlink(fs::path(ORVEX_TEST_BIN_DIR) / item, fs::path(dir.Path()) / item);
        previous = fs::current_path();
        fs::current_path(dir.Path());
        vyx::SRand(5);
        game = std::make_unique<Game>();
        game->Screen = GameScreen;
        game->EnterGameScreen();
    }
    void TearDown() override {
        game.reset();
        fs::current_path(previous);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            game->Draw();
    }

    static render_test::GLTestWindow* window;
    orvex_test::TempDir dir;
    fs::path previous;
    std::unique_ptr<Game> game;
};

render_test::GLTestWindow* GameFlow::window = nullptr;

TEST_F(GameFlow, MusicTracksCycleOverLevelChangesAndASavedTrackAboveSevenResumesAsOne) {
    EXPECT_EQ(game->MusicTrack, 1);
    EXPECT_NE(game->Music, nullptr);
    for (int expected : {2, 3, 4, 5, 6, 7, 1, 2}) {
        game->NextLevel();
        EXPECT_EQ(game->MusicTrack, expected);
        EXPECT_NE(game->Music, nullptr);
    }
    EXPECT_EQ(game->Level, 9);

    Frames(400); // the board settles
    ASSERT_TRUE(SaveGameFile(u"Glimmora.Dat", 2, *game, 9, 0.25f, 0.75f));
    game->ResumeSavedGame();
    EXPECT_EQ(game->MusicTrack, 1);
    EXPECT_FLOAT_EQ(game->SoundKnobX, 0.25f * 230 + 200);
    EXPECT_FLOAT_EQ(game->MusicKnobX, 0.75f * 230 + 200);
}

TEST_F(GameFlow, MinimiseAndDeactivationStopTheTimedBarAndRestoreRunsItOnlyWhenItRan) {
    game->Mode = TimedMode;
    game->StartNewGame();
    ASSERT_TRUE(game->TimeTimer->Enabled);
    EXPECT_FLOAT_EQ(game->TimeBar, game->Metrics.TimeBarWidth * 0.5f);

    game->HandleResize(0, 0);
    EXPECT_FALSE(game->TimeTimer->Enabled);
    game->HandleApplicationActive(nullptr, false); // the deactivation that comes with it
    game->HandleResize(800, 600);
    EXPECT_TRUE(game->TimeTimer->Enabled);
    game->HandleApplicationActive(nullptr, true);
    EXPECT_TRUE(game->TimeTimer->Enabled);

    game->HandleApplicationActive(nullptr, false);
    EXPECT_FALSE(game->TimeTimer->Enabled);
    game->HandleApplicationActive(nullptr, true);
    EXPECT_TRUE(game->TimeTimer->Enabled);

    // Under the game-over banner the bar stands still, and a restore does not start it.
    game->TimeTimer->Enabled = false;
    game->GameOver = true;
    game->HandleResize(0, 0);
    game->HandleResize(800, 600);
    EXPECT_FALSE(game->TimeTimer->Enabled);
}

// At most five life icons, at their five places.
TEST_F(GameFlow, LivesShowAtMostFiveIcons) {
    Frames(400);
    const int w = int(game->LifePicture->Width), h = int(game->LifePicture->Height);
    ASSERT_GT(w, 0);
    const int places[5] = {44, 76, 107, 137, 168};
    auto icons = [&](int lives) {
        game->Lives = lives;
        game->LifeAlpha = 1.0f;
        game->LifeHold = true;
        glClear(GL_COLOR_BUFFER_BIT);
        game->Draw();
        std::vector<render_test::Rgb> pixels;
        for (int x : places)
            pixels.push_back(render_test::ReadCanvasPixel(x + w / 2, 497 + h / 2, 600));
        return pixels;
    };
    const auto none = icons(0);
    for (int lives : {2, 7}) {
        const auto shown = icons(lives);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(!render_test::Near(shown[i], none[i], 4), i < std::min(lives, 5))
                << lives << " lives, icon " << i;
    }
}

} // namespace
