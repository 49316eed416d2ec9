#include "GameSaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "foundation/FileStream.h"
#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "platform/Files.h"

namespace {

constexpr int32_t GameScreenValue = 2;

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void PutInt(std::vector<uint8_t>& out, size_t at, int32_t v) {
    Put32(out, at, uint32_t(v));
}

void PutFloat(std::vector<uint8_t>& out, size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Put32(out, at, bits);
}

// Reads fields at their offsets; a field the bytes do not hold whole is left as it was.
class Reader {
public:
    Reader(const uint8_t* b, size_t n) : bytes(b), size(n) {}
    bool Has(size_t at, size_t width) const { return at + width <= size; }
    bool U32(size_t at, uint32_t& v) const {
        if (!Has(at, 4)) return false;
        v = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
            uint32_t(bytes[at + 3]) << 24;
        return true;
    }
    bool Int(size_t at, int32_t& v) const {
        uint32_t u;
        if (!U32(at, u)) return false;
        v = int32_t(u);
        return true;
    }
    bool Float(size_t at, float& v) const {
        uint32_t u;
        if (!U32(at, u)) return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    bool U8(size_t at, uint8_t& v) const {
        if (!Has(at, 1)) return false;
        v = bytes[at];
        return true;
    }

private:
    const uint8_t* bytes;
    size_t size;
};

bool Finite(float v) {
    return std::isfinite(v);
}
bool In(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}
bool ValidState(int32_t s) {
    return s == 0 || s == 1 || s == 2 || s == 4 || s == 5 || s == 7;
}

void PutCell(std::vector<uint8_t>& out, size_t at, const GameBoard::CELL_STRUCT& c) {
    PutInt(out, at, c.Color);
    PutFloat(out, at + 4, c.X);
    PutFloat(out, at + 8, c.Y);
    PutFloat(out, at + 12, c.RestX);
    PutFloat(out, at + 16, c.RestY);
    for (int k = 0; k < 4; ++k) {
        PutFloat(out, at + 20 + size_t(k) * 8, c.Quad[k].x);
        PutFloat(out, at + 24 + size_t(k) * 8, c.Quad[k].y);
    }
    PutFloat(out, at + 52, c.Center.x);
    PutFloat(out, at + 56, c.Center.y);
    PutInt(out, at + 60, c.State);
    PutInt(out, at + 64, c.Matched);
    PutInt(out, at + 68, c.Reserved1);
    PutInt(out, at + 72, c.FallFlag);
    PutInt(out, at + 76, c.Item);
    PutInt(out, at + 80, c.Reserved2);
    PutInt(out, at + 84, c.Reserved3);
}

void GetCell(const Reader& r, size_t at, GameBoard::CELL_STRUCT& c) {
    r.Int(at, c.Color);
    r.Float(at + 4, c.X);
    r.Float(at + 8, c.Y);
    r.Float(at + 12, c.RestX);
    r.Float(at + 16, c.RestY);
    for (int k = 0; k < 4; ++k) {
        r.Float(at + 20 + size_t(k) * 8, c.Quad[k].x);
        r.Float(at + 24 + size_t(k) * 8, c.Quad[k].y);
    }
    r.Float(at + 52, c.Center.x);
    r.Float(at + 56, c.Center.y);
    r.Int(at + 60, c.State);
    r.Int(at + 64, c.Matched);
    r.Int(at + 68, c.Reserved1);
    r.Int(at + 72, c.FallFlag);
    r.Int(at + 76, c.Item);
    r.Int(at + 80, c.Reserved2);
    r.Int(at + 84, c.Reserved3);
}

void PutSwap(std::vector<uint8_t>& out, size_t at, const GameBoard::SWAP_STRUCT& s) {
    PutInt(out, at, s.Active);
    PutInt(out, at + 4, s.Column);
    PutInt(out, at + 8, s.Row);
    PutFloat(out, at + 12, s.X);
    PutFloat(out, at + 16, s.Y);
}

void GetSwap(const Reader& r, size_t at, GameBoard::SWAP_STRUCT& s) {
    r.Int(at, s.Active);
    r.Int(at + 4, s.Column);
    r.Int(at + 8, s.Row);
    r.Float(at + 12, s.X);
    r.Float(at + 16, s.Y);
}

// What a game can reach, so that nothing a file lets through overflows later. The board's area is that
// of its 64 gem squares; a bomb overlay's corners turn about its cell's centre, reaching a little beyond.
constexpr float BoardLeft = 257, BoardTop = 39, BoardRight = 257 + 7 * 62 + 64, BoardBottom = 39 + 7 * 62 + 64;
constexpr float OverlayReach = 128;
// A popup is worth a combo's hundreds, a bomb's cells or an item's few thousand points; scores stay far
// enough below 2^31 (the game stops them at MaxScore) that all 64 popups and a level's bonus can be
// added to them.
constexpr int32_t MaxPopupPoints = 1000000;
static_assert(int64_t(MaxScore) + 64 * int64_t(MaxPopupPoints) + 500 < INT32_MAX);
// One life for every 800000 points: more than any game gains, and far from where a count could overflow.
constexpr int32_t MaxLives = 1000000;

bool OnBoard(float x, float y, float margin = 0) {
    return x >= BoardLeft - margin && x <= BoardRight + margin && y >= BoardTop - margin &&
           y <= BoardBottom + margin; // false for NaN as well
}

bool CellOk(const GameBoard::CELL_STRUCT& c) {
    bool ok = In(c.Color, 0, 6) && ValidState(c.State) && In(c.Item, 0, 5) && In(c.Matched, 0, 1) &&
              In(c.FallFlag, 0, 1) && OnBoard(c.X, c.Y) && OnBoard(c.RestX, c.RestY) && OnBoard(c.Center.x, c.Center.y);
    for (const BoardPoint& p : c.Quad)
        ok = ok && OnBoard(p.x, p.y, OverlayReach);
    return ok;
}

bool PopupOk(const GameBoard::POPUP_STRUCT& p) {
    return In(p.Color, 0, 6) && p.Active <= 1 && In(p.Points, 0, MaxPopupPoints) && OnBoard(p.X, p.Y) && p.Alpha >= 0 &&
           p.Alpha <= 1;
}

// A record that takes no part in a move keeps the position of its last one, zero before the first.
bool SwapOk(const GameBoard::SWAP_STRUCT& s) {
    return In(s.Active, 0, 1) && In(s.Column, 0, 7) && In(s.Row, 0, 7) && Finite(s.X) && Finite(s.Y) &&
           (s.Active == 0 || OnBoard(s.X, s.Y));
}

bool ScoreOk(int32_t v) {
    return In(v, 0, MaxScore);
}

// Every field of the record, whether it came from the file or was left as it was by a file cut short.
// False with the field named in why.
bool RecordOk(const SaveRecord& r, std::string& why) {
    auto bad = [&](const std::string& field) {
        why = field + " out of range";
        return false;
    };
    for (int i = 0; i < 64; ++i) {
        const int row = i / 8, column = i % 8;
        const std::string where = " of cell " + std::to_string(row) + "," + std::to_string(column);
        if (!CellOk(r.Board[row][column])) return bad("board record" + where);
        if (!In(r.PendingItems[row][column].Color, 0, 6)) return bad("pending item colour" + where);
        if (!In(r.PendingItems[row][column].Kind, 0, 5)) return bad("pending item kind" + where);
        if (!PopupOk(r.Popups[row][column])) return bad("popup" + where);
    }
    if (!SwapOk(r.SwapFirst)) return bad("first swap record");
    if (!SwapOk(r.SwapSecond)) return bad("second swap record");
    if (!In(r.HintColumn, 0, 7)) return bad("hint column");
    if (!In(r.HintRow, 0, 7)) return bad("hint row");
    if (!In(r.Level, 1, 999)) return bad("level");
    if (!In(r.Mode, 0, 1)) return bad("mode");
    if (!ScoreOk(r.TotalScore)) return bad("total score");
    if (!ScoreOk(r.LevelScore)) return bad("level score");
    if (r.LevelTarget < 1 || r.LevelTarget > uint32_t(MaxScore)) return bad("level target");
    if (!ScoreOk(r.LineItemPoints) || !ScoreOk(r.CrossItemPoints) || !ScoreOk(r.FlowerItemPoints))
        return bad("item points");
    if (!Finite(r.TimeBar)) return bad("time bar");
    if (!In(r.Lives, 0, MaxLives)) return bad("lives");
    if (!ScoreOk(r.ExtraLifePoints)) return bad("extra life points");
    // A track above 7 is played as track 1, as the game does; below 1 there is no track to play.
    if (r.MusicTrack < 1) return bad("music track");
    if (!(r.SoundVolume >= 0 && r.SoundVolume <= 1)) return bad("effects volume");
    if (!(r.MusicVolume >= 0 && r.MusicVolume <= 1)) return bad("music volume");
    return true;
}

} // namespace

void SaveRecord::Take(const GameBoard& board, int32_t musicTrack, float soundVolume, float musicVolume) {
    std::memcpy(Board, board.Board, sizeof Board);
    std::memcpy(PendingItems, board.PendingItems, sizeof PendingItems);
    std::memcpy(Popups, board.Popups, sizeof Popups);
    SwapFirst = board.SwapFirst;
    SwapSecond = board.SwapSecond;
    HintColumn = board.HintColumn, HintRow = board.HintRow;
    Level = board.Level, Mode = int32_t(board.Mode);
    TotalScore = board.TotalScore, LevelScore = int32_t(board.LevelScore), LevelTarget = board.LevelTarget;
    LineItemPoints = int32_t(board.LineItemPoints), CrossItemPoints = int32_t(board.CrossItemPoints);
    FlowerItemPoints = int32_t(board.FlowerItemPoints);
    TimeBar = board.TimeBar;
    Lives = board.Lives, ExtraLifePoints = int32_t(board.ExtraLifePoints);
    MusicTrack = musicTrack, SoundVolume = soundVolume, MusicVolume = musicVolume;
    SoundOn = board.SoundOn;
}

void SaveRecord::Give(GameBoard& board, int32_t& musicTrack, float& soundVolume, float& musicVolume) const {
    std::memcpy(board.Board, Board, sizeof Board);
    std::memcpy(board.PendingItems, PendingItems, sizeof PendingItems);
    std::memcpy(board.Popups, Popups, sizeof Popups);
    board.SwapFirst = SwapFirst;
    board.SwapSecond = SwapSecond;
    board.HintColumn = HintColumn, board.HintRow = HintRow;
    board.Level = Level, board.Mode = GameMode(Mode);
    board.TotalScore = TotalScore, board.LevelScore = uint32_t(LevelScore), board.LevelTarget = LevelTarget;
    board.LineItemPoints = uint32_t(LineItemPoints), board.CrossItemPoints = uint32_t(CrossItemPoints);
    board.FlowerItemPoints = uint32_t(FlowerItemPoints);
    board.TimeBar = TimeBar;
    board.Lives = Lives, board.ExtraLifePoints = uint32_t(ExtraLifePoints);
    musicTrack = MusicTrack, soundVolume = SoundVolume, musicVolume = MusicVolume;
    board.SoundOn = SoundOn;
}

std::vector<uint8_t> EncodeSaveFile(const SaveRecord& r) {
    using namespace SaveOffset;
    std::vector<uint8_t> out(SaveFileSize, 0);
    PutInt(out, Magic, SaveFileMagic);
    PutInt(out, Screen, r.Screen);
    for (size_t i = 0; i < 64; ++i) {
        const size_t row = i / 8, column = i % 8;
        PutCell(out, Board + i * CellSize, r.Board[row][column]);
        const GameBoard::ITEM_STRUCT& item = r.PendingItems[row][column];
        PutInt(out, PendingItems + i * ItemSize, item.Color);
        PutInt(out, PendingItems + i * ItemSize + 4, item.Kind);
        const GameBoard::POPUP_STRUCT& p = r.Popups[row][column];
        const size_t at = Popups + i * PopupSize;
        PutFloat(out, at, p.X);
        PutFloat(out, at + 4, p.Y);
        PutInt(out, at + 8, p.Points);
        PutInt(out, at + 12, p.Color);
        out[at + 16] = p.Active; // the three bytes after it stay zero
        PutFloat(out, at + 20, p.Alpha);
        Put32(out, at + 24, p.StartTime);
    }
    PutSwap(out, SwapFirst, r.SwapFirst);
    PutSwap(out, SwapSecond, r.SwapSecond);
    PutInt(out, HintColumn, r.HintColumn);
    PutInt(out, HintRow, r.HintRow);
    PutInt(out, Level, r.Level);
    PutInt(out, Mode, r.Mode);
    PutInt(out, TotalScore, r.TotalScore);
    PutInt(out, LevelScore, r.LevelScore);
    Put32(out, LevelTarget, r.LevelTarget);
    PutInt(out, LineItemPoints, r.LineItemPoints);
    PutInt(out, CrossItemPoints, r.CrossItemPoints);
    PutInt(out, FlowerItemPoints, r.FlowerItemPoints);
    PutFloat(out, TimeBar, r.TimeBar);
    PutInt(out, Lives, r.Lives);
    PutInt(out, ExtraLifePoints, r.ExtraLifePoints);
    PutInt(out, MusicTrack, r.MusicTrack);
    PutFloat(out, SoundVolume, r.SoundVolume);
    PutFloat(out, MusicVolume, r.MusicVolume);
    out[SoundOn] = r.SoundOn ? 1 : 0;
    return out;
}

SaveFileCheck DecodeSaveFile(const uint8_t* bytes, size_t size, SaveRecord& r, std::string& why) {
    using namespace SaveOffset;
    const Reader in(bytes, size);
    int32_t magic = 0;
    if (!in.Int(Magic, magic)) {
        why = "no magic number";
        return SaveFileCheck::NoMagic;
    }
    if (magic != SaveFileMagic) {
        why = "wrong magic number " + std::to_string(magic);
        return SaveFileCheck::WrongMagic;
    }
    int32_t screen = 0;
    if (!in.Int(Screen, screen) || screen != 2) {
        why = "stored screen is not the game screen";
        return SaveFileCheck::WrongScreen;
    }
    r.Screen = screen;
    // Without its whole board a file holds no game to go on with; after the board it may end anywhere.
    if (size < SaveOffset::PendingItems) {
        why = "cut short inside the board";
        return SaveFileCheck::NoBoard;
    }
    for (size_t i = 0; i < 64; ++i) {
        const size_t row = i / 8, column = i % 8;
        GetCell(in, Board + i * CellSize, r.Board[row][column]);
        GameBoard::ITEM_STRUCT& item = r.PendingItems[row][column];
        in.Int(PendingItems + i * ItemSize, item.Color);
        in.Int(PendingItems + i * ItemSize + 4, item.Kind);
        GameBoard::POPUP_STRUCT& p = r.Popups[row][column];
        const size_t at = Popups + i * PopupSize;
        in.Float(at, p.X);
        in.Float(at + 4, p.Y);
        in.Int(at + 8, p.Points);
        in.Int(at + 12, p.Color);
        in.U8(at + 16, p.Active);
        in.Float(at + 20, p.Alpha);
        in.U32(at + 24, p.StartTime);
    }
    GetSwap(in, SwapFirst, r.SwapFirst);
    GetSwap(in, SwapSecond, r.SwapSecond);
    in.Int(HintColumn, r.HintColumn);
    in.Int(HintRow, r.HintRow);
    in.Int(Level, r.Level);
    in.Int(Mode, r.Mode);
    in.Int(TotalScore, r.TotalScore);
    in.Int(LevelScore, r.LevelScore);
    in.U32(LevelTarget, r.LevelTarget);
    in.Int(LineItemPoints, r.LineItemPoints);
    in.Int(CrossItemPoints, r.CrossItemPoints);
    in.Int(FlowerItemPoints, r.FlowerItemPoints);
    in.Float(TimeBar, r.TimeBar);
    in.Int(Lives, r.Lives);
    in.Int(ExtraLifePoints, r.ExtraLifePoints);
    in.Int(MusicTrack, r.MusicTrack);
    in.Float(SoundVolume, r.SoundVolume);
    in.Float(MusicVolume, r.MusicVolume);
    uint8_t soundOn = 0;
    if (in.U8(SoundOn, soundOn)) {
        if (soundOn > 1) {
            why = "sound switch out of range";
            return SaveFileCheck::BadField;
        }
        r.SoundOn = soundOn == 1;
    }
    // A file cut short leaves the later fields as they were: what the game goes on with must hold as
    // much as a whole file would.
    return RecordOk(r, why) ? SaveFileCheck::Good : SaveFileCheck::BadField;
}

void SettleResumedBoard(GameBoard& board, uint32_t now) {
    for (auto& row : board.Popups)
        for (GameBoard::POPUP_STRUCT& p : row)
            if (p.Active) p.StartTime = now;
    // A swap move saved half-way: both gems go back to their cells and the pair is let go.
    bool undone = false;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            GameBoard::CELL_STRUCT& c = board.Board[row][column];
            if (c.State != CellSwapping) continue;
            c.State = CellIdle;
            c.X = c.RestX, c.Y = c.RestY;
            board.SetCellQuad(row, column);
            undone = true;
        }
    if (undone) {
        board.SwapFirst.Active = 0;
        board.SwapSecond.Active = 0;
    }
}

