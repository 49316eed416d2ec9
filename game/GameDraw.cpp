// The three screens: the loading bar, the cover with its glow and buttons, and the game screen with its
// fixed pictures, the gems and every effect, drawn from the board's records in the frame's order.
#include <GL/glew.h>

#include <cstdlib>
#include <string>

#include "Game.h"
#include "GamePictures.h"

using namespace gamepictures;

namespace {

const BoardPoint LifePositions[5] = {{44, 497}, {76, 497}, {107, 497}, {137, 497}, {168, 497}};

// The decimal digits of a value, most significant first ("0" for 0, no sign).
std::string Digits(int64_t value) {
    // The 64-bit parameter widens a 32-bit value before it is negated, so even the smallest
    // int32_t has a positive counterpart. The result holds digits only, which lets callers
    // subtract '0' to get a layer number.
    return std::to_string(value < 0 ? -value : value);
}

void SetLayerColor(vyx::KRP* p, int n, float r, float g, float b, float a) {
    // Does nothing when the picture gives no such layer. Each component is clamped to 0..1, so a
    // fade that oversteps either end is harmless.
    if (vyx::KRPLayer* layer = Layer(p, n)) {
        const float c[4] = {r, g, b, a};
        for (int i = 0; i < 4; ++i)
            layer->Color[i] = c[i] < 0 ? 0 : (c[i] > 1 ? 1 : c[i]);
    }
}

} // namespace

// --- loading screen and cover ---

void Game::DrawLoadingScreen() {
    // Progress is measured in pixels of the bar and grows by a fixed 3.12 per drawn frame, so its
    // speed follows the frame rate: a bar 312 pixels wide takes about 100 frames. The frame that
    // switches to the cover still draws the loading pictures, with the bar back at zero width.
    if (LoadingProgress < float(PictureWidth(LoadingBarTexture))) {
        LoadingProgress += 3.12f;
    } else {
        LoadingProgress = 0;
        Screen = CoverScreen;
    }
    DrawPicture(LoadingBackPicture, 0, 0);
    DrawPicture(LoadingTextPicture, 338, 480);
    DrawPicture(LoadingBarBasePicture, 253, 449);
    if (LoadingBarTexture)
        LoadingBarTexture->DrawRect(253, 449, LoadingProgress, float(PictureHeight(LoadingBarTexture)), 1, 1);
}

void Game::DrawCoverScreen() {
    DrawPicture(CoverPicture, 0, 0);
    // The corners are turned in place, so the rotation adds up from frame to frame: 1.56 degrees
    // each time, a full turn in about 231 frames.
    for (BoardPoint& p : GlowQuad)
        RotatePoint(p, GlowCenter.x, GlowCenter.y, 1.56);
    BlendLayer(GlowPicture, 0);
    SetPictureColor(GlowPicture, 1, 1, 1, 0.8f);
    // The four points are passed as eight consecutive floats, so BoardPoint must stay exactly two
    // floats, x then y.
    DrawPictureQuad(GlowPicture, &GlowQuad[0].x);
    DrawCoverButtons();
}

void Game::DrawCoverButtons() {
    HideAll(CoverButtonPicture);
    for (int i = 0; i < 4; ++i) {
        // Each button owns two neighbouring layers, normal then hovered: button 2 uses layer 4, or
        // 5 under the mouse.
        AlsoShowLayer(CoverButtonPicture, 2 * i + (CoverButtons[i].hover ? 1 : 0));
        DrawPicture(CoverButtonPicture, CoverButtons[i].x, CoverButtons[i].y);
    }
}

// --- game screen ---

