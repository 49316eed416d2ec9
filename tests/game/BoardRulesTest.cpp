// Runs, swaps, cascades, refills, the move search and lives, from hand-built boards.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "foundation/Random.h"

namespace {

std::vector<std::string> With(std::vector<std::string> rows, int r, int c, char ch) {
    rows[r][c] = ch;
    return rows;
}

// Independent run check on the colours of every non-empty cell.
bool HasRun(const TestBoard& b) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const int k = b.Board[r][c].Color;
            if (c < 6 && b.Board[r][c + 1].Color == k && b.Board[r][c + 2].Color == k) return true;
            if (r < 6 && b.Board[r + 1][c].Color == k && b.Board[r + 2][c].Color == k) return true;
        }
    return false;
}

TEST(BoardRules, BasePatternHasNoRunAndNoMove) {
    TestBoard b;
    b.Load(BaseRows());
    EXPECT_FALSE(b.CheckAnyLine());
    EXPECT_FALSE(b.FindPossibleMove());
}

// A run found by the scan after a drop-in: runs of four make a bomb, of five a colour ball, longer ones
// nothing.
TEST(BoardRules, RunLengthDecidesTheItem) {
    struct Case {
        int length;
        int32_t item;
        int fours, fives;
    } cases[] = {{3, ItemPlain, 0, 0}, {4, ItemBomb, 1, 0},  {5, ItemColorBall, 0, 1},
                 {6, ItemPlain, 0, 0}, {7, ItemPlain, 0, 0}, {8, ItemPlain, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.length);
        // Row 3 gets red gems from column 0; the cell after the run stays of the pattern (never red).
        auto rows = BaseRows();
        rows[3] = "BRPOGYWB";
        for (int c = 0; c < k.length; ++c)
            rows[3][c] = 'R';
        if (k.length < 8 && rows[3][k.length] == 'R') rows[3][k.length] = 'Y';
        TestBoard b;
        b.Load(rows);
        ASSERT_TRUE(b.ScanLines(false));
        EXPECT_TRUE(b.Vanishing);
        EXPECT_EQ(b.Board[3][0].Item, k.item);
        EXPECT_EQ(b.Board[3][0].State, k.item == ItemPlain ? CellVanishing : CellIdle);
        for (int c = 1; c < k.length; ++c)
            EXPECT_EQ(b.Board[3][c].State, CellVanishing);
        EXPECT_EQ(b.Count(GameSound::Link_Four), k.fours);
        EXPECT_EQ(b.Count(GameSound::Link_Five), k.fives);
        EXPECT_EQ(b.Count(GameSound::Link), 1);
        // The combo popup sits on the second counted cell.
        const int second = k.item == ItemPlain ? 1 : 2;
        EXPECT_EQ(b.Popups[3][second].Points, 100);
        EXPECT_EQ(b.Combo, 1);
    }
}

TEST(BoardRules, ItemGoesToTheSwappedCellOfTheRun) {
    auto rows = BaseRows();
    rows[3] = "RRRRYBWB";
    TestBoard b;
    b.Load(rows);
    b.SwapSecond.Row = 3, b.SwapSecond.Column = 2;
    ASSERT_TRUE(b.ScanLines(false));
    EXPECT_EQ(b.Board[3][2].Item, ItemBomb);
    EXPECT_EQ(b.Board[3][0].Item, ItemPlain);
}

