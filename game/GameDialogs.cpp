// The six dialogs: options (two volume sliders, full screen and sound switches), upgrade, quit, mode,
// give-up and help. Each is a form of the Game's control showing its window picture, with one or two
// picture buttons; it removes itself when one of them is pressed.
#include "Game.h"

#include <algorithm>

#include "GamePictures.h"
#include "app/Timer.h"
#include "app/Window.h"
#include "audio/AudioPlayer.h"
#include "foundation/Log.h"
#include "foundation/Scope.h"
#include "foundation/Shell.h"
#include "gui/Button.h"
#include "gui/Form.h"
#include "render/Canvas.h"

using namespace gamepictures;

namespace {

struct DialogButton {
    const char16_t* member;
    float x, y;
    void (Game::*click)(vyx::gui::Button*);
};

// The knobs run from x 200 (volume 0) to x 430 (volume 1).
constexpr float KnobLeft = 200, KnobRange = 230;

float KnobX(float volume) {
    return volume * KnobRange + KnobLeft;
}

} // namespace

// Creates the form of a dialog with its buttons, unless the dialog is open already.
static vyx::gui::Form* OpenDialog(Game& game, vyx::gui::Form*& pointer, vyx::KRP* window, const char16_t* caption,
                                  std::initializer_list<DialogButton> buttons, void (Game::*draw)(vyx::GUIObject*)) {
    auto* form = new vyx::gui::Form(0, 0, float(PictureWidth(window)), float(PictureHeight(window)), caption);
    pointer = form;
    game.Control.AddObject(form);
    for (const DialogButton& b : buttons) {
        // A new picture for every opening, a child of the dialog: it goes with the dialog, after the
        // button that draws it (children are deleted last added first).
        auto* picture = new vyx::KRP();
        form->AddObject(picture);
        game.LoadPicture(picture, b.member);
        auto* button = new vyx::gui::KRPButton(b.x, b.y, picture);
        button->OnClick.Bind(&game, b.click);
        form->AddObject(button);
    }
    form->Align = vyx::VAlign::Center;
    form->OnDraw.Bind(&game, draw);
    return form;
}

void Game::OpenOptionsWindow() {
    if (OptionsWindow) return;
    vyx::gui::Form* form = OpenDialog(*this, OptionsWindow, OptionsWindowPicture, u"游戏选项窗口",
                                      {{u"选项确定按钮.krp", 69, 279, &Game::OnOptionsOk}}, &Game::DrawOptionsWindow);
    form->Movable = false;
    form->OnLeftDown.Bind(this, &Game::OnOptionsMouseDown);
    form->OnMouseMove.Bind(this, &Game::OnOptionsMouseMove);
    form->OnLeftUp.Bind(this, &Game::OnOptionsMouseUp);
}

void Game::OpenUpgradeWindow() {
    if (UpgradeWindow) return;
    Play(GameSound::Upgrade);
    OpenDialog(*this, UpgradeWindow, UpgradeWindowPicture, u"升级游戏窗口",
               {{u"确定按钮.krp", 29, 142, &Game::OnUpgradeOk}, {u"取消按钮.krp", 168, 142, &Game::OnUpgradeCancel}},
               &Game::DrawUpgradeWindow);
}

void Game::OpenQuitWindow() {
    if (QuitWindow) return;
    OpenDialog(*this, QuitWindow, QuitWindowPicture, u"退出游戏窗口",
               {{u"确定按钮.krp", 29, 142, &Game::OnQuitOk}, {u"取消按钮.krp", 168, 142, &Game::OnQuitCancel}},
               &Game::DrawQuitWindow);
}

void Game::OpenModeWindow() {
    if (ModeWindow) return;
    OpenDialog(*this, ModeWindow, ModeWindowPicture, u"改变模式窗口",
               {{u"确定按钮.krp", 29, 160, &Game::OnModeOk}, {u"取消按钮.krp", 168, 160, &Game::OnModeCancel}},
               &Game::DrawModeWindow);
}

