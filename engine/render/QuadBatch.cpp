/*
 * Builds and draws textured quads held in a DrawArray, four vertices to a quad. A batch is created
 * once, filled either under a lock of the whole array or through a Begin/End range for one cell,
 * and then drawn four vertices at a time, because a longer triangle fan would join neighbouring
 * quads.
 */
#include "render/QuadBatch.h"

#include <GL/glew.h>

#include "render/DrawArray.h"
#include "render/DrawArrayBuffer.h"

namespace vyx {

DrawArray* NewQuadBatch(int quads) {
    return new DrawArray(GL_STATIC_DRAW, GL_TRIANGLE_FAN, 4 * (quads > 0 ? quads : 0), DrawTexturedQuad);
}

void DeleteQuadBatch(DrawArray* batch) {
    delete batch;
}

namespace {
// Needs the batch already locked or begun; an array the batch lacks is skipped.
void WriteRects(DrawArray* batch, float u, float v, float uw, float vh, float x, float y, float w, float h) {
    if (DrawArrayBufferInterface* coords = batch->TexCoords()) coords->WriteRect(u, v, uw, vh);
    if (DrawArrayBufferInterface* vertices = batch->Vertices()) vertices->WriteRect(x, y, w, h);
}
} // namespace

void WriteQuadBatch(DrawArray* batch, float u, float v, float uw, float vh, float x, float y, float w, float h) {
    if (!batch || batch->VertexCount() < 4) return;
    batch->Lock(GL_WRITE_ONLY);
    if (batch->WriteState() != 1) return; // the map failed (logged)
    WriteRects(batch, u, v, uw, vh, x, y, w, h);
    batch->End();
}

void WriteQuadBatchCell(DrawArray* batch, int index, float u, float v, float uw, float vh, float x, float y, float w,
                        float h) {
    // With 12 vertices there are 3 cells: index 2 covers vertices 8 to 11, index 3 is dropped.
    if (!batch || index < 0 || index >= batch->VertexCount() / 4) return;
    batch->Begin(index * 4, 4);
    WriteRects(batch, u, v, uw, vh, x, y, w, h);
    batch->End();
}

void DrawQuadBatch(DrawArray* batch) {
    if (batch && batch->VertexCount() >= 4) batch->Draw(0, 4);
}

void DrawQuadBatchCell(DrawArray* batch, int index) {
    if (batch && index >= 0 && index < batch->VertexCount() / 4) batch->Draw(index * 4, 4);
}

} // namespace vyx
