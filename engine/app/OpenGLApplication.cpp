/*
 * Runs the base frame, then swaps buffers to show it.
 */
#include "app/OpenGLApplication.h"

namespace vyx {

void OpenGLApplication::Frame() {
    GraphicsApplication::Frame();
    SwapBuffers();
}

void OpenGLApplication::Run() {
    BaseApplication::Run();
}

} // namespace vyx
