// Special items, gem removal with fragments, score popups and the counters they feed, levels, lives,
// timed mode and the banners.
#include <algorithm>
#include <cstring>
#include <limits>

#include "GameBoard.h"
#include "foundation/Random.h"

namespace {

// Points shown in a popup are booked when it has faded, and that moment also charges the item
// counters, may grant a life and may complete the level. Removing a gem empties its cell and
// throws fragments; row, column, cross and star blasts then wait for the blast animation before
// lines are resolved. StepBoardFrame drives these steps through shared phase flags, with the
// banners last because the end of a banner can replace the whole board. ClearPhaseFlags drops the
// flags before a new level or game.
constexpr uint8_t GemColors[7][3] = {{254, 254, 89}, {225, 225, 225}, {49, 168, 254}, {232, 55, 55},
                                     {254, 46, 254}, {254, 121, 20},  {31, 228, 31}};

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Points are added without overflow: a score or counter stops at MaxScore.
template <class T> void AddPoints(T& counter, int64_t points) {
    // The sum is formed in 64 bits so that it cannot wrap before the clamp. The lower bound is the
    // counter type's own minimum, which is 0 for an unsigned counter, and MaxScore has to fit in
    // T.
    const int64_t sum = int64_t(counter) + points;
    counter = T(std::clamp<int64_t>(sum, std::numeric_limits<T>::min(), MaxScore));
}

} // namespace

// A colour outside 0 to 6 gives opaque white instead of reading past the table.
GemColor GemColorTable(int32_t c) {
    if (c < 0 || c > 6) return {1, 1, 1, 1};
    return {Clamp01(GemColors[c][0] / 255.0f), Clamp01(GemColors[c][1] / 255.0f), Clamp01(GemColors[c][2] / 255.0f),
            1.0f};
}

// --- popups and counters ---

void GameBoard::UpdateScorePopups() {
    const float w = Metrics.TimeBarWidth;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            POPUP_STRUCT& popup = Popups[row][column];
            if (!popup.Active) continue;
            DrawPopup(popup);
            const int64_t now = Now();
            // Each fade step needs more than 100 ms. From an alpha of 1.0, six steps leave 0.064
            // and the seventh goes below zero, so the points arrive after roughly 0.7 seconds.
            if (now - int64_t(popup.StartTime) <= 100) continue;
            popup.StartTime = uint32_t(now);
            popup.Alpha -= 0.156f;
            if (popup.Alpha >= 0) continue;

            // Alpha is restored for the next popup in this cell. Points stays readable after
            // Active is cleared, and the timed branch below still uses it.
            popup.Alpha = 1.0f;
            popup.Active = 0;
            const int64_t points = popup.Points;
            AddPoints(LevelScore, points);
            AddPoints(TotalScore, points);
            AddPoints(LineItemPoints, points);
            if (LineItemPoints >= 7000) {
                SpawnSpecialItem(ItemLine);
                // The counter restarts at zero, so points beyond the threshold are not carried
                // over: reaching 7200 gives one item and drops the extra 200. The other counters
                // work the same way.
                LineItemPoints = 0;
            }
            AddPoints(CrossItemPoints, points);
            if (CrossItemPoints >= 15000) {
                SpawnSpecialItem(ItemCross);
                CrossItemPoints = 0;
            }
            AddPoints(FlowerItemPoints, points);
            if (FlowerItemPoints >= 32000) {
                SpawnSpecialItem(ItemFlower);
                FlowerItemPoints = 0;
            }
            AddPoints(ExtraLifePoints, points);
            if (ExtraLifePoints >= 800000) {
                Play(GameSound::AddLife);
                ++Lives;
                ExtraLifePoints = 0;
            }
            // The bar's arithmetic is real: the target may be smaller than the bar is wide.
            if (Mode == NormalMode) {
                // In normal mode the bar is recomputed from the level score: 2500 of a 5000 target
                // fills half the width. The zero test avoids a division by zero.
                TimeBar = LevelTarget ? float(double(w) / double(LevelTarget) * double(LevelScore)) : 0.0f;
                if (LevelScore >= LevelTarget) {
                    Play(GameSound::Sucess);
                    LevelComplete = true;
                }
            } else {
                // In timed mode the bar is a running balance that TickTimeBar drains, so each
                // popup adds only its own share: 200 points against a target of 5000 add 4% of the
                // width.
                if (LevelTarget && w > 0) TimeBar += float(double(popup.Points) / (double(LevelTarget) / double(w)));
                if (TimeBar > w) {
                    Play(GameSound::Sucess);
                    LevelComplete = true;
                    // The clock stops here so that the bar does not drain behind the
                    // level-complete banner; NextLevel starts it again.
                    EnableTimeTimer(false);
                }
            }
        }
}

