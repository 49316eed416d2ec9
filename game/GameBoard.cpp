// Board model, runs, swaps, gravity, refills, the move search and the per-frame board steps.
#include "GameBoard.h"

#include <cmath>
#include <cstring>

#include "foundation/Clock.h"
#include "foundation/Random.h"
#include "foundation/Scope.h"

namespace {

// Distances in board pixels, added once per step call and not scaled by elapsed time. Cells sit 62
// pixels apart, so a swap needs 14 calls (13 give 60.84) and a fall of one row needs 4 (62.4).
constexpr float SwapSpeed = 4.68f;
constexpr float FallSpeed = 15.6f;
constexpr float DropSpeed = 15.6f;

// True for two cells sharing an edge. Diagonal pairs fail, and so does a cell paired with itself,
// which is how clicking the selected gem again ends without a swap.
bool Neighbours(int row1, int column1, int row2, int column2) {
    return (row1 == row2 && std::abs(column1 - column2) == 1) || (column1 == column2 && std::abs(row1 - row2) == 1);
}

bool InBoard(int row, int column) {
    return row >= 0 && row < 8 && column >= 0 && column < 8;
}

} // namespace

// The first call just starts the clock and reports false. The comparison is strict, so with ms at
// 10 a gap of exactly 10 is not yet due. Last jumps to now, so a late call yields one step and the
// surplus time is dropped.
bool StepTimer::Due(int64_t now, int64_t ms) {
    if (!Started) {
        Started = true;
        Last = now;
        return false;
    }
    if (now - Last > ms) {
        Last = now;
        return true;
    }
    return false;
}

void RotatePoint(BoardPoint& point, double cx, double cy, double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    // Both offsets are taken before point.x is overwritten, otherwise the new x would leak into
    // the new y. Turning (1, 0) by 90 degrees about the origin gives (0, 1), which is clockwise on
    // screen because y grows downward here.
    const double dx = point.x - cx;
    const double dy = point.y - cy;
    point.x = float(dx * std::cos(a) - dy * std::sin(a) + cx);
    point.y = float(dy * std::cos(a) + dx * std::sin(a) + cy);
}

GameBoard::GameBoard() {
    std::memset(Board, 0, sizeof(Board));
    std::memset(PendingItems, 0, sizeof(PendingItems));
    std::memset(Popups, 0, sizeof(Popups));
    std::memset(&SwapFirst, 0, sizeof(SwapFirst));
    std::memset(&SwapSecond, 0, sizeof(SwapSecond));
    std::memset(DropOffsets, 0, sizeof(DropOffsets));
    std::memset(FallDistances, 0, sizeof(FallDistances));
    for (float& speed : ColumnSpeed)
        speed = 20.0f;
}

GameBoard::~GameBoard() = default;

int64_t GameBoard::Now() {
    return vyx::GetTime();
}

void GameBoard::Play(GameSound sound) {
    if (SoundOn) PlaySound(sound);
}

// --- runs ---

int GameBoard::CountRun(int row, int column, int dRow, int dColumn, bool plain) const {
    const CELL_STRUCT& start = Board[row][column];
    int n = 0;
    for (int r = row, c = column; InBoard(r, c); r += dRow, c += dColumn) {
        const CELL_STRUCT& cell = Board[r][c];
        if (cell.Color != start.Color) break;
        if (plain) {
            if (cell.State == CellEmpty) break;
        } else if (cell.State != CellIdle || (cell.Item != ItemPlain && cell.Item != ItemBomb)) {
            break;
        }
        ++n;
    }
    return n;
}

bool GameBoard::HoldsLiveBomb(int row, int column) const {
    // An emptied cell may keep the bomb mark of a run of four; it holds nothing that could explode.
    return Board[row][column].Item == ItemBomb && Board[row][column].State != CellEmpty;
}

