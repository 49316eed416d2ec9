// The dialogs of the real program under the test display, driven with xdotool: each opens from its
// button and closes with its answers; the options dialog's knobs, limits and switches; a key on a
// focused dialog button clicks once; clicks outside a blocking dialog do nothing. What the answers did
// is read back from the save file the program writes when it ends on the game screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameSaveFile.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/LoopbackServer.h"
#include "fixtures/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A dialog's size, as its window picture gives it; the form is centred in the 800 x 600 window.
struct DialogSize {
    int width, height;
    int Left() const { return (800 - width) / 2; }
    int Top() const { return (600 - height) / 2; }
};
constexpr DialogSize Options{480, 340}, Quit{310, 200}, Mode{310, 220}, GiveUp{310, 200}, Help{420, 540},
    Upgrade{310, 200};

class GameDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        bin = ORVEX_TEST_BIN_DIR;
        if (!fs::exists(bin + "/glimmora")) GTEST_SKIP() << "the program is not built";
        for (const char* item : {"images.Vaq", "Sound.Vaq", "Music", "glimmora.ico"})
            fs::create_symlink(fs::path(bin) / item, fs::path(dir.Path()) / item);
    }
    void TearDown() override {
        if (game && !window.empty()) Shell("xdotool windowkill " + window + " 2>/dev/null");
    }

    void Start(const std::vector<std::pair<std::string, std::string>>& env = {}) {
        window.clear();
        game = std::make_unique<orvex_test::ChildProcess>(bin + "/glimmora");
        game->WorkDir(dir.Path()).Env("ALSOFT_DRIVERS", "null").Env("GLIMMORA_TEST_SEED", "77");
        for (const auto& [name, value] : env)
            game->Env(name, value);
        ASSERT_TRUE(game->Start());
        for (int i = 0; i < 100 && window.empty(); ++i) {
            window = Shell("xdotool search --pid " + std::to_string(game->Pid()) +
                           " --name 'Glimmora V3.12' 2>/dev/null | head -1");
            if (window.empty()) Pause(100);
        }
        ASSERT_FALSE(window.empty()) << "no game window";
        Shell("xdotool windowfocus --sync " + window);
        // The loading screen's bar, then the cover: its start button's violet face where the button is.
        for (int i = 0; i < 100 && !CoverShown(); ++i)
            Pause(100);
        Pause(300);
    }
    std::vector<uint8_t> Screenshot() {
        const std::string file = dir.Path() + "/shot.rgb";
        Shell("import -window " + window + " -depth 8 rgb:" + file);
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
    bool CoverShown() {
        const std::vector<uint8_t> shot = Screenshot();
        const size_t at = (size_t(530) * 800 + 30) * 3;
        return at + 2 < shot.size() && shot[at] > 70 && shot[at + 1] < 110 && shot[at + 2] > 110;
    }
    // Waits for the program to end by itself; true when it did.
    bool Ended() {
        for (int i = 0; i < 100; ++i) {
            if (Shell("xdotool search --pid " + std::to_string(game->Pid()) +
                      " --name 'Glimmora V3.12' 2>/dev/null | head -1")
                    .empty()) {
                ended = game->Wait();
                window.clear();
                return true;
            }
            Pause(100);
        }
        return false;
    }

    void Move(int x, int y) {
        Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
        Pause(120);
    }
    void Click(int x, int y) {
        Move(x, y);
        Shell("xdotool click --window " + window + " 1");
        Pause(150);
    }
    void Drag(int x0, int y0, int x1, int y1) {
        Move(x0, y0);
        Shell("xdotool mousedown --window " + window + " 1");
        Pause(120);
        Move((x0 + x1) / 2, (y0 + y1) / 2);
        Move(x1, y1);
        Shell("xdotool mouseup --window " + window + " 1");
        Pause(150);
    }
    void Key(const char* key) {
        Shell(std::string("xdotool key --window ") + window + " " + key);
        Pause(200);
    }
    // Clicks at a point given in the dialog's own coordinates.
    void ClickIn(const DialogSize& d, int x, int y) { Click(d.Left() + x, d.Top() + y); }

    // The dialog shows when its gold frame and its title bar's purple are where the centred form puts them.
    bool Shown(const DialogSize& d) {
        const std::vector<uint8_t> shot = Screenshot();
        auto pixel = [&](int x, int y, int rgb[3]) {
            const size_t at = (size_t(y) * 800 + size_t(x)) * 3;
            if (at + 2 >= shot.size()) return false;
            for (int i = 0; i < 3; ++i)
                rgb[i] = shot[at + size_t(i)];
            return true;
        };
        int bar[3], frame[3];
        if (!pixel(d.Left() + 24, d.Top() + 28, bar) || !pixel(d.Left() + 2, d.Top() + d.height / 2, frame))
            return false;
        const bool purple = bar[0] > 40 && bar[0] < 150 && bar[1] < 90 && bar[2] > 80 && bar[2] < 200;
        const bool gold = frame[0] > 150 && frame[1] > 80 && frame[2] < 140 && frame[0] > frame[2] + 60;
        return purple && gold;
    }

    // The dialog shows within a few seconds: for one that opens from an answer the program polls for.
    bool ShownSoon(const DialogSize& d) {
        for (int i = 0; i < 50; ++i) {
            if (Shown(d)) return true;
            Pause(100);
        }
        return false;
    }

    bool ReadSave(SaveRecord& record) {
        const std::string path = dir.Path() + "/Glimmora.Dat";
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        std::string why;
        return bytes.size() == SaveFileSize &&
               DecodeSaveFile(bytes.data(), bytes.size(), record, why) == SaveFileCheck::Good;
    }

    std::string bin;
    orvex_test::TempDir dir;
    std::unique_ptr<orvex_test::ChildProcess> game;
    orvex_test::ChildResult ended;
    std::string window;
};