// Turns one idle plain gem into the given item, keeping its colour and place. Counting the
// candidates first means the sound is played only when an item will really appear.
void GameBoard::SpawnSpecialItem(int32_t kind) {
    auto fits = [this](int row, int column) {
        return Board[row][column].State == CellIdle && Board[row][column].Item == ItemPlain;
    };
    int candidates = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (fits(row, column)) ++candidates;
    // No idle plain gem (a board dropping in): no item this time.
    if (candidates == 0) return;
    Play(kind == ItemFlower ? GameSound::bonus3_appear : GameSound::bonus1_2_appear);
    // The random search, bounded; after that the first cell in order that fits.
    for (int tries = 0; tries < 4096; ++tries) {
        const int row = vyx::Rand() % 8;
        const int column = vyx::Rand() % 8;
        if (fits(row, column)) {
            Board[row][column].Item = kind;
            return;
        }
    }
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (fits(row, column)) {
                Board[row][column].Item = kind;
                return;
            }
}

// --- removing gems ---

void GameBoard::RemoveGem(int row, int column) {
    // The cell's state is not checked here, so callers that may meet empty cells use
    // RemoveIfPresent. Color is left in the cell, and the fragments take their tint from it.
    CELL_STRUCT& cell = Board[row][column];
    cell.State = CellEmpty;
    cell.Item = ItemPlain;
    const float w = float(Metrics.FragmentWidth), h = float(Metrics.FragmentHeight);
    const GemColor colour = GemColorTable(cell.Color);
    for (int i = 0; i < 10; ++i) {
        FRAGMENT_STRUCT f;
        f.Centre = cell.Center;
        const float cx = f.Centre.x, cy = f.Centre.y;
        f.Corners[0] = {cx - w * 0.5f, cy - h * 0.5f};
        f.Corners[1] = {cx + w * 0.5f, cy - h * 0.5f};
        f.Corners[2] = {cx + w * 0.5f, cy + h * 0.5f};
        f.Corners[3] = {cx - w * 0.5f, cy + h * 0.5f};
        const int angle = vyx::Rand() % 365;
        for (BoardPoint& p : f.Corners)
            RotatePoint(p, cx, cy, angle);
        const float r1 = float(vyx::Rand() % 10);
        const float r2 = float(vyx::Rand() % 8);
        // The four cases send fragments towards the four diagonal quarters. With ten fragments,
        // cases 0 and 1 get three each and the other two get two each. Speeds are whole numbers,
        // up to 7 sideways and 9 vertically, and may be zero.
        switch (i % 4) {
        case 0:
            f.vx = -r2, f.vy = -r1;
            break;
        case 1:
            f.vx = r2, f.vy = r1;
            break;
        case 2:
            f.vx = -r2, f.vy = r1;
            break;
        default:
            f.vx = r2, f.vy = -r1;
            break;
        }
        f.Colour[0] = colour.R, f.Colour[1] = colour.G, f.Colour[2] = colour.B, f.Colour[3] = 1.0f;
        // Without fragment shapes there is nothing to pick from.
        f.Layer = Metrics.FragmentLayers > 0 ? vyx::Rand() % Metrics.FragmentLayers : -1;
        Fragments.Add(f);
    }
}

void GameBoard::RemoveIfPresent(int row, int column) {
    if (Board[row][column].State != CellEmpty) RemoveGem(row, column);
}

