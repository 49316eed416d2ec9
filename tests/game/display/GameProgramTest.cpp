// The real program under the test display: started with a fixed seed and the frame clock, driven with
// xdotool, looked at through screenshots at the places where the board puts its gems. The board the
// program must show is worked out beside it by the same rules from the same seed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../BoardTestSupport.h"
#include "GameSaveFile.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/TempDir.h"
#include "fixtures/display/OtherClient.h"
#include "foundation/Random.h"
#include "foundation/Stream.h"
#include "foundation/TDFNode.h"
#include "foundation/VAQ.h"
#include "render/PictureReader.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t Seed = 4242;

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

// The centre pixel (RGB) of each gem colour's resting layer, read from the game's own picture.
struct GemPixels {
    bool ok = false;
    int width = 0, height = 0, fragmentLayers = 0, starWidth = 0, starHeight = 0;
    uint8_t rgb[7][3] = {};
};

std::unique_ptr<vyx::TDFNode> ReadTree(vyx::VAQ* package, const char16_t* member) {
    vyx::Stream* stream = package->LoadFile(member, false);
    if (!stream) return nullptr;
    auto root = std::make_unique<vyx::TDFNode>();
    const bool read = root->LoadFromStream(stream);
    delete stream;
    return read ? std::move(root) : nullptr;
}

GemPixels ReadGemPixels(const std::string& bin) {
    GemPixels g;
    std::u16string path;
    for (char c : bin + "/images.Vaq")
        path += char16_t(c);
    vyx::VAQ* package = vyx::OpenVaq(path.c_str());
    if (!package) return g;
    int layers = 0;
    if (auto root = ReadTree(package, u"Glimmora.KRP");
        root && vyx::ReadKRPHeader(root.get(), g.width, g.height, layers)) {
        g.ok = layers >= 7 * 20;
        for (int c = 0; c < 7 && g.ok; ++c) {
            std::u16string name = u"第";
            for (char ch : std::to_string(c * 20))
                name += char16_t(ch);
            name += u"层";
            const vyx::TDFNode* node = root->FindChild(vyx::String(name.c_str()));
            vyx::KRPLayerData layer;
            if (node) vyx::ReadKRPLayer(node, 0, layer);
            const int bytes = layer.ColorType == 4 ? 3 : 4;
            const int px = 32 - layer.Left, py = 32 - layer.Top;
            if (!layer.Pixels || px < 0 || py < 0 || px >= layer.Width || py >= layer.Height) {
                g.ok = false;
                break;
            }
            const uint8_t* p = layer.Pixels + (size_t(py) * layer.Width + px) * bytes;
            for (int i = 0; i < 3; ++i)
                g.rgb[c][i] = p[i];
        }
    }
    if (auto root = ReadTree(package, u"碎片.KRP")) {
        int w, h;
        vyx::ReadKRPHeader(root.get(), w, h, g.fragmentLayers);
    }
    if (auto root = ReadTree(package, u"发光星星(100x100).KRP")) {
        int n;
        vyx::ReadKRPHeader(root.get(), g.starWidth, g.starHeight, n);
    }
    delete package;
    return g;
}

class GameProgram : public ::testing::Test {
protected:
    void SetUp() override {
        bin = ORVEX_TEST_BIN_DIR;
        if (!fs::exists(bin + "/glimmora")) GTEST_SKIP() << "the program is not built";
        // A working folder of its own: the data by link, the save file written here.
        for (const char* item : {"images.Vaq", "Sound.Vaq", "Music", "glimmora.ico"})
            fs::create_symlink(fs::path(bin) / item, fs::path(dir.Path()) / item);
    }

    // On the test display, or on the X server display names (":N").
    void Start(const std::string& display = "") {
        game = std::make_unique<orvex_test::ChildProcess>(bin + "/glimmora");
        game->WorkDir(dir.Path())
            .Env("GLIMMORA_TEST_SEED", std::to_string(Seed))
            .Env("ALSOFT_DRIVERS", "null")
            .Env("GLIMMORA_UPDATE_HOST", "127.0.0.1");
        if (!display.empty()) game->Env("DISPLAY", display);
        ASSERT_TRUE(game->Start());
        const std::string on = display.empty() ? "" : "DISPLAY=" + display + " ";
        window.clear();
        for (int i = 0; i < 100 && window.empty(); ++i) {
            window = Shell(on + "xdotool search --name 'Glimmora V3.12' 2>/dev/null | head -1");
            if (window.empty()) Pause(100);
        }
        ASSERT_FALSE(window.empty()) << "no game window";
        Shell(on + "xdotool windowfocus --sync " + window);
    }