// A swap that completes a run: the swap move, the shrink, the fall and the refill, phase by phase.
TEST(BoardRules, SwapMakesARunAndCascadesPhaseByPhase) {
    auto rows = BaseRows();
    rows[3] = "RRPOGYWB";
    rows[4] = "OGRWBRPO";
    TestBoard b;
    b.Load(rows);
    vyx::SRand(7);

    b.ClickCell(3, 2);
    EXPECT_EQ(b.Board[3][2].State, CellSelected);
    EXPECT_TRUE(b.Dragging);
    b.ClickCell(4, 2);
    EXPECT_TRUE(b.Swapping);
    b.VanishTimer.Started = true; // a game under way: the shrink steps in its first frame
    int frames = 0;
    while (b.Swapping) {
        b.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 14); // 62 pixels at 4.68 a frame
    EXPECT_EQ(b.Count(GameSound::Click), 2);
    EXPECT_TRUE(b.Vanishing);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(b.Board[3][c].State, CellVanishing);
    EXPECT_EQ(b.Board[4][2].Color, 4); // the pink gem went down
    EXPECT_EQ(b.Popups[3][1].Points, 100);
    EXPECT_EQ(b.Popups[3][1].Active, 1);
    EXPECT_EQ(b.LevelScore, 0u); // credited only when the popup has faded

    frames = 0;
    while (b.Vanishing) {
        b.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 13);
    EXPECT_TRUE(b.Falling);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(b.Board[r][c].FallFlag, 1);

    while (b.Falling)
        b.Frame();
    EXPECT_TRUE(b.DroppingIn);
    EXPECT_EQ(b.DroppingCount, 3);
    EXPECT_EQ(b.Count(GameSound::Move), 1);
    // Rows 0..2 moved down one row in columns 0..2.
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(b.Board[r][c].Color, int(std::string(ColourLetters).find(rows[r - 1][c])));
    // A refill starts H above the top edge and drops 15.6 pixels a frame, the first step in the frame
    // of the last landing: from -64 to 39 in 7 steps, landing on the 8th frame.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(b.Board[0][c].State, CellDroppingIn);
        EXPECT_FLOAT_EQ(b.DropOffsets[0][c], -64.0f + 15.6f);
    }
    frames = 0;
    while (b.DroppingIn && !b.Vanishing) {
        b.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(b.Count(GameSound::Move), 2);

    b.Settle();
    b.ExpirePopups();
    EXPECT_GE(b.LevelScore, 100u);
    EXPECT_EQ(b.TotalScore, int32_t(b.LevelScore));
}

TEST(BoardRules, PopupIsCreditedAtItsSeventhFadeStep) {
    TestBoard b;
    b.Load(BaseRows());
    b.Popups[2][2] = {0, 0, 100, 3, 1, 1.0f, uint32_t(b.Clock)};
    for (int step = 1; step <= 6; ++step) {
        b.Clock += 101;
        b.UpdateScorePopups();
        EXPECT_EQ(b.LevelScore, 0u) << step;
    }
    b.Clock += 100; // not more than 100 ms: no step
    b.UpdateScorePopups();
    EXPECT_EQ(b.LevelScore, 0u);
    b.Clock += 1;
    b.UpdateScorePopups();
    EXPECT_EQ(b.LevelScore, 100u);
    EXPECT_EQ(b.Popups[2][2].Active, 0);
    EXPECT_EQ(b.Popups[2][2].Alpha, 1.0f);
}

TEST(BoardRules, SwapThatMakesNothingMovesBackTwiceWithError) {
    TestBoard b;
    b.Load(BaseRows());
    const auto before = b.Rows();
    for (int attempt = 0; attempt < 2; ++attempt) {
        b.Sounds.clear();
        b.SwapByClicks(2, 2, 2, 3);
        EXPECT_TRUE(b.Swapping); // the move back
        EXPECT_TRUE(b.SwapBackPending);
        b.Settle();
        EXPECT_FALSE(b.SwapBackPending);
        EXPECT_EQ(b.Rows(), before);
        EXPECT_EQ(b.Count(GameSound::Error), 2);
        EXPECT_EQ(b.Board[2][2].State, CellIdle);
        EXPECT_EQ(b.Board[2][3].State, CellIdle);
        EXPECT_EQ(b.Board[2][3].X, b.Board[2][3].RestX);
    }
}

TEST(BoardRules, SecondClickOnSameOrDistantCellCancelsWithoutAnotherSound) {
    struct Case {
        int r2, c2;
    } cases[] = {{2, 2}, {5, 5}, {3, 3}};
    for (const Case& k : cases) {
        TestBoard b;
        b.Load(BaseRows());
        b.ClickCell(2, 2);
        b.ClickCell(k.r2, k.c2);
        b.Frame();
        EXPECT_FALSE(b.Swapping);
        EXPECT_EQ(b.Board[2][2].State, CellIdle);
        EXPECT_EQ(b.Board[k.r2][k.c2].State, CellIdle);
        EXPECT_FALSE(b.SwapFirst.Active);
        EXPECT_EQ(b.Rows(), BaseRows());
        EXPECT_EQ(b.Sounds, std::vector<GameSound>({GameSound::Click, GameSound::Click}));
    }
}