void GameBoard::ClearRow(int row) {
    Play(GameSound::bonus1_explode);
    for (int column = 0; column < 8; ++column)
        RemoveIfPresent(row, column);
    FragmentsActive = true;
    // No points are given here. Setting CrossBlast lets StepCrossBlast play the animation and then
    // resolve the lines; ClearColumn, ClearCross and ClearStar end the same way.
    CrossBlast = true;
}

void GameBoard::ClearColumn(int column) {
    Play(GameSound::bonus1_explode);
    for (int row = 0; row < 8; ++row)
        RemoveIfPresent(row, column);
    FragmentsActive = true;
    CrossBlast = true;
}

void GameBoard::ClearCross(int row, int column) {
    Play(GameSound::bonus2_explode);
    for (int c = 0; c < 8; ++c)
        RemoveIfPresent(row, c);
    // The crossing cell is already empty by now, so RemoveIfPresent skips it and it does not burst
    // twice. A full board loses 15 gems.
    for (int r = 0; r < 8; ++r)
        RemoveIfPresent(r, column);
    FragmentsActive = true;
    CrossBlast = true;
}

void GameBoard::ClearStar(int row, int column) {
    Play(GameSound::bonus3_explode);
    for (int c = 0; c < 8; ++c)
        RemoveIfPresent(row, c);
    for (int r = 0; r < 8; ++r)
        RemoveIfPresent(r, column);
    const int rays[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    // Each ray starts one step from the centre and stops at the edge. From (0, 0) only the ray {1,
    // 1} runs and it visits 7 cells, so together with the row and column a full board loses 22
    // gems.
    for (const auto& ray : rays)
        for (int r = row + ray[0], c = column + ray[1]; r >= 0 && r < 8 && c >= 0 && c < 8; r += ray[0], c += ray[1])
            RemoveIfPresent(r, c);
    FragmentsActive = true;
    CrossBlast = true;
}

void GameBoard::ExplodeBomb(int row, int column) {
    Play(GameSound::Bombing);
    Play(GameSound::bonus1_explode);
    int count = 0;
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = column - 1; c <= column + 1; ++c) {
            // Positions off the board are clamped onto it, so at an edge the same cell comes up
            // more than once; once emptied it is not counted again. On a full board with no other
            // bomb near, a corner bomb counts 4 cells for 400 points and an inner one 9 for 900.
            const int rr = r < 0 ? 0 : (r > 7 ? 7 : r);
            const int cc = c < 0 ? 0 : (c > 7 ? 7 : c);
            if (HoldsLiveBomb(rr, cc) && !(rr == row && cc == column)) {
                ++count;
                // The chained bomb removes its own surroundings and starts its own popup, so it
                // adds just one to this bomb's count. Cells it has emptied are found empty when
                // this loop reaches them.
                ExplodeBomb(rr, cc);
            } else if (Board[rr][cc].State != CellEmpty) {
                ++count;
                RemoveGem(rr, cc);
            }
        }
    FragmentsActive = true;
    StartPopup(row, column, count * 100);
}

void GameBoard::ClearColor(int32_t colour) {
    Play(GameSound::Bombing);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            CELL_STRUCT& cell = Board[row][column];
            // Line, cross and flower items survive even in the matching colour. Anything else of
            // that colour goes straight to RemoveGem, so no item effect is set off.
            if (cell.Color != colour || cell.Item == ItemLine || cell.Item == ItemCross || cell.Item == ItemFlower)
                continue;
            RemoveGem(row, column);
            StartPopup(row, column, 200);
            // Set after StartPopup so that this colour is the one that stays.
            Popups[row][column].Color = colour;
        }
    FragmentsActive = true;
}

void GameBoard::ClearBoard() {
    Play(GameSound::Bombing);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            RemoveGem(row, column);
    FragmentsActive = true;
}

// --- effects ---

void GameBoard::StepCrossBlast() {
    if (!CrossBlast || !BlastTimer.Due(Now(), 10)) return;
    // A blast picture without frames still ends its blast.
    if (++BlastFrame < Metrics.CrossBlastLayers) return;
    BlastFrame = 0;
    CrossBlast = false;
    // Lines are resolved only after the last blast frame. UpdateVanishing runs earlier in
    // StepBoardFrame, so it sees the Vanishing flag on the next frame.
    ResolveLines();
    Vanishing = true;
}

