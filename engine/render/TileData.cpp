/*
 * Packs equally sized images into one texture and draws them as quads. The constructor picks the
 * texture size, then sets up a cell table and a quad batch that share one index with the texture
 * grid: cell i is tiles[i], quad i and the i-th rectangle counted row by row. Add finds an empty
 * cell and fills it through Write, Change runs Write again on the same cell, and Draw picks the
 * quad by the tile's Index. Without a tiles table, Add, Change and Delete refuse.
 */
#include "render/TileData.h"

#include <GL/glew.h>

#include <cstdlib>

#include "foundation/Log.h"
#include "render/OpenGLCaps.h"
#include "render/QuadBatch.h"
#include "render/StateCache.h"
#include "render/Texture.h"

namespace vyx {

// The first candidate, maxSize x maxSize, is taken whatever it holds, and stays the answer when
// nothing smaller holds enough. With 16 x 16 tiles, 100 wanted and maxSize 256, it holds 256; 256
// x 128 holds 128 and replaces it; 128 x 256 also holds 128, but a tie does not replace, so 256 x
// 128 is the result.
void ChooseTileTextureSize(int tw, int th, int wanted, int maxSize, int& width, int& height) {
    width = height = 0;
    // A tile side of 0 would never end the halving below and would divide by zero.
    if (tw < 1 || th < 1 || maxSize < tw) return;
    bool first = true;
    int64_t best = 0;
    for (int w = maxSize; w >= tw; w /= 2) {
        for (int h = maxSize; h >= th; h /= 2) {
            const int64_t capacity = int64_t(w / tw) * (h / th);
            if (first) {
                first = false;
                width = w;
                height = h;
                best = capacity;
            } else if (capacity == wanted) {
                width = w;
                height = h;
                return;
            } else if (capacity > wanted && capacity < best) {
                width = w;
                height = h;
                best = capacity;
            }
            if (h == 1) break;
        }
        if (w == 1) break;
    }
}

TileData::TileData(int tw, int th, int wanted, unsigned int internalFormat) {
    MinFilter.SetSetter(Property<unsigned int>::Setter(this, &TileData::SetMinFilter));
    MagFilter.SetSetter(Property<unsigned int>::Setter(this, &TileData::SetMagFilter));
    Filter.SetSetter(Property<unsigned int>::Setter(this, &TileData::SetFilter));
    Anisotropy.SetSetter(Property<int>::Setter(this, &TileData::SetAnisotropy));
    TileWidth.Bind(this, &TileData::GetTileWidth);
    TileHeight.Bind(this, &TileData::GetTileHeight);
    Count.Bind(this, &TileData::GetCount);
    FreeCount.Bind(this, &TileData::GetFreeCount);
    MaxCount.Bind(this, &TileData::GetMaxCount);

    int w = 0, h = 0;
    ChooseTileTextureSize(tw, th, wanted, OpenGLCapability.MaxTextureSize, w, h);
    if (w < 1 || h < 1) return; // no table: every operation refuses
    tileWidth = tw;
    tileHeight = th;
    texture = new Texture2D(w, h, internalFormat, false);
    columns = w / tw;
    rows = h / th;
    maxCount = rows * columns;
    // Zeroed entries are null pointers, and a null entry is what marks a cell as free.
    tiles = static_cast<TileObject**>(std::calloc(size_t(maxCount), sizeof(TileObject*)));
    if (!tiles) maxCount = 0;
    vertices = NewQuadBatch(maxCount);
}

TileData::~TileData() {
    for (int i = 0; tiles && i < maxCount; ++i)
        delete tiles[i];
    DeleteQuadBatch(vertices);
    std::free(tiles);
    delete texture;
}

void TileData::SetMinFilter(unsigned int f) {
    if (texture) texture->MinFilter = f;
}
void TileData::SetMagFilter(unsigned int f) {
    if (texture) texture->MagFilter = f;
}
void TileData::SetFilter(unsigned int f) {
    if (texture) texture->Filter = f;
}
void TileData::SetAnisotropy(int a) {
    if (texture) texture->Anisotropy = a;
}

int TileData::FindFree() {
    if (!tiles || count >= maxCount) return -1;
    // The search runs from the last cell down, so a new atlas of 128 cells hands out cell 127
    // first.
    for (int i = maxCount - 1; i >= 0; --i)
        if (!tiles[i]) return i;
    PutInfo(u"无法在Tile数据区内找到足够的空间！");
    return -1;
}

// Needs a valid index and an existing texture, neither of which is checked here. count is left
// alone, which lets Change reuse this for a cell that is already counted.
void TileData::Write(int index, TileObject* tile, const void* pixels, unsigned int format, int w, int h) {
    // With 16 columns of 16 x 16 tiles, index 35 is column 3, row 2, so the cell starts at (48,
    // 32); in a 256 x 128 texture that gives U = 0.1875 and V = 0.25.
    const int x = tileWidth * (index % columns), y = tileHeight * (index / columns);
    texture->SubImage(pixels, x, y, tileWidth, tileHeight, format, GL_UNSIGNED_BYTE);
    tile->Index = index;
    tile->Width = w == -1 ? tileWidth : w;
    tile->Height = h == -1 ? tileHeight : h;
    const float textureWidth = float(int(texture->Width)), textureHeight = float(int(texture->Height));
    tile->U = float(x) / textureWidth;
    tile->V = float(y) / textureHeight;
    tile->UW = float(tile->Width) / textureWidth;
    tile->VH = float(tile->Height) / textureHeight;
    const float coords[4][2] = {{tile->U, tile->V},
                                {tile->U + tile->UW, tile->V},
                                {tile->U + tile->UW, tile->V + tile->VH},
                                {tile->U, tile->V + tile->VH}};
    for (int k = 0; k < 4; ++k)
        tile->TexCoords[k][0] = coords[k][0], tile->TexCoords[k][1] = coords[k][1];
    tiles[index] = tile;
    // The quad starts at (0, 0), not at a screen position; Draw moves it with the matrix.
    WriteQuadBatchCell(vertices, index, tile->U, tile->V, tile->UW, tile->VH, 0, 0, float(tile->Width),
                       float(tile->Height));
}

TileObject* TileData::Add(const void* pixels, unsigned int format, int w, int h) {
    if (!tiles) return nullptr;
    const int index = FindFree();
    if (index < 0) {
        PutInfo(u"找不到空的Tile数据区!");
        return nullptr;
    }
    auto* tile = new TileObject;
    Write(index, tile, pixels, format, w, h);
    ++count;
    return tile;
}

int TileData::CellOf(const TileObject* tile) const {
    return tile && tile->Index >= 0 && tile->Index < maxCount ? tile->Index : -1;
}

bool TileData::Delete(TileObject* tile) {
    if (!tiles) return false;
    const int index = CellOf(tile);
    if (index < 0 || !tiles[index]) {
        PutInfo(u"要删除的TileObject对象在TileData中不存在！");
        return false;
    }
    // A tile of another atlas can carry an index that is in range here, so the pointer itself is
    // compared before anything is freed.
    if (tiles[index] != tile) {
        PutInfo(u"要删除的TileObject和TileData中的不对应！");
        return false;
    }
    tiles[index] = nullptr;
    --count;
    delete tile;
    return true;
}

bool TileData::Change(TileObject* tile, const void* pixels, unsigned int format, int w, int h) {
    if (!tiles) return false;
    const int index = CellOf(tile);
    if (index < 0 || !tiles[index]) {
        PutInfo(u"要更改的TileObject对象在TileData中不存在！");
        return false;
    }
    if (tiles[index] != tile) {
        PutInfo(u"要更改的TileObject和TileData中的不对应！");
        return false;
    }
    Write(index, tile, pixels, format, w, h);
    return true;
}

void TileData::Draw(TileObject* tile, float x, float y, float sx, float sy) {
    if (!texture || CellOf(tile) < 0) return;
    texture->Use();
    if (x == 0 && y == 0 && sx == 1 && sy == 1) {
        DrawQuadBatchCell(vertices, tile->Index);
        return;
    }
    // The translation is issued before the scale, so x and y are not scaled: with x = 10 and sx =
    // 2, a corner at 16 lands on 42.
    PushMatrix(GL_MODELVIEW);
    if (x != 0 || y != 0) glTranslatef(x, y, 0);
    if (sx != 1 || sy != 1) glScalef(sx, sy, 1);
    DrawQuadBatchCell(vertices, tile->Index);
    PopMatrix(GL_MODELVIEW);
}

} // namespace vyx
