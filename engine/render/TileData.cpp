#include "render/TileData.h"

namespace vyx {

void ChooseTileTextureSize(int tileWidth, int tileHeight, int count, int maxSize, int& width, int& height) {
    width = height = 0;
    // A tile side of 0 would never end the halving below and would divide by zero.
    if (tileWidth < 1 || tileHeight < 1 || maxSize < tileWidth) return;
    bool first = true;
    int64_t best = 0;
    for (int w = maxSize; w >= tileWidth; w /= 2) {
        for (int h = maxSize; h >= tileHeight; h /= 2) {
            const int64_t capacity = int64_t(w / tileWidth) * (h / tileHeight);
            if (first) {
                first = false;
                width = w;
                height = h;
                best = capacity;
            } else if (capacity == count) {
                width = w;
                height = h;
                return;
            } else if (capacity > count && capacity < best) {
                width = w;
                height = h;
                best = capacity;
            }
            if (h == 1) break;
        }
        if (w == 1) break;
    }
}

} // namespace vyx
