// The Game on the engine without the program around it: an OpenGL context, the game's data in a
// working folder of its own, and the flow driven by calling its operations.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <atomic>
#include <cstdlib>
#include <utility>
#include <vector>
#include <filesystem>
#include <memory>

#include "Game.h"
#include "GamePictures.h"
#include "GameSaveFile.h"
#include "RenderTestSupport.h"
#include "app/Timer.h"
#include "audio/OpenAL.h"
#include "audio/OpenALDevice.h"
#include "fixtures/LoopbackServer.h"
#include "fixtures/TempDir.h"
#include "foundation/Core.h"
#include "foundation/Random.h"
#include "gui/Button.h"
#include "gui/Form.h"
#include "platform/Clock.h"
#include "render/KRP.h"

namespace fs = std::filesystem;

namespace {

// A clock that moves only when a test moves it, taking over from the system's where it stood.
std::atomic<int64_t> testClock{0};
int64_t TestClock() {
    return testClock.load();
}
void TestSleep(uint32_t) {}

// The whole back buffer, RGB, rows from the bottom.
std::vector<uint8_t> ReadFrame() {
    std::vector<uint8_t> pixels(size_t(800) * 600 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The canvas columns [left, right) where two frames differ over the board (from x 258) within the
// canvas rows [top, bottom); left > right when they are the same there. The panel left of the board
// shows the level too.
std::pair<int, int> DifferingColumns(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int top,
                                     int bottom) {
    int left = 800, right = -1;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(int(a[i]) - int(b[i])) > 1) {
            const int x = int(i / 3 % 800), y = 599 - int(i / 3 / 800);
            if (y < top || y >= bottom || x < 258) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
        }
    return {left, right};
}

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

// Level 1 shows background 0, level 17 background 16, level 18 background 0 again; a resumed game
// shows its level's.
TEST_F(GameFlow, BackgroundsFollowTheLevelInSeventeens) {
    auto sample = [](vyx::KRP* picture) {
        glClear(GL_COLOR_BUFFER_BIT);
        picture->Draw(0, 0, 1, 1);
        std::vector<render_test::Rgb> points;
        for (int y = 20; y < 600; y += 113)
            for (int x = 15; x < 800; x += 97)
                points.push_back(render_test::ReadCanvasPixel(x, y, 600));
        return points;
    };
    auto same = [](const std::vector<render_test::Rgb>& a, const std::vector<render_test::Rgb>& b) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!render_test::Near(a[i], b[i], 1)) return false;
        return true;
    };
    std::vector<std::vector<render_test::Rgb>> backgrounds;
    for (int i = 0; i < 17; ++i) {
        vyx::KRP reference;
        const std::string name = "bg" + std::to_string(i) + ".KRP";
        ASSERT_TRUE(game->LoadPicture(&reference, std::u16string(name.begin(), name.end()).c_str())) << name;
        reference.SetAllVisible(true);
        backgrounds.push_back(sample(&reference));
    }
    for (int i = 0; i < 17; ++i) // the samples tell each background from the next
        ASSERT_FALSE(same(backgrounds[size_t(i)], backgrounds[size_t((i + 1) % 17)])) << i;

    EXPECT_TRUE(same(sample(game->BackgroundPicture), backgrounds[0])) << "level 1";
    for (int level = 2; level <= 19; ++level) {
        game->NextLevel();
        ASSERT_EQ(game->Level, level);
        EXPECT_TRUE(same(sample(game->BackgroundPicture), backgrounds[size_t((level - 1) % 17)])) << "level " << level;
    }
    Frames(400);
    ASSERT_TRUE(SaveGameFile(u"Glimmora.Dat", 2, *game, 9, 0.5f, 0.5f));
    game->StartNewGame();
    EXPECT_TRUE(same(sample(game->BackgroundPicture), backgrounds[0])) << "new game";
    game->ResumeSavedGame();
    EXPECT_EQ(game->Level, 19);
    EXPECT_TRUE(same(sample(game->BackgroundPicture), backgrounds[1])) << "resumed at level 19";
}

