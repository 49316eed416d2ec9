// The save file against hand-made files: the 8049-byte layout field by field, a level-3 game with its
// audio settings, files refused by their magic, screen or a field out of range, a file cut short, a
// finished game and a game left on the cover, and a board made ready to go on after it is read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "BoardTestSupport.h"
#include "GameSaveFile.h"
#include "fixtures/LogCapture.h"
#include "fixtures/TempDir.h"

using orvex_test::ToU16;
using orvex_test::ToU8;

namespace {

int32_t IntAt(const std::vector<uint8_t>& b, size_t at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

float FloatAt(const std::vector<uint8_t>& b, size_t at) {
    const uint32_t u = uint32_t(IntAt(b, at));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void SetInt(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

void SetFloat(std::vector<uint8_t>& b, size_t at, float v) {
    int32_t i;
    std::memcpy(&i, &v, 4);
    SetInt(b, at, i);
}

// Runs body in a child process and gives its exit status (-1 when it did not exit).
int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A record whose every field holds a value of its own, so that a field in the wrong place shows.
SaveRecord DistinctRecord() {
    SaveRecord r;
    for (int i = 0; i < 64; ++i) {
        GameBoard::CELL_STRUCT& c = r.Board[i / 8][i % 8];
        c.Color = i % 7;
        c.X = 260.0f + i, c.Y = 40.0f + i, c.RestX = 400.0f + i, c.RestY = 120.0f + i;
        for (int k = 0; k < 4; ++k)
            c.Quad[k] = {500.0f + i * 2 + k * 0.25f, 200.0f + i * 2 + k * 0.25f};
        c.Center = {600.0f + i, 400.0f + i};
        c.State = (i % 3) * 2; // 0, 2, 4
        c.Matched = i % 2;
        c.Reserved1 = 0x11110000 + i, c.Reserved2 = 0x22220000 + i, c.Reserved3 = 0x33330000 + i;
        c.FallFlag = (i / 2) % 2;
        c.Item = i % 6;
        r.PendingItems[i / 8][i % 8] = {(i + 1) % 7, (i + 2) % 6};
        GameBoard::POPUP_STRUCT& p = r.Popups[i / 8][i % 8];
        p = {270.0f + i, 50.0f + i, 100 + i, (i + 3) % 7, uint8_t(i % 2), 0.5f, 0xABC00000u + uint32_t(i)};
    }
    r.SwapFirst = {1, 3, 4, 311.5f, 112.5f};
    r.SwapSecond = {0, 5, 6, 13.5f, 14.5f};
    r.HintColumn = 2, r.HintRow = 7, r.Level = 123, r.Mode = 1, r.TotalScore = 987654, r.LevelScore = 4321;
    r.LevelTarget = 188000, r.LineItemPoints = 111, r.CrossItemPoints = 222, r.FlowerItemPoints = 333;
    r.TimeBar = 77.25f, r.Lives = 4, r.ExtraLifePoints = 444, r.MusicTrack = 6;
    r.SoundVolume = 0.125f, r.MusicVolume = 0.625f, r.SoundOn = false;
    return r;
}

TEST(SaveFileTest, EveryFieldAtItsOffsetAndBackAgain) {
    const SaveRecord r = DistinctRecord();
    const std::vector<uint8_t> b = EncodeSaveFile(r);
    ASSERT_EQ(b.size(), 8049u);
    EXPECT_EQ(IntAt(b, 0), 20060323);
    EXPECT_EQ(IntAt(b, 4), 2);
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        const size_t cell = 8 + size_t(i) * 88;
        EXPECT_EQ(IntAt(b, cell), i % 7);
        EXPECT_EQ(FloatAt(b, cell + 4), 260.0f + i);
        EXPECT_EQ(FloatAt(b, cell + 8), 40.0f + i);
        EXPECT_EQ(FloatAt(b, cell + 12), 400.0f + i);
        EXPECT_EQ(FloatAt(b, cell + 16), 120.0f + i);
        EXPECT_EQ(FloatAt(b, cell + 20), 500.0f + i * 2);         // Quad[0].x
        EXPECT_EQ(FloatAt(b, cell + 48), 200.0f + i * 2 + 0.75f); // Quad[3].y
        EXPECT_EQ(FloatAt(b, cell + 52), 600.0f + i);
        EXPECT_EQ(FloatAt(b, cell + 56), 400.0f + i);
        EXPECT_EQ(IntAt(b, cell + 60), (i % 3) * 2);
        EXPECT_EQ(IntAt(b, cell + 64), i % 2);
        EXPECT_EQ(IntAt(b, cell + 68), 0x11110000 + i);
        EXPECT_EQ(IntAt(b, cell + 72), (i / 2) % 2);
        EXPECT_EQ(IntAt(b, cell + 76), i % 6);
        EXPECT_EQ(IntAt(b, cell + 80), 0x22220000 + i);
        EXPECT_EQ(IntAt(b, cell + 84), 0x33330000 + i);
        EXPECT_EQ(IntAt(b, 5640 + size_t(i) * 8), (i + 1) % 7);
        EXPECT_EQ(IntAt(b, 5644 + size_t(i) * 8), (i + 2) % 6);
        const size_t popup = 6152 + size_t(i) * 28;
        EXPECT_EQ(FloatAt(b, popup), 270.0f + i);
        EXPECT_EQ(FloatAt(b, popup + 4), 50.0f + i);
        EXPECT_EQ(IntAt(b, popup + 8), 100 + i);
        EXPECT_EQ(IntAt(b, popup + 12), (i + 3) % 7);
        EXPECT_EQ(b[popup + 16], i % 2);
        EXPECT_EQ(b[popup + 17] | b[popup + 18] | b[popup + 19], 0); // padding written as zero
        EXPECT_EQ(FloatAt(b, popup + 20), 0.5f);
        EXPECT_EQ(uint32_t(IntAt(b, popup + 24)), 0xABC00000u + uint32_t(i));
    }
    const int32_t swaps[] = {1, 3, 4, 0, 5, 6};
    EXPECT_EQ(IntAt(b, 7944), swaps[0]);
    EXPECT_EQ(IntAt(b, 7948), swaps[1]);
    EXPECT_EQ(IntAt(b, 7952), swaps[2]);
    EXPECT_EQ(FloatAt(b, 7956), 311.5f);
    EXPECT_EQ(FloatAt(b, 7960), 112.5f);
    EXPECT_EQ(IntAt(b, 7964), swaps[3]);
    EXPECT_EQ(IntAt(b, 7968), swaps[4]);
    EXPECT_EQ(IntAt(b, 7972), swaps[5]);
    EXPECT_EQ(FloatAt(b, 7980), 14.5f);
    const struct {
        size_t at;
        int32_t value;
    } ints[] = {{7984, 2},   {7988, 7},   {7992, 123}, {7996, 1}, {8000, 987654}, {8004, 4321}, {8008, 188000},
                {8012, 111}, {8016, 222}, {8020, 333}, {8028, 4}, {8032, 444},    {8036, 6}};
    for (const auto& f : ints)
        EXPECT_EQ(IntAt(b, f.at), f.value) << f.at;
    EXPECT_EQ(FloatAt(b, 8024), 77.25f);
    EXPECT_EQ(FloatAt(b, 8040), 0.125f);
    EXPECT_EQ(FloatAt(b, 8044), 0.625f);
    EXPECT_EQ(b[8048], 0);

    // Read back, every field comes home.
    SaveRecord back;
    std::string why;
    ASSERT_EQ(DecodeSaveFile(b.data(), b.size(), back, why), SaveFileCheck::Good) << why;
    EXPECT_EQ(EncodeSaveFile(back), b);
}

class SaveGameFileTest : public ::testing::Test {
protected:
    std::u16string Path() const { return ToU16(dir.File("Glimmora.Dat")); }
    std::vector<uint8_t> Bytes() const {
        const std::string s = dir.ReadFile("Glimmora.Dat");
        return std::vector<uint8_t>(s.begin(), s.end());
    }
    void Write(const std::vector<uint8_t>& b) const {
        ASSERT_TRUE(dir.WriteFile("Glimmora.Dat", std::string(b.begin(), b.end())));
    }
    // A game in level 3 with sound off, effects at 0.25 and music at 0.75.
    static void LevelThree(TestBoard& board) {
        board.Load({"YWBRPOGY", "WBRPOGYW", "BRPOGYWB", "RPOGYWBR", "POGYWBRP", "OGYWBRPO", "GYWBRPOG", "YWBRPOGY"});
        board.Level = 3;
        board.LevelTarget = 8000;
        board.TotalScore = 12345;
        board.SoundOn = false;
        // The run rule reads the swap records' cells even when they are not active: a real game never
        // leaves them off the board.
        board.SwapFirst.Row = board.SwapSecond.Row = 0;
    }
    bool Load(TestBoard& board, int32_t& track, float& sv, float& mv, uint32_t now = 777) {
        return LoadGameFile(Path().c_str(), board, track, sv, mv, now);
    }

    orvex_test::LogCapture log{u"save"};
    orvex_test::TempDir dir;
};

TEST_F(SaveGameFileTest, ALevelThreeGameIsWrittenAndResumes) {
    TestBoard board;
    LevelThree(board);
    ASSERT_TRUE(SaveGameFile(Path().c_str(), 2, board, 3, 0.25f, 0.75f));
    const std::vector<uint8_t> b = Bytes();
    ASSERT_EQ(b.size(), 8049u);
    SaveRecord record;
    record.Take(board, 3, 0.25f, 0.75f);
    EXPECT_EQ(b, EncodeSaveFile(record));
    EXPECT_FALSE(dir.Exists("Glimmora.Dat.tmp"));
    EXPECT_EQ(b[8048], 0);
    EXPECT_EQ(FloatAt(b, 8040), 0.25f);
    EXPECT_EQ(FloatAt(b, 8044), 0.75f);
    EXPECT_EQ(IntAt(b, 7992), 3);

    TestBoard next;
    int32_t track = 1;
    float sv = 0.9f, mv = 0.5f;
    ASSERT_TRUE(Load(next, track, sv, mv));
    EXPECT_EQ(next.Level, 3);
    EXPECT_EQ(next.TotalScore, 12345);
    EXPECT_FALSE(next.SoundOn);
    EXPECT_EQ(track, 3);
    EXPECT_EQ(sv, 0.25f);
    EXPECT_EQ(mv, 0.75f);
    EXPECT_EQ(next.Rows(), board.Rows());
}

TEST_F(SaveGameFileTest, RefusedFilesLeaveTheGameAsItWas) {
    TestBoard saved;
    LevelThree(saved);
    SaveRecord record;
    record.Take(saved, 2, 0.25f, 0.75f);
    record.Popups[0][0].Active = 1; // a popup under way, over a score of 1000
    record.Popups[0][0].Points = 300;
    record.TotalScore = 1000;
    const std::vector<uint8_t> good = EncodeSaveFile(record);
    {
        SaveRecord back;
        std::string why;
        ASSERT_EQ(DecodeSaveFile(good.data(), good.size(), back, why), SaveFileCheck::Good) << why;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const size_t cell = 8 + 9 * 88; // the cell at row 1, column 1
    const struct {
        const char* what;
        size_t at;
        int32_t value;
        bool isFloat;
        float f;
    } cases[] = {
        {"magic", 0, 20060324, false, 0},
        {"screen on the cover", 4, 0, false, 0},
        {"gem colour 7", cell, 7, false, 0},
        {"gem colour -1", cell, -1, false, 0},
        {"state 3", cell + 60, 3, false, 0},
        {"item 6", cell + 76, 6, false, 0},
        {"fall flag 2", cell + 72, 2, false, 0},
        {"a position that is no number", cell + 4, 0, true, nan},
        {"a position far off the board", cell + 4, 0, true, 3e38f},
        {"a resting place left of the board", cell + 12, 0, true, -62.0f},
        {"an overlay corner far off the board", cell + 20, 0, true, 3e38f},
        {"a centre below the board", cell + 56, 0, true, 700.0f},
        {"a popup far off the board", 6152 + 4, 0, true, -3e38f},
        {"pending item kind 9", 5644, 9, false, 0},
        {"popup colour 9", 6152 + 12, 9, false, 0},
        {"popup points below zero", 6152 + 8, -5, false, 0},
        {"a popup worth 2^31-1 over a score of 1000", 6152 + 8, INT32_MAX, false, 0},
        {"total score below zero", 8000, -1, false, 0},
        {"total score near 2^31", 8000, INT32_MAX - 100, false, 0},
        {"level score below zero", 8004, -1, false, 0},
        {"level target 0", 8008, 0, false, 0},
        {"line item points above 2^31", 8012, -1, false, 0},
        {"extra life points above 2^31", 8032, INT32_MIN, false, 0},
        {"first swap row 8", 7952, 8, false, 0},
        {"second swap column -1", 7968, -1, false, 0},
        {"hint column 8", 7984, 8, false, 0},
        {"hint row -1", 7988, -1, false, 0},
        {"level 0", 7992, 0, false, 0},
        {"level 1000", 7992, 1000, false, 0},
        {"mode 2", 7996, 2, false, 0},
        {"lives -1", 8028, -1, false, 0},
        {"lives 2^31-1", 8028, INT32_MAX, false, 0},
        {"total score above the largest", 8000, 2000000001, false, 0},
        {"track 0", 8036, 0, false, 0},
        {"effects volume 1.5", 8040, 0, true, 1.5f},
        {"music volume no number", 8044, 0, true, nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = good;
        if (c.isFloat)
            SetFloat(b, c.at, c.f);
        else
            SetInt(b, c.at, c.value);
        Write(b);
        TestBoard game; // the game as the constructor leaves it: level 1, two lives, a plain board
        game.Load({"GGYYGGYY", "YYGGYYGG", "GGYYGGYY", "YYGGYYGG", "GGYYGGYY", "YYGGYYGG", "GGYYGGYY", "YYGGYYGG"});
        const std::vector<std::string> rows = game.Rows();
        int32_t track = 1;
        float sv = 0.9f, mv = 0.5f;
        EXPECT_FALSE(Load(game, track, sv, mv));
        EXPECT_EQ(game.Rows(), rows);
        EXPECT_EQ(game.Level, 1);
        EXPECT_TRUE(game.SoundOn);
        EXPECT_EQ(track, 1);
        EXPECT_EQ(sv, 0.9f);
        EXPECT_EQ(mv, 0.5f);
    }
    // A sound switch other than 0 or 1.
    std::vector<uint8_t> b = good;
    b[8048] = 2;
    Write(b);
    TestBoard game;
    int32_t track = 1;
    float sv = 0.9f, mv = 0.5f;
    EXPECT_FALSE(Load(game, track, sv, mv));
    // Each refusal wrote its line.
    int lines = 0;
    for (const std::u16string& line : log.Lines())
        lines += line.find(u"存档文件") != std::u16string::npos;
    EXPECT_EQ(lines, int(std::size(cases)) + 1);
}

TEST_F(SaveGameFileTest, AFileCutShortKeepsTheFieldsAfterItsEnd) {
    TestBoard saved;
    LevelThree(saved);
    saved.Level = 7;
    saved.LevelTarget = 14000;
    saved.Lives = 1;
    SaveRecord record;
    record.Take(saved, 5, 0.25f, 0.75f);
    const std::vector<uint8_t> whole = EncodeSaveFile(record);
    // Cut at the end of the board and at every later field boundary.
    using namespace SaveOffset;
    const size_t cuts[] = {
        PendingItems, Popups,     SwapFirst,       SwapSecond,  HintColumn,     HintRow,         Level,
        Mode,         TotalScore, LevelScore,      LevelTarget, LineItemPoints, CrossItemPoints, FlowerItemPoints,
        TimeBar,      Lives,      ExtraLifePoints, MusicTrack,  SoundVolume,    MusicVolume,     SoundOn};
    int refused = 0;
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        Write(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut)));

        // Over a game in progress the fields after the end stay as they were.
        TestBoard game;
        game.Load(BaseRows());
        game.SwapFirst.Row = game.SwapSecond.Row = 0;
        game.TotalScore = 42;
        int32_t track = 1;
        float sv = 0.9f, mv = 0.5f;
        ASSERT_TRUE(Load(game, track, sv, mv));
        EXPECT_EQ(game.Rows(), saved.Rows());
        EXPECT_EQ(game.Level, cut > Level ? 7 : 1);
        EXPECT_EQ(game.LevelTarget, cut > LevelTarget ? 14000u : 5000u);
        EXPECT_EQ(game.Lives, cut > Lives ? 1 : 2);
        EXPECT_EQ(game.TotalScore, cut > TotalScore ? 12345 : 42);
        EXPECT_TRUE(game.SoundOn);
        EXPECT_EQ(track, cut > MusicTrack ? 5 : 1);
        EXPECT_EQ(sv, cut > SoundVolume ? 0.25f : 0.9f);

        // Over the game as the program makes it (level 0, no lives, a target of 0, nothing placed), a
        // file resumes only once it holds the level and its target; before that it is refused with its
        // line and the game starts anew.
        GameBoard fresh;
        const bool resumed = LoadGameFile(Path().c_str(), fresh, track, sv, mv, 0);
        EXPECT_EQ(resumed, cut > LevelTarget);
        if (!resumed) {
            ++refused;
            EXPECT_EQ(fresh.Level, 0);
            EXPECT_EQ(fresh.Board[0][1].Color, 0); // the file's is 1
        } else {
            EXPECT_EQ(fresh.Level, 7);
            EXPECT_GT(fresh.LevelTarget, 0u);
            EXPECT_GE(fresh.Lives, 0);
        }
    }

    // A file cut inside the board, or holding no more than the magic, is no game.
    std::vector<uint8_t> b = whole;
    TestBoard game;
    game.Load(BaseRows());
    int32_t track = 1;
    float sv = 0.9f, mv = 0.5f;
    for (size_t cut : {size_t(5639), size_t(8), size_t(4)}) {
        b.resize(cut);
        Write(b);
        EXPECT_FALSE(Load(game, track, sv, mv)) << cut;
    }
    // No file at all is no game either, and says nothing.
    std::filesystem::remove(dir.File("Glimmora.Dat"));
    EXPECT_FALSE(Load(game, track, sv, mv));
    // Every refusal wrote its line.
    EXPECT_EQ(refused, 11);
    int lines = 0;
    for (const std::u16string& line : log.Lines())
        lines += line.find(u"存档文件<") != std::u16string::npos;
    EXPECT_EQ(lines, refused + 3);
}

TEST_F(SaveGameFileTest, TheLargestScoresAFileMayHoldAddUpWithoutOverflow) {
    TestBoard saved;
    LevelThree(saved);
    saved.TotalScore = 2000000000;
    saved.LevelScore = 2000000000;
    saved.LevelTarget = 2000000000;
    for (auto& row : saved.Popups)
        for (GameBoard::POPUP_STRUCT& p : row)
            p.Active = 1, p.Points = 1000000, p.Alpha = 0.1f;
    ASSERT_TRUE(SaveGameFile(Path().c_str(), 2, saved, 1, 0.5f, 0.5f));
    TestBoard game;
    int32_t track = 1;
    float sv = 0.9f, mv = 0.5f;
    ASSERT_TRUE(Load(game, track, sv, mv, uint32_t(game.Clock)));
    game.ExpirePopups();
    EXPECT_EQ(game.TotalScore, 2000000000); // the scores stop at the largest a save file takes
    EXPECT_EQ(game.LevelScore, 2000000000u);
    EXPECT_TRUE(game.LevelComplete);

    // Further on a score stops at the largest one a save file takes, instead of wrapping below zero, and
    // the game saved then resumes.
    game.TotalScore = INT32_MAX - 100;
    game.NextLevel();
    EXPECT_EQ(game.TotalScore, 2000000000);
    game.Popups[0][0] = {257, 39, 800, 0, 1, 1.0f, uint32_t(game.Clock)};
    game.ExpirePopups();
    EXPECT_EQ(game.TotalScore, 2000000000);
    EXPECT_EQ(game.LevelScore, 800u);
    ASSERT_TRUE(SaveGameFile(Path().c_str(), 2, game, 1, 0.5f, 0.5f));
    TestBoard again;
    EXPECT_TRUE(Load(again, track, sv, mv));
    EXPECT_EQ(again.TotalScore, 2000000000);
}

TEST_F(SaveGameFileTest, AnythingButARegularFileIsRefusedAtOnce) {
    // A pipe would hold the game in its open for ever; a folder cannot be read.
    ASSERT_EQ(mkfifo(dir.File("Glimmora.Dat").c_str(), 0600), 0);
    TestBoard game;
    game.Load(BaseRows());
    int32_t track = 1;
    float sv = 0.9f, mv = 0.5f;
    EXPECT_FALSE(Load(game, track, sv, mv));
    EXPECT_EQ(game.Level, 1);
    // The next save puts a file in the pipe's place, and that file resumes.
    TestBoard board;
    LevelThree(board);
    ASSERT_TRUE(SaveGameFile(Path().c_str(), 2, board, 1, 0.5f, 0.5f));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("Glimmora.Dat")));
    EXPECT_TRUE(Load(game, track, sv, mv));
    EXPECT_EQ(game.Level, 3);

