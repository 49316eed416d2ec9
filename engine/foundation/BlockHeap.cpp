/*
 * Passes allocation, resizing and freeing to the C heap and tells one process-wide watcher, if
 * set, about each. Resizing hands a null block to BlockAlloc and a zero size to BlockFree, so each
 * path reports once.
 */
#include "foundation/BlockHeap.h"

#include <cstdint>
#include <cstdlib>

namespace vyx {

namespace {
BlockWatcher watcherFunction = nullptr;
void* watcherUser = nullptr;

void Report(uintptr_t before, const void* after, size_t bytes) {
    if (watcherFunction) watcherFunction(watcherUser, before, after, bytes);
}
} // namespace

void* BlockAlloc(size_t bytes) {
    void* block = bytes ? std::malloc(bytes) : nullptr;
    Report(0, block, bytes);
    return block;
}

void* BlockRealloc(void* block, size_t bytes) {
    if (!block) return BlockAlloc(bytes);
    if (bytes == 0) {
        BlockFree(block);
        return nullptr;
    }
    // The old address is only reported as a number, never used; g++ still flags the reading as a use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
    // Taken before realloc, which may end the old block's life.
    const uintptr_t before = reinterpret_cast<uintptr_t>(block);
    void* result = std::realloc(block, bytes);
    // A failed resize reports null with a nonzero size, which tells it from a free.
    Report(before, result, bytes);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    return result;
}

void BlockFree(void* block) {
    if (!block) return;
    Report(reinterpret_cast<uintptr_t>(block), nullptr, 0);
    std::free(block);
}

void SetBlockWatcher(BlockWatcher watcher, void* user) {
    watcherFunction = watcher;
    watcherUser = user;
}

} // namespace vyx
