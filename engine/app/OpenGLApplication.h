// A graphics application whose frame ends with a buffer swap.
#pragma once

#include "app/GraphicsApplication.h"

namespace vyx {

class OpenGLApplication : public GraphicsApplication {
public:
    explicit OpenGLApplication(bool log) : GraphicsApplication(log) {}
    ~OpenGLApplication() override = default;

    // UpdateTime, Update, Draw, SwapBuffers.
    void Frame() override;
    void Run() override;
    virtual void SwapBuffers() = 0;
};

} // namespace vyx
