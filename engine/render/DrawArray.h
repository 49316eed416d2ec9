// A vertex batch for glDrawArrays: up to seven attribute arrays laid one after another in one block,
// which is a buffer object or a block of client memory. The arrays and their element types come from
// a DrawArrayFormat word. Main thread only.
#pragma once

#include <GL/glew.h>

#include <cstdint>

#include "foundation/List.h"
#include "render/DrawArrayBuffer.h"
#include "render/DrawArrayFormat.h"

namespace vyx {

class DrawArray {
public:
    // The array slots; slot + 1 is the client-state index of the state cache.
    enum Slot { VertexSlot, TexCoordSlot, ColorSlot, NormalSlot, SecondaryColorSlot, FogCoordSlot, IndexSlot };

    // usage GL_STATIC_DRAW, GL_DYNAMIC_DRAW or GL_STREAM_DRAW makes a buffer object where the driver has
    // them; 0 (or any other value, with a log line) keeps the batch in client memory.
    DrawArray(GLenum usage, GLenum mode, int count, DrawArrayFormat format);
    ~DrawArray();
    DrawArray(const DrawArray&) = delete;
    DrawArray& operator=(const DrawArray&) = delete;

    void Init(GLenum usage, DrawArrayFormat format, bool allocate);

    // Whole-batch writing: every array's cursor at its start. A map that fails leaves the batch idle.
    void Lock(GLenum access);
    // Writing count vertices from first of every array.
    void Begin(int first, int count);
    // Ends a lock (unmapping the buffer object: its result) or a range (sending it); false when idle.
    // Either way every cursor is null afterwards.
    bool End();

    void Bind();
    // count 0 draws to the end.
    void Draw(int first, int count);
    void Draw();

    DrawArrayBufferInterface* GetArray(Slot slot) const { return slots[slot]; }
    DrawArrayBufferInterface* Vertices() const { return slots[VertexSlot]; }
    DrawArrayBufferInterface* TexCoords() const { return slots[TexCoordSlot]; }
    DrawArrayBufferInterface* Colors() const { return slots[ColorSlot]; }
    DrawArrayBufferInterface* Normals() const { return slots[NormalSlot]; }
    DrawArrayBufferInterface* SecondaryColors() const { return slots[SecondaryColorSlot]; }
    DrawArrayBufferInterface* FogCoords() const { return slots[FogCoordSlot]; }
    DrawArrayBufferInterface* Indices() const { return slots[IndexSlot]; }

    bool UsesBufferObject() const { return useBufferObject; }
    bool HasIndexArray() const { return hasIndexArray; }
    DrawArrayFormat Format() const { return format; }
    int WriteState() const { return writeState; } // 0 idle, 1 locked, 2 range writing
    GLuint BufferName() const { return bufferName; }
    GLenum Usage() const { return usage; }
    int VertexCount() const { return vertexCount; }
    void* Block() const { return block; }
    int TotalBytes() const { return totalBytes; }
    GLenum Mode() const { return mode; }
    int ArrayCount() const { return arrays.Count; }

private:
    void Release();
    void AddArray(Slot slot, DrawArrayBufferInterface* array, int& offset);

    bool useBufferObject = false;
    bool hasIndexArray = false;
    DrawArrayFormat format = 0;
    int writeState = 0;
    GLuint bufferName = 0;
    GLenum usage = 0;
    int vertexCount = 0;
    void* block = nullptr;
    int totalBytes = 0;
    List<DrawArrayBufferInterface*> arrays;
    GLenum mode = 0;
    DrawArrayBufferInterface* slots[7] = {};
};

} // namespace vyx