TEST(BoardRules, TwoRunsResolveOneCascadeStepApart) {
    auto rows = BaseRows();
    rows[3] = "RRPOGYWB";
    rows[4] = "OGRPPRPO";
    TestBoard b;
    b.Load(rows);
    vyx::SRand(3);
    b.SwapByClicks(3, 2, 4, 2);
    EXPECT_EQ(b.Popups[3][1].Points, 100);
    EXPECT_EQ(b.Board[4][3].State, CellIdle); // the second run waits for the next scan
    while ((b.DroppingIn || b.Falling || b.Vanishing) && b.Combo < 2)
        b.Frame();
    EXPECT_EQ(b.Combo, 2);
    EXPECT_EQ(b.Popups[4][3].Points, 200);
    EXPECT_EQ(b.Board[4][2].State, CellVanishing);
}

TEST(BoardRules, BombOfARowRunIsMarkedAgainByTheColumnRunAndExplodes) {
    auto rows = BaseRows();
    rows[2] = "GYRRRRWG"; // row run of four from (2,2)
    rows[3][2] = 'R';
    rows[4][2] = 'R';
    rows[5][2] = 'Y'; // the column run is three long
    TestBoard b;
    b.Load(rows);
    ASSERT_TRUE(b.ScanLines(false));
    EXPECT_EQ(b.Count(GameSound::Link_Four), 1);
    EXPECT_EQ(b.Count(GameSound::Bombing), 1);
    EXPECT_EQ(b.Board[2][2].State, CellEmpty);
    // The bomb took its 3 x 3: nine cells.
    EXPECT_EQ(b.Popups[2][2].Points, 900);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(b.Board[r][c].State, CellEmpty);
}

TEST(BoardRules, SwappedBombAsFirstCellOfFourExplodesAndKeepsTheMark) {
    auto rows = BaseRows();
    rows[3] = "bRRRGYWB";
    TestBoard b;
    b.Load(With(rows, 3, 0, 'r'));
    b.SwapFirst.Row = 3, b.SwapFirst.Column = 0;
    ASSERT_TRUE(b.ScanLines(false));
    EXPECT_EQ(b.Board[3][0].State, CellEmpty);
    EXPECT_EQ(b.Board[3][0].Item, ItemBomb);
    EXPECT_EQ(b.Board[3][1].State, CellEmpty);
    // The mark goes with the next refill.
    b.Settle();
    EXPECT_NE(b.Board[3][0].State, CellEmpty);
}

// An emptied cell that kept its bomb mark, next to a live bomb: no explosion ping-pong.
TEST(BoardRules, EmptyCellWithBombMarkNeverExplodes) {
    TestBoard b;
    b.Load(BaseRows());
    b.Board[3][3].State = CellEmpty;
    b.Board[3][3].Item = ItemBomb;
    b.Board[4][2].Item = ItemBomb; // its 3 x 3 visits (3,3) before itself
    b.ExplodeBomb(4, 2);
    EXPECT_EQ(b.Count(GameSound::Bombing), 1);
    EXPECT_EQ(b.Popups[4][2].Points, 800); // eight cells; the empty one is not counted
}

TEST(BoardRules, FreshBoardHasNoRunAndDropsInFast) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        TestBoard b;
        vyx::SRand(seed);
        b.NewBoard();
        EXPECT_FALSE(HasRun(b)) << seed;
        EXPECT_EQ(b.DroppingCount, 64);
        EXPECT_EQ(b.CountCellState(CellDroppingIn), 64);
        EXPECT_EQ(b.DropOffsets[0][4], -8 * 64.0f);
        EXPECT_EQ(b.DropOffsets[7][4], -64.0f);
    }
    // Seed 6's first 64 draws hold no run, so they are the board.
    uint32_t x = 6;
    auto draw = [&x] {
        x = x * 22695477u + 1u;
        return int((x >> 16) & 0x7FFF);
    };
    TestBoard b;
    vyx::SRand(6);
    b.NewBoard();
    TestBoard expected;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            expected.Board[r][c].Color = draw() % 7;
    ASSERT_FALSE(HasRun(expected));
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(b.Board[r][c].Color, expected.Board[r][c].Color);
    EXPECT_EQ(vyx::Rand(), draw()) << "the board took exactly 64 draws";

    // 31.2 pixels a frame: row 0 from -512 to 39 in 18 steps, landing on frame 19.
    int frames = 0;
    while (b.DroppingIn) {
        b.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 19);
    EXPECT_TRUE(b.StartBanner);
}

