// One attribute array of a vertex batch: a typed window onto the batch's block with a write cursor.
// Writers refuse data of the wrong element type or shape, and writes outside a lock or range, with a
// log line; nothing is ever written past the array's own part of the block.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "foundation/Log.h"

namespace vyx {

// Lets DrawArray handle its arrays without knowing their element type. SetBase or BeginRange opens
// an array for writing, the writers advance its cursor, and EndRange closes it. The typed writers
// exist for float, double and int; an unsigned int array matches none of them and takes its data
// through WriteRaw.
class DrawArrayBufferInterface {
public:
    DrawArrayBufferInterface() : Enabled(true) {}
    virtual ~DrawArrayBufferInterface() = default;
    // Not copyable, because the implementation owns a private block that two copies would both
    // free.
    DrawArrayBufferInterface(const DrawArrayBufferInterface&) = delete;
    DrawArrayBufferInterface& operator=(const DrawArrayBufferInterface&) = delete;

    // The space the array takes in the block; DrawArray adds it to find the next array's offset.
    virtual int GetBytes() = 0;
    // Whole-array writing: the cursor goes to the array's start in the block at base.
    virtual void SetBase(void* base) = 0;
    // Writing count vertices from first: in place in client memory, or into a private block that EndRange
    // sends to the bound buffer object.
    virtual void BeginRange(void* base, int first, int count) = 0;
    // The batch's buffer object must be bound when this is called after a range.
    virtual void EndRange() = 0;
    // Copies bytes without a type check and without moving the cursor. For a buffer object
    // byteOffset counts from the array's start, and the buffer must be bound and not mapped. In
    // client memory it counts from the cursor, so a lock or range must be open.
    virtual void WriteRaw(const void* data, int byteOffset, int bytes) = 0;

    // n counts single values, not vertices, and the array's component count is not checked.
    virtual void Write(const float* values, int n) = 0;
    // The number of arguments must equal the array's component count: two values are refused by a
    // three-component array.
    virtual void Write(float a) = 0;
    virtual void Write(float a, float b) = 0;
    virtual void Write(float a, float b, float c) = 0;
    virtual void Write(float a, float b, float c, float d) = 0;
    // n counts vectors here, so Write2v with n 3 reads 6 values.
    virtual void Write2v(const float* values, int n) = 0;
    virtual void Write3v(const float* values, int n) = 0;
    virtual void Write4v(const float* values, int n) = 0;
    // Writes four vertices into a two-component array.
    virtual void WriteRect(float left, float top, float width, float height) = 0;
    // Writes 24 vertices, four for each of six faces, into a three-component array.
    virtual void WriteBox(float x, float y, float z, float width, float height, float depth) = 0;

    // Nothing is converted between the groups. On a float array Write(1.0) picks the double
    // overload and Write(1) the int one, and both are refused; Write(1.0f) is accepted.
    virtual void Write(const double* values, int n) = 0;
    virtual void Write(double a) = 0;
    virtual void Write(double a, double b) = 0;
    virtual void Write(double a, double b, double c) = 0;
    virtual void Write(double a, double b, double c, double d) = 0;
    virtual void Write2v(const double* values, int n) = 0;
    virtual void Write3v(const double* values, int n) = 0;
    virtual void Write4v(const double* values, int n) = 0;
    virtual void WriteRect(double left, double top, double width, double height) = 0;
    virtual void WriteBox(double x, double y, double z, double width, double height, double depth) = 0;

    virtual void Write(const int* values, int n) = 0;
    virtual void Write(int a) = 0;
    virtual void Write(int a, int b) = 0;
    virtual void Write(int a, int b, int c) = 0;
    virtual void Write(int a, int b, int c, int d) = 0;
    virtual void Write2v(const int* values, int n) = 0;
    virtual void Write3v(const int* values, int n) = 0;
    virtual void Write4v(const int* values, int n) = 0;
    virtual void WriteRect(int left, int top, int width, int height) = 0;
    virtual void WriteBox(int x, int y, int z, int width, int height, int depth) = 0;

    // Gives OpenGL the array's pointer: base (null for a buffer object) plus the array's offset.
    virtual void SetPointer(void* base) = 0;

