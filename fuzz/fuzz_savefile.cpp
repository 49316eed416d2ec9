// The save file's reader on arbitrary input: a file that passes its checks is given to a board, which is
// settled and written again; nothing it holds may index outside the board or leave a cell swapping.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    GameBoard board;
    SaveRecord record;
    record.Take(board, 1, 0.9f, 0.5f);
    std::string why;
    if (DecodeSaveFile(data, size, record, why) != SaveFileCheck::Good) return 0;
    int32_t track = 1;
    float effects = 0.9f, music = 0.5f;
    record.Give(board, track, effects, music);
    SettleResumedBoard(board, 12345);
    if (board.CountCellState(CellSwapping) != 0) __builtin_trap();
    if (board.SwapFirst.Row < 0 || board.SwapFirst.Row > 7 || board.HintColumn < 0 || board.HintColumn > 7)
        __builtin_trap();
    // Fields past a short file's end keep the board's own values; those the file holds are in range.
    if (size >= SaveOffset::Mode && (board.Level < 1 || board.Level > 999)) __builtin_trap();
    if (size >= SaveOffset::SoundOn && (effects < 0 || effects > 1 || music < 0 || music > 1)) __builtin_trap();
    SaveRecord again;
    again.Take(board, track, effects, music);
    if (EncodeSaveFile(again).size() != SaveFileSize) __builtin_trap();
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
