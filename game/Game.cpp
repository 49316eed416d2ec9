// The game's flow object: construction and destruction, the frame dispatch, new games, level changes,
// resumed games, timed mode, and what happens when the window is minimised, restored or deactivated.
#include "Game.h"

#include <cstdlib>

#include "GamePictures.h"
#include "app/BaseApplication.h"
#include "app/GraphicsApplication.h"
#include "app/Timer.h"
#include "audio/AudioPlayer.h"
#include "foundation/Clock.h"
#include "foundation/Core.h"
#include "foundation/VAQ.h"
#include "render/Canvas.h"

// Stages depend on each other: the package is opened before the first loaders run, picture objects
// are created before anything is loaded into them, and the engine's events are bound only once the
// pictures, sounds and timer exist.
Game::Game() {
    HandCursor = LoadHandCursor();
    // Slot 2 is read as the graphics application through an unchecked cast, so nothing else may be
    // stored there. A null slot is tolerated: WindowHandle stays null and, further down, the
    // resize and activation handlers are not bound.
    if (auto* app = static_cast<vyx::GraphicsApplication*>(vyx::GetPointer(2))) WindowHandle = app->Window;

    ImagePackage = vyx::OpenVaq(u"images.Vaq");
    OpenUpdateRequest();
    WriteLocalVersionFile();

    Screen = LoadingScreen;
    Combo = 0;
    SoundOn = true;
    FullScreenOption = false;
    FullScreen = false;
    Mode = NormalMode;

    LoadCoverPictures();

    // The list holds the addresses of the pointer fields, so the assignment sets the members
    // themselves. LoadPicture fills an existing KRP and does not create one, so each field needs
    // its object before its member is loaded.
    for (vyx::KRP** picture :
         {&BackgroundPicture, &ScorePanelPicture, &SmallLevelProgressPicture, &LevelProgressPicture,
          &ButtonPlatePicture, &HintButtonPicture, &HintTrianglePicture, &NewGameButtonPicture, &OptionsButtonPicture,
          &ModeButtonPicture, &LifePlatePicture, &LifePicture, &FramePicture, &BoardPicture})
        *picture = new vyx::KRP();
    TimeBarTexture = LoadTexture(u"进度条.TEX");
    // LoadTexture gives null when it makes no texture, and the game then carries on without one.
    // The fourth colour value, 0.7, is the opacity, which needs blending switched on to show.
    if (TimeBarTexture) {
        TimeBarTexture->Blend.Enabled = true;
        const float colour[4] = {1, 1, 1, 0.7f};
        for (int i = 0; i < 4; ++i)
            TimeBarTexture->Color[i] = colour[i];
    }
    for (vyx::KRP** picture :
         {&GemPicture,         &SelectionPicture,    &StarPicture,        &TwinklePicture,       &BallPicture,
          &LineItemPicture,    &CrossItemPicture,    &FlowerItemPicture,  &DustPicture,          &LineBlastPicture,
          &CrossBlastPicture,  &FragmentPicture,     &BigDigitsPicture,   &DigitsPicture,        &StartBannerPicture,
          &LevelBannerPicture, &LevelBanner3Picture, &LevelDigitsPicture, &LevelCompletePicture, &NoMovePicture,
          &GameOverPicture,    &LoadingTextPicture,  &LoadingBackPicture, &LoadingBarBasePicture})
        *picture = new vyx::KRP();

    LoadLoadingPictures();

    // The timer is bound and switched off before Control receives it, so it cannot tick during
    // loading. It runs only after EnableTimeTimer(true).
    TimeTimer = new vyx::Timer(0.3);
    TimeTimer->OnTimer.Bind(this, &Game::OnTimeTick);
    TimeTimer->Enabled = false;
    Control.AddObject(TimeTimer);

    LoadSounds();
    LoadDialogPictures();
    OptionsWindow = UpgradeWindow = QuitWindow = ModeWindow = HelpWindow = GiveUpWindow = nullptr;

    vyx::SetOrtho2D(float(vyx::GetScreenWidth()), float(vyx::GetScreenHeight()));

    OnLeftDown.Bind(this, &Game::HandleLeftDown);
    OnLeftUp.Bind(this, &Game::HandleLeftUp);
    OnKeyDown.Bind(this, &Game::HandleKeyDown);
    OnMouseMove.Bind(this, &Game::HandleMouseMove);
    if (auto* app = static_cast<vyx::GraphicsApplication*>(vyx::GetPointer(2))) {
        app->OnResize.Bind(this, &Game::HandleApplicationResize);
        // The time bar and the music also stop while the window is merely inactive.
        app->OnActive.Bind(this, &Game::HandleApplicationActive);
    }
    UpdateMetrics();

    // This is the first look at the answer; Update repeats it each frame while UpdateRequestFailed
    // is false.
    CheckUpdateNotice();
}

