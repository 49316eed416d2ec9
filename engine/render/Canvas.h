// The screen (the window's size) and the canvas (the 2-D coordinate space, origin top left, y down),
// and the splitting of a length into power-of-two texture pieces.
#pragma once

namespace vyx {

void SetScreenSize(int width, int height);
int GetScreenWidth();
int GetScreenHeight();

void SetCanvasSize(int width, int height);
int GetCanvasWidth();
int GetCanvasHeight();

// The 2-D projection of the engine: canvas units to the whole viewport, origin top left, y down;
// the canvas becomes (width, height) truncated to whole units.
void SetOrtho2D(float width, float height);

// The largest power of two up to length, at most the maximum texture size; minimum when that is larger
// than length.
int LargestPowerOfTwo(int length, int minimum);
// Merges the first adjacent pair whose sum is itself such a power of two; gives the new count.
int MergePowerOfTwoPieces(int* pieces, int count, int minimum);
// Greedy power-of-two pieces covering length (the last may overshoot), merged while they merge; pieces
// holds at least length entries (one for lengths below 1). Gives the count (0 for length 0 or below).
int SplitPowerOfTwo(int length, int* pieces, int minimum);

} // namespace vyx