void Game::OpenGiveUpWindow() {
    if (GiveUpWindow) return;
    OpenDialog(*this, GiveUpWindow, GiveUpWindowPicture, u"放弃游戏窗口",
               {{u"确定按钮.krp", 29, 142, &Game::OnGiveUpOk}, {u"取消按钮.krp", 168, 142, &Game::OnGiveUpCancel}},
               &Game::DrawGiveUpWindow);
}

void Game::OpenHelpWindow() {
    if (HelpWindow) return;
    OpenDialog(*this, HelpWindow, HelpWindowPicture, u"游戏说明窗口",
               {{u"返回游戏按钮.krp", 27, 487, &Game::OnHelpBack}}, &Game::DrawHelpWindow);
}

bool Game::CloseDialog(vyx::gui::Form*& dialog) {
    // A key and the character it types may both reach a focused button: the second finds the dialog
    // closed and does nothing, so one press never acts twice.
    if (!dialog) return false;
    Play(GameSound::ClickMenu);
    dialog->DeleteLater();
    dialog = nullptr;
    return true;
}

void Game::OnOptionsOk(vyx::gui::Button*) {
    if (!CloseDialog(OptionsWindow) || FullScreenOption == FullScreen) return;
    // The window goes to full screen in a display mode of its size, or back; a display without that mode
    // keeps the window, and the choice shows the state in effect again.
    auto* window = static_cast<vyx::Window*>(WindowHandle);
    if (!window || !window->SetFullScreen(FullScreenOption)) {
        vyx::PutInfo(u"无法切换全屏显示");
        FullScreenOption = FullScreen;
        return;
    }
    FullScreen = FullScreenOption;
    if (Music) Music->Suspend();
    ReloadPictures();
    vyx::SetOrtho2D(float(vyx::GetScreenWidth()), float(vyx::GetScreenHeight()));
    // The pictures are back: the music goes on.
    if (Music) Music->Resume();
}

void Game::OnUpgradeOk(vyx::gui::Button*) {
    if (!CloseDialog(UpgradeWindow)) return;
    const std::u16string page = DownloadPage(Settings.HomePage);
    if (!page.empty()) vyx::ShellOpen(page.c_str());
    state = vyx::FlowObjectState::Exit;
}

void Game::OnUpgradeCancel(vyx::gui::Button*) {
    CloseDialog(UpgradeWindow);
}

void Game::OnQuitOk(vyx::gui::Button*) {
    if (!CloseDialog(QuitWindow)) return;
    if (Screen == GameScreen && Music) Music->Stop();
    SetHandCursor();
    if (Mode == TimedMode) EnableTimeTimer(false);
    state = vyx::FlowObjectState::Exit;
}

void Game::OnQuitCancel(vyx::gui::Button*) {
    CloseDialog(QuitWindow);
}

void Game::OnModeOk(vyx::gui::Button*) {
    if (!ModeWindow) return;
    DeleteMusic();
    CloseDialog(ModeWindow);
    if (Mode == NormalMode) {
        Mode = TimedMode;
        StartNewGame();
        EnableTimeTimer(true);
    } else {
        EnableTimeTimer(false);
        Mode = NormalMode;
        StartNewGame();
    }
}

void Game::OnModeCancel(vyx::gui::Button*) {
    CloseDialog(ModeWindow);
}

void Game::OnGiveUpOk(vyx::gui::Button*) {
    if (!GiveUpWindow) return;
    DeleteMusic();
    CloseDialog(GiveUpWindow);
    StartNewGame();
}

void Game::OnGiveUpCancel(vyx::gui::Button*) {
    CloseDialog(GiveUpWindow);
}

void Game::OnHelpBack(vyx::gui::Button*) {
    CloseDialog(HelpWindow);
}