    // The hot spots follow the pointer's moves: a move just beside the point first, so that the pointer
    // really moves onto it even when it already stood there.
    void Click(int x, int y) {
        Shell("xdotool mousemove --window " + window + " " + std::to_string(x + 2) + " " + std::to_string(y + 2));
        Pause(60);
        Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
        Pause(100);
        Shell("xdotool click --window " + window + " 1");
        Pause(100);
    }

    // The window's 800 x 600 pixels as RGB.
    std::vector<uint8_t> Shot() {
        const std::string file = dir.Path() + "/shot.rgb";
        Shell("import -window " + window + " -depth 8 rgb:" + file);
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // The board from the same seed by the same rules: a new game's fresh board.
    void Expected(TestBoard& b, const GemPixels& g) {
        Measure(b, g);
        vyx::SRand(Seed);
        b.StartNewGame();
    }
    static void Measure(TestBoard& b, const GemPixels& g) {
        b.Metrics.FragmentLayers = g.fragmentLayers;
        b.Metrics.StarWidth = g.starWidth;
        b.Metrics.StarHeight = g.starHeight;
        b.Metrics.GemWidth = g.width;
        b.Metrics.GemHeight = g.height;
    }

    // Each cell's centre shows its gem's colour: of the seven gems' centre colours, the nearest to the
    // pixel is that of the cell's gem (filtering and blending move the exact values a little).
    int Mismatches(const std::vector<uint8_t>& shot, const TestBoard& b, const GemPixels& g) {
        int wrong = 0;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                const auto& cell = b.Board[r][c];
                const size_t at = (size_t(cell.RestY + 32) * 800 + size_t(cell.RestX + 32)) * 3;
                if (at + 2 >= shot.size()) return 64;
                int nearest = -1, best = 1 << 30;
                for (int k = 0; k < 7; ++k) {
                    int d = 0;
                    for (int i = 0; i < 3; ++i)
                        d += (int(shot[at + i]) - int(g.rgb[k][i])) * (int(shot[at + i]) - int(g.rgb[k][i]));
                    if (d < best) best = d, nearest = k;
                }
                if (nearest != cell.Color) ++wrong;
            }
        return wrong;
    }

    // Screenshots until the program shows the expected board (or about a minute has passed, for a loaded
    // machine): the mismatches.
    int Settled(const TestBoard& b, const GemPixels& g, int tries = 180) {
        int wrong = 64;
        for (int i = 0; i < tries && wrong; ++i) {
            Pause(250);
            wrong = Mismatches(Shot(), b, g);
        }
        return wrong;
    }

    std::string bin;
    orvex_test::TempDir dir;
    std::unique_ptr<orvex_test::ChildProcess> game;
    std::string window;
};

// The rules' board run on until nothing moves, no popup waits and no banner shows, with the frames the
// program's frame clock gives (16 ms each); then a long pause, as between the player's moves.
void Quiet(TestBoard& b) {
    for (int i = 0; i < 20000; ++i) {
        bool popups = false;
        for (const auto& line : b.Popups)
            for (const auto& p : line)
                popups |= p.Active != 0;
        if (!b.Busy() && !popups && !b.StartBanner && !b.LevelBanner && !b.LevelComplete && !b.NoMove && !b.GameOver)
            break;
        b.Frame(16);
    }
    b.Clock += 60000;
}

// The move the hint names: its cell and the neighbour to swap it with.
bool HintMove(TestBoard& b, int& r, int& c, int& r2, int& c2) {
    if (!b.FindPossibleMove()) return false;
    r = b.HintRow, c = b.HintColumn;
    if (c < 7) {
        b.SwapCells(r, c, r, c + 1);
        const bool across = b.CheckAnyLine();
        b.SwapCells(r, c, r, c + 1);
        if (across || r == 7) {
            r2 = r, c2 = c + 1;
            return true;
        }
    }
    if (r < 7) {
        r2 = r + 1, c2 = c;
        return true;
    }
    r2 = r, c2 = c - 1;
    return true;
}