// Flags the run for ResolveLines and, for a length of four or five, keeps one cell back to become
// an item. Lengths of three, or of six and more, are just flagged.
bool GameBoard::MarkRun(int row, int column, int dRow, int dColumn) {
    const int n = CountRun(row, column, dRow, dColumn, false);
    if (n < 3) return false;
    for (int i = 0; i < n; ++i)
        Board[row + i * dRow][column + i * dColumn].Matched = 1;
    if (n != 4 && n != 5) return true;

    Play(n == 4 ? GameSound::Link_Four : GameSound::Link_Five);
    // The item goes to the first cell of the run that took part in the last swap, or to the run's
    // start if none did. With a run over columns 2 to 5 and SwapFirst at column 4, target becomes
    // 2 and the item appears in column 4.
    int target = 0;
    bool named = false;
    for (int i = 0; i < n && !named; ++i) {
        const int r = row + i * dRow, c = column + i * dColumn;
        if ((SwapFirst.Row == r && SwapFirst.Column == c) || (SwapSecond.Row == r && SwapSecond.Column == c)) {
            target = i;
            named = true;
        }
    }
    int r = row + target * dRow, c = column + target * dColumn;
    // A bomb already in the chosen cell has to go off before the new item overwrites it, so the
    // new bomb is placed at the start of the run instead.
    if (n == 4 && named && HoldsLiveBomb(r, c)) {
        ExplodeBomb(r, c);
        r = row;
        c = column;
    }
    // Unflagging the cell lets ResolveLines pass over it, so the new item outlives the run that
    // made it.
    Board[r][c].Matched = 0;
    Board[r][c].Item = n == 4 ? ItemBomb : ItemColorBall;
    return true;
}

// Flags a run without sounds or items and whatever the cells' states, so NewBoard can test gems
// that are still marked as dropping in.
bool GameBoard::MarkRunPlain(int row, int column, int dRow, int dColumn) {
    if (Board[row][column].State == CellEmpty) return false;
    const int n = CountRun(row, column, dRow, dColumn, true);
    if (n < 3) return false;
    for (int i = 0; i < n; ++i)
        Board[row + i * dRow][column + i * dColumn].Matched = 1;
    return true;
}

bool GameBoard::MarkRowRun(int row, int column) {
    return MarkRun(row, column, 0, 1);
}
bool GameBoard::MarkColumnRun(int row, int column) {
    return MarkRun(row, column, 1, 0);
}
bool GameBoard::MarkRowRunPlain(int row, int column) {
    return MarkRunPlain(row, column, 0, 1);
}
bool GameBoard::MarkColumnRunPlain(int row, int column) {
    return MarkRunPlain(row, column, 1, 0);
}

// Handles the first start cell that has a run across or down, then stops. Going row by row from
// the top left means a hit is the run's left or top end. Lines elsewhere wait for a later scan,
// such as the one in EndDropIn. Plain mode empties the cells at once; normal mode starts the
// vanishing phase.
bool GameBoard::ScanLines(bool plain) {
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            bool found;
            if (plain) {
                // The two directions are evaluated into separate variables because a direct ||
                // would skip the downward run once the row run was found, and a corner shape would
                // lose one arm.
                const bool across = MarkRowRunPlain(row, column);
                const bool down = MarkColumnRunPlain(row, column);
                found = across || down;
            } else {
                const bool across = MarkRowRun(row, column);
                const bool down = MarkColumnRun(row, column);
                found = across || down;
            }
            if (!found) continue;
            if (plain) {
                for (auto& line : Board)
                    for (CELL_STRUCT& cell : line)
                        if (cell.Matched == 1) {
                            cell.Matched = 0;
                            cell.State = CellEmpty;
                        }
            } else {
                ResolveLines();
                Vanishing = true;
            }
            return true;
        }
    return false;
}

// Copies the gem's colour now, since the cell will be refilled with another colour while the popup
// is still showing. The popup's position was set by NewBoard.
void GameBoard::StartPopup(int row, int column, int32_t points) {
    POPUP_STRUCT& popup = Popups[row][column];
    popup.Active = 1;
    popup.Points = points;
    popup.Color = Board[row][column].Color;
    popup.StartTime = uint32_t(Now());
    popup.Alpha = 1.0f;
}

// Turns the Matched flags into vanishing gems or bomb blasts. The caller sets Vanishing afterwards
// to get the shrinking animation going.
void GameBoard::ResolveLines() {
    Play(GameSound::Link);
    int counted = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            CELL_STRUCT& cell = Board[row][column];
            if (cell.Matched != 1) continue;
            if (HoldsLiveBomb(row, column)) {
                ExplodeBomb(row, column);
            } else {
                cell.Matched = 0;
                if (cell.State != CellEmpty) cell.State = CellVanishing;
            }
            // The second flagged cell carries the popup, so one call raises Combo at most once.
            // CommitSwap resets Combo, so the first line after a swap shows 100 and the next one
            // in the cascade 200. If a popup is still active in that cell, neither Combo nor the
            // popup changes.
            if (++counted == 2 && !Popups[row][column].Active) {
                ++Combo;
                StartPopup(row, column, Combo * 100);
            }
        }
}