void Game::DrawGameScreen() {
    DrawPicture(BackgroundPicture, 0, 0);
    DrawPicture(ScorePanelPicture, 21, 25);

    HideAll(SmallLevelProgressPicture);
    // A multiple of ten counts as ten, not zero, so the tenth level of a group shows the full row.
    // Level 13 shows layers 0 to 3, level 20 layers 0 to 10.
    const int tens = Level % 10 == 0 ? 10 : Level % 10;
    for (int i = 0; i <= tens; ++i)
        AlsoShowLayer(SmallLevelProgressPicture, i);
    DrawPicture(SmallLevelProgressPicture, 21, 113);

    DrawPicture(ButtonPlatePicture, 21, 146);

    ShowLayer(NewGameButtonPicture, NewGameButton.hover ? 1 : 0);
    DrawPicture(NewGameButtonPicture, NewGameButton.x, NewGameButton.y);

    HideAll(ModeButtonPicture);
    for (int i = 0; i < 2; ++i) {
        // Three layers per mode: normal, hovered and current. This loop uses the first two (0 and
        // 1, 3 and 4); the current mode's button is then drawn again on top with its third, layer
        // 2 or 5.
        AlsoShowLayer(ModeButtonPicture, 3 * i + (ModeButtons[i].hover ? 1 : 0));
        DrawPicture(ModeButtonPicture, ModeButtons[i].x, ModeButtons[i].y);
    }
    HideAll(ModeButtonPicture);
    const BUTTON_STRUCT& current = ModeButtons[Mode == TimedMode ? 1 : 0];
    ShowLayer(ModeButtonPicture, Mode == TimedMode ? 5 : 2);
    DrawPicture(ModeButtonPicture, current.x, current.y);

    HideAll(OptionsButtonPicture);
    AlsoShowLayer(OptionsButtonPicture, OptionsButton.hover ? 1 : 0);
    DrawPicture(OptionsButtonPicture, OptionsButton.x, OptionsButton.y);
    AlsoShowLayer(OptionsButtonPicture, 2 + (QuitButton.hover ? 1 : 0));
    DrawPicture(OptionsButtonPicture, QuitButton.x, QuitButton.y);

    // Each layer covers ten levels and the seven layers repeat every 70: level 10 gives 0, level
    // 11 gives 1, level 25 gives 2. Level 70 has remainder 0 and is sent to layer 6 by hand; level
    // 71 starts again at 0.
    const int band = Level % 70;
    ShowLayer(LevelProgressPicture, band == 0 ? 6 : (band - 1) / 10);
    DrawPicture(LevelProgressPicture, 23, 268);

    DrawPicture(LifePlatePicture, 25, 490);
    DrawLives();

    ShowLayer(HintButtonPicture, HintButton.hover ? 1 : 0);
    DrawPicture(HintButtonPicture, HintButton.x, HintButton.y);

    BlendLayer(BoardPicture, 0);
    SetPictureColor(BoardPicture, 1, 1, 1, 0.8f);
    DrawPicture(BoardPicture, 258, 40);
    DrawPicture(FramePicture, 233, 16);

    // From here on the order is both the stacking order and the order of the rules. The Update,
    // Animate and DropIn calls advance the board as well as draw through the hooks, so drawing a
    // frame also plays it. Items come after the gems so that a bomb's star lies over its gem, and
    // banners come last to cover everything. The header promises that StepBoardFrame keeps the
    // same order of logic steps, so a reordering here concerns it too.
    DrawTimeBar();
    DrawGems();
    DrawSelection();
    UpdateVanishing();
    AnimateSwap();
    UpdateFalling();
    DropInGems();
    DrawItems();
    DrawHint();
    DrawScore();
    DrawCrossBlast();
    UpdateFragments();
    UpdateScorePopups();
    UpdateBanners();
}

void Game::DrawTimeBar() {
    if (!TimeBarTexture) return;
    const float w = float(PictureWidth(TimeBarTexture));
    // The cap is written back to the field the rules use, not to a local copy, so time gained
    // beyond a full bar is lost.
    if (TimeBar > w) TimeBar = w;
    TimeBarTexture->DrawRect(250, 547, TimeBar, float(PictureHeight(TimeBarTexture)), 1, 1);
}

void Game::DrawGems() {
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const CELL_STRUCT& cell = Board[row][column];
            // A bomb keeps its gem and gets the star on top in DrawItems; the other special items
            // have pictures of their own and show no gem.
            if (cell.Item != ItemPlain && cell.Item != ItemBomb) continue;
            if (cell.State == CellIdle || cell.State == CellSwapping) {
                // Every colour has 20 consecutive layers, its animation frames: colour 3 rests on
                // layer 60 and runs up to 79 while selected.
                ShowLayer(GemPicture, cell.Color * 20);
                DrawPicture(GemPicture, cell.X, cell.Y);
            } else if (cell.State == CellSelected) {
                ShowLayer(GemPicture, cell.Color * 20 + GemFrame);
                DrawPicture(GemPicture, cell.X, cell.Y);
                // One frame counter serves all selected gems. It moves only while some gem is
                // selected, and the timer keeps a second selected gem from doubling the speed.
                if (GemTimer.Due(Now(), 20) && ++GemFrame > 19) GemFrame = 0;
            }
        }
}

