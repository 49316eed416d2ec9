// The save file's reader on arbitrary input: a file that passes its checks is given to a board, which is
// settled and written again; nothing it holds may index outside the board or leave a cell swapping. The
// board then plays on for some frames and a swap, so that what a file lets through is run, not only read.
// Built with SAVEFILE_SEED_WRITER it is instead the program that writes the seeds.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GameBoard.h"
#include "GameSaveFile.h"

#ifndef SAVEFILE_SEED_WRITER

namespace {

// A board on a clock of its own: every frame is 101 ms after the last, so popups fade a step, banners
// move on and animations run at every frame.
class FuzzBoard : public GameBoard {
public:
    int64_t Clock = 100000;
    void Frame() {
        Clock += 101;
        StepBoardFrame();
    }
    void Click(int row, int column) {
        OnBoardMouseDown(int(Board[row][column].X) + 31, int(Board[row][column].Y) + 31);
    }

protected:
    int64_t Now() override { return Clock; }
};

// A game in progress to load over, as a game that has started is: level 1, two lives, every cell at rest.
void StartedGame(GameBoard& board) {
    board.Level = 1;
    board.Lives = 2;
    board.LevelTarget = 5000;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            GameBoard::CELL_STRUCT& cell = board.Board[r][c];
            cell.X = cell.RestX = float(c * 62 + 257);
            cell.Y = cell.RestY = float(r * 62 + 39);
            board.SetCellQuad(r, c);
            board.Popups[r][c].X = cell.X;
            board.Popups[r][c].Y = cell.Y;
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    FuzzBoard board;
    StartedGame(board);
    SaveRecord record;
    record.Take(board, 1, 0.9f, 0.5f);
    std::string why;
    if (DecodeSaveFile(data, size, record, why) != SaveFileCheck::Good) return 0;
    int32_t track = 1;
    float effects = 0.9f, music = 0.5f;
    record.Give(board, track, effects, music);
    SettleResumedBoard(board, uint32_t(board.Clock));
    if (board.CountCellState(CellSwapping) != 0) __builtin_trap();
    // Whatever a file holds, cut short or whole, the game goes on from a state a game can be in.
    if (board.SwapFirst.Row < 0 || board.SwapFirst.Row > 7 || board.HintColumn < 0 || board.HintColumn > 7)
        __builtin_trap();
    if (board.Level < 1 || board.Level > 999 || board.LevelTarget == 0 || board.Lives < 0) __builtin_trap();
    if (effects < 0 || effects > 1 || music < 0 || music > 1) __builtin_trap();
    SaveRecord again;
    again.Take(board, track, effects, music);
    if (EncodeSaveFile(again).size() != SaveFileSize) __builtin_trap();

    // Play on as a resumed game does: its board phase rebuilt, frames run, popups credited, and a
    // swap of the hinted cell with its neighbour (or the resumed selection's partner).
    board.ResumeBoard();
    for (int i = 0; i < 40; ++i)
        board.Frame();
    const int row = board.HintRow, column = board.HintColumn;
    board.Click(row, column);
    if (column < 7)
        board.Click(row, column + 1);
    else
        board.Click(row < 7 ? row + 1 : row - 1, column);
    for (int i = 0; i < 40; ++i)
        board.Frame();
    // Scores only grow here (no hint is bought): below zero they would have wrapped.
    if (board.TotalScore < 0) __builtin_trap();
    return 0;
}

#else

// Writes a whole save file of a game in progress, the same cut after the board, and its first bytes.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    GameBoard board;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            GameBoard::CELL_STRUCT& cell = board.Board[r][c];
            cell.Color = (r * 3 + c) % 7;
            cell.X = cell.RestX = float(c * 62 + 257);
            cell.Y = cell.RestY = float(r * 62 + 39);
            board.SetCellQuad(r, c);
            board.Popups[r][c].X = cell.X;
            board.Popups[r][c].Y = cell.Y;
        }
    board.Board[2][3].State = CellSwapping;
    board.Popups[1][1] = {300, 100, 40, 2, 1, 0.5f, 99};
    board.Level = 3;
    board.Lives = 2;
    board.LevelTarget = 8000;
    SaveRecord record;
    record.Take(board, 4, 0.25f, 0.75f);
    const std::vector<uint8_t> whole = EncodeSaveFile(record);
    const size_t cuts[] = {whole.size(), SaveOffset::PendingItems, 8};
    int index = 0;
    for (size_t cut : cuts) {
        std::ofstream out(std::string(argv[1]) + "/seed_" + std::to_string(index++), std::ios::binary);
        out.write(reinterpret_cast<const char*>(whole.data()), std::streamsize(cut));
        if (!out) return 1;
    }
    return 0;
}

#endif
