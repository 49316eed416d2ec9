// The game's board and cover screens drawn two ways in one process: by the game itself (Game::Draw, through
// the engine's pictures) and by a hand-written plain OpenGL program that draws the same pictures from the
// game's records. The game benchmark times the two against each other; a display test checks that they
// draw the same picture. Needs a display and the game's data and plug-ins beside the programs.
#pragma once

#include <string>
#include <vector>

class Game;

namespace gamescene {

enum class Screen { Board, Cover };

class HandScreen;
struct Stage;

// The window, the renderer, the game on its board (a fresh game whose start banner has passed, the
// selection frame on a gem, eight score popups, the music stopped) and the hand-written program's
// textures, made once for the process. Null, with the reason in why, when something is missing. The
// game's clock stands still from here on, so both ways draw the same frame again and again.
Stage* TheStage(std::string& why);

// Shows the screen; empty, or what the hand-written program does not draw on it.
std::string Show(Stage& stage, Screen screen);
// Each ends with glFinish.
void DrawGame(Stage& stage);
void DrawHand(Stage& stage, Screen screen);
// The hand-written program sets OpenGL state behind the state cache: this sets the known state again.
void ResetCache();

// What each side draws a frame with.
int HandTextures(Stage& stage);
int HandDraws(Stage& stage, Screen screen);

// The largest difference of one colour channel between the two ways of drawing the shown screen, each
// on a cleared frame buffer (the game first); leaves the cache reset.
int LargestDifference(Stage& stage, Screen screen);

} // namespace gamescene