    // Only enabled arrays are switched on when the batch is drawn.
    bool Enabled;
};

// Lets Store check the GL type given at construction against the C++ element type. Types not
// listed give 0.
template <typename T> constexpr GLenum GLTypeOf() {
    if constexpr (std::is_same_v<T, float>) return GL_FLOAT;
    if constexpr (std::is_same_v<T, double>) return GL_DOUBLE;
    if constexpr (std::is_same_v<T, int>) return GL_INT;
    if constexpr (std::is_same_v<T, unsigned int>) return GL_UNSIGNED_INT;
    return 0;
}

template <typename T> class DrawArrayBuffer : public DrawArrayBufferInterface {
public:
    // Bytes uses the clamped Count member, so a negative count gives 0 bytes. Members are
    // initialised in declaration order, which means Components and Count must stay declared before
    // Bytes. For 3 float components and 4 vertices it is 48; DrawArray::Init has already made sure
    // that the sum of all arrays fits an int.
    DrawArrayBuffer(bool inBufferObject, int components, int count, GLenum glType, int offset)
        : InBufferObject(inBufferObject), Components(components), Count(count < 0 ? 0 : count), Type(glType),
          Bytes(Components * Count * int(sizeof(T))), Offset(offset) {}
    // A range still open at this point is dropped, not sent.
    ~DrawArrayBuffer() override { std::free(staging); }

    int GetBytes() override { return Bytes; }

    void SetBase(void* base) override {
        FreeStaging();
        // A null base closes the array: with a null cursor the typed writers refuse everything.
        if (!base) {
            cursor = limit = nullptr;
            return;
        }
        cursor = reinterpret_cast<T*>(static_cast<char*>(base) + Offset);
        limit = cursor + size_t(Components) * size_t(Count);
    }

    // The cursor is cleared before any check, so each early return leaves the array closed to
    // typed writes.
    void BeginRange(void* base, int first, int count) override {
        FreeStaging();
        cursor = limit = nullptr;
        RangeFirst = first;
        RangeCount = count;
        // A range outside the array leaves nothing to write into.
        if (first < 0 || count < 0 || first > Count || count > Count - first) return;
        size_t values = size_t(count) * size_t(Components);
        // The buffer object is not mapped during a range, so the values are gathered here. The
        // memory is not zeroed and EndRange sends all of it, so the whole range has to be written.
        if (InBufferObject) {
            // An empty range asks for 1 byte, so null means only that memory ran out.
            staging = std::malloc(values ? values * sizeof(T) : 1);
            if (!staging) return;
            cursor = static_cast<T*>(staging);
        } else {
            if (!base) return;
            // For two float components at offset 48, first 2 lands on byte 48 + 2 * 2 * 4 = 64.
            cursor = reinterpret_cast<T*>(static_cast<char*>(base) + Offset) + size_t(first) * size_t(Components);
        }
        // limit lies one past the last value of the range, not of the array, so writes cannot
        // spill into later vertices.
        limit = cursor + values;
    }

    void EndRange() override {
        // There is no private block after SetBase or a refused range, so nothing is sent then.
        if (InBufferObject && staging) {
            int unit = Components * int(sizeof(T));
            // With offset 48 and two float components a vertex takes 8 bytes, so first 2 and count
            // 3 send 24 bytes to byte 64.
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(Offset) + GLintptr(RangeFirst) * unit,
                            GLsizeiptr(RangeCount) * unit, staging);
        }
        FreeStaging();
        cursor = limit = nullptr;
    }

