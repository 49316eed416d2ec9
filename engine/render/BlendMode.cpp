/*
 * Keeps a blend state as two raw GL factors, not as a mode number: Set copies a pair out of the
 * table, and Is recognises a mode by comparing pairs.
 */
#include "render/BlendMode.h"

#include "foundation/Log.h"

namespace vyx {

const BlendFactors BlendModeTable[9] = {
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, // (unused)
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, // 1 alpha blending
    {GL_ONE, GL_ZERO},                      // 2 replace
    {GL_ZERO, GL_ONE},                      // 3 keep the destination
    {GL_SRC_ALPHA, GL_ONE},                 // 4 additive
    {GL_ZERO, GL_ONE_MINUS_SRC_COLOR},      // 5 darken
    {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},      // 6 erase by alpha
    {GL_ONE, GL_ONE},                       // 7 pure additive
    {GL_ONE_MINUS_SRC_COLOR, GL_ZERO},      // 8 inverse
};

BlendMode::BlendMode() : Source(GL_SRC_ALPHA), Destination(GL_ONE_MINUS_SRC_ALPHA), Enabled(true) {}

void BlendMode::Set(int mode) {
    if (mode < 1 || mode > 8) {
        PutInfo(u"使用的混合模式超出范围,无意义");
        mode = 1;
    }
    Source = BlendModeTable[mode].Source;
    Destination = BlendModeTable[mode].Destination;
    Enabled = true;
}

bool BlendMode::Is(int mode) const {
    if (!Enabled || mode < 1 || mode > 8) return false;
    // The pairs of modes 1 to 8 all differ, so at most one mode matches; factors assigned directly
    // to the public fields may match none.
    return Source == BlendModeTable[mode].Source && Destination == BlendModeTable[mode].Destination;
}

} // namespace vyx
