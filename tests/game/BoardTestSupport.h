// A board without a window: a fake clock, recorded sounds, and boards written as 8 rows of 8 letters.
//   Colours: Y W B R P O G are colours 0..6; a lower-case letter is a bomb of that colour; '.' is an
//   empty cell. An optional item map marks items 2..5 with their digit ('.' for none).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameBoard.h"

inline const char* const ColourLetters = "YWBRPOG";

class TestBoard : public GameBoard {
public:
    int64_t Clock = 100000;
    std::vector<GameSound> Sounds;
    int TimerSwitches = 0;
    bool TimerOn = false;
    bool MusicStopped = false;

    TestBoard() {
        Level = 1;
        Lives = 2;
        LevelTarget = 5000;
        // Nothing named by the swap records unless a test says so.
        SwapFirst.Row = SwapSecond.Row = -10;
    }

    void Load(const std::vector<std::string>& rows, const std::vector<std::string>& items = {}) {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                CELL_STRUCT& cell = Board[r][c];
                const char ch = rows[r][c];
                cell.X = cell.RestX = float(c * 62 + 257);
                cell.Y = cell.RestY = float(r * 62 + 39);
                cell.Matched = cell.FallFlag = 0;
                cell.Item = ItemPlain;
                if (ch == '.') {
                    cell.State = CellEmpty;
                    cell.Color = 0;
                } else {
                    cell.State = CellIdle;
                    const char up = char(std::toupper(ch));
                    cell.Color = int32_t(std::string(ColourLetters).find(up));
                    if (ch != up) cell.Item = ItemBomb;
                }
                if (!items.empty() && items[r][c] != '.') cell.Item = items[r][c] - '0';
                SetCellQuad(r, c);
                Popups[r][c].X = cell.X;
                Popups[r][c].Y = cell.Y;
            }
    }

    // The board as letters ('.' for an empty cell, lower case for bombs, '*' for items 2..5).
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int r = 0; r < 8; ++r) {
            std::string row;
            for (int c = 0; c < 8; ++c) {
                const CELL_STRUCT& cell = Board[r][c];
                if (cell.State == CellEmpty)
                    row += '.';
                else if (cell.Item >= ItemColorBall)
                    row += '*';
                else {
                    const char ch = cell.Color >= 0 && cell.Color < 7 ? ColourLetters[cell.Color] : '?';
                    row += cell.Item == ItemBomb ? char(std::tolower(ch)) : ch;
                }
            }
            rows.push_back(row);
        }
        return rows;
    }

    bool Busy() const { return Vanishing || Swapping || Falling || DroppingIn || CrossBlast; }

    // One frame 11 ms after the last, so every step timer of 10 ms is due.
    void Frame(int64_t ms = 11) {
        Clock += ms;
        StepBoardFrame();
    }
    // Frames until the board phases are over; the number of frames taken.
    int Settle(int limit = 5000) {
        int frames = 0;
        while (Busy() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    void ClickCell(int row, int column) {
        OnBoardMouseDown(int(Board[row][column].X) + 31, int(Board[row][column].Y) + 31);
    }
    // Two clicks and the frames of the swap move, to the frame on which it ends (a move back that
    // starts there is left to run).
    void SwapByClicks(int r1, int c1, int r2, int c2) {
        ClickCell(r1, c1);
        ClickCell(r2, c2);
        const bool back = SwapBackPending;
        for (int i = 0; i < 100 && Swapping && SwapBackPending == back; ++i)
            Frame();
    }
    int Count(GameSound s) const { return int(std::count(Sounds.begin(), Sounds.end(), s)); }
    // Lets every popup fade out and be credited.
    void ExpirePopups() {
        for (int i = 0; i < 20; ++i) {
            Clock += 101;
            UpdateScorePopups();
        }
    }

protected:
    int64_t Now() override { return Clock; }
    void PlaySound(GameSound s) override { Sounds.push_back(s); }
    void StopMusic() override { MusicStopped = true; }
    void EnableTimeTimer(bool on) override {
        TimerOn = on;
        ++TimerSwitches;
    }
};

// The base pattern: colour (3 row + column) mod 7. No run, and no swap makes one.
inline std::vector<std::string> BaseRows() {
    return {"YWBRPOGY", "RPOGYWBR", "GYWBRPOG", "BRPOGYWB", "OGYWBRPO", "WBRPOGYW", "POGYWBRP", "YWBRPOGY"};
}
