#include "render/ImagePlugIns.h"

namespace vyx {

ImagePlugInIndexType& ImagePlugInIndex() {
    static ImagePlugInIndexType index;
    return index;
}

void InitImagePlugInIndex() {
    ImagePlugInIndex();
}

void CloseImagePlugInIndex() {
    ImagePlugInIndex().Clear();
}

namespace {
// Constructed with the other statics before main; cleared when the process ends.
struct ImagePlugInIndexLifetime {
    ImagePlugInIndexLifetime() { InitImagePlugInIndex(); }
    ~ImagePlugInIndexLifetime() { CloseImagePlugInIndex(); }
} imagePlugInIndexLifetime;
} // namespace

} // namespace vyx
