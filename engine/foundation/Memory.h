// The engine's memory helpers: copy, fill, move and compare blocks of bytes, UTF-16 units and 32-bit words.
// Blocks the engine hands to a caller (stream blocks, joined paths, loaded files) come from std::malloc and
// are released with std::free.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyx {

// Copies bytes from src to dst and gives dst. Also safe when the two blocks overlap (the lists move their
// tails down with it).
void* FastCopy(void* dst, const void* src, size_t bytes);

// Stores value into bytes bytes at dst.
void FastFill(void* dst, uint8_t value, size_t bytes);

// Overlap-safe move of bytes bytes from src to dst.
void MemMove(void* dst, const void* src, size_t bytes);

// 0 when the blocks are equal (and for 0 bytes); otherwise a's byte minus b's byte at the first difference,
// both taken unsigned.
int MemCompare(const void* a, const void* b, size_t bytes);

// Copies count UTF-16 units forward.
void MemCopy16(void* dst, const void* src, size_t count);

// Copies count 32-bit words forward.
void MemCopy32(void* dst, const void* src, size_t count);

// Stores value count times as 32-bit words.
void MemFill32(void* dst, uint32_t value, size_t count);

// Overlap-safe move of count 32-bit words.
void MemMove32(void* dst, const void* src, size_t count);

} // namespace vyx
