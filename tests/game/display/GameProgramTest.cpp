// The real program under the test display: started with a fixed seed and the frame clock, driven with
// xdotool, looked at through screenshots at the places where the board puts its gems. The board the
// program must show is worked out beside it by the same rules from the same seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../BoardTestSupport.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/TempDir.h"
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

    void Start() {
        game = std::make_unique<orvex_test::ChildProcess>(bin + "/glimmora");
        game->WorkDir(dir.Path())
            .Env("GLIMMORA_TEST_SEED", std::to_string(Seed))
            .Env("ALSOFT_DRIVERS", "null")
            .Env("GLIMMORA_UPDATE_HOST", "127.0.0.1");
        ASSERT_TRUE(game->Start());
        for (int i = 0; i < 100 && window.empty(); ++i) {
            window = Shell("xdotool search --name 'Glimmora V3.12' 2>/dev/null | head -1");
            if (window.empty()) Pause(100);
        }
        ASSERT_FALSE(window.empty()) << "no game window";
        Shell("xdotool windowfocus --sync " + window);
    }

    // The hot spots follow the pointer's moves: a move just beside the point first, so that the pointer
    // really moves onto it even when it already stood there.
    void Click(int x, int y) {
        Shell("xdotool mousemove --window " + window + " " + std::to_string(x + 2) + " " + std::to_string(y + 2));
        Pause(100);
        Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
        Pause(150);
        Shell("xdotool click --window " + window + " 1");
        Pause(150);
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
        b.Metrics.FragmentLayers = g.fragmentLayers;
        b.Metrics.StarWidth = g.starWidth;
        b.Metrics.StarHeight = g.starHeight;
        b.Metrics.GemWidth = g.width;
        b.Metrics.GemHeight = g.height;
        vyx::SRand(Seed);
        b.StartNewGame();
        b.Settle();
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

    // Screenshots until the program shows the expected board (or 15 s have passed): the mismatches.
    int Settled(const TestBoard& b, const GemPixels& g, int tries = 60) {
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

TEST_F(GameProgram, StartsShowsTheSeededBoardAndPlaysASwap) {
    const GemPixels gems = ReadGemPixels(bin);
    ASSERT_TRUE(gems.ok) << "the gem picture cannot be read";
    Start();
    TestBoard expected;
    Expected(expected, gems);
    // The start button (the cover's first, at (24, 508)) once the loading screen has given way to the
    // cover; then the fresh board drops in and its banners pass.
    int wrong = 64;
    for (int attempt = 0; attempt < 20 && wrong; ++attempt) {
        Click(34, 518);
        wrong = Settled(expected, gems, 8);
    }
    if (wrong) Shell("import -window root /tmp/board_game_failed.png");
    ASSERT_EQ(wrong, 0);

    // The first possible move, made by two clicks; the program's board then matches the rules' again.
    ASSERT_TRUE(expected.FindPossibleMove());
    const int r = expected.HintRow, c = expected.HintColumn;
    int r2 = r, c2 = c + 1;
    if (c < 7) {
        expected.SwapCells(r, c, r, c + 1);
        const bool across = expected.CheckAnyLine();
        expected.SwapCells(r, c, r, c + 1);
        if (!across) r2 = r + 1, c2 = c;
    } else {
        r2 = r + 1, c2 = c;
    }
    auto centre = [&](int row, int column) { return std::pair<int, int>(column * 62 + 257 + 32, row * 62 + 39 + 32); };
    Click(centre(r, c).first, centre(r, c).second);
    Click(centre(r2, c2).first, centre(r2, c2).second);
    expected.SwapByClicks(r, c, r2, c2);
    expected.Settle();
    EXPECT_EQ(Settled(expected, gems), 0);

    Shell("xdotool windowkill " + window);
    game->Wait();
}

} // namespace