void Game::DrawSelection() {
    ShowLayer(SelectionPicture, SelectionFrame);
    if (SwapFirst.Active) DrawPicture(SelectionPicture, SwapFirst.X, SwapFirst.Y);
    if (SwapSecond.Active) DrawPicture(SelectionPicture, SwapSecond.X, SwapSecond.Y);
    // The marker's animation runs on even when neither swap cell is active. With a single layer
    // the comparison fails and the frame stays 0.
    if (SelectionTimer.Due(Now(), 300))
        SelectionFrame = SelectionFrame < PictureLayers(SelectionPicture) - 1 ? SelectionFrame + 1 : 0;
}

void Game::DrawVanishingGem(int row, int column, float s) {
    const CELL_STRUCT& cell = Board[row][column];
    ShowLayer(GemPicture, cell.Color * 20);
    const float halfW = float(PictureWidth(GemPicture) / 2), halfH = float(PictureHeight(GemPicture) / 2);
    // Scaling works from the top left corner, so the picture is moved by half of what it lost to
    // shrink about its centre. A 64-pixel gem at scale 0.5 is moved by 16 and covers 16 to 48.
    DrawPicture(GemPicture, cell.X + (1 - s) * halfW, cell.Y + (1 - s) * halfH, s, s);
}

void Game::DrawDroppingGem(int row, int column, float y) {
    const CELL_STRUCT& cell = Board[row][column];
    ShowLayer(GemPicture, cell.Color * 20);
    // The height comes from the caller; only the horizontal position is taken from the cell.
    DrawPicture(GemPicture, cell.X, y);
}

void Game::DrawItems() {
    const int64_t now = Now();
    // Items of one kind share a timer and a frame. Since now is read once for the whole pass, a
    // timer that has just stepped cannot be due again in it, so many items animate no faster than
    // one.
    auto step = [now](StepTimer& timer, int64_t ms, int32_t& frame, const vyx::KRP* picture) {
        if (timer.Due(now, ms) && ++frame >= PictureLayers(picture)) frame = 0;
    };
    // The frame timers start on the first call.
    for (StepTimer* timer : {&BallTimer, &LineItemTimer, &CrossItemTimer, &FlowerItemTimer, &DustTimer})
        if (!timer->Started) timer->Due(now, 0);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            CELL_STRUCT& cell = Board[row][column];
            // Every cell's quad turns each frame, whatever the cell holds, although only bombs are
            // drawn with it. This changes the board record itself, so the cell cannot be const
            // here.
            for (BoardPoint& p : cell.Quad)
                RotatePoint(p, cell.Center.x, cell.Center.y, 1.56);
            switch (cell.Item) {
            case ItemBomb:
                BlendLayer(StarPicture, 0);
                SetPictureColor(StarPicture, 1, 1, 1, 0.8f);
                DrawPictureQuad(StarPicture, &cell.Quad[0].x);
                break;
            case ItemColorBall:
                ShowLayer(BallPicture, BallFrame);
                DrawPicture(BallPicture, cell.X, cell.Y);
                step(BallTimer, 50, BallFrame, BallPicture);
                break;
            case ItemLine:
                ShowLayer(DustPicture, DustFrame);
                // The dust is drawn first so that it lies behind the item, and it has its own,
                // slower timer.
                DrawPicture(DustPicture, cell.X - 3, cell.Y - 3);
                step(DustTimer, 250, DustFrame, DustPicture);
                ShowLayer(LineItemPicture, LineItemFrame);
                DrawPicture(LineItemPicture, cell.X + 4, cell.Y + 4);
                step(LineItemTimer, 50, LineItemFrame, LineItemPicture);
                break;
            case ItemCross:
                ShowLayer(CrossItemPicture, CrossItemFrame);
                DrawPicture(CrossItemPicture, cell.X + 4, cell.Y + 4);
                step(CrossItemTimer, 50, CrossItemFrame, CrossItemPicture);
                break;
            case ItemFlower:
                ShowLayer(FlowerItemPicture, FlowerItemFrame);
                DrawPicture(FlowerItemPicture, cell.X + 4, cell.Y + 4);
                step(FlowerItemTimer, 50, FlowerItemFrame, FlowerItemPicture);
                break;
            default:
                break;
            }
        }
}

