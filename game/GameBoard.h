// The board's rules: the 8 x 8 cells and their records, runs, swaps, gravity, refills, special items,
// score popups, lives, levels and banners. Plain records and plain code: nothing here draws or reads
// input. The Game derives from it, draws what the records say through the Draw hooks below and feeds it
// clicks; tests derive from it to step the rules phase by phase without a window.
#pragma once

#include <cstdint>

#include "foundation/List.h"

// Sound effects, by their index in the game's sound table.
enum class GameSound : int32_t {
    Bombing = 0,
    Upgrade = 1,
    AddLife = 2,
    NoMove = 3,
    Sucess = 4,
    Error = 5,
    Link = 6,
    Move = 7,
    Link_Four = 8,
    Link_Five = 9,
    Click = 10,
    ClickMenu = 11,
    ClickMainMenu = 12,
    StartGame = 13,
    bonus1_2_appear = 14,
    bonus1_explode = 15,
    bonus2_explode = 16,
    bonus3_appear = 17,
    bonus3_explode = 18,
    GameOver = 19,
    Count = 20
};

enum GameMode : int32_t { NormalMode = 0, TimedMode = 1 };

// The largest value of a score or a points counter: points added beyond it are dropped, so that no sum
// overflows however long a game runs; a save file holding more is refused.
constexpr int32_t MaxScore = 2000000000;

enum CellState : int32_t {
    CellIdle = 0,
    CellDroppingIn = 1,
    CellEmpty = 2,
    CellSwapping = 4,
    CellVanishing = 5,
    CellSelected = 7
};

enum ItemKind : int32_t { ItemPlain = 0, ItemBomb = 1, ItemColorBall = 2, ItemLine = 3, ItemCross = 4, ItemFlower = 5 };

// The five banners, in the order they are stepped each frame.
enum BannerKind : int32_t { StartBannerKind = 0, LevelBannerKind, LevelCompleteKind, NoMoveKind, GameOverKind };

// The seven gem colours as RGBA floats.
struct GemColor {
    float R, G, B, A;
};
// The colour of gem colour c (white for a colour outside 0..6, which only a damaged save file holds).
GemColor GemColorTable(int32_t c);

struct BoardPoint {
    float x, y;
};

// Rotates (x, y) in place about (cx, cy) by degrees; on the screen a positive angle turns clockwise.
void RotatePoint(BoardPoint& point, double cx, double cy, double degrees);

// Sizes of the pictures the rules measure with; the Game fills them in as its pictures load.
struct BoardMetrics {
    int GemWidth = 64, GemHeight = 64;           // gem picture
    int StarWidth = 100, StarHeight = 100;       // bomb overlay
    int FragmentWidth = 16, FragmentHeight = 16; // fragment picture
    int FragmentLayers = 1;                      // fragment shapes
    int CrossBlastLayers = 1;                    // blast frames
    int BoardWidth = 500, BoardHeight = 500;     // board picture, the drag area
    float TimeBarWidth = 0;                      // time bar texture, 0 without one
};

// A step timer of the animations: started on first use, due when strictly more than its step time has
// passed since its last step.
struct StepTimer {
    int64_t Last = 0;
    bool Started = false;
    bool Due(int64_t now, int64_t ms);
};

class GameBoard {
public:
    // 88 bytes in the save file, field by field.
    struct CELL_STRUCT {
        int32_t Color;
        float X, Y;
        float RestX, RestY;
        BoardPoint Quad[4];
        BoardPoint Center;
        int32_t State;
        int32_t Matched;
        int32_t Reserved1;
        int32_t FallFlag;
        int32_t Item;
        int32_t Reserved2;
        int32_t Reserved3;
    };
    // 28 bytes in the save file (3 bytes of padding after Active).
    struct POPUP_STRUCT {
        float X, Y;
        int32_t Points;
        int32_t Color;
        uint8_t Active;
        float Alpha;
        uint32_t StartTime;
    };
    // 20 bytes in the save file.
    struct SWAP_STRUCT {
        int32_t Active;
        int32_t Column;
        int32_t Row;
        float X, Y;
    };
    // 8 bytes in the save file.
    struct ITEM_STRUCT {
        int32_t Color;
        int32_t Kind;
    };
    struct FRAGMENT_STRUCT {
        BoardPoint Corners[4];
        BoardPoint Centre;
        float vx, vy;
        float Colour[4];
        int32_t Layer; // -1: no shape to draw
    };
    // One banner's animation.
    struct BANNER_STATE {
        int32_t Phase = 0; // 0 zoom, 1 hold, 2 the game over's second wait
        float ScaleX = 0, ScaleY = 0;
        int32_t Steps = 0;
        int64_t Time = 0;
        bool Started = false;
    };

    GameBoard();
    virtual ~GameBoard();
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    // --- board model and match rules ---
    void NewBoard();
    void RefillBoard();
    void CompactColumns();
    bool ScanLines(bool plain);
    bool MarkRowRun(int row, int column);
    bool MarkColumnRun(int row, int column);
    bool MarkRowRunPlain(int row, int column);
    bool MarkColumnRunPlain(int row, int column);
    void ResolveLines();
    void FinishVanishing();
    bool ReplaceCellState(int32_t from, int32_t to);
    void CommitSwap();
    void ResolveSwap();
    void SwapCells(int row1, int column1, int row2, int column2);
    void SwapCellQuads(int row1, int column1, int row2, int column2);
    void SetCellQuad(int row, int column);
    void MoveCellQuad(int row, int column, float dx, float dy);
    void MarkFalling();
    void ComputeFallDistances();
    void FallGem(int row, int column);
    void ComputeDropOffsets();
    void DropInGems();
    void DropInGem(int row, int column);
    bool FindPossibleMove();
    bool CheckAnyLine();
    bool FindSpecialItem(int& row, int& column);
    void ResetColumnSpeeds();
    void SavePendingItems();
    void RestorePendingItems();
    void ClearPendingItems();
    int CountItemKind(int32_t kind) const;
    int CountCellState(int32_t state) const;
    bool AnyFalling() const;
    bool AnyEmptyCell() const;