std::pair<int, int> Centre(int row, int column) {
    return {column * 62 + 257 + 32, row * 62 + 39 + 32};
}

// A new game: the seeded fresh board, then the move the hint names by two clicks, the next one by a
// drag, and the one after by two clicks in quick succession.
TEST_F(GameProgram, StartsWithTheSeededBoardAndTakesClicksADragAndAQuickPairOfClicks) {
    const GemPixels gems = ReadGemPixels(bin);
    ASSERT_TRUE(gems.ok) << "the gem picture cannot be read";
    Start();
    TestBoard expected;
    Expected(expected, gems);
    Quiet(expected);
    // The start button (the cover's first, at (24, 508)) once the loading screen has given way to the
    // cover; then the fresh board drops in and its banners pass.
    int wrong = 64;
    for (int attempt = 0; attempt < 20 && wrong; ++attempt) {
        Click(34, 518);
        wrong = Settled(expected, gems, 8);
    }
    if (wrong) Shell("import -window " + window + " /tmp/board_game_failed.png");
    ASSERT_EQ(wrong, 0);

    int r, c, r2, c2;
    ASSERT_TRUE(HintMove(expected, r, c, r2, c2));
    Click(Centre(r, c).first, Centre(r, c).second);
    Click(Centre(r2, c2).first, Centre(r2, c2).second);
    expected.ClickCell(r, c);
    expected.ClickCell(r2, c2);
    Quiet(expected);
    EXPECT_GT(expected.TotalScore, 0);
    EXPECT_EQ(Settled(expected, gems), 0);

    // The next move by dragging: the button pressed on the gem, the pointer moved past its edge onto
    // the neighbour, the button let go there.
    ASSERT_TRUE(HintMove(expected, r, c, r2, c2));
    Pause(800); // the last popups fade out
    const auto from = Centre(r, c), to = Centre(r2, c2);
    Shell("xdotool mousemove --window " + window + " " + std::to_string(from.first + 2) + " " +
          std::to_string(from.second + 2));
    Pause(60);
    Shell("xdotool mousemove --window " + window + " " + std::to_string(from.first) + " " +
          std::to_string(from.second));
    Pause(100);
    Shell("xdotool mousedown --window " + window + " 1");
    Pause(100);
    Shell("xdotool mousemove --window " + window + " " + std::to_string(to.first) + " " + std::to_string(to.second));
    Pause(100);
    Shell("xdotool mouseup --window " + window + " 1");
    expected.OnBoardMouseDown(from.first, from.second);
    expected.OnBoardDrag(to.first, to.second);
    expected.Dragging = false;
    Quiet(expected);
    EXPECT_EQ(Settled(expected, gems), 0);

    // And the next by two quick clicks, the second 20 pixels on from the first, across the cells'
    // border: two presses, not a double click.
    ASSERT_TRUE(HintMove(expected, r, c, r2, c2));
    Pause(800);
    const int dx = c2 - c, dy = r2 - r;
    const int x1 = Centre(r, c).first + 22 * dx, y1 = Centre(r, c).second + 22 * dy;
    const std::string at1 = std::to_string(x1) + " " + std::to_string(y1);
    const std::string at2 = std::to_string(x1 + 20 * dx) + " " + std::to_string(y1 + 20 * dy);
    Shell("xdotool mousemove --window " + window + " " + at1 + " click 1 mousemove --window " + window + " " + at2 +
          " click 1");
    expected.ClickCell(r, c);
    expected.ClickCell(r2, c2);
    Quiet(expected);
    const int wrongAfterPair = Settled(expected, gems);
    if (wrongAfterPair) Shell("import -window " + window + " /tmp/board_game_failed.png");
    EXPECT_EQ(wrongAfterPair, 0);
    // The program has shown what it should; it is stopped outright, as nothing of its ending is checked.
    game->Kill();
    game->Wait();
}

