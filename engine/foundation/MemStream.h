// A block of memory as a stream. The block comes from std::malloc; users may read and write Data directly.
#pragma once

#include <cstdint>

#include "foundation/Stream.h"

namespace vyx {

class MemStream : public Stream {
public:
    // Empty: no block, size 0.
    MemStream();
    // Create (size, fixed).
    MemStream(int64_t size, bool fixed);
    ~MemStream() override;

    // Clear, then a block of size bytes at position 0; false when it cannot be allocated.
    bool Create(int64_t size, bool fixed);
    // Frees an own block; no block, size and position 0, Fixed and ExternalData false.
    void Clear();

    // -1 for a null buffer (or a negative count); 0 without a block; otherwise up to the bytes left.
    int Read(void* buffer, int bytes) override;
    // -1 for a null buffer (or a negative count). A growable stream grows its block to exactly the end of
    // the write; a fixed one cuts the write at its end. Without a block, a block of exactly bytes is made.
    int Write(const void* buffer, int bytes) override;

    // Reads a uint32 length and that many bytes; false when they cannot all be read. A length larger than
    // the bytes left in the source is refused before anything is allocated.
    bool LoadFromStream(Stream* stream);
    // Loads the whole file (opened for shared reading); false when it cannot be opened or read.
    bool LoadFromFile(const char16_t* name);
    // The same for a file of at most maxBytes: a longer one is refused with a log line before anything
    // is allocated or read.
    bool LoadFromFile(const char16_t* name, int64_t maxBytes);

    bool ExternalData = false; // the block is not the stream's own: never freed or resized by it
    bool Fixed = false;        // the block never grows
    unsigned char* Data = nullptr;

private:
    int64_t GetPosition();
    void SetPosition(int64_t value);
    int64_t GetSize();
    void SetSize(int64_t value);
    void BindProperties();

    int64_t size = 0;
    int64_t position = 0;
};

} // namespace vyx