void Game::DrawHint() {
    const int64_t now = Now();
    if (!HintShown) {
        // Refreshed on every frame without a hint, so once HintShown is set this holds the time of
        // the last frame before it, and the three seconds count from there.
        HintShownAt = float(now);
        return;
    }
    // The offset counts down from 10 to 1 and jumps back to 10, as 0 is replaced before it is
    // drawn. The triangle thus climbs a pixel per step and drops back after ten steps.
    if (HintBob > 0 && HintTimer.Due(now, 60)) HintBob -= 1;
    if (HintBob <= 0) HintBob = 10;
    // An index outside the board falls back to 0, so the cell lookup below stays in range.
    const int row = HintRow >= 0 && HintRow < 8 ? HintRow : 0;
    const int column = HintColumn >= 0 && HintColumn < 8 ? HintColumn : 0;
    const CELL_STRUCT& cell = Board[row][column];
    const int w = PictureWidth(HintTrianglePicture), h = PictureHeight(HintTrianglePicture);
    DrawPicture(HintTrianglePicture, cell.X + float(62 - w) * 0.5f, cell.Y - float(h) + HintBob);
    if (float(now) - HintShownAt > 3000) HintShown = false;
}

void Game::DrawScore() {
    const std::string digits = Digits(TotalScore);
    const float w = float(PictureWidth(DigitsPicture));
    // The number is centred on x 122.5 whatever its length: five digits of width 20 start at 72.5.
    const float left = 122.5f - (w * float(digits.size())) * 0.5f;
    for (size_t i = 0; i < digits.size(); ++i) {
        ShowLayer(DigitsPicture, digits[i] - '0');
        SetPictureColor(DigitsPicture, 1, 1, 1, 0.8f);
        DrawPicture(DigitsPicture, left + w * float(i), 75);
    }
}

void Game::DrawCrossBlast() {
    if (!CrossBlast) return;
    ShowLayer(CrossBlastPicture, BlastFrame);
    for (const auto& line : Board)
        for (const CELL_STRUCT& cell : line)
            if (cell.State == CellEmpty) DrawPicture(CrossBlastPicture, cell.X + 2, cell.Y + 2);
    // Stepped after drawing, so the current blast frame is seen before the step moves on or ends
    // the blast.
    StepCrossBlast();
}

void Game::DrawFragment(const FRAGMENT_STRUCT& f) {
    vyx::KRPLayer* layer = Layer(FragmentPicture, f.Layer);
    if (!layer) return;
    // Texturing is switched on directly: the fragments draw one layer on its own, outside the pictures'
    // own drawing.
    glEnable(GL_TEXTURE_2D);
    // The colour belongs to the layer, which fragments of the same shape share, so it is set again
    // before each one is drawn.
    SetLayerColor(FragmentPicture, f.Layer, f.Colour[0], f.Colour[1], f.Colour[2], f.Colour[3]);
    float corners[8];
    for (int i = 0; i < 4; ++i) {
        corners[2 * i] = f.Corners[i].x;
        corners[2 * i + 1] = f.Corners[i].y;
    }
    layer->DrawQuad(corners);
}

void Game::DrawPopup(const POPUP_STRUCT& popup) {
    const std::string digits = Digits(popup.Points);
    const GemColor colour = GemColorTable(popup.Color);
    const int n = int(digits.size());
    const int wd = PictureWidth(BigDigitsPicture);
    const int halfGem = PictureWidth(GemPicture) / 2;
    for (int i = 0; i < n; ++i) {
        const int d = digits[size_t(i)] - '0';
        ShowLayer(BigDigitsPicture, d);
        BlendLayer(BigDigitsPicture, d);
        SetLayerColor(BigDigitsPicture, d, colour.R, colour.G, colour.B, popup.Alpha);
        SetPictureColor(BigDigitsPicture, colour.R, colour.G, colour.B, popup.Alpha);
        // Centres the number on the gem: with a 64-pixel gem and three digits of width 20, they
        // start at X + 2, X + 22 and X + 42.
        const float x = float(halfGem) + popup.X - float(wd * n / 2) + float(wd * i);
        // The fade drives the rise: at opacity 1 the popup sits at its own height, at 0.5 it is 25
        // pixels higher, near 0 almost 50.
        const float y = popup.Y - (1 - popup.Alpha) * 50;
        DrawPicture(BigDigitsPicture, x, y);
    }
}