int32_t VersionFromBytes(const uint8_t b[4]) {
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

void VersionToBytes(int32_t version, uint8_t b[4]) {
    for (int i = 0; i < 4; ++i)
        b[i] = uint8_t(uint32_t(version) >> (8 * i));
}

bool SaveGameFile(const char16_t* fileName, int32_t screen, const GameBoard& board, int32_t musicTrack,
                  float soundVolume, float musicVolume) {
    if (screen != GameScreenValue) return false;
    if (board.GameOver || board.Lives < 0) {
        // A finished game must not come back as a game in progress with no life left.
        if (vyx::FileExist(fileName)) {
            std::error_code error;
            std::filesystem::remove(std::filesystem::path(std::u16string(fileName)), error);
        }
        return false;
    }
    SaveRecord record;
    record.Take(board, musicTrack, soundVolume, musicVolume);
    record.Screen = screen;
    const std::vector<uint8_t> bytes = EncodeSaveFile(record);
    // Written beside the old file and renamed over it once on the disk: a save cut off at any moment
    // (the program killed, the power lost, the disk full) leaves the old game or the new one.
    int error = 0;
    if (!vyx::platform::ReplaceFile(fileName, bytes.data(), bytes.size(), &error)) {
        vyx::PutInfo(u"保存存档文件<%s>失败！错误代码:%d，原来的存档没有改动", fileName, error);
        return false;
    }
    return true;
}

bool LoadGameFile(const char16_t* fileName, GameBoard& board, int32_t& musicTrack, float& soundVolume,
                  float& musicVolume, uint32_t now) {
    if (!vyx::FileExist(fileName)) return false;
    // A pipe, a device or a folder of that name holds no game; opening a pipe could wait for ever.
    if (!vyx::platform::IsRegularFile(fileName)) {
        vyx::PutInfo(u"存档文件<%s>无法使用: %s", fileName, u"not a regular file");
        return false;
    }
    vyx::FileStream file;
    if (!file.Open(fileName, vyx::FileStream::OpenRead)) return false;
    // One byte more than the file should hold, so that nothing is read past what the format has.
    std::vector<uint8_t> bytes(SaveFileSize + 1);
    size_t size = 0;
    while (size < bytes.size()) {
        const int n = file.Read(bytes.data() + size, int(bytes.size() - size));
        if (n <= 0) break;
        size += size_t(n);
    }
    file.Close();
    SaveRecord record;
    record.Take(board, musicTrack, soundVolume, musicVolume);
    std::string why;
    if (DecodeSaveFile(bytes.data(), std::min(size, SaveFileSize), record, why) != SaveFileCheck::Good) {
        const std::u16string reason(why.begin(), why.end()); // the reasons are ASCII
        vyx::PutInfo(u"存档文件<%s>无法使用: %s", fileName, reason.c_str());
        return false;
    }
    record.Give(board, musicTrack, soundVolume, musicVolume);
    SettleResumedBoard(board, now);
    return true;
}

bool WriteVersionFile(const char16_t* fileName) {
    vyx::FileStream file;
    if (!file.Open(fileName, vyx::FileStream::CreateReadWrite)) return false;
    uint8_t bytes[4];
    VersionToBytes(GameVersionNumber, bytes);
    const bool written = file.Write(bytes, 4) == 4;
    file.Close();
    return written;
}