    std::filesystem::remove(dir.File("Glimmora.Dat"));
    ASSERT_TRUE(dir.MakeFolder("Glimmora.Dat"));
    EXPECT_FALSE(Load(game, track, sv, mv));
    int lines = 0;
    for (const std::u16string& line : log.Lines())
        lines += line.find(u"存档文件<") != std::u16string::npos;
    EXPECT_EQ(lines, 2);
}

TEST_F(SaveGameFileTest, AFinishedGameIsNotSavedAndTheCoverLeavesTheFile) {
    TestBoard board;
    LevelThree(board);
    ASSERT_TRUE(SaveGameFile(Path().c_str(), 2, board, 1, 0.5f, 0.5f));
    const std::vector<uint8_t> before = Bytes();

    // Ending the program on the cover or the loading screen writes nothing.
    TestBoard other;
    other.Level = 9;
    other.SwapFirst.Row = other.SwapSecond.Row = 0;
    EXPECT_FALSE(SaveGameFile(Path().c_str(), 0, other, 1, 0.5f, 0.5f));
    EXPECT_FALSE(SaveGameFile(Path().c_str(), 1, other, 1, 0.5f, 0.5f));
    EXPECT_EQ(Bytes(), before);

    // Quitting under the game-over banner (lives below zero) leaves no game to resume.
    board.Lives = -1;
    board.GameOver = true;
    EXPECT_FALSE(SaveGameFile(Path().c_str(), 2, board, 1, 0.5f, 0.5f));
    EXPECT_FALSE(dir.Exists("Glimmora.Dat"));
    board.GameOver = false; // lives below zero alone is a finished game as well
    ASSERT_TRUE(SaveGameFile(Path().c_str(), 2, other, 1, 0.5f, 0.5f));
    EXPECT_FALSE(SaveGameFile(Path().c_str(), 2, board, 1, 0.5f, 0.5f));
    EXPECT_FALSE(dir.Exists("Glimmora.Dat"));
}