void GameBoard::FinishVanishing() {
    for (auto& line : Board)
        for (CELL_STRUCT& cell : line)
            if (cell.State == CellVanishing) cell.State = CellEmpty;
}

bool GameBoard::ReplaceCellState(int32_t from, int32_t to) {
    bool any = false;
    for (auto& line : Board)
        for (CELL_STRUCT& cell : line)
            if (cell.State == from) {
                cell.State = to;
                any = true;
            }
    return any;
}

// --- swaps ---

void GameBoard::SwapCells(int row1, int column1, int row2, int column2) {
    CELL_STRUCT& a = Board[row1][column1];
    CELL_STRUCT& b = Board[row2][column2];
    CELL_STRUCT keepA = a, keepB = b;
    std::swap(a, b);
    // Each cell keeps its own geometry.
    a.X = keepA.X, a.Y = keepA.Y, a.RestX = keepA.RestX, a.RestY = keepA.RestY;
    std::memcpy(a.Quad, keepA.Quad, sizeof(a.Quad));
    a.Center = keepA.Center;
    b.X = keepB.X, b.Y = keepB.Y, b.RestX = keepB.RestX, b.RestY = keepB.RestY;
    std::memcpy(b.Quad, keepB.Quad, sizeof(b.Quad));
    b.Center = keepB.Center;
}

void GameBoard::SwapCellQuads(int row1, int column1, int row2, int column2) {
    CELL_STRUCT& a = Board[row1][column1];
    CELL_STRUCT& b = Board[row2][column2];
    for (int i = 0; i < 4; ++i)
        std::swap(a.Quad[i], b.Quad[i]);
    std::swap(a.Center, b.Center);
}

// Builds the drawing corners clockwise from the top left, centred on a 64 pixel gem. With a
// StarWidth of 80 the quad begins 8 pixels left of cell.X and ends 8 pixels past the gem's right
// edge.
void GameBoard::SetCellQuad(int row, int column) {
    CELL_STRUCT& cell = Board[row][column];
    const float w = float(Metrics.StarWidth), h = float(Metrics.StarHeight);
    cell.Center = {cell.X + 32, cell.Y + 32};
    cell.Quad[0] = {cell.X - (w - 64) * 0.5f, cell.Y - (h - 64) * 0.5f};
    cell.Quad[1] = {cell.Quad[0].x + w, cell.Quad[0].y};
    cell.Quad[2] = {cell.Quad[1].x, cell.Quad[1].y + h};
    cell.Quad[3] = {cell.Quad[0].x, cell.Quad[2].y};
}

// Shifts the existing corners instead of rebuilding them, so a rotation already applied to the
// quad is kept while the gem slides.
void GameBoard::MoveCellQuad(int row, int column, float dx, float dy) {
    CELL_STRUCT& cell = Board[row][column];
    cell.Center.x += dx;
    cell.Center.y += dy;
    for (BoardPoint& p : cell.Quad) {
        p.x += dx;
        p.y += dy;
    }
}

// Makes the finished slide real in the model. Both cells return to idle first, because CountRun in
// normal mode ignores other states.
void GameBoard::CommitSwap() {
    CELL_STRUCT& first = Board[SwapFirst.Row][SwapFirst.Column];
    CELL_STRUCT& second = Board[SwapSecond.Row][SwapSecond.Column];
    first.State = CellIdle;
    second.State = CellIdle;
    Combo = 0;
    if (!Neighbours(SwapFirst.Row, SwapFirst.Column, SwapSecond.Row, SwapSecond.Column)) return;
    SwapCells(SwapFirst.Row, SwapFirst.Column, SwapSecond.Row, SwapSecond.Column);
    // SwapCells left the quads with their cells, but the animation has carried them to the
    // opposite cells. Exchanging them gives each of the two cells the quad now lying over it.
    SwapCellQuads(SwapFirst.Row, SwapFirst.Column, SwapSecond.Row, SwapSecond.Column);
    first.X = first.RestX, first.Y = first.RestY;
    second.X = second.RestX, second.Y = second.RestY;
    // The swap records restart from the rest positions, so AnimateSwap can slide the same pair
    // back if the move makes no line.
    SwapFirst.X = first.X, SwapFirst.Y = first.Y;
    SwapSecond.X = second.X, SwapSecond.Y = second.Y;
}

