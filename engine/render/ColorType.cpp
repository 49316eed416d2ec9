/*
 * Holds the byte count, GL pixel format and alpha flag of each colour type, and turns BGR-ordered
 * formats into usable internal formats.
 */
#include "render/ColorType.h"

#include <GL/glew.h>

namespace vyx {

// The tables share one order: index 6 gives 3 bytes, GL_BGR, no alpha.
const int ColorTypeBytes[ColorTypeCount] = {0, 1, 2, 3, 4, 1, 3, 4};
const uint32_t ColorTypeGLFormat[ColorTypeCount] = {0,      GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA, GL_ALPHA,
                                                    GL_BGR, GL_BGRA};
const bool ColorTypeHasAlpha[ColorTypeCount] = {false, false, true, false, true, true, false, true};

uint32_t UsableInternalFormat(uint32_t internalFormat) {
    if (internalFormat == GL_BGR) return GL_RGB;
    if (internalFormat == GL_BGRA) return GL_RGBA;
    return internalFormat;
}

} // namespace vyx
