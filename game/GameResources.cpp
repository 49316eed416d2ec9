// Pictures, textures, sounds and music: every member by its name, loaded when the screens need them,
// the buttons placed by their pictures' sizes, the music track sequence and the effects volume.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Game.h"
#include "GamePictures.h"
#include "audio/AudioPlayer.h"
#include "audio/AudioPlugIns.h"
#include "foundation/Stream.h"
#include "foundation/String.h"
#include "foundation/VAQ.h"

namespace {

// Package members are read through a short-lived stream into picture, texture and sound objects
// that the game keeps. A missing package or member is tolerated: the object stays without new
// content and loading goes on. Buttons are placed after their picture is loaded, because their
// size comes from it, and metrics are updated before a game is started or resumed. The reload
// methods fill existing picture objects again, while textures are deleted and created anew. Music
// uses its own player, separate from the effects.
const char16_t* const SoundMembers[20] = {
    u"Bombing.ogg",        u"Upgrade.ogg",        u"AddLife.ogg",       u"NoMove.ogg",         u"Sucess.ogg",
    u"Error.ogg",          u"Link.ogg",           u"Move.ogg",          u"Link_Four.ogg",      u"Link_Five.ogg",
    u"Click.ogg",          u"ClickMenu.ogg",      u"ClickMainMenu.ogg", u"StartGame.ogg",      u"bonus1_2_appear.ogg",
    u"bonus1_explode.ogg", u"bonus2_explode.ogg", u"bonus3_appear.ogg", u"bonus3_explode.ogg", u"GameOver.ogg"};

// A name formatted as 8-bit text, widened (the text is ASCII).
std::u16string Formatted(const char* format, int value) {
    // The format must take exactly one int. Text beyond 63 characters is cut off by snprintf.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    std::u16string wide;
    for (const char* p = text; *p; ++p)
        wide += char16_t(static_cast<unsigned char>(*p));
    return wide;
}

void PlaceButton(Game::BUTTON_STRUCT& button, float x, float y, const vyx::KRP* picture) {
    button.x = x;
    button.y = y;
    // A picture without content gives a size of zero, so the button has no area.
    button.height = float(gamepictures::PictureHeight(picture));
    button.width = float(gamepictures::PictureWidth(picture));
    button.hover = false;
}

} // namespace

bool Game::LoadPicture(vyx::KRP* picture, const char16_t* member) {
    if (!ImagePackage || !picture) return false;
    // MemberStream holds the open member only during the load and is null again on return.
    // Deleting it is harmless when LoadFile returned null, because the && then skips the picture's
    // load.
    MemberStream = ImagePackage->LoadFile(member, false);
    const bool loaded = MemberStream && picture->LoadFromStream(MemberStream, 0, true);
    delete MemberStream;
    MemberStream = nullptr;
    return loaded;
}

// The caller owns the returned texture and must delete the one it replaces. Null means that the
// package or the member was not there.
vyx::Texture2D* Game::LoadTexture(const char16_t* member) {
    if (!ImagePackage) return nullptr;
    MemberStream = ImagePackage->LoadFile(member, false);
    vyx::Texture2D* texture = nullptr;
    if (MemberStream) texture = new vyx::Texture2D(MemberStream, 0, false);
    delete MemberStream;
    MemberStream = nullptr;
    return texture;
}

void Game::LoadBackground(int index) {
    LoadPicture(BackgroundPicture, Formatted("bg%d.KRP", index).c_str());
}