// The level banner at full size: one digit centred on the board, two and three digits side by side
// around its centre, and the wider three-digit frame from level 100. Two frames that differ only in one
// digit of the level differ only inside that digit's place.
TEST_F(GameFlow, LevelBannerDrawsOneTwoAndThreeDigitsAndTheThreeDigitFrame) {
    Frames(400); // the board settles
    testClock = vyx::platform::MonotonicNanoseconds();
    vyx::platform::SetClockBackend(TestClock, TestSleep);
    struct ClockBack {
        ~ClockBack() { vyx::platform::SetClockBackend(nullptr, nullptr); }
    } clockBack;

    game->StartBanner = game->LevelComplete = game->NoMove = game->GameOver = false;
    game->LevelBanner = true;
    for (int i = 0; i < 40 && game->Banners[LevelBannerKind].Phase == 0; ++i) {
        testClock += 11000000;
        game->Draw();
    }
    ASSERT_EQ(game->Banners[LevelBannerKind].Phase, 1); // held at full size while the clock stands
    auto frame = [&](int level) {
        game->Level = level;
        glClear(GL_COLOR_BUFFER_BIT);
        game->Draw();
        EXPECT_TRUE(game->LevelBanner);
        return ReadFrame();
    };
    const int wb = gamepictures::PictureWidth(game->BoardPicture), wd = gamepictures::PictureWidth(game->LevelDigitsPicture);
    ASSERT_GT(wd, 0);
    // The banner's rows: its frame's height places it, the digits lie inside.
    const int hb = gamepictures::PictureHeight(game->BoardPicture);
    const int top = 40 + (hb - gamepictures::PictureHeight(game->LevelBannerPicture)) / 3;
    const int bottom = top + std::max(gamepictures::PictureHeight(game->LevelBannerPicture),
                                      gamepictures::PictureHeight(game->LevelBanner3Picture));
    const int one = 258 + (wb - wd) / 2, two = 258 + (wb - 2 * wd) / 2, three = 258 + (wb - 3 * wd) / 2;
    const struct {
        int a, b;
        int left; // the digit place they differ in
    } cases[] = {
        {7, 8, one},                   // one digit, centred
        {42, 43, two + wd},            // units of two
        {42, 52, two},                 // tens of two
        {100, 101, three + 2 * wd},    // units of three
        {100, 110, three + wd},        // tens of three
        {100, 200, three},             // hundreds of three
    };
    for (const auto& c : cases) {
        const auto [left, right] = DifferingColumns(frame(c.a), frame(c.b), top, bottom);
        EXPECT_LT(left, right) << c.a << " and " << c.b << " draw the same";
        EXPECT_GE(left, c.left - 1) << c.a << " and " << c.b;
        EXPECT_LE(right, c.left + wd + 1) << c.a << " and " << c.b;
    }
    // From 99 to 100 the frame changes to the three-digit one, placed by its own width.
    const int w2 = gamepictures::PictureWidth(game->LevelBannerPicture), w3 = gamepictures::PictureWidth(game->LevelBanner3Picture);
    ASSERT_GT(w3, w2);
    const auto [left, right] = DifferingColumns(frame(99), frame(100), top, bottom);
    EXPECT_LE(left, 258 + (wb - w2) / 2 - 1);
    EXPECT_NEAR(left, 258 + (wb - w3) / 2, 2);
    EXPECT_NEAR(right, 258 + (wb - w3) / 2 + w3, 2);
}

