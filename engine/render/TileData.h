// A tile atlas: many small images of one cell size in a single texture, a grid of equal cells with one
// vertex batch holding a quad for every cell. Each occupied cell is described by a TileObject that the
// caller keeps as its handle. Main thread only, with the OpenGL context current.
#pragma once

#include <cstdint>

namespace vyx {

// The atlas texture's size for count tiles of tileWidth x tileHeight, with maxSize the largest texture
// side: an exact fit when one exists, else the smallest capacity above count, else maxSize x maxSize.
// (0, 0) when a tile is wider than maxSize or a tile side is below 1.
void ChooseTileTextureSize(int tileWidth, int tileHeight, int count, int maxSize, int& width, int& height);

} // namespace vyx