// A saved game to resume: the hand-built board (with one move, (3,2) with (4,2)) and its counters.
void SavedGame(TestBoard& b) {
    auto rows = BaseRows();
    rows[3] = "RRPOGYWB";
    rows[4] = "OGRWBRPO";
    b.Load(rows);
    b.SwapFirst.Row = b.SwapSecond.Row = 0;
    b.Level = 1;
    b.LevelTarget = 5000;
    b.Lives = 2;
}

class ResumedGame : public GameProgram {
protected:
    // Writes the save file and resumes it on the rules' board (which then runs until quiet).
    void Save(TestBoard& saved, TestBoard& expected, const GemPixels& gems) {
        ASSERT_TRUE(SaveGameFile(dir.FileU16("Glimmora.Dat").c_str(), 2, saved, 1, 0.9f, 0.5f));
        Measure(expected, gems);
        int32_t track;
        float sound, music;
        ASSERT_TRUE(LoadGameFile(dir.FileU16("Glimmora.Dat").c_str(), expected, track, sound, music, 0));
        vyx::SRand(Seed);
        expected.ResumeBoard();
        Quiet(expected);
    }
    // Starts the program and presses start until it shows the board (the mismatches left).
    int StartAndShow(const TestBoard& board, const GemPixels& gems) {
        Start();
        int wrong = 64;
        for (int attempt = 0; attempt < 20 && wrong; ++attempt) {
            Click(34, 518);
            wrong = Settled(board, gems, 8);
        }
        if (wrong) Shell("import -window " + window + " /tmp/board_game_failed.png");
        return wrong;
    }
};

// 100 points short of the target: one move completes the level, and the next level's board comes in
// from the same draws as the rules make. Then the quit dialog ends the program with 0 and a save file.
TEST_F(ResumedGame, OneMoveCompletesTheLevel) {
    const GemPixels gems = ReadGemPixels(bin);
    ASSERT_TRUE(gems.ok) << "the gem picture cannot be read";
    TestBoard saved;
    SavedGame(saved);
    saved.LevelScore = 4900;
    saved.TotalScore = 4900;
    TestBoard expected;
    Save(saved, expected, gems);
    ASSERT_EQ(StartAndShow(expected, gems), 0);

    Click(Centre(3, 2).first, Centre(3, 2).second);
    Click(Centre(4, 2).first, Centre(4, 2).second);
    expected.ClickCell(3, 2);
    expected.ClickCell(4, 2);
    Quiet(expected);
    ASSERT_EQ(expected.Level, 2);
    EXPECT_EQ(expected.TotalScore, 5500);
    const int wrong = Settled(expected, gems);
    if (wrong) Shell("import -window " + window + " /tmp/board_game_failed.png");
    EXPECT_EQ(wrong, 0);

    Click(170, 555); // quit
    Pause(500);
    Click(330, 360); // the dialog's OK
    const orvex_test::ChildResult result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(fs::file_size(fs::path(dir.Path()) / "Glimmora.Dat"), 8049u);
}

// Timed mode with the bar nearly empty and no life left: the bar runs out, the game is over, the board
// is cleared and a new game's board drops in.
TEST_F(ResumedGame, TimeRunsOutAndTheGameIsOver) {
    const GemPixels gems = ReadGemPixels(bin);
    ASSERT_TRUE(gems.ok) << "the gem picture cannot be read";
    TestBoard saved;
    SavedGame(saved);
    saved.Mode = TimedMode;
    saved.TimeBar = 3;
    saved.Lives = 0;
    TestBoard expected;
    Save(saved, expected, gems);

    // The bar runs out while the resumed game's banners are still up.
    for (int i = 0; i < 4; ++i)
        expected.TickTimeBar();
    ASSERT_TRUE(expected.GameOver);
    expected.ClearBoard();
    expected.StartNewGame();
    Quiet(expected);
    EXPECT_EQ(expected.Lives, 2);
    int wrong = StartAndShow(expected, gems);
    if (wrong) wrong = Settled(expected, gems, 360);
    EXPECT_EQ(wrong, 0);
    // The program has shown what it should; it is stopped outright, as nothing of its ending is checked.
    game->Kill();
    game->Wait();
}