// The version notice: an answer naming a newer version opens the upgrade dialog with its sound, and its
// Cancel closes it with the game going on; an answer of the game's own number opens nothing.
TEST_F(GameFlow, ANewerVersionOpensTheUpgradeDialogWithItsSoundAndCancelClosesIt) {
    orvex_test::LoopbackServer server;
    std::string reason;
    if (!server.Listen(&reason)) GTEST_SKIP() << reason;
    // A sound device, so that the dialog's sound plays: the null one where none is set.
    game.reset();
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(vyx::InitOpenAL(nullptr, nullptr, false));
    struct AudioBack {
        std::unique_ptr<Game>& game;
        ~AudioBack() {
            game.reset();
            vyx::CloseOpenAL();
        }
    } audioBack{game};
    for (const int32_t version : {GameVersionNumber, GameVersionNumber + 1}) {
        SCOPED_TRACE(version);
        uint8_t number[4];
        VersionToBytes(version, number);
        server.Serve({orvex_test::Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n" +
                                       std::string(reinterpret_cast<char*>(number), 4))});
        game.reset();
        ::setenv("GLIMMORA_UPDATE_HOST", "127.0.0.1", 1);
        game = std::make_unique<Game>();
        ::unsetenv("GLIMMORA_UPDATE_HOST");
        for (int frame = 0; frame < 5000 && !game->UpdateRequestFailed; ++frame) {
            game->Draw();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(game->UpdateRequestFailed); // the answer was taken
        server.Finish();
        if (version == GameVersionNumber) {
            EXPECT_EQ(game->UpgradeWindow, nullptr);
            EXPECT_NE(game->Sounds[int(GameSound::Upgrade)].State, vyx::AL_PLAYING);
            continue;
        }
        ASSERT_NE(game->UpgradeWindow, nullptr);
        EXPECT_EQ(game->Sounds[int(GameSound::Upgrade)].State, vyx::AL_PLAYING);
        EXPECT_TRUE(game->BlockingDialogOpen());
        game->OnUpgradeCancel(nullptr);
        EXPECT_EQ(game->UpgradeWindow, nullptr);
        EXPECT_FALSE(game->BlockingDialogOpen());
        game->Update(); // the form goes
        game->Draw();
        EXPECT_NE(game->State, vyx::FlowObjectState::Exit);
    }
}

// Every opening of a dialog makes new button pictures: they are children of the dialog, not of the
// buttons or the Game's control, and the dialog takes them along when it goes.
TEST_F(GameFlow, DialogsOwnTheirButtonPicturesAndTakeThemAlong) {
    using Handler = void (Game::*)(vyx::gui::Button*);
    const struct {
        const char* name;
        void (Game::*open)();
        vyx::gui::Form* Game::*dialog;
        Handler close;
        int buttons;
    } dialogs[] = {
        {"options", &Game::OpenOptionsWindow, &Game::OptionsWindow, &Game::OnOptionsOk, 1},
        {"upgrade", &Game::OpenUpgradeWindow, &Game::UpgradeWindow, &Game::OnUpgradeCancel, 2},
        {"quit", &Game::OpenQuitWindow, &Game::QuitWindow, &Game::OnQuitCancel, 2},
        {"mode", &Game::OpenModeWindow, &Game::ModeWindow, &Game::OnModeCancel, 2},
        {"give-up", &Game::OpenGiveUpWindow, &Game::GiveUpWindow, &Game::OnGiveUpCancel, 2},
        {"help", &Game::OpenHelpWindow, &Game::HelpWindow, &Game::OnHelpBack, 1},
    };
    struct Watch {
        std::vector<vyx::GUIObject*> owners; // each picture's owner as it lets go of it
        void Detached(vyx::GUIObject* owner, vyx::Object*) { owners.push_back(owner); }
    };
    const int children = game->Control.GetObjects().GetCount();
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        for (int opening = 0; opening < 2; ++opening) {
            Watch watch;
            ((*game).*d.open)();
            vyx::gui::Form* form = (*game).*d.dialog;
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(game->Control.GetObjects().GetCount(), children + 1); // the form alone
            int buttons = 0;
            const vyx::List<vyx::Object*>& gui = form->Children(vyx::ObjectClassGUI);
            for (int i = 0; i < gui.GetCount(); ++i) {
                auto* button = dynamic_cast<vyx::gui::KRPButton*>(gui.GetItems()[i]);
                if (!button) continue;
                ++buttons;
                EXPECT_FALSE(button->OwnPicture);
                ASSERT_NE(button->Picture, nullptr);
                EXPECT_GT(int(button->Picture->Width), 0); // loaded
                EXPECT_TRUE(form->Contains(button->Picture));
                button->Picture->OnDetach.Bind(&watch, &Watch::Detached);
            }
            EXPECT_EQ(buttons, d.buttons);
            ((*game).*d.close)(nullptr);
            EXPECT_EQ((*game).*d.dialog, nullptr);
            EXPECT_TRUE(watch.owners.empty()); // the dialog goes at the control's next update
            game->Control.Update();
            EXPECT_EQ(watch.owners, std::vector<vyx::GUIObject*>(size_t(d.buttons), form));
            EXPECT_EQ(game->Control.GetObjects().GetCount(), children);
        }
    }
}

} // namespace