TEST_F(SaveGameFileTest, AWriteThatFailsLeavesTheOldFileWhole) {
    TestBoard old, next;
    LevelThree(old);
    LevelThree(next);
    next.Level = 4;
    ASSERT_TRUE(SaveGameFile(Path().c_str(), 2, old, 1, 0.5f, 0.5f));
    const std::vector<uint8_t> before = Bytes();
    // A disk that takes no more than 4096 bytes of a file: the write stops half way, as on a full disk.
    auto saveOnAFullDisk = [&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        return SaveGameFile(Path().c_str(), 2, next, 1, 0.5f, 0.5f) ? 1 : 0;
    };
    EXPECT_EQ(InChild(saveOnAFullDisk), 0);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(dir.Exists("Glimmora.Dat.tmp"));
    // Without an old file, no piece of the new one is left.
    std::filesystem::remove(dir.File("Glimmora.Dat"));
    EXPECT_EQ(InChild(saveOnAFullDisk), 0);
    EXPECT_FALSE(dir.Exists("Glimmora.Dat"));
    EXPECT_FALSE(dir.Exists("Glimmora.Dat.tmp"));
}

TEST_F(SaveGameFileTest, AGameKilledDuringItsSaveLeavesTheOldOrTheNewFile) {
    TestBoard a, b;
    LevelThree(a);
    LevelThree(b);
    b.Level = 4;
    b.TotalScore = 54321;
    SaveRecord record;
    record.Take(a, 1, 0.5f, 0.5f);
    const std::vector<uint8_t> bytesA = EncodeSaveFile(record);
    record.Take(b, 1, 0.5f, 0.5f);
    const std::vector<uint8_t> bytesB = EncodeSaveFile(record);
    ASSERT_TRUE(SaveGameFile(Path().c_str(), 2, a, 1, 0.5f, 0.5f));
    // A program saving one game after the other without end, killed outright after a little more time
    // each round, so that the kills fall on every step of a save.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const pid_t pid = fork();
        if (pid == 0) {
            for (;;) {
                SaveGameFile(Path().c_str(), 2, b, 1, 0.5f, 0.5f);
                SaveGameFile(Path().c_str(), 2, a, 1, 0.5f, 0.5f);
            }
        }
        ASSERT_GT(pid, 0);
        usleep(useconds_t(round * 150));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const std::vector<uint8_t> now = Bytes();
        ASSERT_TRUE(now == bytesA || now == bytesB) << "a file of " << now.size() << " bytes";
    }
    // What a killed save left beside the file is taken over by the next one.
    EXPECT_TRUE(SaveGameFile(Path().c_str(), 2, b, 1, 0.5f, 0.5f));
    EXPECT_EQ(Bytes(), bytesB);
    EXPECT_FALSE(dir.Exists("Glimmora.Dat.tmp"));
}

