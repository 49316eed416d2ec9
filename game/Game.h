// The game: one flow object with its loading, cover and game screens. The board's rules are its
// GameBoard base; this class holds the pictures, sounds, music, buttons, dialogs and files, draws the
// board and turns the engine's events into board input.
//   Game.cpp          construction, destruction, frame dispatch, level flow, minimise and restore
//   GameDraw.cpp      the three screens and the board's pictures
//   GameInput.cpp     hot spots, buttons, clicks and drags, keys
//   GameResources.cpp pictures, sounds and music
//   GameDialogs.cpp   the six dialogs
//   GameSave.cpp      the save file, the local version file and the update notice
#pragma once

#include <cstdint>

#include "GameBoard.h"
#include "GameUpdate.h"
#include "app/FlowObject.h"
#include "audio/AudioBuffer.h"
#include "audio/AudioSource.h"
#include "foundation/FileStream.h"
#include "foundation/HTTPStream.h"
#include "foundation/Scope.h"

namespace vyx {
class AudioPlayer;
class BaseApplication;
class GraphicsApplication;
class KRP;
class Stream;
class Texture2D;
class Timer;
class VAQ;
namespace gui {
class Button;
class Form;
} // namespace gui
} // namespace vyx

enum ScreenState : int32_t { CoverScreen = 0, LoadingScreen = 1, GameScreen = 2 };

class Game : public vyx::FlowObject, public GameBoard {
public:
    // A rectangular hot spot: x, y of its top-left corner, then height before width.
    struct BUTTON_STRUCT {
        float x = 0, y = 0;
        float height = 0, width = 0;
        bool hover = false;
        bool Contains(float px, float py) const { return px > x && px < x + width && py > y && py < y + height; }
    };
    // The round hint button.
    struct CIRCLE_BUTTON_STRUCT {
        float x = 0, y = 0;
        vyx::CircleScope2<int> Circle;
        bool hover = false;
    };

    Game();
    ~Game() override;

    void Update() override;
    void Draw() override;

    // --- level flow ---
    void StartNewGame() override;
    void NextLevel() override;
    void ResumeSavedGame();
    void HandleResize(int width, int height);
    void OnDeactivate();
    // The window restored or active again: the sound of the screen and a time bar that was running.
    void OnRestore();
    void HandleApplicationResize(vyx::GraphicsApplication* sender, int width, int height);
    void HandleApplicationActive(vyx::BaseApplication* sender, bool active);
    void OnTimeTick(vyx::Timer* timer);

    // --- drawing ---
    void DrawLoadingScreen();
    void DrawCoverScreen();
    void DrawCoverButtons();
    void DrawGameScreen();
    void DrawTimeBar();
    void DrawGems();
    void DrawSelection();
    void DrawItems();
    void DrawHint();
    void DrawScore();
    void DrawCrossBlast();
    void DrawLives();

    // --- input ---
    bool HandleLeftDown(int x, int y, vyx::MouseFlags flags);
    bool HandleLeftUp(int x, int y, vyx::MouseFlags flags);
    bool HandleMouseMove(int x, int y, vyx::MouseFlags flags);
    bool HandleKeyDown(vyx::EngineKeyCode key);
    // True while one of the dialogs that block the board is open.
    bool BlockingDialogOpen() const;

    // --- resources ---
    void LoadCoverPictures();
    void LoadLoadingPictures();
    void LoadDialogPictures();
    void LoadSounds();
    void SetEffectsVolume(float volume);
    void EnterGameScreen();
    void ReloadPictures();
    void ReloadCoverPictures();
    void ReloadLoadingPictures();
    void ReloadGamePictures();
    // The game-screen members from the frame to the dust, in their order.
    void LoadRemainingGamePictures();
    // Loads a package member into a picture (the picture keeps what it had when the member is missing).
    bool LoadPicture(vyx::KRP* picture, const char16_t* member);
    // A texture made from a package member, or null.
    vyx::Texture2D* LoadTexture(const char16_t* member);
    // The level's background, "bg%d.KRP" with (level - 1) mod 17.
    void LoadBackground(int index);
    // A new player for the current track: gain, loop, play.
    void StartMusic();
    // Stops, closes and deletes the music player, when there is one.
    void DeleteMusic();
    // Plays an effect (only while sound is on).
    void PlayEffect(GameSound sound) { Play(sound); }