// Fires a line, cross or flower item at its place after the swap and returns false for other
// kinds. The effect position is stored before the clearing call that uses it.
bool GameBoard::FireItem(int row, int column) {
    CELL_STRUCT& cell = Board[row][column];
    switch (cell.Item) {
    case ItemLine:
        EffectColumn = column, EffectRow = row;
        // A line item clears at right angles to the move: a swap from column 2 to 3 in row 3
        // clears a column, while a vertical swap clears a row.
        if (SwapFirst.Row == SwapSecond.Row)
            ClearColumn(EffectColumn);
        else
            ClearRow(EffectRow);
        StartPopup(row, column, 800);
        return true;
    case ItemCross:
        EffectColumn = column, EffectRow = row;
        ClearCross(EffectRow, EffectColumn);
        StartPopup(row, column, 1500);
        return true;
    case ItemFlower:
        EffectColumn = column, EffectRow = row;
        ClearStar(EffectRow, EffectColumn);
        StartPopup(row, column, 3000);
        return true;
    default:
        return false;
    }
}

// Decides what a completed swap does, in order of priority: colour ball, one special item,
// ordinary lines, and finally the move back. Returning at the first success means a swap of two
// special items fires just one of them.
void GameBoard::ResolveSwap() {
    // From here on refills drop at DropSpeed, and EndDropIn no longer raises the start banner.
    FreshBoard = false;
    CommitSwap();
    const int r1 = SwapFirst.Row, c1 = SwapFirst.Column, r2 = SwapSecond.Row, c2 = SwapSecond.Column;
    CELL_STRUCT& first = Board[r1][c1];
    CELL_STRUCT& second = Board[r2][c2];
    if (first.Item == ItemColorBall || second.Item == ItemColorBall) {
        CELL_STRUCT& ball = first.Item == ItemColorBall ? first : second;
        CELL_STRUCT& other = first.Item == ItemColorBall ? second : first;
        // The ball takes its partner's colour before ClearColor is called with it. If both cells
        // hold balls, the one in the first cell adopts the second's stored colour.
        ball.Color = other.Color;
        ClearColor(ball.Color);
        ResolveLines();
        Vanishing = true;
        return;
    }
    // Line items first (first cell, then second), then cross, then flower.
    for (int32_t kind : {ItemLine, ItemCross, ItemFlower}) {
        if (first.Item == kind && FireItem(r1, c1)) return;
        if (second.Item == kind && FireItem(r2, c2)) return;
    }
    if (ScanLines(false)) return;
    Play(GameSound::Error);
    // The toggle limits the move back to one trip. A failed swap sets it and animates the same two
    // cells again; when that return trip also finds no line, the flag clears and the pair stays
    // put.
    SwapBackPending = !SwapBackPending;
    if (SwapBackPending) {
        SwapFirst.Active = 1;
        SwapSecond.Active = 1;
        first.State = CellSwapping;
        second.State = CellSwapping;
        Swapping = true;
    }
}