void Game::LoadCoverPictures() {
    // The object is created even if its load fails, so later code has a valid pointer and a
    // picture of no size.
    CoverPicture = new vyx::KRP();
    LoadPicture(CoverPicture, u"封面.krp");
    GlowPicture = new vyx::KRP();
    LoadPicture(GlowPicture, u"Glimmora发光.KRP");
    CoverButtonPicture = new vyx::KRP();
    LoadPicture(CoverButtonPicture, u"封面按钮.KRP");
    CreditsPicture = new vyx::KRP();
    LoadPicture(CreditsPicture, u"封面制作群.KRP");

    const float coverX[4] = {24, 146, 270, 391};
    for (int i = 0; i < 4; ++i)
        PlaceButton(CoverButtons[i], coverX[i], 508, CoverButtonPicture);
    PlaceButton(CreditsHotSpot, 604, 534, CreditsPicture);
    const float w = float(gamepictures::PictureWidth(GlowPicture)), h = float(gamepictures::PictureHeight(GlowPicture));
    // The corners run clockwise from the top left, starting at (60, 345).
    GlowQuad[0] = {60, 345};
    GlowQuad[1] = {60 + w, 345};
    GlowQuad[2] = {60 + w, 345 + h};
    GlowQuad[3] = {60, 345 + h};
    // The halves are integer divisions: a glow 101 wide puts the centre at 60 + 50 = 110.
    GlowCenter = {float(60 + gamepictures::PictureWidth(GlowPicture) / 2),
                  float(345 + gamepictures::PictureHeight(GlowPicture) / 2)};
}

void Game::LoadLoadingPictures() {
    LoadPicture(LoadingTextPicture, u"游戏载入文字.KRP");
    LoadPicture(LoadingBackPicture, u"游戏载入背景.KRP");
    // Deleting first lets this method serve reloads as well as the first load; on the first call
    // the null pointer is harmless.
    delete LoadingBarTexture;
    LoadingBarTexture = LoadTexture(u"游戏载入进度条.TEX");
    LoadPicture(LoadingBarBasePicture, u"游戏载入进度条底.KRP");
}

void Game::LoadDialogPictures() {
    struct Member {
        // The table holds addresses of the members, so an object created in the loop is stored
        // back into the game. Existing objects are reused, which is what lets ReloadGamePictures
        // call this.
        vyx::KRP** picture;
        const char16_t* name;
    } const members[] = {{&OptionsWindowPicture, u"游戏选项窗口.KRP"}, {&SliderKnobPicture, u"滑动圆块.KRP"},
                         {&FullScreenTogglePicture, u"选项全屏.KRP"},  {&MuteTogglePicture, u"选项静音.KRP"},
                         {&QuitWindowPicture, u"退出游戏窗口.KRP"},    {&UpgradeWindowPicture, u"游戏升级窗口.KRP"},
                         {&ModeWindowPicture, u"模式转换窗口.KRP"},    {&GiveUpWindowPicture, u"新游戏窗口.KRP"},
                         {&HelpWindowPicture, u"游戏说明窗口.KRP"}};
    for (const Member& m : members) {
        if (!*m.picture) *m.picture = new vyx::KRP();
        LoadPicture(*m.picture, m.name);
    }
}

void Game::LoadSounds() {
    SoundPackage = vyx::OpenVaq(u"Sound.Vaq");
    MusicTrack = 1;
    SoundVolume = 0.9f;
    MusicVolume = 0.5f;
    // The knobs travel 230 pixels from x = 200: a volume of 0.5 puts the music knob at 315 and 0.9
    // puts the effects knob at 407.
    MusicKnobX = MusicVolume * 230 + 200;
    SoundKnobX = SoundVolume * 230 + 200;
    for (int i = 0; i < 20; ++i) {
        std::u16string name = SoundMembers[i];
        // Cut to 254 characters so that a name and its closing zero take at most 255 elements.
        name.resize(std::min<size_t>(name.size(), 254));
        std::copy(name.begin(), name.end(), SoundNames[i]);
        SoundNames[i][name.size()] = 0;
    }
    for (int i = 0; i < 20; ++i) {
        // The names are already filled in above, so without the package only the sound data is
        // missing.
        if (!SoundPackage) break;
        vyx::Stream* stream = SoundPackage->LoadFile(SoundNames[i], false);
        if (!stream) continue;
        // A source is linked only when its data loaded and the source was created; a failure
        // leaves that one sound unlinked and the loop continues.
        if (SoundBuffers[i].Load(stream, vyx::AudioFileVorbisOGG) && Sounds[i].Create())
            Sounds[i].Link(&SoundBuffers[i]);
        delete stream;
    }
    SetEffectsVolume(SoundVolume);
    // The table's order must match the GameSound values, since a sound is picked by casting its
    // enum value to an index. This sound is stopped again in EnterGameScreen.
    if (SoundOn) Sounds[int(GameSound::StartGame)].Play(true);
}

