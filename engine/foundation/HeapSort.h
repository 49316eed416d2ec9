// The one sort of the engine: an in-place heap sort of raw elements with a comparison closure.
#pragma once

namespace vyx {

// Compares two elements of size bytes; below 0 puts a before b. object is the value given to HeapSort.
using HeapSortCompare = int (*)(void* object, const void* a, const void* b, int size);

// Sorts count elements of size bytes at base in ascending order of compare. Not stable: equal elements
// end where the sift-down puts them. Does nothing for a null base, fewer than 2 elements, a size below 1
// or a null comparison. Needs one temporary element and no other memory.
void HeapSort(void* base, int count, int size, HeapSortCompare compare, void* object);

} // namespace vyx
