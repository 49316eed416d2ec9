// Helpers of the picture tests: the renderer started for a window, with the wrap modes the textures
// take, and pictures turned into streams.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "RenderTestSupport.h"
#include "foundation/MemStream.h"
#include "render/OpenGLCaps.h"

namespace render_test {

inline void StartPictures(int width, int height) {
    StartRenderer(width, height);
    const GLenum wraps[8] = {GL_CLAMP,         GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER, GL_REPEAT,
                             GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER, GL_MIRRORED_REPEAT};
    for (int i = 0; i < 8; ++i)
        vyx::WrapModeTable[i] = wraps[i];
    vyx::OpenGLCapability.MaxAnisotropy = 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A stream holding bytes, at position 0.
class BytesStream : public vyx::MemStream {
public:
    explicit BytesStream(const std::vector<uint8_t>& bytes) {
        if (!bytes.empty()) Write(bytes.data(), int(bytes.size()));
        Position = 0;
    }
};

} // namespace render_test
