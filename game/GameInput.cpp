// The game's input: the hot spots of the cover and the game screen with their hover flags and the hand
// cursor, the buttons' actions, clicks and drags on the board, and Space to minimise.
#include "Game.h"
#include "app/GraphicsApplication.h"
#include "foundation/Core.h"
#include "foundation/Shell.h"
#include "platform/NativeWindow.h"

// Mouse moves set the hover flags, and a later press acts on those flags rather than on its own
// coordinates, so a click depends on the last move handled. On the game screen a press also
// reaches the board with its coordinates; while Dragging is set, moves are passed on too, and the
// release clears it. While a blocking window exists, the mouse handlers return false and leave the
// game's state alone.
void* Game::LoadHandCursor() {
    return vyx::platform::LoadHandCursor();
}

void Game::FreeHandCursor(void* cursor) {
    if (cursor) vyx::platform::FreeCursor(static_cast<vyx::platform::NativeCursor*>(cursor));
}

void Game::SetHandCursor() {
    vyx::platform::SetCursor(static_cast<vyx::platform::NativeCursor*>(HandCursor));
}

bool Game::BlockingDialogOpen() const {
    return OptionsWindow || QuitWindow || ModeWindow || HelpWindow || UpgradeWindow;
}

// The two screen branches exclude each other, so the click that switches from the cover to the
// game screen is not also handed to the board.
bool Game::HandleLeftDown(int x, int y, vyx::MouseFlags) {
    if (BlockingDialogOpen()) return false;
    if (Screen == CoverScreen) {
        if (CoverButtons[0].hover) {
            Play(GameSound::ClickMainMenu);
            SetHandCursor();
            CoverButtons[0].hover = false;
            Screen = GameScreen;
            EnterGameScreen();
        }
        if (CoverButtons[1].hover) {
            Play(GameSound::ClickMainMenu);
            SetHandCursor();
            // Moves stop refreshing the flags while a blocking window is open, so a flag left set
            // could fire this button again on the first press afterwards.
            CoverButtons[1].hover = false;
            OpenHelpWindow();
        }
        if (CoverButtons[2].hover) {
            Play(GameSound::ClickMainMenu);
            SetHandCursor();
            // The home page is a setting; without one the button only clicks.
            if (!Settings.HomePage.empty()) vyx::ShellOpen(Settings.HomePage.c_str());
            CoverButtons[2].hover = false;
        }
        if (CoverButtons[3].hover) {
            Play(GameSound::ClickMainMenu);
            OpenQuitWindow();
        }
    } else if (Screen == GameScreen) {
        for (int i = 0; i < 2; ++i)
            if (ModeButtons[i].hover) {
                Play(GameSound::ClickMenu);
                SetHandCursor();
                ModeButtons[i].hover = false;
                // The button's index doubles as the GameMode value: pressing the current mode's
                // button clicks but opens nothing.
                if (Mode != GameMode(i)) OpenModeWindow();
            }
        if (NewGameButton.hover) {
            Play(GameSound::ClickMenu);
            NewGameButton.hover = false;
            OpenGiveUpWindow();
        }
        if (HintButton.hover) {
            Play(GameSound::ClickMenu);
            BuyHint();
        }
        if (OptionsButton.hover) {
            Play(GameSound::ClickMenu);
            SetHandCursor();
            OptionsButton.hover = false;
            OpenOptionsWindow();
        }
        if (QuitButton.hover) {
            Play(GameSound::ClickMenu);
            OpenQuitWindow();
        }
        // Only the board uses x and y. After a game over it gets no presses, while the buttons
        // above still work.
        if (!GameOver) OnBoardMouseDown(x, y);
    }
    return true;
}

bool Game::HandleLeftUp(int, int, vyx::MouseFlags) {
    if (BlockingDialogOpen()) return false;
    if (Screen == GameScreen) Dragging = false;
    return true;
}

bool Game::HandleMouseMove(int x, int y, vyx::MouseFlags) {
    if (BlockingDialogOpen()) return false;
    const float fx = float(x), fy = float(y);
    bool hovered = false;
    auto follow = [&](BUTTON_STRUCT& button) {
        button.hover = button.Contains(fx, fy);
        // The |= keeps an earlier hit while the remaining buttons are still tested, so the flag of
        // a button the mouse has left is cleared on the same move.
        hovered |= button.hover;
    };
    if (Screen == CoverScreen) {
        for (BUTTON_STRUCT& button : CoverButtons)
            follow(button);
    } else if (Screen == GameScreen) {
        follow(NewGameButton);
        follow(ModeButtons[0]);
        follow(ModeButtons[1]);
        follow(OptionsButton);
        follow(QuitButton);
        // This button is round, so it is tested against its circle with the integer coordinates
        // instead of going through follow.
        HintButton.hover = HintButton.Circle.PointIn(x, y);
        hovered |= HintButton.hover;
        if (Dragging) OnBoardDrag(x, y);
    } else {
        return true;
    }
    if (hovered) SetHandCursor();
    return true;
}

// There is no check for blocking windows here, so Space minimises while one is open too. Space
// counts as handled even when there is no application pointer.
bool Game::HandleKeyDown(vyx::EngineKeyCode key) {
    if (key != vyx::KeySpace) return false;
    if (auto* app = static_cast<vyx::GraphicsApplication*>(vyx::GetPointer(2))) app->MinimizeWindow();
    return true;
}