TEST_F(SaveGameFileTest, TheSaveFileIsNeverWrittenThroughALink) {
    ASSERT_TRUE(dir.WriteFile("elsewhere", "keep"));
    std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("Glimmora.Dat"));
    TestBoard board;
    LevelThree(board);
    EXPECT_FALSE(SaveGameFile(Path().c_str(), 2, board, 1, 0.5f, 0.5f));
    EXPECT_EQ(dir.ReadFile("elsewhere"), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("Glimmora.Dat")));
    EXPECT_FALSE(dir.Exists("Glimmora.Dat.tmp"));

    // Nor over a folder of that name, which stays as it is.
    std::filesystem::remove(dir.File("Glimmora.Dat"));
    ASSERT_TRUE(dir.WriteFile("Glimmora.Dat/keep", "x"));
    EXPECT_FALSE(SaveGameFile(Path().c_str(), 2, board, 1, 0.5f, 0.5f));
    EXPECT_EQ(dir.ReadFile("Glimmora.Dat/keep"), "x");
    EXPECT_FALSE(dir.Exists("Glimmora.Dat.tmp"));
    // Each failed save said so.
    int lines = 0;
    for (const std::u16string& line : log.Lines())
        lines += line.find(u"保存存档文件<") != std::u16string::npos;
    EXPECT_EQ(lines, 2);
}