void GameBoard::AnimateSwap() {
    if (!Swapping) return;
    SWAP_STRUCT& a = SwapFirst;
    SWAP_STRUCT& b = SwapSecond;
    CELL_STRUCT& cellA = Board[a.Row][a.Column];
    CELL_STRUCT& cellB = Board[b.Row][b.Column];
    auto stop = [&] {
        Swapping = false;
        cellA.State = CellIdle;
        cellB.State = CellIdle;
        b.Active = 0;
        a.Active = 0;
    };
    // Two separate clicks can pick distant cells. The selection is then dropped without calling
    // ResolveSwap, so there is no error sound and Combo is kept.
    if (!Neighbours(a.Row, a.Column, b.Row, b.Column)) {
        stop();
        return;
    }
    bool done;
    if (a.Row == b.Row) {
        const float da = a.Column < b.Column ? SwapSpeed : -SwapSpeed;
        a.X += da;
        b.X -= da;
        cellA.X = a.X, cellA.Y = a.Y;
        cellB.X = b.X, cellB.Y = b.Y;
        MoveCellQuad(a.Row, a.Column, da, 0);
        MoveCellQuad(b.Row, b.Column, -da, 0);
        // Either gem reaching or passing the other's rest position ends the slide; equality is not
        // required because the steps do not divide 62. From 381 to 443, step 13 is at 441.84 and
        // step 14 at 446.52.
        done = da > 0 ? (a.X >= cellB.RestX || b.X <= cellA.RestX) : (a.X <= cellB.RestX || b.X >= cellA.RestX);
    } else {
        const float da = a.Row < b.Row ? SwapSpeed : -SwapSpeed;
        a.Y += da;
        b.Y -= da;
        cellA.X = a.X, cellA.Y = a.Y;
        cellB.X = b.X, cellB.Y = b.Y;
        MoveCellQuad(a.Row, a.Column, 0, da);
        MoveCellQuad(b.Row, b.Column, 0, -da);
        done = da > 0 ? (a.Y >= cellB.RestY || b.Y <= cellA.RestY) : (a.Y <= cellB.RestY || b.Y >= cellA.RestY);
    }
    if (!done) return;
    // This must come before ResolveSwap, which may set Swapping and the Active flags again for the
    // move back.
    stop();
    ResolveSwap();
}

// --- vanishing, falling, refills ---

void GameBoard::UpdateVanishing() {
    if (!Vanishing) return;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (Board[row][column].State == CellVanishing) DrawVanishingGem(row, column, VanishScale);
    if (!VanishTimer.Due(Now(), 10)) return;
    VanishScale -= 0.078f;
    if (VanishScale > 0) return;
    VanishScale = 1.0f;
    Vanishing = false;
    // The vanished cells have to become empty before MarkFalling, which looks for empty cells. If
    // the holes are all at the top, nothing can fall and the refill begins directly.
    FinishVanishing();
    MarkFalling();
    if (!AnyFalling())
        RefillBoard();
    else
        Falling = true;
}

// Flags the gems above the lowest hole of a column. With holes in rows 2 and 5, rows 0, 1, 3 and 4
// are flagged; rows 0 and 1 then fall two rows, and rows 3 and 4 one.
void GameBoard::MarkFalling() {
    for (int column = 0; column < 8; ++column) {
        int lowest = -1;
        for (int row = 7; row >= 0 && lowest < 0; --row)
            if (Board[row][column].State == CellEmpty) lowest = row;
        for (int row = 0; row < lowest; ++row)
            if (Board[row][column].State != CellEmpty) Board[row][column].FallFlag = 1;
    }
    ComputeFallDistances();
}

// The distances are a snapshot taken before gems move. FallGem empties cells as it goes, so
// counting again halfway would give different targets.
void GameBoard::ComputeFallDistances() {
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            int n = 0;
            for (int below = row + 1; below < 8; ++below)
                if (Board[below][column].State == CellEmpty) ++n;
            FallDistances[row][column] = n;
        }
}

void GameBoard::UpdateFalling() {
    if (!Falling) return;
    // Bottom-up order matters: a lower gem lands and leaves its cell, with Y back at rest, before
    // the gem above compares against that cell or is copied into it. Falling is tested again
    // inside the loop because the last landing ends the phase and starts a refill.
    for (int row = 7; row >= 0; --row)
        for (int column = 0; column < 8; ++column)
            if (Falling && Board[row][column].FallFlag == 1) FallGem(row, column);
}

