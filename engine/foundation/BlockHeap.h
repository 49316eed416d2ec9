// The heap allocator behind the containers' element blocks: allocate, reallocate to an exact size, free.
// Blocks are std::malloc blocks. A watcher (tests only) sees every operation with the sizes asked for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyx {

// A new block of bytes bytes (null for 0 bytes or when the heap fails).
void* BlockAlloc(size_t bytes);
// The block resized to exactly bytes bytes; 0 bytes frees it and gives null. Null block: as BlockAlloc.
// When the heap fails the old block is left as it was and the result is null.
void* BlockRealloc(void* block, size_t bytes);
// Frees a block; null is accepted.
void BlockFree(void* block);

// Called for each operation with the address of the block before it (0 for a new block), the block after
// it and the bytes asked for (a free reports after = null and bytes 0). Null removes the watcher.
// Not thread-safe.
using BlockWatcher = void (*)(void* user, uintptr_t before, const void* after, size_t bytes);
void SetBlockWatcher(BlockWatcher watcher, void* user);

} // namespace vyx
