// A tile atlas: many small images of one cell size in a single texture, a grid of equal cells with one
// vertex batch holding a quad for every cell. Each occupied cell is described by a TileObject that the
// caller keeps as its handle. Main thread only, with the OpenGL context current.
#pragma once

#include <cstdint>

#include "foundation/Property.h"
#include "object/Object.h"

namespace vyx {

class DrawArray;
class Texture2D;

// The atlas texture's size for count tiles of tileWidth x tileHeight, with maxSize the largest texture
// side: an exact fit when one exists, else the smallest capacity above count, else maxSize x maxSize.
// (0, 0) when a tile is wider than maxSize or a tile side is below 1.
void ChooseTileTextureSize(int tileWidth, int tileHeight, int count, int maxSize, int& width, int& height);

struct TileObject {
    int32_t Index = -1;
    float U = 0, V = 0;   // the cell's top-left corner in texture coordinates
    float UW = 0, VH = 0; // Width and Height in texture coordinates
    float TexCoords[4][2] = {};
    int32_t Width = 0, Height = 0; // the used size inside the cell
};

class TileData : public Object {
public:
    TileData(int tileWidth, int tileHeight, int count, unsigned int internalFormat);
    ~TileData() override;
    TileData(const TileData&) = delete;
    TileData& operator=(const TileData&) = delete;

    Property<unsigned int> MinFilter; // write only, to the texture
    Property<unsigned int> MagFilter; // write only
    Property<unsigned int> Filter;    // write only
    Property<int> Anisotropy;         // write only
    Property<const int> TileWidth;
    Property<const int> TileHeight;
    Property<const int> Count;
    Property<const int> FreeCount;
    Property<const int> MaxCount;

    // The pixels cover a whole cell (TileWidth x TileHeight of the format); width and height (-1: the
    // tile size) say how much of it the quad shows. Null when the atlas is full.
    TileObject* Add(const void* pixels, unsigned int pixelFormat, int width, int height);
    bool Change(TileObject* tile, const void* pixels, unsigned int pixelFormat, int width, int height);
    bool Delete(TileObject* tile);
    void Draw(TileObject* tile, float x, float y, float sx, float sy);
    int FindFree();
    void Write(int index, TileObject* tile, const void* pixels, unsigned int pixelFormat, int width, int height);

    Texture2D* GetTexture() const { return texture; }
    int GetRows() const { return rows; }
    int GetColumns() const { return columns; }

private:
    void SetMinFilter(unsigned int f);
    void SetMagFilter(unsigned int f);
    void SetFilter(unsigned int f);
    void SetAnisotropy(int a);
    int GetTileWidth() const { return tileWidth; }
    int GetTileHeight() const { return tileHeight; }
    int GetCount() const { return count; }
    int GetFreeCount() const { return maxCount - count; }
    int GetMaxCount() const { return maxCount; }
    // The tile's own cell, or -1 when its index lies outside the atlas.
    int CellOf(const TileObject* tile) const;

    Texture2D* texture = nullptr;
    TileObject** tiles = nullptr;
    DrawArray* vertices = nullptr;
    int rows = 0, columns = 0;
    int tileWidth = 0, tileHeight = 0;
    int count = 0, maxCount = 0;
};

} // namespace vyx