void GameBoard::FallGem(int row, int column) {
    CELL_STRUCT& cell = Board[row][column];
    int target = row + FallDistances[row][column];
    if (target > 7) target = 7;
    if (target <= row) {
        // Nothing below to fall into (only a saved board can say so): the gem stays where it is.
        cell.X = cell.RestX, cell.Y = cell.RestY;
        SetCellQuad(row, column);
        cell.FallFlag = 0;
    } else {
        cell.Y += FallSpeed;
        MoveCellQuad(row, column, 0, FallSpeed);
        // While falling, the gem still belongs to its old cell, whose Y moves. Two rows are 124
        // pixels, so it lands on the eighth call at 124.8.
        if (!(Board[target][column].Y <= cell.Y)) return;
        cell.X = cell.RestX, cell.Y = cell.RestY;
        SetCellQuad(row, column);
        // Cleared before the copy below, so the landed gem arrives unflagged and AnyFalling can
        // become false.
        cell.FallFlag = 0;
        CELL_STRUCT& to = Board[target][column];
        to.Color = cell.Color;
        to.State = cell.State;
        to.Matched = cell.Matched;
        to.FallFlag = cell.FallFlag;
        to.Item = cell.Item;
        // The contents are copied without geometry, and the source turns into a hole that a higher
        // gem or the refill can take.
        cell.State = CellEmpty;
        cell.Item = ItemPlain;
    }
    if (AnyFalling()) return;
    Play(GameSound::Move);
    Falling = false;
    RefillBoard();
}

// Fills the holes with random gems and counts them, as DropInGem ends the phase by that count. New
// gems may form lines, which EndDropIn looks for. With no holes, no drop-in is started.
void GameBoard::RefillBoard() {
    DroppingCount = 0;
    for (auto& line : Board)
        for (CELL_STRUCT& cell : line) {
            if (cell.State != CellEmpty) continue;
            cell.Color = vyx::Rand() % 7;
            cell.State = CellDroppingIn;
            cell.Matched = 0;
            cell.FallFlag = 0;
            cell.Item = ItemPlain;
            ++DroppingCount;
        }
    if (DroppingCount > 0) {
        ComputeDropOffsets();
        DroppingIn = true;
    }
}

void GameBoard::ComputeDropOffsets() {
    const float h = float(Metrics.GemHeight);
    for (int column = 0; column < 8; ++column) {
        int n = 0;
        // Holes have gathered at the top by now, so the new gems are the unbroken block from row 0
        // down.
        while (n < 8 && Board[n][column].State == CellDroppingIn)
            ++n;
        for (int i = 0; i < n; ++i)
            DropOffsets[i][column] = -h * float(n - i);
    }
}

void GameBoard::DropInGems() {
    if (!DroppingIn) return;
    for (int row = 7; row >= 0; --row)
        for (int column = 0; column < 8; ++column)
            if (DroppingIn && Board[row][column].State == CellDroppingIn) DropInGem(row, column);
}

// The offset is the gem's drawn height and cell.Y its goal. A new board falls at the column's own
// speed, 20 * 1.56 = 31.2 per call by default, twice the usual DropSpeed.
void GameBoard::DropInGem(int row, int column) {
    CELL_STRUCT& cell = Board[row][column];
    float& offset = DropOffsets[row][column];
    if (offset < cell.Y) {
        DrawDroppingGem(row, column, offset);
        offset += FreshBoard ? ColumnSpeed[column] * 1.56f : DropSpeed;
        return;
    }
    cell.State = CellIdle;
    if (--DroppingCount <= 0) EndDropIn();
}

// Settles the board after a refill: new lines continue the cascade, otherwise pending items return
// and the board is checked for a move left to make.
void GameBoard::EndDropIn() {
    Play(GameSound::Move);
    DroppingIn = false;
    if (FreshBoard) StartBanner = true;
    // Items go back only onto a board without lines, and before the move search, since a special
    // item counts as a possible move.
    if (!ScanLines(false)) RestorePendingItems();
    if (Vanishing || FindPossibleMove()) return;
    for (int32_t kind = ItemColorBall; kind <= ItemFlower; ++kind)
        if (CountItemKind(kind) != 0) return;
    // Lives may reach 0 without losing. With Lives at 1, the first dead board reports NoMove and
    // the second ends the game.
    --Lives;
    if (Lives < 0) {
        LoseGame();
    } else {
        NoMove = true;
        Play(GameSound::NoMove);
    }
}

void GameBoard::LoseGame() {
    GameOver = true;
    StopMusic();
    Play(GameSound::GameOver);
}

// Instant gravity for building a new board. Going up from the bottom, each hole trades places with
// the nearest gem above it. When nothing is left above, it trades with row 0, which is empty too,
// so the column is unchanged.
void GameBoard::CompactColumns() {
    for (int row = 7; row >= 0; --row)
        for (int column = 0; column < 8; ++column) {
            if (Board[row][column].State != CellEmpty) continue;
            int above = row - 1;
            while (above >= 0 && Board[above][column].State == CellEmpty)
                --above;
            SwapCells(row, column, above >= 0 ? above : 0, column);
        }
}