void Game::DrawBanner(BannerKind kind, float sx, float sy) {
    const float wb = float(PictureWidth(BoardPicture)), hb = float(PictureHeight(BoardPicture));
    // Keeps the banner centred across the board while it zooms: on a board 500 wide, a 300-pixel
    // banner at half scale runs from 433 to 583, around the middle at 508. The top edge ignores
    // the scale, so the banner grows downwards. The height is a separate argument so that a
    // picture can be placed by the height of another.
    auto place = [&](vyx::KRP* p, float heightFrom) {
        const float wp = float(PictureWidth(p));
        const float x = 258 + (wb - wp) * 0.5f + (1 - sx) * wp * 0.5f;
        const float y = 40 + (hb - heightFrom) / 3;
        DrawPicture(p, x, y, sx, sy);
    };
    switch (kind) {
    case StartBannerKind:
        place(StartBannerPicture, float(PictureHeight(StartBannerPicture)));
        break;
    case LevelBannerKind: {
        const float wd = float(PictureWidth(LevelDigitsPicture));
        const float y = 40 + (hb - float(PictureHeight(LevelDigitsPicture))) / 3;
        auto digit = [&](int d, float x) {
            ShowLayer(LevelDigitsPicture, d);
            DrawPicture(LevelDigitsPicture, x, y, sx, sy);
        };
        const int level = Level;
        if (level < 10) {
            digit(level, 258 + (wb - wd) * 0.5f + (1 - sx) * wd * 0.5f);
        } else if (level < 100) {
            // The digits are scaled one by one, so their positions must keep them touching. The
            // joint between the first two stays at b + wd: with width 40 and scale 0.5 they cover
            // b + 20 to b + 40 and b + 40 to b + 60.
            const float b = 258 + (wb - 2 * wd) * 0.5f;
            digit(level / 10, b + (1 - sx) * wd);
            digit(level % 10, b + wd);
        } else {
            const float b = 258 + (wb - 3 * wd) * 0.5f;
            // The remainder keeps the layer within 0..9 for levels above 999; level 1234 shows
            // 234.
            digit(level / 100 % 10, b + (1 - sx) * wd);
            digit(level / 10 % 10, b + wd);
            digit(level % 10, b + wd + sx * wd);
        }
        place(level < 100 ? LevelBannerPicture : LevelBanner3Picture, float(PictureHeight(LevelBannerPicture)));
        break;
    }
    case LevelCompleteKind:
        place(LevelCompletePicture, float(PictureHeight(LevelCompletePicture)));
        break;
    case NoMoveKind:
        place(NoMovePicture, float(PictureHeight(NoMovePicture)));
        break;
    case GameOverKind:
        place(GameOverPicture, float(PictureHeight(GameOverPicture)));
        break;
    }
}

void Game::DrawLives() {
    // LifePositions has five places, so further lives are not shown. With no lives the early
    // return also pauses the pulse below.
    const int n = Lives < 5 ? Lives : 5;
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) {
        BlendLayer(LifePicture, 0);
        SetLayerColor(LifePicture, 0, 1, 1, 1, LifeAlpha);
        DrawPicture(LifePicture, LifePositions[i].x, LifePositions[i].y);
    }
    const int64_t now = Now();
    // The pulse fades down to 0.2, turns and climbs to 1, rests there for ten seconds, then turns
    // again. The step keeps its upward sign during the rest and is reversed only when it ends.
    if (!LifeHold) {
        if (LifeTimer.Due(now, 100)) {
            LifeAlpha += LifeAlphaStep;
            if (LifeAlpha >= 1.0f) {
                LifeHold = true;
                // The hold timer is set by hand so that the ten seconds count from this moment; a
                // time left from an earlier hold could end the rest at once.
                LifeHoldTimer.Started = true;
                LifeHoldTimer.Last = now;
            } else if (LifeAlpha <= 0.2f) {
                LifeAlphaStep = -LifeAlphaStep;
            }
        }
    } else if (LifeHoldTimer.Due(now, 10000)) {
        LifeHold = false;
        LifeAlphaStep = -LifeAlphaStep;
    }
}