    void WriteRaw(const void* data, int byteOffset, int bytes) override {
        // Null data, an empty size or a negative offset is ignored without a log line.
        if (!data || bytes <= 0 || byteOffset < 0) return;
        if (InBufferObject) {
            // Subtracting keeps the test free of overflow: in a 48-byte array, 16 bytes at offset
            // 40 are refused because only 8 remain.
            if (bytes > Bytes - byteOffset) return FormatError();
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(Offset) + byteOffset, bytes, data);
            return;
        }
        if (!cursor) return FormatError();
        char* at = reinterpret_cast<char*>(cursor);
        // The size is tested first, so the room left over for the offset cannot be negative in the
        // second test.
        if (bytes > reinterpret_cast<char*>(limit) - at || byteOffset > reinterpret_cast<char*>(limit) - at - bytes)
            return FormatError();
        std::memcpy(at + byteOffset, data, size_t(bytes));
    }

    void Write(const float* values, int n) override { Store(values, n, 0); }
    void Write(float a) override { Put<float>({a}); }
    void Write(float a, float b) override { Put<float>({a, b}); }
    void Write(float a, float b, float c) override { Put<float>({a, b, c}); }
    void Write(float a, float b, float c, float d) override { Put<float>({a, b, c, d}); }
    void Write2v(const float* values, int n) override { Vectors(values, n, 2); }
    void Write3v(const float* values, int n) override { Vectors(values, n, 3); }
    void Write4v(const float* values, int n) override { Vectors(values, n, 4); }
    void WriteRect(float left, float top, float width, float height) override { Rect<float>(left, top, width, height); }
    void WriteBox(float x, float y, float z, float width, float height, float depth) override {
        Box<float>(x, y, z, width, height, depth);
    }

    void Write(const double* values, int n) override { Store(values, n, 0); }
    void Write(double a) override { Put<double>({a}); }
    void Write(double a, double b) override { Put<double>({a, b}); }
    void Write(double a, double b, double c) override { Put<double>({a, b, c}); }
    void Write(double a, double b, double c, double d) override { Put<double>({a, b, c, d}); }
    void Write2v(const double* values, int n) override { Vectors(values, n, 2); }
    void Write3v(const double* values, int n) override { Vectors(values, n, 3); }
    void Write4v(const double* values, int n) override { Vectors(values, n, 4); }
    void WriteRect(double left, double top, double width, double height) override {
        Rect<double>(left, top, width, height);
    }
    void WriteBox(double x, double y, double z, double width, double height, double depth) override {
        Box<double>(x, y, z, width, height, depth);
    }

    void Write(const int* values, int n) override { Store(values, n, 0); }
    void Write(int a) override { Put<int>({a}); }
    void Write(int a, int b) override { Put<int>({a, b}); }
    void Write(int a, int b, int c) override { Put<int>({a, b, c}); }
    void Write(int a, int b, int c, int d) override { Put<int>({a, b, c, d}); }
    void Write2v(const int* values, int n) override { Vectors(values, n, 2); }
    void Write3v(const int* values, int n) override { Vectors(values, n, 3); }
    void Write4v(const int* values, int n) override { Vectors(values, n, 4); }
    void WriteRect(int left, int top, int width, int height) override { Rect<int>(left, top, width, height); }
    void WriteBox(int x, int y, int z, int width, int height, int depth) override {
        Box<int>(x, y, z, width, height, depth);
    }

    // The next write position, null outside a lock or range (for tests).
    const T* Cursor() const { return cursor; }

    const bool InBufferObject;
    const int Components;
    const int Count;
    const GLenum Type;
    // Bytes and Offset are in bytes, while Count and the range fields below are in vertices.
    const int Bytes;
    const int Offset;
    // Kept from BeginRange because EndRange needs the place and length of the range to send it.
    int RangeFirst = 0;
    int RangeCount = 0;

protected:
    // The array's pointer for the Set...Pointer calls: base (null for a buffer object) plus the offset.
    const void* Pointer(void* base) const {
        // Computed on integers, since arithmetic on a null pointer is undefined. A null base
        // yields the plain offset, which GL applies to the bound buffer.
        return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(Offset));
    }