void GameBoard::NewBoard() {
    FreshBoard = true;
    SwapFirst.Active = 0;
    SwapSecond.Active = 0;
    // A swap or its move back still under way belongs to the old board.
    Swapping = false;
    Dragging = false;
    SwapBackPending = false;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            CELL_STRUCT& cell = Board[row][column];
            cell.Color = vyx::Rand() % 7;
            cell.State = CellIdle;
            cell.X = cell.RestX = float(column * 62 + 257);
            cell.Y = cell.RestY = float(row * 62 + 39);
            cell.Matched = 0;
            cell.FallFlag = 0;
            cell.Item = ItemPlain;
            SetCellQuad(row, column);
            POPUP_STRUCT& popup = Popups[row][column];
            popup.X = cell.X;
            popup.Y = cell.Y;
            popup.Points = 0;
            popup.Active = 0;
        }
    // Repeats until the random board has no ready-made line. A pass removes the runs at one start
    // cell, and the plain scan keeps this free of sounds, popups and items.
    while (ScanLines(true)) {
        CompactColumns();
        RefillBoard();
    }
    // Refilled cells are already dropping in while untouched ones are idle. They are brought to
    // one state so that the whole board falls in together.
    ReplaceCellState(CellIdle, CellDroppingIn);
    // Must equal the number of dropping cells, 8 * 8: a smaller count would end the phase early,
    // and a larger one would leave it running.
    DroppingCount = 64;
    ComputeDropOffsets();
    DroppingIn = true;
}

// --- move search ---

bool GameBoard::CheckAnyLine() {
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (CountRun(row, column, 0, 1, false) >= 3 || CountRun(row, column, 1, 0, false) >= 3) return true;
    return false;
}

// Tries each cell with its right and lower neighbour, which covers the 112 adjacent pairs once,
// and undoes the trial before returning. The hint is the left or upper cell of the pair. If no
// swap makes a line, a special item serves as the move.
bool GameBoard::FindPossibleMove() {
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            if (column < 7) {
                SwapCells(row, column, row, column + 1);
                const bool line = CheckAnyLine();
                SwapCells(row, column, row, column + 1);
                if (line) {
                    HintColumn = column, HintRow = row;
                    return true;
                }
            }
            if (row < 7) {
                SwapCells(row, column, row + 1, column);
                const bool line = CheckAnyLine();
                SwapCells(row, column, row + 1, column);
                if (line) {
                    HintColumn = column, HintRow = row;
                    return true;
                }
            }
        }
    int row, column;
    if (!FindSpecialItem(row, column)) return false;
    HintRow = row, HintColumn = column;
    return true;
}

// The output parameters double as loop counters, so after a false result both hold 8 and must not
// be used as a board position.
bool GameBoard::FindSpecialItem(int& row, int& column) {
    for (row = 0; row < 8; ++row)
        for (column = 0; column < 8; ++column)
            if (Board[row][column].Item >= ItemColorBall && Board[row][column].Item <= ItemFlower) return true;
    return false;
}

void GameBoard::ResetColumnSpeeds() {
    for (float& speed : ColumnSpeed)
        speed = 20.0f;
}

// Records the items by board position. A later restore puts back kinds but not colours, and kind 0
// leaves the gem there as it is.
void GameBoard::SavePendingItems() {
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            PendingItems[row][column].Color = Board[row][column].Color;
            PendingItems[row][column].Kind = Board[row][column].Item;
        }
}

void GameBoard::RestorePendingItems() {
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (PendingItems[row][column].Kind != 0) Board[row][column].Item = PendingItems[row][column].Kind;
    // Emptying the list makes the restore happen once; otherwise the next settled board would get
    // the same items again.
    ClearPendingItems();
}

void GameBoard::ClearPendingItems() {
    for (auto& line : PendingItems)
        for (ITEM_STRUCT& item : line)
            item.Kind = 0;
}

int GameBoard::CountItemKind(int32_t kind) const {
    int n = 0;
    for (const auto& line : Board)
        for (const CELL_STRUCT& cell : line)
            if (cell.Item == kind) ++n;
    return n;
}

