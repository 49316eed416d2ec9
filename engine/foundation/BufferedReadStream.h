// Reading another stream through a block buffer: the loaders of tree files and package directories
// read a few bytes per field, which from a file would be a system call each (and a position and a
// size query for every count they check).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/Stream.h"

namespace vyx {

class BufferedReadStream : public Stream {
public:
    static constexpr int DefaultBlockBytes = 64 * 1024;

    // Reads base (not owned) from its current position, in the base's own coordinates. The size is the
    // base's size when this is made: the base must not change while it is read through here.
    explicit BufferedReadStream(Stream* base, int blockBytes = DefaultBlockBytes);
    // Leaves the base at the position read up to here.
    ~BufferedReadStream() override;

    // Bytes read, 0 at the end, -1 when the base fails before anything was read. Requests of a block
    // or more go to the base directly.
    int Read(void* buffer, int bytes) override;
    // Always -1: the stream only reads.
    int Write(const void* buffer, int bytes) override;

private:
    int64_t GetPosition();
    void SetPosition(int64_t value);
    int64_t GetSize();
    void SetSize(int64_t value);

    Stream* base;
    int64_t position = 0;
    int64_t size = -1;
    std::vector<uint8_t> block;
    int64_t blockStart = 0; // where the buffered bytes start in the base
    int blockFill = 0;
};

} // namespace vyx
