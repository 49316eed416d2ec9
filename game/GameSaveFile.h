// The save file "Glimmora.Dat" as bytes: 8049 of them, little-endian, field after field, with no
// padding; read into a record of its own and checked before anything of it reaches the game. Also
// the number of the game's version, as the local version file and the update answer hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameBoard.h"

constexpr int32_t SaveFileMagic = 20060323;
constexpr int32_t GameVersionNumber = 20061209;
constexpr size_t SaveFileSize = 8049;

// Where each field starts.
namespace SaveOffset {
constexpr size_t Magic = 0, Screen = 4, Board = 8, PendingItems = 5640, Popups = 6152, SwapFirst = 7944,
                 SwapSecond = 7964, HintColumn = 7984, HintRow = 7988, Level = 7992, Mode = 7996, TotalScore = 8000,
                 LevelScore = 8004, LevelTarget = 8008, LineItemPoints = 8012, CrossItemPoints = 8016,
                 FlowerItemPoints = 8020, TimeBar = 8024, Lives = 8028, ExtraLifePoints = 8032, MusicTrack = 8036,
                 SoundVolume = 8040, MusicVolume = 8044, SoundOn = 8048;
constexpr size_t CellSize = 88, ItemSize = 8, PopupSize = 28, SwapSize = 20;
} // namespace SaveOffset

// Everything the save file keeps.
struct SaveRecord {
    int32_t Screen = 2;
    GameBoard::CELL_STRUCT Board[8][8] = {};
    GameBoard::ITEM_STRUCT PendingItems[8][8] = {};
    GameBoard::POPUP_STRUCT Popups[8][8] = {};
    GameBoard::SWAP_STRUCT SwapFirst = {}, SwapSecond = {};
    int32_t HintColumn = 0, HintRow = 0, Level = 1, Mode = 0, TotalScore = 0, LevelScore = 0;
    uint32_t LevelTarget = 0;
    int32_t LineItemPoints = 0, CrossItemPoints = 0, FlowerItemPoints = 0;
    float TimeBar = 0;
    int32_t Lives = 0, ExtraLifePoints = 0, MusicTrack = 1;
    float SoundVolume = 0.9f, MusicVolume = 0.5f;
    bool SoundOn = true;

    // The game's current values (so that a file cut short leaves the later fields as they were).
    void Take(const GameBoard& board, int32_t musicTrack, float soundVolume, float musicVolume);
    // The record's values into the game.
    void Give(GameBoard& board, int32_t& musicTrack, float& soundVolume, float& musicVolume) const;
};

// The 8049 bytes of a record, magic first.
std::vector<uint8_t> EncodeSaveFile(const SaveRecord& record);

enum class SaveFileCheck { Good, NoMagic, WrongMagic, WrongScreen, NoBoard, BadField };

// Reads the bytes into the record: every whole field the bytes hold replaces the record's, the rest
// stay; a file must hold at least the whole board. Then checks every field of the record, read or left as
// it was, against what a game can reach (colours, items, states, positions on the board, the rows and
// columns of the swap records and the hint, level 1..999, mode, scores and popup points that cannot
// overflow when added, a target above 0, lives, track, volumes). Anything but Good names the reason in
// why; the record must not be used then.
SaveFileCheck DecodeSaveFile(const uint8_t* bytes, size_t size, SaveRecord& record, std::string& why);

// A board read back from a save file, made ready to go on: popups start their fade again at now (the
// clock starts anew each run), and a swap that was moving is undone so that no cell stays swapping.
void SettleResumedBoard(GameBoard& board, uint32_t now);

// The save file on disk, for a game that ends with screen on show:
// - not the game screen: nothing is written and an existing file stays as it was (false);
// - a game that is over (game over, or no life left): nothing is saved and an existing file is removed,
//   so that the next run starts a new game (false);
// - otherwise the 8049 bytes replace the file whole (written beside it, flushed to the disk and renamed
//   over it, never through a link); true when they did. A failure leaves the old file and logs a line.
bool SaveGameFile(const char16_t* fileName, int32_t screen, const GameBoard& board, int32_t musicTrack,
                  float soundVolume, float musicVolume);
// Reads and checks the save file and, only when it holds a good game in progress, gives it to the game
// and settles the board (now: low 32 bits of the engine clock). A missing file answers false quietly;
// any other failure (something not a regular file of that name among them) writes one information line
// and leaves the game as it was.
bool LoadGameFile(const char16_t* fileName, GameBoard& board, int32_t& musicTrack, float& soundVolume,
                  float& musicVolume, uint32_t now);
// The local version file: the game's version number, 4 bytes.
bool WriteVersionFile(const char16_t* fileName);

// A version number as the update answer and the local version file hold it: 4 bytes, little-endian.
int32_t VersionFromBytes(const uint8_t bytes[4]);
void VersionToBytes(int32_t version, uint8_t bytes[4]);