// Layer 0, the translucent back, at opacity 0.75; layer 1, the front, opaque.
static void DrawWindowPicture(vyx::KRP* window) {
    ShowLayer(window, 0);
    BlendLayer(window, 0);
    SetPictureColor(window, 1, 1, 1, 0.75f);
    DrawPicture(window, 0, 0);
    ShowLayer(window, 1);
    BlendLayer(window, 1);
    SetPictureColor(window, 1, 1, 1, 1);
    DrawPicture(window, 0, 0);
}

void Game::DrawOptionsWindow(vyx::GUIObject*) {
    DrawWindowPicture(OptionsWindowPicture);
    DrawPicture(SliderKnobPicture, MusicKnobX, 86);
    DrawPicture(SliderKnobPicture, SoundKnobX, 147);
    ShowLayer(FullScreenTogglePicture, FullScreenOption ? 1 : 0);
    DrawPicture(FullScreenTogglePicture, 69, 206);
    ShowLayer(MuteTogglePicture, SoundOn ? 0 : 1);
    DrawPicture(MuteTogglePicture, 307, 206);
}

void Game::DrawUpgradeWindow(vyx::GUIObject*) {
    DrawWindowPicture(UpgradeWindowPicture);
}

void Game::DrawQuitWindow(vyx::GUIObject*) {
    DrawWindowPicture(QuitWindowPicture);
}

void Game::DrawModeWindow(vyx::GUIObject*) {
    DrawWindowPicture(ModeWindowPicture);
}

void Game::DrawGiveUpWindow(vyx::GUIObject*) {
    DrawWindowPicture(GiveUpWindowPicture);
}

void Game::DrawHelpWindow(vyx::GUIObject*) {
    DrawWindowPicture(HelpWindowPicture);
}

void Game::OnOptionsMouseDown(int x, int y, vyx::MouseFlags) {
    const int knobW = PictureWidth(SliderKnobPicture), knobH = PictureHeight(SliderKnobPicture);
    const vyx::RectScope2<int> music(int(MusicKnobX), 86, knobW, knobH);
    if (music.PointIn(x, y) && SoundOn) {
        MusicSliderDrag = true;
        MusicDragOffset = float(x - int(MusicKnobX));
    }
    const vyx::RectScope2<int> effects(int(SoundKnobX), 147, knobW, knobH);
    if (effects.PointIn(x, y) && SoundOn) {
        SoundSliderDrag = true;
        SoundDragOffset = float(x - int(SoundKnobX));
    }
    const vyx::RectScope2<int> fullScreen(69, 206, PictureWidth(FullScreenTogglePicture),
                                          PictureHeight(FullScreenTogglePicture));
    if (fullScreen.PointIn(x, y)) {
        Play(GameSound::ClickMenu);
        FullScreenOption = !FullScreenOption;
    }
    const vyx::RectScope2<int> mute(307, 206, PictureWidth(MuteTogglePicture), PictureHeight(MuteTogglePicture));
    if (mute.PointIn(x, y)) {
        Play(GameSound::ClickMenu);
        SoundOn = !SoundOn;
        if (Music) Music->Gain = SoundOn ? MusicVolume : 0.0f;
    }
}

void Game::OnOptionsMouseMove(int x, int, vyx::MouseFlags) {
    if (MusicSliderDrag) {
        const float k = std::clamp(float(x) - MusicDragOffset, KnobLeft, KnobLeft + KnobRange);
        MusicVolume = (k - KnobLeft) / KnobRange;
        MusicKnobX = KnobX(MusicVolume);
        if (Music) Music->Gain = MusicVolume;
    } else if (SoundSliderDrag) {
        const float k = std::clamp(float(x) - SoundDragOffset, KnobLeft, KnobLeft + KnobRange);
        SoundVolume = (k - KnobLeft) / KnobRange;
        SoundKnobX = KnobX(SoundVolume);
        SetEffectsVolume(SoundVolume);
    }
}

void Game::OnOptionsMouseUp(int, int, vyx::MouseFlags) {
    MusicSliderDrag = false;
    SoundSliderDrag = false;
}