TEST_F(GameDialogs, CoverHelpAndQuitOpenAndCloseAndQuitEndsWithoutASaveFile) {
    Start();
    Click(146 + 56, 508 + 22); // help
    ASSERT_TRUE(Shown(Help));
    Click(24 + 56, 508 + 22);          // the start button under the open help dialog does nothing
    ClickIn(Help, 27 + 180, 487 + 20); // back
    EXPECT_FALSE(Shown(Help));
    Click(391 + 56, 508 + 22); // quit
    ASSERT_TRUE(Shown(Quit));
    ClickIn(Quit, 168 + 56, 142 + 20); // cancel
    EXPECT_FALSE(Shown(Quit));
    Click(391 + 56, 508 + 22);
    ASSERT_TRUE(Shown(Quit));
    ClickIn(Quit, 29 + 56, 142 + 20); // OK
    ASSERT_TRUE(Ended());
    EXPECT_FALSE(fs::exists(dir.Path() + "/Glimmora.Dat")); // ended on the cover
}

TEST_F(GameDialogs, AnswersOfTheGameScreensDialogsReachTheSaveFile) {
    Start();
    Click(24 + 56, 508 + 22); // start
    Pause(4000);              // the board drops in, the banners pass

    // Options: the music knob to the right end and back 92 pixels, the effects knob past the left end.
    Click(25 + 48, 538 + 18);
    ASSERT_TRUE(Shown(Options));
    const int l = Options.Left(), t = Options.Top();
    Drag(l + 316, t + 98, l + 470, t + 98);   // from 315 (volume 0.5): stops at 430 (volume 1)
    Drag(l + 431, t + 98, l + 339, t + 98);   // pressed at the knob's new left edge: 338, volume 0.6
    Drag(l + 408, t + 159, l + 100, t + 159); // effects from 407: stops at 200, volume 0
    // Full screen twice: the choice is back where it was. Then sound off.
    ClickIn(Options, 69 + 14, 206 + 14);
    Pause(700); // two separate presses, not a double click
    ClickIn(Options, 69 + 14, 206 + 14);
    ClickIn(Options, 307 + 14, 206 + 14);
    // Clicks outside the blocking dialog: a board cell and the new-game button do nothing.
    Click(257 + 7 * 62 + 32, 39 + 32);
    Click(33 + 90, 162 + 17);
    EXPECT_FALSE(Shown(GiveUp));
    ASSERT_TRUE(Shown(Options));
    ClickIn(Options, 69 + 170, 279 + 22); // OK
    EXPECT_FALSE(Shown(Options));

    // Full screen chosen and confirmed: this display has no 800 x 600 mode, so the window stays and the
    // game goes on; the choice shows the window again.
    Click(25 + 48, 538 + 18);
    ASSERT_TRUE(Shown(Options));
    ClickIn(Options, 69 + 14, 206 + 14);
    ClickIn(Options, 69 + 170, 279 + 22);
    Pause(500);
    EXPECT_FALSE(Shown(Options));
    EXPECT_EQ(Shell("xdotool getwindowgeometry " + window + " | grep Geometry"), "  Geometry: 800x600");

    // Mode: cancel first, then Space on the focused OK switches to timed mode exactly once.
    Click(125 + 44, 202 + 17);
    ASSERT_TRUE(Shown(Mode));
    ClickIn(Mode, 168 + 56, 160 + 20);
    EXPECT_FALSE(Shown(Mode));
    Click(125 + 44, 202 + 17);
    ASSERT_TRUE(Shown(Mode));
    Move(Mode.Left() + 29 + 56, Mode.Top() + 160 + 20); // the pointer on OK gives it the focus
    Key("space");
    EXPECT_FALSE(Shown(Mode));
    Pause(1500);

    // Give-up does not block: it opens and closes with Cancel.
    Click(33 + 90, 162 + 17);
    ASSERT_TRUE(Shown(GiveUp));
    ClickIn(GiveUp, 168 + 56, 142 + 20);
    EXPECT_FALSE(Shown(GiveUp));

    // Quit with Return on the focused OK: the game in progress is saved on the way out.
    Click(125 + 48, 538 + 18);
    ASSERT_TRUE(Shown(Quit));
    Move(Quit.Left() + 29 + 56, Quit.Top() + 142 + 20);
    Key("Return");
    ASSERT_TRUE(Ended());

    SaveRecord saved;
    ASSERT_TRUE(ReadSave(saved));
    EXPECT_EQ(saved.Mode, 1); // one switch, not two
    EXPECT_NEAR(saved.MusicVolume, 0.6f, 0.001f);
    EXPECT_EQ(saved.SoundVolume, 0.0f);
    EXPECT_FALSE(saved.SoundOn);
    EXPECT_EQ(saved.SwapFirst.Active, 0); // the click on the board under the dialog selected nothing
    for (const auto& row : saved.Board)
        for (const auto& cell : row)
            EXPECT_NE(cell.State, CellSelected);
}

