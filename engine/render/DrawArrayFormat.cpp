/*
 * Turns a draw's flags word into the component count and GL type of each attribute array. Groups
 * of several flags go through LowestBit, whose result counts from the group's first bit, so the
 * arithmetic on it relies on the order of the constants in the header. Secondary colour and index
 * have one flag each and are tested directly.
 */
#include "render/DrawArrayFormat.h"

namespace vyx {

namespace {

// The lowest set bit of the group starting at bit first with count bits; -1 when none is set.
int LowestBit(DrawArrayFormat format, int first, int count) {
    for (int i = 0; i < count; ++i)
        if (format & (1u << (first + i))) return i;
    return -1;
}

} // namespace

DrawArrayLayout ColorLayout(DrawArrayFormat format) {
    int bit = LowestBit(format, 0, 2);
    return bit < 0 ? DrawArrayLayout{0, 0} : DrawArrayLayout{3 + bit, GL_FLOAT};
}

DrawArrayLayout VertexLayout(DrawArrayFormat format) {
    static const GLenum types[3] = {GL_FLOAT, GL_DOUBLE, GL_INT};
    int bit = LowestBit(format, 2, 6);
    // Sizes alternate 2, 3 within each type, so the remainder gives the size and the quotient the
    // type: DrawVertex3d is bit 5, bit becomes 3, giving 2 + 1 = 3 components of types[1],
    // GL_DOUBLE.
    return bit < 0 ? DrawArrayLayout{0, 0} : DrawArrayLayout{2 + bit % 2, types[bit / 2]};
}

DrawArrayLayout TexCoordLayout(DrawArrayFormat format) {
    static const GLenum types[3] = {GL_FLOAT, GL_DOUBLE, GL_INT};
    int bit = LowestBit(format, 8, 12);
    // Four sizes per type here: DrawTexCoord2i is bit 17, bit becomes 9, giving 1 + 1 = 2
    // components of types[2], GL_INT.
    return bit < 0 ? DrawArrayLayout{0, 0} : DrawArrayLayout{1 + bit % 4, types[bit / 4]};
}

DrawArrayLayout NormalLayout(DrawArrayFormat format) {
    int bit = LowestBit(format, 20, 2);
    return bit < 0 ? DrawArrayLayout{0, 0} : DrawArrayLayout{3, bit == 0 ? GLenum(GL_FLOAT) : GLenum(GL_DOUBLE)};
}

DrawArrayLayout SecondaryColorLayout(DrawArrayFormat format) {
    return (format & DrawSecondaryColor3f) ? DrawArrayLayout{3, GL_FLOAT} : DrawArrayLayout{0, 0};
}

DrawArrayLayout FogCoordLayout(DrawArrayFormat format) {
    int bit = LowestBit(format, 23, 2);
    return bit < 0 ? DrawArrayLayout{0, 0} : DrawArrayLayout{1, bit == 0 ? GLenum(GL_FLOAT) : GLenum(GL_DOUBLE)};
}

DrawArrayLayout IndexLayout(DrawArrayFormat format) {
    return (format & DrawIndex1ui) ? DrawArrayLayout{1, GL_UNSIGNED_INT} : DrawArrayLayout{0, 0};
}

int GLTypeSize(GLenum type) {
    switch (type) {
    case GL_FLOAT:
    case GL_INT:
    case GL_UNSIGNED_INT:
        return 4;
    case GL_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

} // namespace vyx
