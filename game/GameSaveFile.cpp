#include "GameSaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "foundation/FileStream.h"
#include "foundation/FileSystem.h"
#include "foundation/Log.h"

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

bool CellOk(const GameBoard::CELL_STRUCT& c) {
    bool ok = In(c.Color, 0, 6) && ValidState(c.State) && In(c.Item, 0, 5) && In(c.Matched, 0, 1) &&
              In(c.FallFlag, 0, 1) && Finite(c.X) && Finite(c.Y) && Finite(c.RestX) && Finite(c.RestY) &&
              Finite(c.Center.x) && Finite(c.Center.y);
    for (const BoardPoint& p : c.Quad)
        ok = ok && Finite(p.x) && Finite(p.y);
    return ok;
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

bool SwapOk(const GameBoard::SWAP_STRUCT& s) {
    return In(s.Active, 0, 1) && In(s.Column, 0, 7) && In(s.Row, 0, 7) && Finite(s.X) && Finite(s.Y);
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
    auto bad = [&](const std::string& field) {
        why = field + " out of range";
        return SaveFileCheck::BadField;
    };
    for (size_t i = 0; i < 64; ++i) {
        const size_t row = i / 8, column = i % 8;
        const std::string where = " of cell " + std::to_string(row) + "," + std::to_string(column);
        if (in.Has(Board + i * CellSize, 1)) {
            GetCell(in, Board + i * CellSize, r.Board[row][column]);
            if (!CellOk(r.Board[row][column])) return bad("board record" + where);
        }
        GameBoard::ITEM_STRUCT& item = r.PendingItems[row][column];
        const size_t itemAt = PendingItems + i * ItemSize;
        if (in.Int(itemAt, item.Color) && !In(item.Color, 0, 6)) return bad("pending item colour" + where);
        if (in.Int(itemAt + 4, item.Kind) && !In(item.Kind, 0, 5)) return bad("pending item kind" + where);
        GameBoard::POPUP_STRUCT& p = r.Popups[row][column];
        const size_t at = Popups + i * PopupSize;
        if (!in.Has(at, 1)) continue;
        in.Float(at, p.X);
        in.Float(at + 4, p.Y);
        in.Int(at + 8, p.Points);
        in.Int(at + 12, p.Color);
        in.U8(at + 16, p.Active);
        in.Float(at + 20, p.Alpha);
        in.U32(at + 24, p.StartTime);
        if (!In(p.Color, 0, 6) || p.Active > 1 || p.Points < 0 || !Finite(p.X) || !Finite(p.Y) || !Finite(p.Alpha) ||
            p.Alpha < 0 || p.Alpha > 1)
            return bad("popup" + where);
    }
    if (in.Has(SwapFirst, 1)) {
        GetSwap(in, SwapFirst, r.SwapFirst);
        if (!SwapOk(r.SwapFirst)) return bad("first swap record");
    }
    if (in.Has(SwapSecond, 1)) {
        GetSwap(in, SwapSecond, r.SwapSecond);
        if (!SwapOk(r.SwapSecond)) return bad("second swap record");
    }
    if (in.Int(HintColumn, r.HintColumn) && !In(r.HintColumn, 0, 7)) return bad("hint column");
    if (in.Int(HintRow, r.HintRow) && !In(r.HintRow, 0, 7)) return bad("hint row");
    if (in.Int(Level, r.Level) && !In(r.Level, 1, 999)) return bad("level");
    if (in.Int(Mode, r.Mode) && !In(r.Mode, 0, 1)) return bad("mode");
    in.Int(TotalScore, r.TotalScore);
    in.Int(LevelScore, r.LevelScore);
    in.U32(LevelTarget, r.LevelTarget);
    in.Int(LineItemPoints, r.LineItemPoints);
    in.Int(CrossItemPoints, r.CrossItemPoints);
    in.Int(FlowerItemPoints, r.FlowerItemPoints);
    if (in.Float(TimeBar, r.TimeBar) && !Finite(r.TimeBar)) return bad("time bar");
    if (in.Int(Lives, r.Lives) && r.Lives < 0) return bad("lives");
    in.Int(ExtraLifePoints, r.ExtraLifePoints);
    // A track above 7 is played as track 1, as the game does; below 1 there is no track to play.
    if (in.Int(MusicTrack, r.MusicTrack) && r.MusicTrack < 1) return bad("music track");
    if (in.Float(SoundVolume, r.SoundVolume) && !(r.SoundVolume >= 0 && r.SoundVolume <= 1))
        return bad("effects volume");
    if (in.Float(MusicVolume, r.MusicVolume) && !(r.MusicVolume >= 0 && r.MusicVolume <= 1)) return bad("music volume");
    uint8_t soundOn = 0;
    if (in.U8(SoundOn, soundOn)) {
        if (soundOn > 1) return bad("sound switch");
        r.SoundOn = soundOn == 1;
    }
    return SaveFileCheck::Good;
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
    vyx::FileStream file;
    if (!file.Open(fileName, vyx::FileStream::CreateReadWrite)) return false;
    const bool written = file.Write(bytes.data(), int(bytes.size())) == int(bytes.size());
    file.Close();
    return written;
}

bool LoadGameFile(const char16_t* fileName, GameBoard& board, int32_t& musicTrack, float& soundVolume,
                  float& musicVolume, uint32_t now) {
    if (!vyx::FileExist(fileName)) return false;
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