TEST(BoardRules, NoMoveCostsALifeAndTheThirdEndsTheGame) {
    TestBoard b;
    for (int loss = 1; loss <= 3; ++loss) {
        b.Load(BaseRows());
        b.Board[7][7].State = CellDroppingIn;
        b.DropOffsets[7][7] = b.Board[7][7].Y;
        b.DroppingCount = 1;
        b.DroppingIn = true;
        b.NoMove = false;
        b.Frame();
        EXPECT_EQ(b.Lives, 2 - loss);
        EXPECT_EQ(b.NoMove, loss < 3);
        EXPECT_EQ(b.GameOver, loss == 3);
    }
    EXPECT_TRUE(b.MusicStopped);
    EXPECT_EQ(b.Count(GameSound::GameOver), 1);
    EXPECT_EQ(b.Count(GameSound::NoMove), 2);
}

TEST(BoardRules, ItemOnABoardWithoutMoveIsTheHint) {
    TestBoard b;
    auto items = std::vector<std::string>(8, "........");
    items[5][6] = '4';
    b.Load(BaseRows(), items);
    b.Board[7][7].State = CellDroppingIn;
    b.DropOffsets[7][7] = b.Board[7][7].Y;
    b.DroppingCount = 1;
    b.DroppingIn = true;
    b.Frame();
    EXPECT_FALSE(b.NoMove);
    EXPECT_EQ(b.Lives, 2);
    EXPECT_EQ(b.HintRow, 5);
    EXPECT_EQ(b.HintColumn, 6);
}

TEST(BoardRules, ItemsCarryToTheSameCellsOfTheNextBoard) {
    TestBoard b;
    auto items = std::vector<std::string>(8, "........");
    items[1][2] = '3';
    items[6][5] = '5';
    b.Load(BaseRows(), items);
    b.SavePendingItems();
    vyx::SRand(11);
    b.NextLevel();
    EXPECT_EQ(b.Level, 2);
    EXPECT_EQ(b.LevelTarget, 6500u);
    EXPECT_EQ(b.TotalScore, 500);
    b.Settle();
    // The first drop-in whose scan finds no run puts them back.
    while (b.PendingItems[1][2].Kind != 0 && b.Busy())
        b.Frame();
    EXPECT_EQ(b.Board[1][2].Item, ItemLine);
    EXPECT_EQ(b.Board[6][5].Item, ItemFlower);
}

TEST(BoardRules, NewBoardDropsPopupsUncredited) {
    TestBoard b;
    b.Popups[0][0] = {0, 0, 300, 1, 1, 0.5f, 0};
    vyx::SRand(2);
    b.NewBoard();
    EXPECT_EQ(b.Popups[0][0].Active, 0);
    b.ExpirePopups();
    EXPECT_EQ(b.LevelScore, 0u);
}

TEST(BoardRules, LevelWrapsAfter999) {
    TestBoard b;
    b.Level = 999;
    vyx::SRand(1);
    b.NextLevel();
    EXPECT_EQ(b.Level, 1);
    EXPECT_EQ(b.LevelTarget, 5000u);
}

// A swap still moving when the no-move banner ends belongs to the old board.
TEST(BoardRules, NoMoveBannerEndCancelsASwapInProgress) {
    TestBoard b;
    b.Load(BaseRows());
    b.NoMove = true;
    for (int i = 0; i < 25; ++i) // zoom in and start holding
        b.Frame();
    b.ClickCell(2, 2);
    b.ClickCell(2, 3);
    b.Frame();
    ASSERT_TRUE(b.Swapping);
    vyx::SRand(9);
    b.Frame(1600); // the hold ends: the board is cleared and a new one drops in
    EXPECT_FALSE(b.NoMove);
    EXPECT_FALSE(b.Swapping);
    EXPECT_FALSE(b.FreshBoard);
    b.Settle();
    EXPECT_FALSE(b.DroppingIn);
    EXPECT_EQ(b.CountCellState(CellDroppingIn), 0);
}

TEST(BoardRules, NewGameResetsTheMoveBack) {
    TestBoard b;
    b.Load(BaseRows());
    b.SwapByClicks(2, 2, 2, 3); // fails; the move back is under way
    ASSERT_TRUE(b.SwapBackPending);
    vyx::SRand(4);
    b.StartNewGame();
    EXPECT_FALSE(b.SwapBackPending);
    b.Load(BaseRows());
    b.DroppingIn = false;
    b.DroppingCount = 0;
    b.SwapByClicks(2, 2, 2, 3);
    EXPECT_TRUE(b.Swapping) << "the next failed swap is moved back";
}