// Saving comes first, while the whole game state is still intact. Its result is ignored, so a
// failed save does not hold up the destruction.
Game::~Game() {
    SaveGame();
    if (auto* app = static_cast<vyx::GraphicsApplication*>(vyx::GetPointer(2))) {
        // A handler is cleared only if it is still the one this object bound, so one installed
        // later by other code survives. Left bound, it would call into a deleted game.
        if (app->OnResize == decltype(app->OnResize)(this, &Game::HandleApplicationResize)) app->OnResize.Clear();
        if (app->OnActive == decltype(app->OnActive)(this, &Game::HandleApplicationActive)) app->OnActive.Clear();
    }
    FreeHandCursor(HandCursor);
    HandCursor = nullptr;
    DeletePictures();
    delete ImagePackage;
    ImagePackage = nullptr;
    delete SoundPackage;
    SoundPackage = nullptr;
    // Members are destroyed in reverse order of declaration, so SoundBuffers goes before Sounds.
    // Unlinking the sources here comes ahead of both.
    for (vyx::AudioSource& source : Sounds)
        source.Unlink();
    delete Music;
    Music = nullptr;
}

// Every KRP field of the class must be in this list, so a new picture has to be added here or it
// leaks. Each pointer is cleared after its delete, which makes a second call harmless. The two
// textures are of another type and follow separately.
void Game::DeletePictures() {
    for (vyx::KRP** picture : {&CoverPicture,
                               &GlowPicture,
                               &CoverButtonPicture,
                               &CreditsPicture,
                               &BackgroundPicture,
                               &ScorePanelPicture,
                               &SmallLevelProgressPicture,
                               &LevelProgressPicture,
                               &ButtonPlatePicture,
                               &HintButtonPicture,
                               &HintTrianglePicture,
                               &NewGameButtonPicture,
                               &OptionsButtonPicture,
                               &ModeButtonPicture,
                               &LifePlatePicture,
                               &LifePicture,
                               &FramePicture,
                               &BoardPicture,
                               &GemPicture,
                               &SelectionPicture,
                               &StarPicture,
                               &TwinklePicture,
                               &BallPicture,
                               &LineItemPicture,
                               &CrossItemPicture,
                               &FlowerItemPicture,
                               &DustPicture,
                               &LineBlastPicture,
                               &CrossBlastPicture,
                               &FragmentPicture,
                               &BigDigitsPicture,
                               &DigitsPicture,
                               &StartBannerPicture,
                               &LevelBannerPicture,
                               &LevelBanner3Picture,
                               &LevelDigitsPicture,
                               &LevelCompletePicture,
                               &NoMovePicture,
                               &GameOverPicture,
                               &LoadingTextPicture,
                               &LoadingBackPicture,
                               &LoadingBarBasePicture,
                               &UpgradeWindowPicture,
                               &OptionsWindowPicture,
                               &QuitWindowPicture,
                               &GiveUpWindowPicture,
                               &ModeWindowPicture,
                               &HelpWindowPicture,
                               &SliderKnobPicture,
                               &FullScreenTogglePicture,
                               &MuteTogglePicture}) {
        delete *picture;
        *picture = nullptr;
    }
    delete TimeBarTexture;
    TimeBarTexture = nullptr;
    delete LoadingBarTexture;
    LoadingBarTexture = nullptr;
}

// A slow update answer is looked for again every frame until it is complete.
void Game::Update() {
    if (!UpdateRequestFailed) CheckUpdateNotice();
}

void Game::Draw() {
    switch (Screen) {
    case CoverScreen:
        DrawCoverScreen();
        break;
    case LoadingScreen:
        DrawLoadingScreen();
        break;
    case GameScreen:
        DrawGameScreen();
        break;
    default:
        break;
    }
}

int64_t Game::Now() {
    return vyx::GetTime();
}

// SoundOn is not tested here, so a caller that wants silence must check it first. The range test
// uses GameSound::Count, which therefore must not exceed the 20 entries of Sounds.
void Game::PlaySound(GameSound sound) {
    const int i = int(sound);
    if (i >= 0 && i < int(GameSound::Count)) Sounds[i].Play(false);
}

void Game::EnableTimeTimer(bool on) {
    if (TimeTimer) TimeTimer->Enabled = on;
}

