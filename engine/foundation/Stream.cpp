/*
 * Moves a stream's position and reads raw bytes and counted UTF-16 strings on top of the virtual
 * Read. Both string readers take a count first, then fetch the units through ReadExact and convert
 * them to host order in place. A failed read leaves the stream wherever the last successful Read
 * put it; nothing seeks back.
 */
#include "foundation/Stream.h"

#include <cstdlib>

#include "foundation/String.h"

namespace vyx {

int64_t Stream::Seek(int64_t offset, int origin) {
    if (origin == SeekBegin)
        Position = offset;
    else if (origin == SeekEnd)
        Position = Size.Get() + offset;
    else if (offset != 0)
        Position = Position.Get() + offset;
    // Reads the property again, so a setter that adjusts the value shows in the result.
    return Position.Get();
}

bool ReadExact(Stream* stream, void* buffer, int64_t bytes) {
    if (!stream || bytes < 0) return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (bytes > 0) {
        // Read takes an int, so large requests are split: 3 GiB becomes at least three calls of at
        // most 1 GiB.
        const int chunk = bytes > (1 << 30) ? (1 << 30) : int(bytes);
        const int got = stream->Read(out, chunk);
        if (got <= 0) return false;
        out += got;
        bytes -= got;
    }
    return true;
}

int64_t BytesLeft(Stream* stream) {
    if (!stream) return -1;
    const int64_t size = stream->Size;
    const int64_t position = stream->Position;
    if (size < 0 || position < 0) return -1;
    // A position beyond the size counts as nothing left, not as a negative number.
    return position < size ? size - position : 0;
}

} // namespace vyx

namespace vyx {

namespace {

bool ReadCount(Stream* stream, uint32_t& count) {
    unsigned char bytes[4];
    if (!stream || stream->Read(bytes, 4) != 4) return false;
    // Lowest byte first on every host: bytes 02 01 00 00 give 258.
    count = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

// Turns units read as little-endian byte pairs into host units in place.
void UnitsFromLittleEndian(char16_t* units, int64_t count) {
    auto* bytes = reinterpret_cast<unsigned char*>(units);
    // Both bytes of a unit are read before that unit is overwritten, so no second buffer is
    // needed.
    for (int64_t i = 0; i < count; ++i)
        units[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
}

} // namespace

bool ReadWideChars(Stream* stream, char16_t* buffer, int max) {
    uint32_t count = 0;
    if (!buffer || !ReadCount(stream, count)) return false;
    if (count == 0) {
        buffer[0] = 0;
        return true;
    }
    // The sign test must come first, because max -1 cast to uint32_t would admit every count.
    if (max < 0 || count > uint32_t(max)) return false;
    if (!ReadExact(stream, buffer, int64_t(count) * 2)) return false;
    UnitsFromLittleEndian(buffer, count);
    buffer[count] = 0;
    return true;
}

} // namespace vyx

namespace vyx {

bool ReadString(Stream* stream, String& out) {
    uint32_t count = 0;
    if (!ReadCount(stream, count)) return false;
    if (count == 0) {
        out.Clear();
        return true;
    }
    // Widened before doubling, since a 32-bit product would wrap for counts from 2^31.
    const int64_t bytes = int64_t(count) * 2;
    const int64_t left = BytesLeft(stream);
    if (left >= 0 && bytes > left) return false; // the stream cannot hold that many units: refuse before allocating

    char16_t* units = nullptr;
    if (left >= 0) {
        units = static_cast<char16_t*>(std::malloc(size_t(bytes) + 2));
        if (!units || !ReadExact(stream, units, bytes)) {
            std::free(units);
            return false;
        }
    } else {
        // The stream cannot tell its size: grow the buffer only as bytes arrive.
        const int64_t chunk = 64 * 1024;
        int64_t have = 0;
        while (have < bytes) {
            // 150000 bytes arrive in steps of 65536, 65536 and 18928.
            const int64_t step = bytes - have < chunk ? bytes - have : chunk;
            auto* grown = static_cast<char16_t*>(std::realloc(units, size_t(have + step) + 2));
            if (!grown || !ReadExact(stream, reinterpret_cast<unsigned char*>(grown) + have, step)) {
                // A failed realloc leaves the old block allocated, so whichever pointer is current
                // gets freed.
                std::free(grown ? grown : units);
                return false;
            }
            units = grown;
            have += step;
        }
    }
    UnitsFromLittleEndian(units, count);
    units[count] = 0;
    // Set copies the units, so the temporary buffer is still owned here and is freed next.
    out.Set(units, -1);
    std::free(units);
    return true;
}

} // namespace vyx