private:
    static void FormatError() { PutInfo(u"写入DrawArrayBuffer的数据格式错误!"); }

    // Clearing the pointer makes repeated calls harmless: SetBase, BeginRange and EndRange each
    // call this.
    void FreeStaging() {
        std::free(staging);
        staging = nullptr;
    }

    // n values of type A at the cursor, when A is the array's type and, for shaped writes, the array has
    // needComponents components; the cursor moves past them.
    template <typename A> void Store(const A* values, int n, int needComponents) {
        // Every virtual writer is compiled for every T, so the choice is made at compile time and
        // a mismatched type only logs.
        if constexpr (!std::is_same_v<A, T>) {
            (void)values, (void)n, (void)needComponents;
            FormatError();
        } else {
            if (Type != GLTypeOf<A>() || (needComponents && Components != needComponents)) return FormatError();
            // A write is taken whole or not at all: with 2 values of room left, 3 are refused and
            // the cursor stays where it is.
            if (!cursor || !values || n < 0 || size_t(n) > size_t(limit - cursor)) return FormatError();
            std::memcpy(cursor, values, size_t(n) * sizeof(T));
            cursor += n;
        }
    }

    // The list's length serves both as the value count and as the required component count.
    template <typename A> void Put(std::initializer_list<A> values) {
        Store(values.begin(), int(values.size()), int(values.size()));
    }

    template <typename A> void Vectors(const A* values, int n, int size) {
        // The bound keeps n * size within an int: 2^28 vectors of 4 values make 2^30.
        if (n < 0 || n > (1 << 28)) return FormatError();
        Store(values, n * size, size);
    }

    // Through the group's own two-value writer: the corner order of a fan or a quad.
    template <typename A> void Rect(A left, A top, A width, A height) {
        // Left 10, top 20, width 30 and height 40 give (10,20), (40,20), (40,60), (10,60). Each
        // corner is checked on its own, so when room runs out the earlier corners remain written.
        Write(left, top);
        Write(A(left + width), top);
        Write(A(left + width), A(top + height));
        Write(left, A(top + height));
    }

    template <typename A> void Box(A x, A y, A z, A w, A h, A d) {
        // Corners 0 to 3 go around the face at z, and 4 to 7 repeat them at z + d.
        const A corners[8][3] = {
            {x, y, z},        {A(x + w), y, z},        {A(x + w), A(y + h), z},        {x, A(y + h), z},
            {x, y, A(z + d)}, {A(x + w), y, A(z + d)}, {A(x + w), A(y + h), A(z + d)}, {x, A(y + h), A(z + d)}};
        // Each group of four is one face, in the order z, y, y + h, z + d, x + w, x. Neighbouring
        // faces share corners, so 8 corners become 24 vertices.
        static const int faces[24] = {0, 1, 2, 3, 4, 5, 1, 0, 3, 2, 6, 7, 5, 4, 7, 6, 1, 5, 6, 2, 4, 0, 3, 7};
        for (int corner : faces)
            Write3v(corners[corner], 1);
    }

    // Counts in elements of T and is null whenever typed writing is closed.
    T* cursor = nullptr;
    T* limit = nullptr;
    // Owned by the array, and allocated only for a range in a buffer object.
    void* staging = nullptr;
};

// The attribute classes: each hands its pointer to OpenGL its own way.
template <typename T> class DrawArrayVertex : public DrawArrayBuffer<T> {
public:
    using DrawArrayBuffer<T>::DrawArrayBuffer;
    // Stride 0 means tightly packed, which holds because each array is contiguous in the block.
    void SetPointer(void* base) override { glVertexPointer(this->Components, this->Type, 0, this->Pointer(base)); }
};

template <typename T> class DrawArrayTexCoord : public DrawArrayBuffer<T> {
public:
    using DrawArrayBuffer<T>::DrawArrayBuffer;
    // GL applies this pointer to the active client texture unit.
    void SetPointer(void* base) override { glTexCoordPointer(this->Components, this->Type, 0, this->Pointer(base)); }
};

template <typename T> class DrawArrayColor : public DrawArrayBuffer<T> {
public:
    using DrawArrayBuffer<T>::DrawArrayBuffer;
    void SetPointer(void* base) override { glColorPointer(this->Components, this->Type, 0, this->Pointer(base)); }
};

template <typename T> class DrawArrayNormal : public DrawArrayBuffer<T> {
public:
    using DrawArrayBuffer<T>::DrawArrayBuffer;
    // glNormalPointer has no component parameter because normals are always three values;
    // DrawArray::Init creates the array with 3.
    void SetPointer(void* base) override { glNormalPointer(this->Type, 0, this->Pointer(base)); }
};

// Secondary colours and fog coordinates came with OpenGL 1.4: without their entry points the array
// is left without a pointer.
template <typename T> class DrawArray2Color : public DrawArrayBuffer<T> {
public:
    using DrawArrayBuffer<T>::DrawArrayBuffer;
    void SetPointer(void* base) override {
        if (glSecondaryColorPointer) glSecondaryColorPointer(this->Components, this->Type, 0, this->Pointer(base));
    }
};

template <typename T> class DrawArrayFogCoord : public DrawArrayBuffer<T> {
public:
    using DrawArrayBuffer<T>::DrawArrayBuffer;
    // A fog coordinate is a single value, so this call takes no component count either.
    void SetPointer(void* base) override {
        if (glFogCoordPointer) glFogCoordPointer(this->Type, 0, this->Pointer(base));
    }
};

// DrawArray::Draw casts the index slot to DrawArrayBuffer<unsigned int> to read its Offset, so the
// element type there must stay unsigned int.
template <typename T> class DrawArrayIndex : public DrawArrayBuffer<T> {
public:
    using DrawArrayBuffer<T>::DrawArrayBuffer;
    void SetPointer(void* base) override { glIndexPointer(this->Type, 0, this->Pointer(base)); }
};

} // namespace vyx
