/*
 * Serves small reads from a memory copy of one stretch of the base stream. Position here is just a
 * number: seeking leaves the buffer alone, and the base is moved only before a fetch and on
 * destruction. Read loops between copying buffered bytes and fetching more until the request is
 * met or the base gives nothing.
 */
#include "foundation/BufferedReadStream.h"

#include <algorithm>
#include <cstring>

namespace vyx {

BufferedReadStream::BufferedReadStream(Stream* base, int blockBytes)
    : base(base), block(size_t(blockBytes > 0 ? blockBytes : DefaultBlockBytes)) {
    Position.Bind(this, &BufferedReadStream::GetPosition, &BufferedReadStream::SetPosition);
    Size.Bind(this, &BufferedReadStream::GetSize, &BufferedReadStream::SetSize);
    if (base) {
        position = base->Position;
        size = base->Size;
    }
}

BufferedReadStream::~BufferedReadStream() {
    if (base) base->Position = position;
}

int BufferedReadStream::Read(void* buffer, int bytes) {
    if (!base || bytes < 0 || (!buffer && bytes > 0)) return -1;
    auto* out = static_cast<uint8_t*>(buffer);
    int done = 0;
    while (done < bytes) {
        const int64_t offset = position - blockStart;
        if (offset >= 0 && offset < blockFill) {
            // With 65536 bytes buffered from 0, reading 10 at 65530 copies 6 here; the next pass
            // refills at 65536 for the other 4.
            const int count = int(std::min<int64_t>(blockFill - offset, bytes - done));
            std::memcpy(out + done, block.data() + offset, size_t(count));
            done += count;
            position += count;
            continue;
        }
        const int want = bytes - done;
        base->Position = position;
        if (want >= int(block.size())) {
            const int got = base->Read(out + done, want);
            if (got <= 0) return done > 0 ? done : got;
            done += got;
            position += got;
            continue;
        }
        const int got = base->Read(block.data(), int(block.size()));
        blockStart = position;
        // A failed fetch empties the buffer, so old bytes are not served under the new blockStart.
        blockFill = got > 0 ? got : 0;
        if (got <= 0) return done > 0 ? done : got;
    }
    return done;
}

int BufferedReadStream::Write(const void*, int) {
    return -1;
}

int64_t BufferedReadStream::GetPosition() {
    return position;
}

void BufferedReadStream::SetPosition(int64_t value) {
    position = value < 0 ? 0 : value;
}

int64_t BufferedReadStream::GetSize() {
    return size;
}

void BufferedReadStream::SetSize(int64_t) {}

} // namespace vyx
