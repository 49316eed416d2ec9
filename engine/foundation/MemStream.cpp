/*
 * Keeps a byte block with a size and a position and serves stream reads and writes from it.
 * Create, a first Write or a load supplies the block; Read and Write then advance the one shared
 * position, and the Position and Size properties go through the private getters and setters. A
 * null Data marks the stream as empty throughout. The loaders clear the stream first and set the
 * size only after every byte has arrived, so a load that fails after the clearing leaves it empty.
 */
#include "foundation/MemStream.h"

#include <cstdlib>
#include <cstring>

#include "foundation/FileStream.h"
#include "foundation/Log.h"

namespace vyx {

namespace {

// Reads exactly bytes bytes into a new block that grows only as the bytes arrive, for sources that cannot
// tell how much they hold. Null when the source ends first.
unsigned char* ReadGrowing(Stream* stream, int64_t bytes) {
    // The block is at most one step larger than what has arrived, whatever length was asked for:
    // 150000 bytes come as 65536, 65536 and 18928.
    const int64_t chunk = 64 * 1024;
    unsigned char* block = nullptr;
    int64_t have = 0;
    while (have < bytes) {
        const int64_t step = bytes - have < chunk ? bytes - have : chunk;
        auto* grown = static_cast<unsigned char*>(std::realloc(block, size_t(have + step)));
        if (!grown || !ReadExact(stream, grown + have, step)) {
            // A failed realloc leaves the old block valid and a successful one has already
            // replaced it, so exactly one of the two is freed.
            std::free(grown ? grown : block);
            return nullptr;
        }
        block = grown;
        have += step;
    }
    return block;
}

} // namespace

MemStream::MemStream() {
    BindProperties();
}

MemStream::MemStream(int64_t size, bool fixed) {
    BindProperties();
    Create(size, fixed);
}

MemStream::~MemStream() {
    Clear();
}

void MemStream::BindProperties() {
    Position.Bind(this, &MemStream::GetPosition, &MemStream::SetPosition);
    Size.Bind(this, &MemStream::GetSize, &MemStream::SetSize);
}

bool MemStream::Create(int64_t newSize, bool fixed) {
    Clear();
    if (newSize < 0 || uint64_t(newSize) > SIZE_MAX) return false;
    // Size 0 succeeds with Data still null, so the stream then behaves as one without a block.
    if (newSize > 0) {
        Data = static_cast<unsigned char*>(std::malloc(size_t(newSize)));
        if (!Data) return false;
    }
    size = newSize;
    position = 0;
    // Set after Clear, which resets the flag.
    Fixed = fixed;
    return true;
}

void MemStream::Clear() {
    if (!ExternalData) std::free(Data);
    Data = nullptr;
    size = 0;
    position = 0;
    Fixed = false;
    ExternalData = false;
}

int MemStream::Read(void* buffer, int bytes) {
    if (!buffer || bytes < 0) return -1;
    // SetSize can leave the position past a reduced end; that reads as end of data instead of
    // giving a negative count.
    if (!Data || position < 0 || position >= size) return 0;
    const int64_t left = size - position;
    const int count = left < bytes ? int(left) : bytes;
    std::memcpy(buffer, Data + position, size_t(count));
    position += count;
    return count;
}

int MemStream::Write(const void* buffer, int bytes) {
    if (!buffer || bytes < 0) return -1;
    if (bytes == 0) return 0;
    if (!Data) {
        Data = static_cast<unsigned char*>(std::malloc(size_t(bytes)));
        if (!Data) return -1;
        std::memcpy(Data, buffer, size_t(bytes));
        size = position = bytes;
        return bytes;
    }
    if (position < 0) position = 0;
    int count = bytes;
    // With size 10 and position 8, a write of 5 stores 2 bytes here and returns 2; a growable
    // stream grows to 13.
    if (Fixed || ExternalData) {
        const int64_t left = position < size ? size - position : 0;
        if (left < count) count = int(left);
    } else if (position + bytes > size) {
        const int64_t newSize = position + bytes;
        auto* grown = static_cast<unsigned char*>(std::realloc(Data, size_t(newSize)));
        if (!grown) return -1;
        if (position > size) std::memset(grown + size, 0, size_t(position - size)); // a gap left by a reduced size
        Data = grown;
        size = newSize;
    }
    if (count > 0) {
        std::memcpy(Data + position, buffer, size_t(count));
        position += count;
    }
    return count;
}

int64_t MemStream::GetPosition() {
    return Data ? position : -1;
}

void MemStream::SetPosition(int64_t value) {
    if (!Data) return;
    // The end itself is allowed, so that a following Write appends.
    position = value < 0 ? 0 : value < size ? value : size;
}

int64_t MemStream::GetSize() {
    return Data ? size : 0;
}

void MemStream::SetSize(int64_t value) {
    if (ExternalData || Fixed || !Data || value == size || value < 0) return;
    // Handled apart because realloc with 0 bytes may give null, which below means failure.
    if (value == 0) {
        std::free(Data);
        Data = nullptr;
        size = 0;
        return;
    }
    if (uint64_t(value) > SIZE_MAX) return;
    auto* resized = static_cast<unsigned char*>(std::realloc(Data, size_t(value)));
    // The old block and size stay in force when realloc fails.
    if (!resized) return;
    if (value > size) std::memset(resized + size, 0, size_t(value - size));
    Data = resized;
    size = value;
}

bool MemStream::LoadFromStream(Stream* stream) {
    if (!stream) return false;
    Clear();
    unsigned char bytes[4];
    if (stream->Read(bytes, 4) != 4) return false;
    // Built byte by byte, lowest first, so the host's byte order does not matter: 10 27 00 00 in
    // hexadecimal gives 10000.
    const uint32_t length =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    position = 0;
    // Must return before ReadGrowing, whose null result for 0 bytes would count as a failure.
    if (length == 0) return true;
    const int64_t left = BytesLeft(stream);
    if (left >= 0) {
        if (int64_t(length) > left) return false; // more than the source holds: refused before allocating
        Data = static_cast<unsigned char*>(std::malloc(length));
        if (!Data) return false;
        if (!ReadExact(stream, Data, length)) {
            Clear();
            return false;
        }
    } else {
        Data = ReadGrowing(stream, length);
        if (!Data) return false;
    }
    size = length;
    return true;
}

bool MemStream::LoadFromFile(const char16_t* name) {
    return LoadFromFile(name, INT64_MAX);
}

bool MemStream::LoadFromFile(const char16_t* name, int64_t maxBytes) {
    if (!name) return false;
    Clear();
    FileStream file;
    if (!file.Open(name, FileStream::OpenRead)) return false;
    const int64_t length = file.Size;
    if (length < 0 || uint64_t(length) > SIZE_MAX) return false;
    if (length > maxBytes) {
        PutError(u"文件<%s>有%lld字节，超过可整个读入的%lld字节，不读入！", name, (long long)length,
                 (long long)maxBytes);
        return false;
    }
    if (length == 0) return true;
    Data = static_cast<unsigned char*>(std::malloc(size_t(length)));
    if (!Data) return false;
    if (!ReadExact(&file, Data, length)) {
        Clear();
        return false;
    }
    size = length;
    position = 0;
    return true;
}

} // namespace vyx
