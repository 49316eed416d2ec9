// The bare program of the start-up benchmark: an OpenGL window with SDL alone, one swap, "swapped".
#include "platform/BareWindow.h"

#include <cstdio>

int main() {
    if (!vyx::platform::BareWindowSwapOnce(800, 600)) return 1;
    std::printf("swapped\n");
    std::fflush(stdout);
    return 0;
}
