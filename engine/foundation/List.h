// The growable array of plain values. It keeps no spare capacity: every add or insert reallocates the
// block to the exact new size, and the block is freed whenever the list becomes empty.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/BlockHeap.h"
#include "foundation/Closure.h"
#include "foundation/HeapSort.h"
#include "foundation/Memory.h"
#include "foundation/Property.h"
#include "foundation/Stream.h"
#include "foundation/_Object.h"

namespace vyx {

template <typename T> class List : public _Object {
    // Elements are copied bytewise and moved with the block; nothing is constructed or destroyed for them.
    static_assert(std::is_trivially_copyable_v<T>, "list elements are plain values");

public:
    using SortClosure = Closure<int(const T* a, const T* b)>;
    using ItemWriter = void (*)(Stream* stream, const T* item);
    using ItemReader = void (*)(Stream* stream, T* item);

    List() {
        Count.Bind(this, &List::GetCount, &List::ResizeBlock);
        Items.Bind(this, &List::GetItems);
        Bytes.Bind(this, &List::GetBytes);
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    ~List() override { Clear(); }

    // Growing leaves the new elements uninitialised; below 1 clears the list.
    virtual void SetCount(int n) {
        if (n == count) return;
        if (n < 1) {
            Clear();
            return;
        }
        ResizeBlock(n);
    }

    // The adapter HeapSort calls: the stored sort closure.
    virtual int CompareItem(const T* a, const T* b) { return sortClosure(a, b); }

    // Appends a copy of value; the result is its index, or -1 when the block cannot grow.
    virtual int Add(const T& value) {
        const T copy = value; // value may lie in the block that is about to move
        if (!Reallocate(count + 1)) return -1;
        items[count] = copy;
        return count++;
    }

    // Appends n values; the result is the index of the first, -1 for no values or when the block cannot grow.
    virtual int Add(const T* values, int n) {
        if (!values || n < 1) return -1;
        const int64_t inside = IndexOf(values);
        const int first = count;
        if (!Reallocate(int64_t(count) + n)) return -1;
        if (inside >= 0) values = items + inside;
        FastCopy(items + first, values, size_t(n) * sizeof(T));
        count += n;
        return first;
    }

    virtual void Clear() {
        BlockFree(items);
        items = nullptr;
        count = 0;
    }

    // Compares whole elements bytewise from the last to the first: the index of the first match from the
    // end, -1 when absent.
    virtual int Find(const T& value) {
        for (int i = count - 1; i >= 0; --i)
            if (MemCompare(items + i, &value, sizeof(T)) == 0) return i;
        return -1;
    }

    virtual bool Delete(int index) {
        if (index < 0 || index >= count) return false;
        RemoveAt(index);
        return true;
    }

    virtual bool DeleteByValue(const T& value) {
        const int index = Find(value);
        return index >= 0 && Delete(index);
    }

    virtual void DeleteByValue(const T* values, int n) {
        if (!values) return;
        for (int i = 0; i < n; ++i) {
            const T value = values[i];
            DeleteByValue(value);
        }
    }

    // The indexes are the caller's to get right.
    virtual void Exchange(int a, int b) {
        const T swap = items[a];
        items[a] = items[b];
        items[b] = swap;
    }

    // A negative index counts as 0; at or beyond Count the value is appended.
    virtual void Insert(int index, const T& value) {
        if (index < 0) index = 0;
        if (index >= count) {
            Add(value);
            return;
        }
        const T copy = value;
        if (!Reallocate(count + 1)) return;
        MemMove(items + index + 1, items + index, size_t(count - index) * sizeof(T));
        items[index] = copy;
        ++count;
    }

    // Takes the element at from out and puts it back at to (clamped into the list); the elements between
    // shift by one toward the gap.
    virtual void Move(int from, int to) {
        if (to == from || from < 0 || from >= count) return;
        if (to < 0) to = 0;
        if (to > count - 1) to = count - 1;
        if (to == from) return;
        const T moving = items[from];
        if (to > from)
            MemMove(items + from, items + from + 1, size_t(to - from) * sizeof(T));
        else
            MemMove(items + to + 1, items + to, size_t(from - to) * sizeof(T));
        items[to] = moving;
    }

    virtual List& operator+=(const T& value) {
        Add(value);
        return *this;
    }
    virtual List& operator<<(const T& value) {
        Add(value);
        return *this;
    }
    virtual List& operator-=(const T& value) {
        DeleteByValue(value);
        return *this;
    }

    // Writes an int32 count and the elements start .. start + count - 1; start 0 with count 0 is the whole
    // list.
    virtual bool SaveToStream(Stream* stream, int start, int n) {
        if (!stream) return false;
        if (start == 0 && n == 0)
            n = count;
        else if (start < 0 || n < 1 || int64_t(start) + n > count)
            return false;
        const uint8_t stored[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
        if (stream->Write(stored, 4) != 4) return false;
        if (itemWriter) {
            for (int i = start; i < start + n; ++i)
                itemWriter(stream, items + i);
            return true;
        }
        return WriteAll(stream, items + start, int64_t(n) * int64_t(sizeof(T)));
    }

    // Appends n elements read from a stored list (-1: all of them). The stored count is checked against
    // the bytes left in the stream before the list grows; from a source that cannot tell its size the list
    // grows only as elements arrive. A short read gives the list back its old length.
    virtual bool LoadFromStream(Stream* stream, int n) {
        if (!stream || n == 0 || n < -1) return false;
        uint8_t stored[4];
        if (!ReadExact(stream, stored, 4)) return false;
        const int32_t storedCount = int32_t(uint32_t(stored[0]) | uint32_t(stored[1]) << 8 | uint32_t(stored[2]) << 16 |
                                            uint32_t(stored[3]) << 24);
        if (storedCount < 0) return false;
        if (n == -1) n = storedCount;
        if (n > storedCount || int64_t(count) + n > INT32_MAX) return false;
        // Raw elements take sizeof(T) bytes each; an item reader at least one byte.
        const int64_t left = BytesLeft(stream);
        const int64_t perItem = itemReader ? 1 : int64_t(sizeof(T));
        if (left >= 0 && int64_t(storedCount) * perItem > left) return false;
        // The block grows through the plain list body: the elements are values read from the stream.
        const int oldCount = count;
        const int step = left >= 0 ? n : int(64 * 1024 / sizeof(T) + 1);
        bool complete = true;
        while (complete && count < oldCount + n) {
            const int first = count;
            const int chunk = oldCount + n - first < step ? oldCount + n - first : step;
            ResizeBlock(first + chunk);
            if (count != first + chunk) {
                complete = false;
            } else if (itemReader) {
                for (int i = first; i < count; ++i)
                    itemReader(stream, items + i);
            } else {
                complete = ReadExact(stream, items + first, int64_t(chunk) * int64_t(sizeof(T)));
            }
        }
        if (!complete) {
            ResizeBlock(oldCount);
            return false;
        }
        if (!itemReader && n < storedCount) Skip(stream, int64_t(storedCount - n) * int64_t(sizeof(T)), left >= 0);
        return true;
    }

    // Stores the closure and sorts every element with it.
    virtual void Sort(const SortClosure& closure) {
        sortClosure = closure;
        if (sortClosure) HeapSort(items, count, int(sizeof(T)), &List::CompareAdapter, this);
    }

    // Per-element writer and reader for the stream operations; null (the default) means raw bytes.
    void SetItemWriter(ItemWriter writer) { itemWriter = writer; }
    void SetItemReader(ItemReader reader) { itemReader = reader; }

    // The accessor bodies behind the properties.
    int GetCount() const { return count; }
    T* GetItems() const { return items; }
    int GetBytes() const { return count * int(sizeof(T)); }

    Property<int> Count;
    Property<T* const> Items;
    Property<const int> Bytes;

protected:
    // Reallocates the block to exactly n elements (n at least 1) and sets the count; new elements are not
    // initialised. The Count property writes through this body.
    void ResizeBlock(int n) {
        if (n < 1) {
            List::Clear();
            return;
        }
        if (n != count && Reallocate(n)) count = n;
    }

    // The block resized to exactly n elements; false (block unchanged) when the heap fails.
    bool Reallocate(int64_t n) {
        if (n > INT32_MAX) return false;
        T* block = static_cast<T*>(BlockRealloc(items, size_t(n) * sizeof(T)));
        if (!block) return false;
        items = block;
        return true;
    }

    // Removes the element at index with one block move (the block keeps its size until the next add);
    // frees the block when the list becomes empty.
    void RemoveAt(int index) {
        if (count == 1) {
            List::Clear(); // the plain body: an owning list's Clear would delete its objects
            return;
        }
        MemMove(items + index, items + index + 1, size_t(count - index - 1) * sizeof(T));
        --count;
    }

    int64_t IndexOf(const T* pointer) const {
        if (!items || pointer < items || pointer >= items + count) return -1;
        return pointer - items;
    }

    static int CompareAdapter(void* object, const void* a, const void* b, int) {
        return static_cast<List*>(object)->CompareItem(static_cast<const T*>(a), static_cast<const T*>(b));
    }

    static bool WriteAll(Stream* stream, const void* data, int64_t bytes) {
        auto* in = static_cast<const uint8_t*>(data);
        while (bytes > 0) {
            const int chunk = bytes > (1 << 30) ? (1 << 30) : int(bytes);
            if (stream->Write(in, chunk) != chunk) return false;
            in += chunk;
            bytes -= chunk;
        }
        return true;
    }

    // Moves the stream forward over bytes not wanted: a seek where the stream knows its size, else reads.
    static void Skip(Stream* stream, int64_t bytes, bool seekable) {
        if (seekable) {
            stream->Seek(bytes, SeekCurrent);
            return;
        }
        uint8_t scrap[4096];
        while (bytes > 0) {
            const int chunk = bytes > int64_t(sizeof(scrap)) ? int(sizeof(scrap)) : int(bytes);
            const int got = stream->Read(scrap, chunk);
            if (got <= 0) return;
            bytes -= got;
        }
    }

    int count = 0;
    T* items = nullptr;
    SortClosure sortClosure;
    ItemWriter itemWriter = nullptr;
    ItemReader itemReader = nullptr;
};

} // namespace vyx