// The version notice from the update server: Cancel closes it and the cover goes on; OK asks the shell
// to open the download page and ends the program with status 0. A stand-in for the shell's opener
// records what it was asked to open.
TEST_F(GameDialogs, UpgradeNoticeCancelClosesItAndOkOpensTheDownloadPageAndEnds) {
    orvex_test::LoopbackServer server;
    std::string reason;
    if (!server.Listen(&reason)) GTEST_SKIP() << reason;
    const std::string shim = dir.Path() + "/shim", opened = dir.Path() + "/opened.txt";
    fs::create_directory(shim);
    {
        std::ofstream script(shim + "/xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" << opened << "'; done\n";
    }
    fs::permissions(shim + "/xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::vector<std::pair<std::string, std::string>> env = {
        {"GLIMMORA_UPDATE_HOST", "127.0.0.1"},
        {"GLIMMORA_HOME_PAGE", "http://home.example/glimmora/"},
        {"PATH", shim + ":" + (path ? path : "/usr/bin:/bin")}};
    uint8_t number[4];
    VersionToBytes(GameVersionNumber + 1, number);
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n" + std::string(reinterpret_cast<char*>(number), 4);

    server.Serve({orvex_test::Send(answer)});
    Start(env);
    EXPECT_NE(server.Finish().find("GET /games/glimmora/GlimmoraInfo.Dat"), std::string::npos);
    ASSERT_TRUE(ShownSoon(Upgrade));
    Click(146 + 56, 508 + 22); // the cover's help button under the notice does nothing
    EXPECT_FALSE(Shown(Help));
    ClickIn(Upgrade, 168 + 56, 142 + 20); // cancel
    EXPECT_FALSE(Shown(Upgrade));
    EXPECT_FALSE(fs::exists(opened));
    Click(391 + 56, 508 + 22); // the cover answers again: quit, then OK
    ASSERT_TRUE(Shown(Quit));
    ClickIn(Quit, 29 + 56, 142 + 20);
    ASSERT_TRUE(Ended());

    server.Serve({orvex_test::Send(answer)});
    Start(env);
    server.Finish();
    ASSERT_TRUE(ShownSoon(Upgrade));
    ClickIn(Upgrade, 29 + 56, 142 + 20); // OK
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.exitCode, 0);
    // The opener runs on its own: its record may come just after the program has gone.
    for (int i = 0; i < 50 && !fs::exists(opened); ++i)
        Pause(100);
    Pause(100);
    std::ifstream in(opened);
    std::string line, lines;
    while (std::getline(in, line))
        lines += line + "\n";
    EXPECT_EQ(lines, "http://home.example/games/glimmora/index.htm\n");
    EXPECT_FALSE(fs::exists(dir.Path() + "/Glimmora.Dat")); // ended on the cover
}

} // namespace
