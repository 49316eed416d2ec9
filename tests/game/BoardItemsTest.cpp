// Special items, bombs, fragments and the score counters.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "foundation/Random.h"

namespace {

std::vector<std::string> NoItems() {
    return std::vector<std::string>(8, "........");
}

int Empty(const TestBoard& b) {
    return b.CountCellState(CellEmpty);
}

TEST(BoardItems, ColourBallClearsItsPartnersColourButNotPlacedItems) {
    auto rows = BaseRows();
    rows[1][7] = 'r'; // a red bomb
    auto items = NoItems();
    items[2][3] = '2'; // the ball, swapped with the red gem at (2,4)
    items[5][2] = '3'; // a red line item stays
    TestBoard b;
    b.Load(rows, items);
    b.SwapByClicks(2, 3, 2, 4);
    int reds = 0;
    for (const std::string& row : BaseRows())
        reds += int(std::count(row.begin(), row.end(), 'R'));
    // Every red gem and bomb and the ball (now red, at (2,4) after the exchange); not the red line item.
    EXPECT_EQ(Empty(b), reds - 1 + 1);
    EXPECT_EQ(b.Board[5][2].State, CellIdle);
    EXPECT_EQ(b.Board[5][2].Item, ItemLine);
    EXPECT_EQ(b.Board[2][4].State, CellEmpty);
    EXPECT_EQ(b.Board[1][7].State, CellEmpty);
    EXPECT_EQ(b.Popups[1][7].Points, 200);
    EXPECT_EQ(b.Popups[2][4].Points, 200);
    EXPECT_EQ(b.Count(GameSound::Bombing), 1) << "the red bomb is removed, not exploded";
    EXPECT_TRUE(b.Vanishing);
}

TEST(BoardItems, LineItemClearsItsColumnSidewaysAndItsRowUpOrDown) {
    struct Case {
        int r2, c2;
        bool column;
    } cases[] = {{3, 4, true}, {4, 3, false}};
    for (const Case& k : cases) {
        auto items = NoItems();
        items[3][3] = '3';
        TestBoard b;
        b.Load(BaseRows(), items);
        b.SwapByClicks(3, 3, k.r2, k.c2);
        // The item moved to the second cell and fired there.
        const int er = k.r2, ec = k.c2;
        EXPECT_EQ(b.EffectRow, er);
        EXPECT_EQ(b.EffectColumn, ec);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(k.column ? b.Board[i][ec].State : b.Board[er][i].State, CellEmpty);
        EXPECT_EQ(Empty(b), 8);
        EXPECT_EQ(b.Popups[er][ec].Points, 800);
        EXPECT_TRUE(b.CrossBlast);
        EXPECT_TRUE(b.FragmentsActive);
        EXPECT_EQ(int(b.Fragments.Count), 80);
        EXPECT_EQ(b.Count(GameSound::bonus1_explode), 1);
    }
}

TEST(BoardItems, ClearPatterns) {
    struct Case {
        const char* name;
        int item;
        int row, column;
        int cleared;
        int points;
        GameSound sound;
    } cases[] = {
        {"cross", 4, 3, 3, 15, 1500, GameSound::bonus2_explode},
        {"flower in the middle", 5, 3, 3, 15 + 13, 3000, GameSound::bonus3_explode},
        {"flower in a corner", 5, 0, 0, 15 + 7, 3000, GameSound::bonus3_explode},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestBoard b;
        auto items = NoItems();
        b.Load(BaseRows(), items);
        b.Board[k.row][k.column].Item = k.item;
        b.SwapFirst = {0, k.column, k.row, 0, 0};
        b.SwapSecond = {0, k.column + (k.column < 7 ? 1 : -1), k.row, 0, 0};
        // Fire it through the swap outcome: the records already name the exchanged cells.
        b.SwapCells(k.row, k.column, b.SwapSecond.Row, b.SwapSecond.Column);
        b.ResolveSwap();
        EXPECT_EQ(Empty(b), k.cleared);
        EXPECT_EQ(b.Count(k.sound), 1);
        EXPECT_EQ(b.Popups[b.EffectRow][b.EffectColumn].Points, k.points);
    }
}

TEST(BoardItems, BlastEndsByResolvingAndVanishingEvenWithoutFrames) {
    for (int layers : {0, 3}) {
        TestBoard b;
        b.Load(BaseRows());
        b.Metrics.CrossBlastLayers = layers;
        b.ClearRow(2);
        int frames = 0;
        while (b.CrossBlast && frames < 100) {
            b.Frame();
            ++frames;
        }
        EXPECT_FALSE(b.CrossBlast);
        EXPECT_EQ(frames, layers == 0 ? 2 : 4); // the first frame starts the step timer
        EXPECT_EQ(b.Count(GameSound::Link), 1);
    }
}

TEST(BoardItems, CornerBombCountsEachCellOnce) {
    TestBoard b;
    b.Load(BaseRows());
    b.Board[0][0].Item = ItemBomb;
    b.ExplodeBomb(0, 0);
    EXPECT_EQ(b.Popups[0][0].Points, 400);
    EXPECT_EQ(Empty(b), 4);
}

TEST(BoardItems, NeighbouringBombsExplodeAsAChain) {
    auto rows = BaseRows();
    rows[3][3] = 'r';
    rows[3][4] = 'p';
    rows[3][6] = 'w';
    TestBoard b;
    b.Load(rows);
    b.ExplodeBomb(3, 3);
    // (3,3) takes its 3 x 3, (3,4) its own, which reaches (3,5) and not (3,6) ... whose bomb is 2 away.
    EXPECT_EQ(b.Board[3][6].State, CellIdle);
    EXPECT_EQ(Empty(b), 12);
    EXPECT_EQ(b.Count(GameSound::Bombing), 2);
}

TEST(BoardItems, FragmentsFlyInTurnAndDrawNoShapeWithoutLayers) {
    TestBoard b;
    b.Load(BaseRows());
    vyx::SRand(123);
    b.RemoveGem(4, 4);
    ASSERT_EQ(int(b.Fragments.Count), 10);
    for (int i = 0; i < 10; ++i) {
        const auto& f = b.Fragments.Items[i];
        const int q = i % 4;
        EXPECT_LE(f.vx * ((q == 0 || q == 2) ? 1 : -1), 0) << i;
        EXPECT_LE(f.vy * ((q == 0 || q == 3) ? 1 : -1), 0) << i;
        EXPECT_EQ(f.Layer, 0);
    }
    EXPECT_EQ(b.Board[4][4].State, CellEmpty);

    // No fragment shapes: no layer is drawn and none is drawn from the generator.
    TestBoard none;
    none.Load(BaseRows());
    none.Metrics.FragmentLayers = 0;
    vyx::SRand(123);
    none.RemoveGem(4, 4);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(none.Fragments.Items[i].Layer, -1);
    uint32_t x = 123;
    for (int i = 0; i < 30; ++i)
        x = x * 22695477u + 1u;
    x = x * 22695477u + 1u;
    EXPECT_EQ(vyx::Rand(), int((x >> 16) & 0x7FFF));

    // Fragments leave the list once off the screen.
    none.FragmentsActive = true;
    for (int i = 0; i < 400 && none.FragmentsActive; ++i)
        none.UpdateFragments();
    EXPECT_FALSE(none.FragmentsActive);
}

TEST(BoardItems, CounterPassedByOnePopupPlacesOneItemAndRestartsAtZero) {
    TestBoard b;
    b.Load(BaseRows());
    b.LineItemPoints = 6900;
    b.Popups[0][0] = {0, 0, 800, 0, 1, 1.0f, uint32_t(b.Clock)};
    vyx::SRand(8);
    b.ExpirePopups();
    EXPECT_EQ(b.LineItemPoints, 0u);
    EXPECT_EQ(b.CountItemKind(ItemLine), 1);
    EXPECT_EQ(b.Count(GameSound::bonus1_2_appear), 1);
}

TEST(BoardItems, ExtraLifeIsTestedOnlyAtExpiry) {
    TestBoard b;
    b.Load(BaseRows());
    b.ExtraLifePoints = 799900;
    vyx::SRand(1);
    b.NextLevel(); // +500, no test here
    EXPECT_EQ(b.ExtraLifePoints, 800400u);
    EXPECT_EQ(b.Lives, 2);
    b.Popups[0][0] = {0, 0, 100, 0, 1, 1.0f, uint32_t(b.Clock)};
    b.ExpirePopups();
    EXPECT_EQ(b.Lives, 3);
    EXPECT_EQ(b.ExtraLifePoints, 0u);
    EXPECT_EQ(b.Count(GameSound::AddLife), 1);
}

TEST(BoardItems, ItemPlacementEndsWithoutAnIdlePlainGem) {
    TestBoard b;
    b.Load(BaseRows());
    for (auto& line : b.Board)
        for (auto& cell : line)
            cell.State = CellDroppingIn;
    b.SpawnSpecialItem(ItemCross);
    EXPECT_EQ(b.CountItemKind(ItemCross), 0);
    b.Board[6][1].State = CellIdle;
    b.SpawnSpecialItem(ItemCross);
    EXPECT_EQ(b.Board[6][1].Item, ItemCross);
}

TEST(BoardItems, LevelCompletesWhenPopupsReachTheTarget) {
    struct Case {
        GameMode mode;
        uint32_t score;
        float bar;
        int points;
        bool complete;
        float barAfter;
    } cases[] = {
        {NormalMode, 4900, 0, 100, true, 300},
        {NormalMode, 4000, 0, 100, false, 246},
        // 100 points on a 5000 target and a 300 pixel bar: 6 pixels, in real arithmetic.
        {TimedMode, 0, 150, 100, false, 156},
        {TimedMode, 0, 299, 100, true, 305},
    };
    for (const Case& k : cases) {
        TestBoard b;
        b.Load(BaseRows());
        b.Mode = k.mode;
        b.Metrics.TimeBarWidth = 300;
        b.LevelScore = k.score;
        b.TimeBar = k.bar;
        b.TimerOn = true;
        b.Popups[0][0] = {0, 0, k.points, 0, 1, 1.0f, uint32_t(b.Clock)};
        b.ExpirePopups();
        EXPECT_EQ(b.LevelComplete, k.complete);
        EXPECT_NEAR(b.TimeBar, k.barAfter, 0.01);
        if (k.mode == TimedMode) {
            EXPECT_EQ(b.TimerOn, !k.complete);
        }
    }
}

TEST(BoardItems, BannersRunInTurnAndANewGameStartsThemAfresh) {
    TestBoard b;
    vyx::SRand(1);
    b.StartNewGame();
    b.Settle();
    ASSERT_TRUE(b.StartBanner);
    for (int i = 0; i < 20; ++i)
        b.Frame();
    EXPECT_EQ(b.Banners[StartBannerKind].Phase, 1);
    b.Frame(1500);
    EXPECT_FALSE(b.StartBanner);
    EXPECT_TRUE(b.LevelBanner);
    b.Frame(); // first frame of the level banner
    b.Frame(1000);
    EXPECT_GT(b.Banners[LevelBannerKind].ScaleX, 0);
    // A new game in the middle: the level banner's next showing starts from its zoom.
    b.StartNewGame();
    EXPECT_EQ(b.Banners[LevelBannerKind].Phase, 0);
    EXPECT_EQ(b.Banners[LevelBannerKind].ScaleX, 0);
}

// Game over: the banner zooms in and holds 3 s over the board; then the board is cleared (fragments and
// the Bombing sound) and the banner stays 5 s more over an empty board that nothing refills; then a new
// game starts.
TEST(BoardItems, GameOverHoldsThreeSecondsThenWaitsFiveOnAnEmptyBoard) {
    TestBoard b;
    b.Mode = TimedMode;
    b.Metrics.TimeBarWidth = 4;
    vyx::SRand(1);
    b.StartNewGame();
    b.Settle();
    b.StartBanner = b.LevelBanner = false;
    b.Level = 7;
    b.Lives = 0;
    b.TotalScore = 12000;
    for (int i = 0; i < 100 && !b.GameOver; ++i)
        b.TickTimeBar();
    ASSERT_TRUE(b.GameOver);
    EXPECT_EQ(b.Count(GameSound::GameOver), 1);
    EXPECT_TRUE(b.MusicStopped);

    for (int i = 0; i < 40 && b.Banners[GameOverKind].Phase == 0; ++i)
        b.Frame();
    ASSERT_EQ(b.Banners[GameOverKind].Phase, 1);
    EXPECT_FLOAT_EQ(b.Banners[GameOverKind].ScaleY, 1.0f);
    b.Frame(2989); // 2989 ms into the hold: the board is still whole
    EXPECT_EQ(b.CountCellState(CellEmpty) + b.CountCellState(CellVanishing), 0);
    EXPECT_EQ(b.Count(GameSound::Bombing), 0);
    b.Frame(11); // 3000 ms: the board goes, the banner stays at full size
    EXPECT_EQ(b.Banners[GameOverKind].Phase, 2);
    EXPECT_EQ(b.Count(GameSound::Bombing), 1);
    EXPECT_TRUE(b.FragmentsActive);
    EXPECT_GT(b.Fragments.Count, 0);
    EXPECT_FLOAT_EQ(b.Banners[GameOverKind].ScaleX, 1.0f);

    // The second wait, frame by frame: the board stays empty and nothing drops in.
    int64_t waited = 0;
    while (waited + 11 < 5000) {
        b.Frame(11);
        waited += 11;
        ASSERT_TRUE(b.GameOver) << waited;
        ASSERT_FALSE(b.DroppingIn) << waited;
        ASSERT_EQ(b.CountCellState(CellEmpty), 64) << waited;
    }
    EXPECT_EQ(b.Level, 7);
    b.Frame(5000 - waited); // 5000 ms: a new game
    EXPECT_FALSE(b.GameOver);
    EXPECT_EQ(b.Level, 1);
    EXPECT_EQ(b.Lives, 2);
    EXPECT_EQ(b.TotalScore, 0);
    EXPECT_EQ(b.Banners[GameOverKind].Phase, 0);
    EXPECT_EQ(b.Banners[GameOverKind].ScaleX, 0);
}

} // namespace