TEST_F(SaveGameFileTest, AResumedBoardRestartsItsPopupsAndLetsGoOfAHalfDoneSwap) {
    TestBoard board;
    LevelThree(board);
    // A popup saved long ago in another run's clock, and a swap of (2,3) with (2,4) half-way.
    board.Popups[1][1].Active = 1;
    board.Popups[1][1].Points = 30;
    board.Popups[1][1].Alpha = 0.5f;
    board.Popups[1][1].StartTime = 123;
    for (int column : {3, 4}) {
        board.Board[2][column].State = CellSwapping;
        board.Board[2][column].X += column == 3 ? 20.0f : -20.0f;
        board.MoveCellQuad(2, column, column == 3 ? 20.0f : -20.0f, 0);
    }
    board.SwapFirst = {1, 3, 2, board.Board[2][3].X, board.Board[2][3].Y};
    board.SwapSecond = {1, 4, 2, board.Board[2][4].X, board.Board[2][4].Y};
    // And a selection elsewhere would stay as it was, were there no swap: see below.
    ASSERT_TRUE(SaveGameFile(Path().c_str(), 2, board, 1, 0.5f, 0.5f));

    TestBoard game;
    int32_t track = 1;
    float sv = 0.9f, mv = 0.5f;
    ASSERT_TRUE(Load(game, track, sv, mv, 5000));
    EXPECT_EQ(game.Popups[1][1].StartTime, 5000u);
    EXPECT_EQ(game.Popups[1][1].Active, 1);
    for (int column : {3, 4}) {
        const GameBoard::CELL_STRUCT& c = game.Board[2][column];
        EXPECT_EQ(c.State, CellIdle) << column;
        EXPECT_EQ(c.X, c.RestX) << column;
        EXPECT_EQ(c.Center.x, c.RestX + 32) << column;
    }
    EXPECT_EQ(game.SwapFirst.Active, 0);
    EXPECT_EQ(game.SwapSecond.Active, 0);
    EXPECT_EQ(game.CountCellState(CellSwapping), 0);

    // A selection is resumed as it was saved.
    board.Board[2][3].State = CellSelected;
    board.Board[2][4].State = CellIdle;
    board.SwapSecond.Active = 0;
    ASSERT_TRUE(SaveGameFile(Path().c_str(), 2, board, 1, 0.5f, 0.5f));
    TestBoard again;
    ASSERT_TRUE(Load(again, track, sv, mv, 6000));
    EXPECT_EQ(again.Board[2][3].State, CellSelected);
    EXPECT_EQ(again.SwapFirst.Active, 1);
}

TEST(VersionFileTest, HoldsTheGamesNumberInFourBytes) {
    orvex_test::TempDir dir;
    ASSERT_TRUE(WriteVersionFile(ToU16(dir.File("GlimmoraInfo.Dat")).c_str()));
    EXPECT_EQ(dir.ReadFile("GlimmoraInfo.Dat"), std::string("\x19\x1C\x32\x01", 4));
}

} // namespace
