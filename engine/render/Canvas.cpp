/*
 * Keeps the screen and canvas sizes in file-level variables, zero until set, and cuts lengths into
 * texture-sized pieces. SetOrtho2D also replaces the canvas size when it loads the projection.
 * SplitPowerOfTwo takes its pieces from LargestPowerOfTwo and then repeats MergePowerOfTwoPieces
 * until the count stops changing.
 */
#include "render/Canvas.h"

#include <GL/glew.h>

#include <vector>

#include "render/OpenGLCaps.h"
#include "render/StateCache.h"

namespace vyx {

namespace {
int screenWidth = 0, screenHeight = 0;
int canvasWidth = 0, canvasHeight = 0;
} // namespace

void SetScreenSize(int width, int height) {
    screenWidth = width;
    screenHeight = height;
}

int GetScreenWidth() {
    return screenWidth;
}

int GetScreenHeight() {
    return screenHeight;
}

void SetCanvasSize(int width, int height) {
    canvasWidth = width;
    canvasHeight = height;
}

int GetCanvasWidth() {
    return canvasWidth;
}

int GetCanvasHeight() {
    return canvasHeight;
}

void SetOrtho2D(float width, float height) {
    LoadIdentityMatrix(GL_PROJECTION);
    // glOrtho multiplies the current matrix, so the projection has to start from the identity.
    glOrtho(0, width, height, 0, -1024, 1024);
    LoadIdentityMatrix(GL_MODELVIEW);
    DisableDepthTest();
    DisableCullFace();
    SetCanvasSize(static_cast<int>(width), static_cast<int>(height));
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

int LargestPowerOfTwo(int length, int minimum) {
    if (minimum > length) return minimum;
    int value = OpenGLCapability.MaxTextureSize;
    // The test against 0 ends the loop for a negative length, which halving would never reach.
    while (value > length && value > 0)
        value /= 2;
    return value;
}

int MergePowerOfTwoPieces(int* pieces, int count, int minimum) {
    if (count <= 1) return count;
    for (int i = 0; i + 1 < count; ++i) {
        int sum = pieces[i] + pieces[i + 1];
        if (LargestPowerOfTwo(sum, minimum) != sum) continue;
        pieces[i] = sum;
        for (int j = i + 1; j + 1 < count; ++j)
            pieces[j] = pieces[j + 1];
        return count - 1;
    }
    return count;
}

int SplitPowerOfTwo(int length, int* pieces, int minimum) {
    std::vector<int> list;
    for (int covered = 0; covered < length;) {
        int piece = LargestPowerOfTwo(length - covered, minimum);
        if (piece < 1) break; // no maximum texture size yet: no piece would ever cover the length
        list.push_back(piece);
        covered += piece;
    }
    int count = static_cast<int>(list.size());
    // One call merges one pair. Length 100 with minimum 32 and maximum 1024 gives 64, 32, 32, then
    // 64, 64, then a single 128.
    for (int before = -1; before != count;) {
        before = count;
        count = MergePowerOfTwoPieces(list.data(), count, minimum);
    }
    for (int i = 0; i < count; ++i)
        pieces[i] = list[i];
    return count;
}

} // namespace vyx
