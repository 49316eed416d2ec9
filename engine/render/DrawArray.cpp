/*
 * Builds the attribute arrays a format word asks for, keeps their data in one block and draws from
 * it. Init places each array where the one before it ended, then obtains the block as a buffer
 * object or as client memory. Data is written between Lock or Begin and the matching End, and
 * writeState lets only one of the two be open at a time. Draw limits its range to the batch, has
 * Bind set the pointers and then issues the GL call.
 */
#include "render/DrawArray.h"

#include <cstdlib>

#include "foundation/Log.h"
#include "render/OpenGLCaps.h"
#include "render/StateCache.h"

namespace vyx {

namespace {

constexpr int64_t LargeBatchBytes = 16 * 1024 * 1024;

// An attribute class T<float>, T<double> or T<int> chosen by the layout's GL type.
template <template <typename> class T>
DrawArrayBufferInterface* MakeArray(bool inBuffer, DrawArrayLayout layout, int count, int offset) {
    // Every GL type except GL_FLOAT and GL_DOUBLE ends up as an int array.
    switch (layout.Type) {
    case GL_FLOAT:
        return new T<float>(inBuffer, layout.Components, count, GL_FLOAT, offset);
    case GL_DOUBLE:
        return new T<double>(inBuffer, layout.Components, count, GL_DOUBLE, offset);
    default:
        return new T<int>(inBuffer, layout.Components, count, GL_INT, offset);
    }
}

DrawArrayBufferInterface* CreateTexCoordBuffer(bool inBuffer, DrawArrayFormat format, int count, int offset) {
    return MakeArray<DrawArrayTexCoord>(inBuffer, TexCoordLayout(format), count, offset);
}

} // namespace

DrawArray::DrawArray(GLenum usage, GLenum mode, int count, DrawArrayFormat format)
    : vertexCount(count < 0 ? 0 : count), mode(mode) {
    Init(usage, format, true);
}

DrawArray::~DrawArray() {
    Release();
}

// Reads useBufferObject to know how the block was obtained, so Init must call this before it
// chooses that flag anew. With a buffer object, block is at most a mapped pointer owned by the
// driver and is not freed.
void DrawArray::Release() {
    DrawArrayBufferInterface** items = arrays.Items;
    for (int i = arrays.Count - 1; i >= 0; --i)
        delete items[i];
    arrays.Clear();
    for (auto*& slot : slots)
        slot = nullptr;
    if (useBufferObject) {
        if (bufferName) DeleteArrayBuffer(bufferName);
        bufferName = 0;
    } else {
        std::free(block);
    }
    block = nullptr;
    writeState = 0;
}

// offset is the running end of the block: 4 vertices of 3 floats at offset 0 move it to 48, and 2
// more floats per vertex move it to 80.
void DrawArray::AddArray(Slot slot, DrawArrayBufferInterface* array, int& offset) {
    slots[slot] = array;
    offset += array->GetBytes();
    arrays.Add(array);
}

void DrawArray::Init(GLenum usage, DrawArrayFormat format, bool allocate) {
    Release();
    this->format = format;
    if (usage == 0 || !OpenGLCapability.VertexBufferObject) {
        useBufferObject = false;
    } else if (usage == GL_STATIC_DRAW || usage == GL_DYNAMIC_DRAW || usage == GL_STREAM_DRAW) {
        useBufferObject = true;
    } else {
        useBufferObject = false;
        PutInfo(u"由于你在创建DrawArray时，没有指定缓冲区数据类型，或是类型不正确，所以程序将自动改为不使用VBO技术，以"
                u"保证程序正常。");
    }

    // A batch whose block would not fit an int is refused: it holds no vertices, so nothing draws
    // outside its block.
    int64_t perVertex = 0;
    for (DrawArrayLayout l : {VertexLayout(format), TexCoordLayout(format), ColorLayout(format), NormalLayout(format),
                              SecondaryColorLayout(format), FogCoordLayout(format), IndexLayout(format)})
        perVertex += int64_t(l.Components) * GLTypeSize(l.Type);
    // The product needs 64 bits: 100,000,000 vertices of 32 bytes take 3,200,000,000 bytes, more
    // than INT32_MAX.
    const int64_t wanted = perVertex * vertexCount;
    if (wanted > INT32_MAX) vertexCount = 0;
    const int count = vertexCount;

    const bool inBuffer = useBufferObject;
    int offset = 0;
    if (DrawArrayLayout l = VertexLayout(format))
        AddArray(VertexSlot, MakeArray<DrawArrayVertex>(inBuffer, l, count, offset), offset);
    if (TexCoordLayout(format)) AddArray(TexCoordSlot, CreateTexCoordBuffer(inBuffer, format, count, offset), offset);
    if (DrawArrayLayout l = ColorLayout(format))
        AddArray(ColorSlot, new DrawArrayColor<float>(inBuffer, l.Components, count, GL_FLOAT, offset), offset);
    if (DrawArrayLayout l = NormalLayout(format)) {
        DrawArrayBufferInterface* normals = l.Type == GL_FLOAT
                                                ? static_cast<DrawArrayBufferInterface*>(
                                                      new DrawArrayNormal<float>(inBuffer, 3, count, GL_FLOAT, offset))
                                                : new DrawArrayNormal<double>(inBuffer, 3, count, GL_DOUBLE, offset);
        AddArray(NormalSlot, normals, offset);
    }
    if (SecondaryColorLayout(format))
        AddArray(SecondaryColorSlot, new DrawArray2Color<float>(inBuffer, 3, count, GL_FLOAT, offset), offset);
    if (DrawArrayLayout l = FogCoordLayout(format)) {
        DrawArrayBufferInterface* fog = l.Type == GL_FLOAT
                                            ? static_cast<DrawArrayBufferInterface*>(
                                                  new DrawArrayFogCoord<float>(inBuffer, 1, count, GL_FLOAT, offset))
                                            : new DrawArrayFogCoord<double>(inBuffer, 1, count, GL_DOUBLE, offset);
        AddArray(FogCoordSlot, fog, offset);
    }
    if (IndexLayout(format))
        AddArray(IndexSlot, new DrawArrayIndex<unsigned int>(inBuffer, 1, count, GL_UNSIGNED_INT, offset), offset);
    hasIndexArray = slots[IndexSlot] != nullptr;

    totalBytes = offset;
    // Tests wanted instead of totalBytes, because a refused batch has a total of 0 and would go
    // unreported.
    if (wanted > LargeBatchBytes) PutError(u"DrawArrays缓冲区超过了16MB，在一些显卡上可能直接造成程序崩溃！");

    if (!useBufferObject) {
        // A size of 0 may give null, so an empty batch asks for 1 byte and null can only mean
        // failure. Zeroed memory makes vertices that are never written read as 0.
        block = std::calloc(1, totalBytes > 0 ? size_t(totalBytes) : 1);
        if (!block) vertexCount = 0; // no memory: nothing to draw from
        return;
    }
    this->usage = usage;
    glGenBuffers(1, &bufferName);
    // Without allocate the buffer object has a name but no storage, so it cannot be mapped or
    // written yet.
    if (allocate) {
        BindArrayBuffer(bufferName);
        glBufferData(GL_ARRAY_BUFFER, totalBytes, nullptr, usage);
    }
    block = nullptr;
}

void DrawArray::Lock(GLenum access) {
    if (writeState != 0) return; // a lock or range is open: End it first
    if (useBufferObject) {
        BindArrayBuffer(bufferName);
        // Mapping acts on the bound buffer, hence the bind before it. On failure writeState is
        // still 0, so a following End returns false without unmapping.
        block = glMapBuffer(GL_ARRAY_BUFFER, access);
        if (!block) {
            PutInfo(u"glMapBuffer失败！");
            return;
        }
    }
    DrawArrayBufferInterface** items = arrays.Items;
    for (int i = arrays.Count - 1; i >= 0; --i)
        items[i]->SetBase(block);
    writeState = 1;
}

// A buffer object is not mapped here; its arrays collect the range in private memory. The state
// becomes 2 even if the arrays refuse the range, so End is still needed before the next Lock or
// Begin.
void DrawArray::Begin(int first, int count) {
    if (writeState != 0) return;
    if (useBufferObject) BindArrayBuffer(bufferName);
    DrawArrayBufferInterface** items = arrays.Items;
    for (int i = arrays.Count - 1; i >= 0; --i)
        items[i]->BeginRange(block, first, count);
    writeState = 2;
}

// The buffer is bound before the arrays finish, because EndRange sends its data to whichever
// buffer is bound, and the unmap acts on that binding too.
bool DrawArray::End() {
    if (writeState == 0) return false;
    DrawArrayBufferInterface** items = arrays.Items;
    if (useBufferObject) BindArrayBuffer(bufferName);
    // Every cursor goes back to null: after an unmap they would point into memory that is gone.
    for (int i = arrays.Count - 1; i >= 0; --i)
        items[i]->EndRange();
    bool result = true;
    // Only a lock maps the buffer. A false result from the unmap means the contents were lost and
    // the batch has to be written again.
    if (useBufferObject && writeState == 1) {
        block = nullptr;
        result = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    }
    writeState = 0;
    return result;
}

// While a buffer is bound, GL reads array pointers as offsets into it, so a client-memory batch
// has to unbind first.
void DrawArray::Bind() {
    if (useBufferObject)
        BindArrayBuffer(bufferName);
    else if (OpenGLCapability.VertexBufferObject)
        UnbindArrayBuffer();
    // Slots without an array are visited too: one left on by an earlier batch would otherwise be
    // read in this draw.
    for (int slot = VertexSlot; slot <= IndexSlot; ++slot) {
        DrawArrayBufferInterface* array = slots[slot];
        int index = slot + 1;
        if (array && array->Enabled) {
            EnableClientState(index);
            array->SetPointer(block);
        } else {
            DisableClientState(index);
        }
    }
}

void DrawArray::Draw(int first, int count) {
    if (count == 0) count = vertexCount - first;
    // Only vertices the batch holds are drawn.
    if (first < 0 || first >= vertexCount || count <= 0) return;
    // Subtracting avoids the overflow first + count could have. With 10 vertices, first 8 and
    // count 5, 2 are drawn.
    if (count > vertexCount - first) count = vertexCount - first;
    Bind();
    if (!hasIndexArray) {
        glDrawArrays(mode, first, count);
        return;
    }
    // The index array holds the element indices: count of them from first.
    auto* indices = static_cast<DrawArrayBuffer<unsigned int>*>(slots[IndexSlot]);
    // An index array at offset 80 with first 2 gives 80 + 2 * 4 = 88.
    uintptr_t at = uintptr_t(indices->Offset) + uintptr_t(first) * sizeof(unsigned int);
    if (useBufferObject) {
        // The indices share the buffer with the vertices, so it is bound to this second target as
        // well, and at counts as an offset. Unbinding afterwards lets a client-memory batch pass a
        // real address to glDrawElements.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bufferName);
        glDrawElements(mode, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(at));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else {
        glDrawElements(mode, count, GL_UNSIGNED_INT, static_cast<const char*>(block) + at);
    }
}

void DrawArray::Draw() {
    Draw(0, vertexCount);
}

} // namespace vyx