// On a screen of the window's own size, with no window manager, the client area fills the screen: all
// of the picture is in view, from the top row to the bottom one.
TEST_F(GameProgram, TheWholeWindowIsOnAScreenOfItsSize) {
    orvex_test::ChildProcess server("/usr/bin/Xvfb",
                                    {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"});
    ASSERT_TRUE(server.Start());
    const std::string number = server.ReadLine();
    ASSERT_FALSE(number.empty()) << "no X server";
    const std::string display = ":" + number;
    Start(display);
    const std::string geometry = Shell("DISPLAY=" + display + " xdotool getwindowgeometry " + window);
    EXPECT_NE(geometry.find("Position: 0,0 "), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 800x600"), std::string::npos) << geometry;
    // The cover's purple night reaches the screen's top and bottom rows once the loading screen has gone:
    // blue over green there, where the server's own background has neither.
    const std::string file = dir.Path() + "/screen.rgb";
    bool shown = false;
    for (int i = 0; i < 120 && !shown; ++i) {
        Pause(250);
        Shell("import -display " + display + " -window root -depth 8 rgb:" + file);
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> screen{std::istreambuf_iterator<char>(in), {}};
        if (screen.size() != size_t(800) * 600 * 3) continue;
        const auto night = [&](int row) {
            int n = 0;
            for (int x = 0; x < 800; ++x) {
                const uint8_t* p = &screen[(size_t(row) * 800 + x) * 3];
                n += p[2] > p[1];
            }
            return n;
        };
        shown = night(0) > 700 && night(599) > 700;
    }
    if (!shown) Shell("import -display " + display + " -window root /tmp/board_screen_failed.png");
    EXPECT_TRUE(shown);
    game->Kill();
    game->Wait();
    ::kill(server.Pid(), SIGTERM); // the server takes its socket and lock file away
    server.Wait();
}

// Closed while another program's window has the focus (the game then waits for messages between
// frames), by the close button, Ctrl+C or SIGTERM: the program writes its save file and ends with 0.
TEST_F(ResumedGame, ClosedWhileAnotherWindowHasTheFocusItSavesAndEnds) {
    const GemPixels gems = ReadGemPixels(bin);
    ASSERT_TRUE(gems.ok) << "the gem picture cannot be read";
    orvex_test::OtherClient other;
    ASSERT_TRUE(other.Open());
    const fs::path save = fs::path(dir.Path()) / "Glimmora.Dat";
    enum Closing { CloseButton, Interrupt, Terminate };
    for (Closing closing : {CloseButton, Interrupt, Terminate}) {
        // What the run before wrote (its version file, log and save) goes: each run starts as the first.
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (!entry.is_symlink() && entry.is_regular_file()) fs::remove(entry.path());
        TestBoard saved;
        SavedGame(saved);
        TestBoard expected;
        Save(saved, expected, gems);
        ASSERT_EQ(StartAndShow(expected, gems), 0) << closing;
        fs::remove(save); // read at the start: what comes now is written at the end
        other.TakeFocus();
        for (int i = 0; i < 50 && other.Focus() != other.Id(); ++i)
            Pause(20);
        Pause(300); // the game takes in that it is no longer the active window
        if (closing == CloseButton) other.AskToClose(std::stoull(window));
        if (closing == Interrupt) ::kill(game->Pid(), SIGINT);
        if (closing == Terminate) ::kill(game->Pid(), SIGTERM);
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) {
            Pause(100);
            ended = Shell("ps -o stat= -p " + std::to_string(game->Pid())).rfind('Z', 0) == 0 ||
                    Shell("ps -o stat= -p " + std::to_string(game->Pid())).empty();
        }
        EXPECT_TRUE(ended) << "the program still runs after the close " << closing;
        if (!ended) game->Kill();
        const orvex_test::ChildResult result = game->Wait();
        EXPECT_TRUE(result.exited) << closing;
        EXPECT_EQ(result.exitCode, 0) << closing;
        EXPECT_EQ(fs::exists(save) ? fs::file_size(save) : 0, 8049u) << closing;
    }
}

} // namespace
