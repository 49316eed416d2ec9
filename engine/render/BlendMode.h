// A blend mode: a pair of GL blend factors and whether blending is on. Eight numbered modes cover
// what textures, picture layers and the GUI use.
#pragma once

#include <GL/glew.h>

#include <cstdint>

namespace vyx {

class BlendMode {
public:
    // Mode 1, enabled: ordinary alpha blending.
    BlendMode();
    virtual ~BlendMode() = default;

    // Takes the factors of mode 1..8 and enables blending; any other number is mode 1, with a log line.
    void Set(int mode);
    // True only when enabled and both factors are those of mode (1..8).
    bool Is(int mode) const;

    uint32_t Source;
    uint32_t Destination;
    bool Enabled;
};

struct BlendFactors {
    GLenum Source;
    GLenum Destination;
};
// Indexed by the mode number; entry 0 repeats mode 1.
extern const BlendFactors BlendModeTable[9];

} // namespace vyx