    // --- dialogs (GameDialogs.cpp; their button, draw and mouse closures are declared with them) ---
    void OpenOptionsWindow();
    void OpenUpgradeWindow();
    void OpenQuitWindow();
    void OpenModeWindow();
    void OpenGiveUpWindow();
    void OpenHelpWindow();
    // The dialogs' buttons (a closure of a dialog that is already closed does nothing).
    void OnOptionsOk(vyx::gui::Button* sender);
    void OnUpgradeOk(vyx::gui::Button* sender);
    void OnUpgradeCancel(vyx::gui::Button* sender);
    void OnQuitOk(vyx::gui::Button* sender);
    void OnQuitCancel(vyx::gui::Button* sender);
    void OnModeOk(vyx::gui::Button* sender);
    void OnModeCancel(vyx::gui::Button* sender);
    void OnGiveUpOk(vyx::gui::Button* sender);
    void OnGiveUpCancel(vyx::gui::Button* sender);
    void OnHelpBack(vyx::gui::Button* sender);
    // The dialogs' drawing, in form coordinates.
    void DrawOptionsWindow(vyx::GUIObject* form);
    void DrawUpgradeWindow(vyx::GUIObject* form);
    void DrawQuitWindow(vyx::GUIObject* form);
    void DrawModeWindow(vyx::GUIObject* form);
    void DrawGiveUpWindow(vyx::GUIObject* form);
    void DrawHelpWindow(vyx::GUIObject* form);
    // The options dialog's knobs and check boxes, x and y relative to the form.
    void OnOptionsMouseDown(int x, int y, vyx::MouseFlags flags);
    void OnOptionsMouseMove(int x, int y, vyx::MouseFlags flags);
    void OnOptionsMouseUp(int x, int y, vyx::MouseFlags flags);
    // Closes a dialog: the menu click, the form deleted at the control's next update, the pointer cleared.
    // False when the dialog was closed already.
    bool CloseDialog(vyx::gui::Form*& dialog);

    // --- save file and update notice (GameSave.cpp) ---
    bool SaveGame();
    bool LoadSavedGame();
    bool WriteLocalVersionFile();
    // Reads the settings and sends the update request when they name a host.
    void OpenUpdateRequest();
    // Looks at the update answer; called every frame until it is complete.
    void CheckUpdateNotice();

    // --- fields ---
    void* HandCursor = nullptr;
    ScreenState Screen = LoadingScreen;
    vyx::FileStream DataFile;
    vyx::HTTPStream UpdateRequest;
    bool UpdateRequestFailed = true;
    // The update answer gathered so far, and the installation's settings (update host, home page).
    uint8_t UpdateAnswer[4] = {};
    int32_t UpdateAnswerBytes = 0;
    GameSettings Settings;
    vyx::VAQ* ImagePackage = nullptr;
    vyx::VAQ* SoundPackage = nullptr;
    vyx::Stream* MemberStream = nullptr;

    vyx::KRP *CoverPicture = nullptr, *GlowPicture = nullptr, *CoverButtonPicture = nullptr, *CreditsPicture = nullptr;
    BUTTON_STRUCT CoverButtons[4];
    BUTTON_STRUCT CreditsHotSpot;
    BoardPoint GlowQuad[4] = {};
    BoardPoint GlowCenter = {};

