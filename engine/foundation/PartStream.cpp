/*
 * Turns window-relative reads, writes and seeks into absolute ones on the base stream. A transfer
 * is first cut by CutToWindow, then the base is moved to offset + position, and position advances
 * only by the bytes the base reports, so a short or failed transfer leaves it correct.
 */
#include "foundation/PartStream.h"

namespace vyx {

PartStream::PartStream(Stream* base, int64_t offset, int64_t size, bool readOnly)
    : base(base), offset(offset), size(size < 0 ? 0 : size), readOnly(readOnly) {
    Position.Bind(this, &PartStream::GetPosition, &PartStream::SetPosition);
    Size.Bind(this, &PartStream::GetSize, &PartStream::SetSize);
}

int PartStream::CutToWindow(int bytes) const {
    if (bytes < 0) return -1;
    // With size 100 and position 90, 10 bytes are left, so a request for 32 becomes 10; the cast
    // fits because left is then below an int.
    const int64_t left = position < size ? size - position : 0;
    return left < bytes ? int(left) : bytes;
}

int PartStream::Read(void* buffer, int bytes) {
    if (!base) return -1;
    const int count = CutToWindow(bytes);
    // At the window's end the base is not asked for 0 bytes (a file would answer -1): the end reads 0.
    if (count <= 0) return count;
    base->Position = offset + position;
    const int got = base->Read(buffer, count);
    if (got < 1) return got;
    position += got;
    return got;
}

int PartStream::Write(const void* buffer, int bytes) {
    if (readOnly || !base) return -1;
    const int count = CutToWindow(bytes);
    if (count <= 0) return count;
    base->Position = offset + position;
    const int put = base->Write(buffer, count);
    if (put < 1) return put;
    position += put;
    return put;
}

int64_t PartStream::GetPosition() {
    return position;
}

void PartStream::SetPosition(int64_t value) {
    position = value < 0 ? 0 : value > size ? size : value;
    if (base) base->Position = offset + position;
}

int64_t PartStream::GetSize() {
    return size;
}

// Assigning Size has no effect: the window keeps its constructed length.
void PartStream::SetSize(int64_t) {}

} // namespace vyx