void GameBoard::UpdateFragments() {
    if (!FragmentsActive) return;
    // The walk goes backwards so that deleting entry i does not disturb the entries still to be
    // visited.
    for (int i = Fragments.Count - 1; i >= 0; --i) {
        FRAGMENT_STRUCT& f = Fragments.Items[i];
        DrawFragment(f);
        // Gravity is added per call, not per unit of time, so the speed of the fall follows the
        // frame rate. Fragments above the top edge are kept, since the growing vy brings them back
        // down.
        f.vy += 0.098f;
        for (BoardPoint& p : f.Corners) {
            p.x += f.vx;
            p.y += f.vy;
        }
        if (f.Corners[0].x > 800 || f.Corners[0].y > 600 || f.Corners[1].x < 0) Fragments.Delete(i);
    }
    if (Fragments.Count == 0) FragmentsActive = false;
}

// --- banners ---

void GameBoard::ResetBanner(BannerKind kind) {
    Banners[kind] = BANNER_STATE();
}

// Advances one banner and returns true once, when its hold is over. The zoom takes 20 steps of
// 0.05 at least 10 ms apart, so about 0.2 seconds at the fastest, and the hold is measured from
// the last step. On completion the state is rewound for the next showing.
bool GameBoard::StepBanner(BANNER_STATE& banner, int64_t hold) {
    const int64_t now = Now();
    if (!banner.Started) {
        banner.Started = true;
        banner.Time = now;
    }
    if (banner.Phase == 0) {
        if (now - banner.Time < 10) return false;
        banner.Time = now;
        banner.ScaleX += 0.05f;
        banner.ScaleY += 0.05f;
        if (++banner.Steps >= 20) {
            // Set exactly, because twenty float additions of 0.05 need not sum to 1.
            banner.ScaleX = banner.ScaleY = 1.0f;
            banner.Phase = 1;
        }
        return false;
    }
    if (now - banner.Time < hold) return false;
    banner.Time = now;
    banner.ScaleX = banner.ScaleY = 0;
    banner.Steps = 0;
    banner.Phase = 0;
    return true;
}

void GameBoard::UpdateStartBanner() {
    if (!StartBanner) return;
    // The start banner belongs to a game without points; with a score already present, the level
    // banner takes over without drawing it.
    if (TotalScore != 0) {
        StartBanner = false;
        LevelBanner = true;
        return;
    }
    BANNER_STATE& b = Banners[StartBannerKind];
    DrawBanner(StartBannerKind, b.ScaleX, b.ScaleY);
    if (!StepBanner(b, 1500)) return;
    StartBanner = false;
    LevelBanner = true;
}

void GameBoard::UpdateLevelBanner() {
    if (!LevelBanner) return;
    BANNER_STATE& b = Banners[LevelBannerKind];
    DrawBanner(LevelBannerKind, b.ScaleX, b.ScaleY);
    if (StepBanner(b, 1500)) LevelBanner = false;
}

void GameBoard::UpdateLevelCompleteBanner() {
    if (!LevelComplete) return;
    BANNER_STATE& b = Banners[LevelCompleteKind];
    DrawBanner(LevelCompleteKind, b.ScaleX, b.ScaleY);
    if (!StepBanner(b, 1500)) return;
    LevelComplete = false;
    // Must come before NextLevel, which builds a new board.
    SavePendingItems();
    NextLevel();
}

void GameBoard::UpdateNoMoveBanner() {
    if (!NoMove) return;
    BANNER_STATE& b = Banners[NoMoveKind];
    DrawBanner(NoMoveKind, b.ScaleX, b.ScaleY);
    if (!StepBanner(b, 1500)) return;
    NoMove = false;
    // The burst from ClearBoard keeps flying over the new board, because this path neither clears
    // the fragments nor resets the phase flags.
    ClearBoard();
    NewBoard();
    FreshBoard = false;
}