// Changes the effects only; the music keeps its own gain.
void Game::SetEffectsVolume(float volume) {
    for (vyx::AudioSource& source : Sounds)
        source.Gain = volume;
}

void Game::EnterGameScreen() {
    LoadPicture(BackgroundPicture, u"Bg0.KRP");
    LoadPicture(ScorePanelPicture, u"积分.KRP");
    LoadPicture(SmallLevelProgressPicture, u"关卡进度_小.KRP");
    LoadPicture(ButtonPlatePicture, u"按钮底版.KRP");
    LoadPicture(LevelProgressPicture, u"关卡进度.KRP");
    LoadPicture(HintButtonPicture, u"提示按钮.KRP");
    HintButton.x = 60;
    HintButton.y = 312;
    // Radius is assigned before RadiusValue is read for the centre. A picture 100 wide gives a
    // radius of 100 * 0.5 - 5 = 45, and a RadiusValue of 45 then puts the centre at (105, 357).
    HintButton.Circle.Radius = int(gamepictures::PictureWidth(HintButtonPicture) * 0.5 - 5);
    HintButton.Circle.X = int(HintButton.Circle.RadiusValue + 60);
    HintButton.Circle.Y = int(HintButton.Circle.RadiusValue + 312);
    HintButton.hover = false;
    LoadPicture(NewGameButtonPicture, u"新游戏.KRP");
    PlaceButton(NewGameButton, 33, 162, NewGameButtonPicture);
    LoadPicture(ModeButtonPicture, u"模式按钮.KRP");
    LoadPicture(LifePlatePicture, u"生命底板.KRP");
    LoadPicture(LifePicture, u"生命.KRP");
    PlaceButton(ModeButtons[0], 33, 202, ModeButtonPicture);
    PlaceButton(ModeButtons[1], 125, 202, ModeButtonPicture);
    LoadPicture(OptionsButtonPicture, u"选项按钮.KRP");
    PlaceButton(OptionsButton, 25, 538, OptionsButtonPicture);
    PlaceButton(QuitButton, 125, 538, OptionsButtonPicture);
    LoadRemainingGamePictures();
    // This has to precede the start of a game: StartNewGame sizes the timed mode's bar from
    // Metrics.TimeBarWidth.
    UpdateMetrics();

    if (SoundOn) Sounds[int(GameSound::StartGame)].Stop();
    // A saved game takes precedence; a new one starts only when none could be loaded.
    if (LoadSavedGame())
        ResumeSavedGame();
    else
        StartNewGame();
}

void Game::LoadRemainingGamePictures() {
    struct Member {
        // The pointers are copied here, unlike in LoadDialogPictures, so the picture objects must
        // already exist; LoadPicture skips a null one.
        vyx::KRP* picture;
        const char16_t* name;
    } const members[] = {{FramePicture, u"框子.KRP"},
                         {BoardPicture, u"棋盘.KRP"},
                         {GemPicture, u"Glimmora.KRP"},
                         {SelectionPicture, u"选中边框.KRP"},
                         {HintTrianglePicture, u"提示三角.KRP"},
                         {GameOverPicture, u"游戏结束.KRP"},
                         {StarPicture, u"发光星星(100x100).KRP"},
                         {TwinklePicture, u"闪烁的星星.KRP"},
                         {BallPicture, u"圆球.KRP"},
                         {FragmentPicture, u"碎片.KRP"},
                         {BigDigitsPicture, u"数字（大）.KRP"},
                         {DigitsPicture, u"数字.KRP"},
                         {StartBannerPicture, u"游戏开始.KRP"},
                         {LevelBannerPicture, u"第几关.KRP"},
                         {LevelBanner3Picture, u"第几关(3位).KRP"},
                         {LevelDigitsPicture, u"关卡数字.KRP"},
                         {LevelCompletePicture, u"过关了.KRP"},
                         {NoMovePicture, u"无法移动.KRP"},
                         {LineItemPicture, u"横向消除道具.KRP"},
                         {CrossItemPicture, u"十字消除道具.KRP"},
                         {FlowerItemPicture, u"花朵道具.KRP"},
                         {LineBlastPicture, u"横向爆炸火球.KRP"},
                         {CrossBlastPicture, u"十字爆炸火球.KRP"},
                         {DustPicture, u"dust.KRP"}};
    for (const Member& m : members)
        LoadPicture(m.picture, m.name);
}

