// One member record of a VAQ-3 package directory.
#pragma once

#include <cstdint>

#include "foundation/String.h"

namespace vyx {

class Vaq3File {
public:
    String Name;             // lower-cased
    int32_t Method = 0;      // index into the compression method table; 0 = stored
    uint32_t Size = 0;       // unpacked size
    uint32_t CompressSize = 0; // bytes stored in the package (packed members)
    uint8_t Reserved[16] = {}; // kept as stored, not interpreted
    uint32_t Offset = 0;     // absolute position of the stored bytes
};

} // namespace vyx
