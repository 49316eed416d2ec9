// The abstract byte stream with a 64-bit position and size, and the counted UTF-16 string stored in streams.
#pragma once

#include <cstdint>

#include "foundation/Property.h"

namespace vyx {

class String;

// Seek origins.
enum SeekOrigin : int { SeekBegin = 0, SeekCurrent = 1, SeekEnd = 2 };

class Stream {
public:
    // Both property closures start empty; each subclass binds them to its own accessors.
    Stream() = default;
    virtual ~Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Bytes read, 0 at the end, -1 on error.
    virtual int Read(void* buffer, int bytes) = 0;
    // Bytes written, -1 on error.
    virtual int Write(const void* buffer, int bytes) = 0;
    // Origin 0: from the beginning; 2: from the end (Size + offset); any other: from the current position
    // (nothing is moved for offset 0). The result is the position read afterwards.
    virtual int64_t Seek(int64_t offset, int origin);

    Property<int64_t> Position;
    Property<int64_t> Size;
};

// The stream string: a uint32 count of UTF-16 units, then that many UTF-16LE units, no terminator.
// ReadString: false when the count or the units cannot be read (out unchanged); count 0 empties out.
// A stored 0 unit ends the text. A count larger than the bytes left in the stream is refused before
// anything is allocated.
bool ReadString(Stream* stream, String& out);

// Reads a stream string into buffer, which holds max + 1 units: false when the count cannot be read, when
// it is above max or on a short read; count 0 stores an empty text.
bool ReadWideChars(Stream* stream, char16_t* buffer, int max);

// Reads exactly bytes bytes in as many calls as the stream needs; false when the stream ends or fails first.
// Used by the loaders that take counts from their data.
bool ReadExact(Stream* stream, void* buffer, int64_t bytes);

// The bytes left between the position and the size, or -1 when the stream cannot tell.
int64_t BytesLeft(Stream* stream);

} // namespace vyx
