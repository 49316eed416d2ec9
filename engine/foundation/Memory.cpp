/*
 * Wraps the C library's block functions so that a count of 0 leaves both pointers untouched. The
 * 16-bit and 32-bit copies and moves turn their count into bytes and pass it on.
 */
#include "foundation/Memory.h"

#include <cstring>

namespace vyx {

void* FastCopy(void* dst, const void* src, size_t bytes) {
    // memmove: the library's block copy is as fast as a plain copy, and callers move overlapping tails.
    if (bytes != 0 && dst != src) std::memmove(dst, src, bytes);
    return dst;
}

void FastFill(void* dst, uint8_t value, size_t bytes) {
    if (bytes != 0) std::memset(dst, value, bytes);
}

void MemMove(void* dst, const void* src, size_t bytes) {
    if (bytes != 0 && dst != src) std::memmove(dst, src, bytes);
}

int MemCompare(const void* a, const void* b, size_t bytes) {
    // memcmp promises only the sign of its result, so the loop finds the first differing pair:
    // 0x10 against 0xFF gives -239.
    if (bytes == 0 || std::memcmp(a, b, bytes) == 0) return 0;
    const auto* pa = static_cast<const uint8_t*>(a);
    const auto* pb = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < bytes; ++i) {
        if (pa[i] != pb[i]) return int(pa[i]) - int(pb[i]);
    }
    return 0;
}

void MemCopy16(void* dst, const void* src, size_t count) {
    FastCopy(dst, src, count * 2);
}

void MemCopy32(void* dst, const void* src, size_t count) {
    FastCopy(dst, src, count * 4);
}

void MemFill32(void* dst, uint32_t value, size_t count) {
    auto* p = static_cast<uint8_t*>(dst);
    // Copying each word through memcpy lets dst have any alignment.
    for (size_t i = 0; i < count; ++i)
        std::memcpy(p + i * 4, &value, 4);
}

void MemMove32(void* dst, const void* src, size_t count) {
    MemMove(dst, src, count * 4);
}

} // namespace vyx
