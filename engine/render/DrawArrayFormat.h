// The flags word naming the attribute arrays of a draw: which arrays exist, their element type and
// component count. Within each group the lowest set bit wins; a group without a set bit has no array.
#pragma once

#include <GL/glew.h>

#include <cstdint>

namespace vyx {

using DrawArrayFormat = uint32_t;

constexpr DrawArrayFormat DrawColor3f = 1u << 0;
constexpr DrawArrayFormat DrawColor4f = 1u << 1;
constexpr DrawArrayFormat DrawVertex2f = 1u << 2;
constexpr DrawArrayFormat DrawVertex3f = 1u << 3;
constexpr DrawArrayFormat DrawVertex2d = 1u << 4;
constexpr DrawArrayFormat DrawVertex3d = 1u << 5;
constexpr DrawArrayFormat DrawVertex2i = 1u << 6;
constexpr DrawArrayFormat DrawVertex3i = 1u << 7;
constexpr DrawArrayFormat DrawTexCoord1f = 1u << 8; // then 2f, 3f, 4f, 1d .. 4d, 1i .. 4i up to bit 19
constexpr DrawArrayFormat DrawTexCoord2f = 1u << 9;
constexpr DrawArrayFormat DrawTexCoord3f = 1u << 10;
constexpr DrawArrayFormat DrawTexCoord4f = 1u << 11;
constexpr DrawArrayFormat DrawTexCoord1d = 1u << 12;
constexpr DrawArrayFormat DrawTexCoord2d = 1u << 13;
constexpr DrawArrayFormat DrawTexCoord3d = 1u << 14;
constexpr DrawArrayFormat DrawTexCoord4d = 1u << 15;
constexpr DrawArrayFormat DrawTexCoord1i = 1u << 16;
constexpr DrawArrayFormat DrawTexCoord2i = 1u << 17;
constexpr DrawArrayFormat DrawTexCoord3i = 1u << 18;
constexpr DrawArrayFormat DrawTexCoord4i = 1u << 19;
constexpr DrawArrayFormat DrawNormal3f = 1u << 20;
constexpr DrawArrayFormat DrawNormal3d = 1u << 21;
constexpr DrawArrayFormat DrawSecondaryColor3f = 1u << 22;
constexpr DrawArrayFormat DrawFogCoordf = 1u << 23;
constexpr DrawArrayFormat DrawFogCoordd = 1u << 24;
constexpr DrawArrayFormat DrawIndex1ui = 1u << 25;

// Two-float vertices with two-float texture coordinates: every textured quad of the engine.
constexpr DrawArrayFormat DrawTexturedQuad = DrawVertex2f | DrawTexCoord2f; // 0x204

// One array of a format: component count (0 when the group has no bit set) and GL element type.
struct DrawArrayLayout {
    int Components;
    GLenum Type;
    explicit operator bool() const { return Components > 0; }
};

DrawArrayLayout ColorLayout(DrawArrayFormat format);
DrawArrayLayout VertexLayout(DrawArrayFormat format);
DrawArrayLayout TexCoordLayout(DrawArrayFormat format);
DrawArrayLayout NormalLayout(DrawArrayFormat format);
DrawArrayLayout SecondaryColorLayout(DrawArrayFormat format);
DrawArrayLayout FogCoordLayout(DrawArrayFormat format);
DrawArrayLayout IndexLayout(DrawArrayFormat format);

// Bytes of one element of a GL type (float, double, int, unsigned int), 0 for others.
int GLTypeSize(GLenum type);

} // namespace vyx
