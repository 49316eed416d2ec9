/*
 * Builds a heap with the greatest element at index 0, then keeps swapping that element behind the
 * shrinking heap, so the sorted part grows from the array's end toward its start.
 */
#include "foundation/HeapSort.h"

#include <cstdint>
#include <cstring>

#include "foundation/BlockHeap.h"

namespace vyx {

namespace {

struct Heap {
    uint8_t* base;
    size_t size;
    HeapSortCompare compare;
    void* object;
    void* temporary;

    uint8_t* At(int64_t index) const { return base + static_cast<size_t>(index) * size; }
    int Compare(const void* a, const void* b) const { return compare(object, a, b, static_cast<int>(size)); }

    // Moves the element at i down within 0..last until neither child is greater.
    void SiftDown(int64_t i, int64_t last) const {
        // The element waits here while greater children move up into the gap.
        std::memcpy(temporary, At(i), size);
        // Needs 64 bits: for i from 2^30 on, the result would overflow an int.
        int64_t child = 2 * i + 1;
        while (child <= last) {
            if (child < last && Compare(At(child), At(child + 1)) < 0) ++child;
            if (Compare(temporary, At(child)) >= 0) break;
            std::memcpy(At(i), At(child), size);
            i = child;
            child = 2 * i + 1;
        }
        std::memcpy(At(i), temporary, size);
    }
};

} // namespace

void HeapSort(void* base, int count, int size, HeapSortCompare compare, void* object) {
    if (!base || count < 2 || size < 1 || !compare) return;
    Heap heap{static_cast<uint8_t*>(base), static_cast<size_t>(size), compare, object, BlockAlloc(size)};
    if (!heap.temporary) return;
    // Starts at the last element with a child: for count 5 that is 1, with children 3 and 4.
    for (int64_t i = count / 2 - 1; i >= 0; --i)
        heap.SiftDown(i, count - 1);
    for (int64_t end = count - 1; end >= 1; --end) {
        // The swap must finish before SiftDown, which overwrites the same temporary.
        std::memcpy(heap.temporary, heap.At(0), heap.size);
        std::memcpy(heap.At(0), heap.At(end), heap.size);
        std::memcpy(heap.At(end), heap.temporary, heap.size);
        heap.SiftDown(0, end - 1);
    }
    BlockFree(heap.temporary);
}

} // namespace vyx