    vyx::KRP *BackgroundPicture = nullptr, *ScorePanelPicture = nullptr, *SmallLevelProgressPicture = nullptr,
             *LevelProgressPicture = nullptr, *ButtonPlatePicture = nullptr, *HintButtonPicture = nullptr,
             *HintTrianglePicture = nullptr, *NewGameButtonPicture = nullptr, *OptionsButtonPicture = nullptr,
             *ModeButtonPicture = nullptr, *LifePlatePicture = nullptr, *LifePicture = nullptr, *FramePicture = nullptr,
             *BoardPicture = nullptr;
    vyx::Texture2D* TimeBarTexture = nullptr;
    vyx::KRP *GemPicture = nullptr, *SelectionPicture = nullptr, *StarPicture = nullptr, *TwinklePicture = nullptr,
             *BallPicture = nullptr, *LineItemPicture = nullptr, *CrossItemPicture = nullptr,
             *FlowerItemPicture = nullptr, *DustPicture = nullptr, *LineBlastPicture = nullptr,
             *CrossBlastPicture = nullptr, *FragmentPicture = nullptr, *BigDigitsPicture = nullptr,
             *DigitsPicture = nullptr, *StartBannerPicture = nullptr, *LevelBannerPicture = nullptr,
             *LevelBanner3Picture = nullptr, *LevelDigitsPicture = nullptr, *LevelCompletePicture = nullptr,
             *NoMovePicture = nullptr, *GameOverPicture = nullptr;
    vyx::KRP *LoadingTextPicture = nullptr, *LoadingBackPicture = nullptr;
    vyx::Texture2D* LoadingBarTexture = nullptr;
    vyx::KRP* LoadingBarBasePicture = nullptr;
    vyx::KRP *UpgradeWindowPicture = nullptr, *OptionsWindowPicture = nullptr, *QuitWindowPicture = nullptr,
             *GiveUpWindowPicture = nullptr, *ModeWindowPicture = nullptr, *HelpWindowPicture = nullptr,
             *SliderKnobPicture = nullptr, *FullScreenTogglePicture = nullptr, *MuteTogglePicture = nullptr;

    CIRCLE_BUTTON_STRUCT HintButton;
    BUTTON_STRUCT NewGameButton, ModeButtons[2], OptionsButton, QuitButton;

    bool FullScreenOption = false, FullScreen = false;
    float HintShownAt = 0;

    char16_t SoundNames[20][255] = {};
    vyx::AudioSource Sounds[20];
    vyx::AudioBuffer SoundBuffers[20];
    vyx::AudioPlayer* Music = nullptr;
    int32_t MusicTrack = 1;
    float SoundVolume = 0.9f, MusicVolume = 0.5f;
    void* WindowHandle = nullptr;
    vyx::Timer* TimeTimer = nullptr;
    vyx::gui::Form *OptionsWindow = nullptr, *UpgradeWindow = nullptr, *QuitWindow = nullptr, *ModeWindow = nullptr,
                   *HelpWindow = nullptr, *GiveUpWindow = nullptr;
    bool MusicSliderDrag = false, SoundSliderDrag = false;
    float MusicKnobX = 315, SoundKnobX = 407;
    float MusicDragOffset = 0, SoundDragOffset = 0;

    // Animation values of the screens (the board's own are in GameBoard).
    float LoadingProgress = 0;
    int32_t GemFrame = 0, SelectionFrame = 0;
    float HintBob = 10.0f;
    int32_t BallFrame = 0, LineItemFrame = 0, CrossItemFrame = 0, FlowerItemFrame = 0, DustFrame = 0;
    float LifeAlpha = 0.2f, LifeAlphaStep = 0.1f;
    bool LifeHold = false;
    StepTimer GemTimer, SelectionTimer, HintTimer, BallTimer, LineItemTimer, CrossItemTimer, FlowerItemTimer, DustTimer,
        LifeTimer, LifeHoldTimer;
    // What deactivating the window paused, for its restore.
    bool TimerWasRunning = false, MusicPaused = false, StartGamePaused = false;

protected:
    int64_t Now() override;
    void PlaySound(GameSound sound) override;
    void StopMusic() override { DeleteMusic(); }
    void EnableTimeTimer(bool on) override;
    void DrawDroppingGem(int row, int column, float y) override;
    void DrawVanishingGem(int row, int column, float scale) override;
    void DrawFragment(const FRAGMENT_STRUCT& fragment) override;
    void DrawPopup(const POPUP_STRUCT& popup) override;
    void DrawBanner(BannerKind kind, float sx, float sy) override;

private:
    // The system's hand cursor, and setting the pointer to it.
    static void* LoadHandCursor();
    static void FreeHandCursor(void* cursor);
    void SetHandCursor();
    // Picture sizes the board rules measure with.
    void UpdateMetrics();
    void DeletePictures();
};