// These are copies, not live values: after pictures are loaded or replaced this must run again, or
// the board goes on measuring with the old sizes.
void Game::UpdateMetrics() {
    using namespace gamepictures;
    Metrics.GemWidth = PictureWidth(GemPicture);
    Metrics.GemHeight = PictureHeight(GemPicture);
    Metrics.StarWidth = PictureWidth(StarPicture);
    Metrics.StarHeight = PictureHeight(StarPicture);
    Metrics.FragmentWidth = PictureWidth(FragmentPicture);
    Metrics.FragmentHeight = PictureHeight(FragmentPicture);
    Metrics.FragmentLayers = PictureLayers(FragmentPicture);
    Metrics.CrossBlastLayers = PictureLayers(CrossBlastPicture);
    Metrics.BoardWidth = PictureWidth(BoardPicture);
    Metrics.BoardHeight = PictureHeight(BoardPicture);
    Metrics.TimeBarWidth = float(PictureWidth(TimeBarTexture));
}

// --- level flow ---

void Game::StartNewGame() {
    // The track is chosen before StartMusic, which makes a player for the current track. The old
    // player is deleted first because Music holds just one.
    MusicTrack = 1;
    DeleteMusic();
    StartMusic();
    LoadBackground(0);
    GameBoard::StartNewGame();
}

void Game::NextLevel() {
    GameBoard::NextLevel();
    // The base class has already advanced the level, so Level is the new one. The 17 backgrounds
    // repeat: level 17 gives index 16 and level 18 gives 0 again.
    LoadBackground((Level - 1) % 17);
    // Tracks run from 1 to 7, so after 7 the increment gives 8 and the music returns to 1.
    if (++MusicTrack > 7) MusicTrack = 1;
    DeleteMusic();
    StartMusic();
}

void Game::ResumeSavedGame() {
    // With no usable save the player gets a new game, which sets its own music and background,
    // hence the early return.
    if (!LoadSavedGame()) {
        StartNewGame();
        return;
    }
    // Level comes from the save file and may be zero or negative, where % gives a negative result.
    // Adding 17 and reducing again keeps the index within 0 to 16: level 0 gives -1, then 16.
    LoadBackground(((Level - 1) % 17 + 17) % 17);
    if (MusicTrack > 7 || MusicTrack < 1) MusicTrack = 1;
    DeleteMusic();
    StartMusic();
    SetEffectsVolume(SoundVolume);
    // The knobs are placed from the loaded volumes: 0 to 1 maps onto x 200 to 430, so 0.5 gives
    // 315 and 0.9 gives 407, the defaults in the header.
    MusicKnobX = MusicVolume * 230 + 200;
    SoundKnobX = SoundVolume * 230 + 200;
    if (Mode == TimedMode) EnableTimeTimer(true);
    ResumeBoard();
}

void Game::OnTimeTick(vyx::Timer*) {
    TickTimeBar();
}

void Game::HandleApplicationResize(vyx::GraphicsApplication*, int width, int height) {
    HandleResize(width, height);
}

// Losing the window can arrive both here and as a resize to nothing, so OnDeactivate and OnRestore
// may each run twice in a row and rely on their flags to act once.
void Game::HandleApplicationActive(vyx::BaseApplication*, bool active) {
    if (active)
        OnRestore();
    else
        OnDeactivate();
}

void Game::HandleResize(int width, int height) {
    // Only a size of zero in both directions counts as minimised. Any other resize goes to
    // OnRestore, which resumes nothing unless something was paused before.
    if (width == 0 && height == 0)
        OnDeactivate();
    else
        OnRestore();
}

void Game::OnRestore() {
    if (Screen != GameScreen) {
        if (SoundOn && StartGamePaused) {
            Sounds[int(GameSound::StartGame)].Resume();
            StartGamePaused = false;
        }
        return;
    }
    // MusicPaused limits this to music that OnDeactivate suspended itself.
    if (SoundOn && Music && MusicPaused) {
        Music->Resume();
        MusicPaused = false;
    }
    // Only a timer that was running when the window went away runs again: not under the game-over or
    // level-complete banner.
    if (Mode == TimedMode && TimerWasRunning) EnableTimeTimer(true);
    // Cleared even when the timer was not restarted, so that a later restore cannot start it from
    // an old flag.
    TimerWasRunning = false;
}

void Game::OnDeactivate() {
    if (Screen != GameScreen) {
        if (SoundOn && !StartGamePaused) {
            Sounds[int(GameSound::StartGame)].Pause();
            StartGamePaused = true;
        }
        return;
    }
    if (SoundOn && Music && !MusicPaused) {
        Music->Suspend();
        MusicPaused = true;
    }
    // On a second deactivation the timer is already off, so this block is skipped and
    // TimerWasRunning keeps the true set by the first. Assigning the timer's state directly would
    // lose it, and the time bar would stay stopped after the restore.
    if (Mode == TimedMode && TimeTimer && TimeTimer->Enabled) {
        TimerWasRunning = true;
        EnableTimeTimer(false);
    }
}
