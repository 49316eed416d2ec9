// Colour types of pictures, textures, bitmaps and plug-ins, and the three tables indexed by them.
// Every size, stride and channel count of pixel data comes from ColorTypeBytes.
#pragma once

#include <cstdint>

namespace vyx {

enum ColorType : int {
    ColorTypeNone = 0,
    ColorTypeLuminance = 1,
    ColorTypeLuminanceAlpha = 2,
    ColorTypeRGB = 3,
    ColorTypeRGBA = 4,
    ColorTypeAlpha = 5,
    ColorTypeBGR = 6,
    ColorTypeBGRA = 7,
};

constexpr int ColorTypeCount = 8;
extern const int ColorTypeBytes[ColorTypeCount];
extern const uint32_t ColorTypeGLFormat[ColorTypeCount];
extern const bool ColorTypeHasAlpha[ColorTypeCount];

// Only 1..7 index the tables.
inline bool IsColorType(int type) {
    return type >= ColorTypeLuminance && type <= ColorTypeBGRA;
}

// OpenGL takes GL_BGR and GL_BGRA only as pixel formats: as an internal format they become GL_RGB and
// GL_RGBA. Every other format is passed through.
uint32_t UsableInternalFormat(uint32_t internalFormat);

} // namespace vyx