void Game::ReloadPictures() {
    ReloadCoverPictures();
    ReloadLoadingPictures();
    ReloadGamePictures();
    UpdateMetrics();
}

// Refills the objects made by LoadCoverPictures without placing the buttons or the glow again.
void Game::ReloadCoverPictures() {
    LoadPicture(CoverPicture, u"封面.krp");
    LoadPicture(GlowPicture, u"Glimmora发光.KRP");
    LoadPicture(CoverButtonPicture, u"封面按钮.KRP");
    LoadPicture(CreditsPicture, u"封面制作群.KRP");
}

void Game::ReloadLoadingPictures() {
    LoadLoadingPictures();
}

void Game::ReloadGamePictures() {
    LoadDialogPictures();
    // Seventeen backgrounds repeat: levels 1 and 18 use number 0, and level 999 uses 12. Adding 17
    // before the second remainder keeps the number from going negative, so level 0 would give 16.
    LoadBackground(((Level - 1) % 17 + 17) % 17);
    LoadPicture(ScorePanelPicture, u"积分.KRP");
    LoadPicture(SmallLevelProgressPicture, u"关卡进度_小.KRP");
    LoadPicture(ButtonPlatePicture, u"按钮底版.KRP");
    LoadPicture(LevelProgressPicture, u"关卡进度.KRP");
    delete TimeBarTexture;
    TimeBarTexture = LoadTexture(u"进度条.TEX");
    // The texture is a new object, so its blending and its 0.7 opacity have to be set again after
    // each reload.
    if (TimeBarTexture) {
        TimeBarTexture->Blend.Enabled = true;
        const float colour[4] = {1, 1, 1, 0.7f};
        for (int i = 0; i < 4; ++i)
            TimeBarTexture->Color[i] = colour[i];
    }
    LoadPicture(HintButtonPicture, u"提示按钮.KRP");
    LoadPicture(NewGameButtonPicture, u"新游戏.KRP");
    LoadPicture(ModeButtonPicture, u"模式按钮.KRP");
    LoadPicture(LifePlatePicture, u"生命底板.KRP");
    LoadPicture(LifePicture, u"生命.KRP");
    LoadPicture(OptionsButtonPicture, u"选项按钮.KRP");
    LoadRemainingGamePictures();
}

// --- music ---

void Game::StartMusic() {
    const std::u16string name =
        MusicTrack == 1 ? std::u16string(u"Music\\MainLoop1.ogg") : Formatted("Music\\MainLoop%d.ogg", MusicTrack);
    Music = new vyx::AudioPlayer(name.c_str(), vyx::AudioFileNone);
    Music->Gain = MusicVolume;
    Music->Loop = true;
    // With the sound off the track still plays, at zero gain, and MusicVolume keeps the chosen
    // level.
    if (!SoundOn) Music->Gain = 0;
    Music->Play(true);
    MusicPaused = false;
}

// The pointer is cleared at the end, so calling this again, or without any music, does nothing.
void Game::DeleteMusic() {
    if (!Music) return;
    Music->Stop();
    Music->Close();
    delete Music;
    Music = nullptr;
    MusicPaused = false;
}