    // --- special items and scoring ---
    void UpdateScorePopups();
    void SpawnSpecialItem(int32_t kind);
    void RemoveGem(int row, int column);
    void ClearRow(int row);
    void ClearColumn(int column);
    void ClearCross(int row, int column);
    void ClearStar(int row, int column);
    void ExplodeBomb(int row, int column);
    void ClearColor(int32_t colour);
    void ClearBoard();

    // --- the per-frame steps of the board (drawing goes through the hooks) ---
    void UpdateVanishing();
    void AnimateSwap();
    void UpdateFalling();
    // One blast step; ends the blast when its frame reaches the blast picture's frame count.
    void StepCrossBlast();
    void UpdateFragments();
    // The five banners, each drawn through DrawBanner and then stepped.
    void UpdateBanners();
    void UpdateStartBanner();
    void UpdateLevelBanner();
    void UpdateLevelCompleteBanner();
    void UpdateNoMoveBanner();
    void UpdateGameOver();
    // Every logic step of a game-screen frame in its order, for callers that draw nothing.
    void StepBoardFrame();

    // --- input on the board ---
    void OnBoardMouseDown(int x, int y);
    void OnBoardDrag(int x, int y);
    // The hint button pressed: pays in normal mode and shows the hint.
    void BuyHint();
    // True while a click on the board is refused.
    bool BoardBusy() const;

    // --- level flow ---
    virtual void StartNewGame();
    virtual void NextLevel();
    // The running phase of a board read from a save file, rebuilt from its cell states.
    void ResumeBoard();
    // One tick of timed mode.
    void TickTimeBar();
    // Half the bar's length, the start of every timed level.
    float HalfTimeBar() const;

    // Clears the phase and banner flags, as a new game, a level change and a resumed game do.
    void ClearPhaseFlags();
    // Plays a sound when sound is on.
    void Play(GameSound sound);

    // --- fields ---
    CELL_STRUCT Board[8][8];
    ITEM_STRUCT PendingItems[8][8];
    POPUP_STRUCT Popups[8][8];
    SWAP_STRUCT SwapFirst, SwapSecond;
    int32_t HintColumn = 0, HintRow = 0;
    int32_t EffectColumn = 0, EffectRow = 0;
    float DropOffsets[8][8];
    int32_t FallDistances[8][8];
    float ColumnSpeed[8];
    int32_t DroppingCount = 0;

    int32_t Level = 0;
    GameMode Mode = NormalMode;
    int32_t Lives = 0;
    int32_t Combo = 0;
    int32_t TotalScore = 0;
    uint32_t LevelScore = 0;
    uint32_t LevelTarget = 0;
    uint32_t LineItemPoints = 0, CrossItemPoints = 0, FlowerItemPoints = 0;
    uint32_t ExtraLifePoints = 0;
    float TimeBar = 0;

    bool DroppingIn = false, Vanishing = false, Falling = false, Swapping = false, Dragging = false;
    bool HintShown = false, FragmentsActive = false;
    bool StartBanner = false, LevelComplete = false, NoMove = false, LevelBanner = false;
    bool CrossBlast = false;
    bool SoundOn = true;
    bool GameOver = false;
    bool FreshBoard = false;
    // Between the end of a swap that made nothing and the end of its move back.
    bool SwapBackPending = false;

    vyx::List<FRAGMENT_STRUCT> Fragments;

    // Animation values the rules step.
    float VanishScale = 1.0f;
    int32_t BlastFrame = 0;
    StepTimer VanishTimer, BlastTimer;
    BANNER_STATE Banners[5];

    BoardMetrics Metrics;

protected:
    // Milliseconds of the engine clock.
    virtual int64_t Now();
    virtual void PlaySound(GameSound) {}
    // Game over: the music player is stopped, closed and deleted.
    virtual void StopMusic() {}
    virtual void EnableTimeTimer(bool) {}
    // Drawing hooks, called where the frame draws each thing.
    virtual void DrawDroppingGem(int /*row*/, int /*column*/, float /*y*/) {}
    virtual void DrawVanishingGem(int /*row*/, int /*column*/, float /*scale*/) {}
    virtual void DrawFragment(const FRAGMENT_STRUCT&) {}
    virtual void DrawPopup(const POPUP_STRUCT&) {}
    virtual void DrawBanner(BannerKind, float /*sx*/, float /*sy*/) {}

private:
    int CountRun(int row, int column, int dRow, int dColumn, bool plain) const;
    bool MarkRun(int row, int column, int dRow, int dColumn);
    bool MarkRunPlain(int row, int column, int dRow, int dColumn);
    bool HoldsLiveBomb(int row, int column) const;
    void StartPopup(int row, int column, int32_t points);
    void EndDropIn();
    void LoseGame();
    void ResetBanner(BannerKind kind);
    // Zoom and hold; true on the frame the hold ends.
    bool StepBanner(BANNER_STATE& banner, int64_t hold);
    bool FireItem(int row, int column);
    void RemoveIfPresent(int row, int column);
};