void GameBoard::UpdateGameOver() {
    if (!GameOver) return;
    BANNER_STATE& b = Banners[GameOverKind];
    DrawBanner(GameOverKind, b.ScaleX, b.ScaleY);
    // The phases run zoom, hold for 3 seconds, burst the board, wait 5 seconds, start a new game.
    // The hold is timed here and StepBanner is called only in phase 0, since its own hold would
    // end by rewinding the banner to the zoom.
    if (b.Phase == 2) {
        if (Now() - b.Time < 5000) return;
        ResetBanner(GameOverKind);
        GameOver = false;
        StartNewGame();
        return;
    }
    if (b.Phase == 1 && b.Started && Now() - b.Time >= 3000) {
        b.Time = Now();
        b.Phase = 2;
        ClearBoard();
        return;
    }
    if (b.Phase == 0) StepBanner(b, 3000);
}

void GameBoard::UpdateBanners() {
    UpdateStartBanner();
    UpdateLevelBanner();
    UpdateLevelCompleteBanner();
    UpdateNoMoveBanner();
    UpdateGameOver();
}

// The order matters: a popup that completes the level raises its banner in the same frame, and the
// banners are drawn after the fragments and popups.
void GameBoard::StepBoardFrame() {
    UpdateVanishing();
    AnimateSwap();
    UpdateFalling();
    DropInGems();
    StepCrossBlast();
    UpdateFragments();
    UpdateScorePopups();
    UpdateBanners();
}

// --- levels, lives and timed mode ---

float GameBoard::HalfTimeBar() const {
    const double w = Metrics.TimeBarWidth;
    if (LevelTarget == 0) return float(w * 0.5);
    // The target cancels out, so both paths give half the bar's width; the test above only
    // prevents a division by zero.
    return float(double(LevelTarget) * (w * 1.0 / double(LevelTarget)) * 0.5);
}

void GameBoard::ClearPhaseFlags() {
    DroppingIn = Vanishing = Falling = Swapping = Dragging = HintShown = GameOver = FragmentsActive = false;
    StartBanner = LevelComplete = NoMove = LevelBanner = false;
    DroppingCount = 0;
    SwapBackPending = false;
    // A banner cut short must start from its beginning next time.
    for (int kind = StartBannerKind; kind <= GameOverKind; ++kind)
        ResetBanner(BannerKind(kind));
}

void GameBoard::StartNewGame() {
    Level = 1;
    ClearPhaseFlags();
    CrossBlast = false;
    BlastFrame = 0;
    VanishScale = 1.0f;
    Lives = 2;
    TotalScore = 0;
    LevelScore = 0;
    // This matches the formula in NextLevel for level 1: 1500 + 3500 = 5000.
    LevelTarget = 5000;
    LineItemPoints = CrossItemPoints = FlowerItemPoints = ExtraLifePoints = 0;
    NewBoard();
    ResetColumnSpeeds();
    Fragments.Clear();
    if (Mode == TimedMode) {
        EnableTimeTimer(true);
        // The bar starts half full so that it can both drain and fill.
        TimeBar = HalfTimeBar();
    } else {
        TimeBar = 0;
    }
    ClearPendingItems();
}

void GameBoard::NextLevel() {
    AddPoints(TotalScore, 500);
    // The 500 bonus also counts towards an extra life, but the threshold is tested only when a
    // popup ends, so a life earned here arrives with the next popup.
    AddPoints(ExtraLifePoints, 500);
    if (++Level > 999) Level = 1;
    // Level 2 needs 6500 points and level 999 needs 1502000; after 999 the count returns to level
    // 1.
    LevelTarget = uint32_t(Level) * 1500 + 3500;
    LevelScore = 0;
    ClearPhaseFlags();
    NewBoard();
    ResetColumnSpeeds();
    Fragments.Clear();
    if (Mode == TimedMode) {
        TimeBar = HalfTimeBar();
        EnableTimeTimer(true);
    } else {
        TimeBar = 0;
    }
}

void GameBoard::TickTimeBar() {
    TimeBar -= 1.0f;
    if (TimeBar >= 0) return;
    EnableTimeTimer(false);
    --Lives;
    // Zero lives is still playable. Starting from 2 with none gained, the bar can run out twice
    // and the third time loses the game, with the timer left off.
    if (Lives < 0) {
        LoseGame();
        return;
    }
    TimeBar = HalfTimeBar();
    EnableTimeTimer(true);
}