int GameBoard::CountCellState(int32_t state) const {
    int n = 0;
    for (const auto& line : Board)
        for (const CELL_STRUCT& cell : line)
            if (cell.State == state) ++n;
    return n;
}

bool GameBoard::AnyFalling() const {
    for (const auto& line : Board)
        for (const CELL_STRUCT& cell : line)
            if (cell.FallFlag == 1) return true;
    return false;
}

bool GameBoard::AnyEmptyCell() const {
    return CountCellState(CellEmpty) > 0;
}

// --- input ---

bool GameBoard::BoardBusy() const {
    // A blast is a board phase too: its cleared cells must not be selected.
    return Vanishing || Swapping || Falling || DroppingIn || LevelComplete || CrossBlast;
}

void GameBoard::OnBoardMouseDown(int x, int y) {
    if (BoardBusy()) return;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            CELL_STRUCT& cell = Board[row][column];
            const vyx::RectScope2<int> hit(int(cell.X + 1), int(cell.Y + 1), 62, 62);
            if (!hit.PointIn(x, y)) continue;
            Play(GameSound::Click);
            HintShown = false;
            cell.State = CellSelected;
            // With a gem already selected, this click names the partner and starts the slide.
            // Whether the two are neighbours is left to AnimateSwap.
            if (SwapFirst.Active) {
                SwapSecond = {1, column, row, cell.X, cell.Y};
                Board[SwapFirst.Row][SwapFirst.Column].State = CellSwapping;
                cell.State = CellSwapping;
                Swapping = true;
                return;
            }
            Dragging = true;
            SwapFirst = {1, column, row, cell.X, cell.Y};
        }
}

// Starts a swap once the pointer leaves the selected gem's box. With cell.X at 381, x below 382
// means left and above 444 means right. Sideways is tested first, so a diagonal drag swaps within
// the row unless the board edge rules that out.
void GameBoard::OnBoardDrag(int x, int y) {
    if (!Dragging || Vanishing || !SwapFirst.Active) return;
    const vyx::RectScope2<int> area(258, 40, Metrics.BoardWidth, Metrics.BoardHeight);
    if (!area.PointIn(x, y)) return;
    const int r = SwapFirst.Row, c = SwapFirst.Column;
    const CELL_STRUCT& cell = Board[r][c];
    const float fx = float(x), fy = float(y);
    int nr, nc;
    if (fx < cell.X + 1 && c > 0)
        nr = r, nc = c - 1;
    else if (fx > cell.X + 63 && c < 7)
        nr = r, nc = c + 1;
    else if (fy < cell.Y + 1 && r > 0)
        nr = r - 1, nc = c;
    else if (fy > cell.Y + 63 && r < 7)
        nr = r + 1, nc = c;
    else
        return;
    CELL_STRUCT& other = Board[nr][nc];
    SwapSecond = {1, nc, nr, other.X, other.Y};
    Board[r][c].State = CellSwapping;
    other.State = CellSwapping;
    Swapping = true;
    // One press gives one swap; further movement of the same drag is ignored.
    Dragging = false;
}

void GameBoard::BuyHint() {
    // The score must exceed 500, so exactly 500 buys nothing. This holds in the other modes too,
    // although only NormalMode pays.
    if (GameOver || LevelScore <= 500) return;
    if (Mode == NormalMode) {
        LevelScore -= 500;
        TotalScore -= 500;
        // The bar follows the reduced score. With a width of 300 and a target of 6000, falling
        // from 2500 to 2000 points shortens it from 125 to 100.
        TimeBar = float(double(LevelScore) * (double(Metrics.TimeBarWidth) / double(LevelTarget)));
    }
    HintShown = true;
}

// --- a saved game's board ---

void GameBoard::ResumeBoard() {
    ClearPhaseFlags();
    StartBanner = true;
    ResetColumnSpeeds();
    Fragments.Clear();
    if (CountCellState(CellVanishing) == 0 && !AnyFalling() && !AnyEmptyCell()) {
        // A drop-in under way starts again with new colours.
        if (ReplaceCellState(CellDroppingIn, CellEmpty)) RefillBoard();
        return;
    }
    // A half-finished vanish is completed at once, then play continues as at the end of
    // UpdateVanishing, with distances counted afresh from the holes.
    FinishVanishing();
    MarkFalling();
    if (!AnyFalling())
        RefillBoard();
    else
        Falling = true;
}
