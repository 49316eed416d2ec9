// The quad vertex batches of textures, picture pieces and atlas cells: triangle fans of four vertices
// each, with two-float positions and texture coordinates, written once and drawn by quad.
#pragma once

namespace vyx {

class DrawArray;

// A static batch of quads x 4 vertices.
DrawArray* NewQuadBatch(int quads = 1);
void DeleteQuadBatch(DrawArray* batch);
// The first quad, the whole batch locked: texture rectangle (u, v, uw, vh), vertex rectangle (x, y, w, h).
void WriteQuadBatch(DrawArray* batch, float u, float v, float uw, float vh, float x, float y, float w, float h);
// One quad of a larger batch, written as a range.
void WriteQuadBatchCell(DrawArray* batch, int index, float u, float v, float uw, float vh, float x, float y, float w,
                        float h);
void DrawQuadBatch(DrawArray* batch);
void DrawQuadBatchCell(DrawArray* batch, int index);

} // namespace vyx