TEST(BoardRules, ClicksAreRefusedWhileBusy) {
    struct Case {
        bool GameBoard::*flag;
    } cases[] = {{&GameBoard::Vanishing},  {&GameBoard::Swapping},      {&GameBoard::Falling},
                 {&GameBoard::DroppingIn}, {&GameBoard::LevelComplete}, {&GameBoard::CrossBlast}};
    for (const Case& k : cases) {
        TestBoard b;
        b.Load(BaseRows());
        b.*k.flag = true;
        b.ClickCell(3, 3);
        EXPECT_TRUE(b.Sounds.empty());
        EXPECT_EQ(b.Board[3][3].State, CellIdle);
        EXPECT_FALSE(b.SwapFirst.Active);
    }
}

TEST(BoardRules, DragPastAnEdgeStartsASwap) {
    struct Case {
        int dx, dy;
        int row, column; // the neighbour, or -1
        int startColumn;
    } cases[] = {{64, 31, 3, 4, 3}, {-1, 31, 3, 2, 3}, {31, -1, 2, 3, 3}, {31, 64, 4, 3, 3}, {-1, 31, -1, -1, 0}};
    for (const Case& k : cases) {
        TestBoard b;
        b.Load(BaseRows());
        b.ClickCell(3, k.startColumn);
        const auto& cell = b.Board[3][k.startColumn];
        b.OnBoardDrag(int(cell.X) + k.dx, int(cell.Y) + k.dy);
        EXPECT_EQ(b.Swapping, k.row >= 0);
        if (k.row < 0) continue;
        EXPECT_FALSE(b.Dragging);
        EXPECT_EQ(b.SwapSecond.Row, k.row);
        EXPECT_EQ(b.SwapSecond.Column, k.column);
    }
}

TEST(BoardRules, HintCostsOnlyInNormalModeAboveFiveHundred) {
    struct Case {
        GameMode mode;
        uint32_t score;
        uint32_t after;
        bool shown;
    } cases[] = {{NormalMode, 500, 500, false}, {NormalMode, 501, 1, true}, {TimedMode, 900, 900, true}};
    for (const Case& k : cases) {
        TestBoard b;
        b.Mode = k.mode;
        b.LevelScore = k.score;
        b.TotalScore = int32_t(k.score);
        b.BuyHint();
        EXPECT_EQ(b.LevelScore, k.after);
        EXPECT_EQ(b.HintShown, k.shown);
    }
}

TEST(BoardRules, TimedModeLosesALifeWhenTheBarRunsOut) {
    TestBoard b;
    b.Mode = TimedMode;
    b.Metrics.TimeBarWidth = 300;
    vyx::SRand(1);
    b.StartNewGame();
    EXPECT_TRUE(b.TimerOn);
    EXPECT_FLOAT_EQ(b.TimeBar, 150);
    int ticks = 0;
    while (b.Lives == 2) {
        b.TickTimeBar();
        ++ticks;
    }
    EXPECT_EQ(ticks, 151);
    EXPECT_FLOAT_EQ(b.TimeBar, 150);
    EXPECT_TRUE(b.TimerOn);
    for (int i = 0; i < 2 * 151; ++i)
        b.TickTimeBar();
    EXPECT_EQ(b.Lives, -1);
    EXPECT_TRUE(b.GameOver);
    EXPECT_FALSE(b.TimerOn);
}

} // namespace

namespace {

// A saved board comes back in the phase its cells were saved in.
TEST(BoardRules, ResumedBoardRebuildsItsPhaseFromTheCells) {
    struct Case {
        const char* name;
        int row, column;
        int32_t state;
        bool falling, droppingIn;
    } cases[] = {
        {"settled", -1, -1, CellIdle, false, false},
        {"dropping in", 0, 3, CellDroppingIn, false, true},
        {"vanishing in the middle", 4, 3, CellVanishing, true, false},
        {"empty at the top", 0, 5, CellEmpty, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestBoard b;
        b.Load(BaseRows());
        b.NoMove = b.LevelBanner = true;
        if (k.row >= 0) b.Board[k.row][k.column].State = k.state;
        vyx::SRand(3);
        b.ResumeBoard();
        EXPECT_TRUE(b.StartBanner);
        EXPECT_FALSE(b.NoMove);
        EXPECT_EQ(b.Falling, k.falling);
        EXPECT_EQ(b.DroppingIn, k.droppingIn);
        b.Settle();
        EXPECT_EQ(b.CountCellState(CellEmpty), 0);
    }
}

} // namespace
