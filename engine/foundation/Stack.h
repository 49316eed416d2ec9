// A stack of plain values. A fixed stack (MaxCount above 0) keeps one block of MaxCount elements for its
// whole life; a growable stack (MaxCount 0) grows one element at a time and has a block only while it
// holds something.
#pragma once

#include <cstring>
#include <type_traits>

#include "foundation/BlockHeap.h"
#include "foundation/Log.h"
#include "foundation/Property.h"

namespace vyx {

template <typename T> class Stack {
    static_assert(std::is_trivially_copyable_v<T>, "stack elements are plain values");

public:
    explicit Stack(int max = 0) {
        Count.Bind(this, &Stack::GetCount);
        MaxCount.Bind(this, &Stack::GetMaxCount, &Stack::SetMaxCount);
        if (max > 0) {
            data = static_cast<T*>(BlockAlloc(size_t(max) * sizeof(T)));
            if (data) maxCount = allocCount = max;
        }
    }
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    virtual ~Stack() { BlockFree(data); }

    // False when a fixed stack is full (or the block cannot grow).
    bool Push(const T& value) {
        if (maxCount > 0) {
            if (count >= maxCount) return false;
        } else if (allocCount <= count) {
            T* block = static_cast<T*>(BlockRealloc(data, size_t(count + 1) * sizeof(T)));
            if (!block) return false;
            data = block;
            allocCount = count + 1;
        }
        data[count++] = value;
        return true;
    }

    // Copies the top element to out and removes it; false when empty.
    virtual bool Pop(T& out) {
        if (count < 1) return false;
        --count;
        out = data[count];
        if (count == 0 && maxCount == 0) FreeBlock();
        return true;
    }

    virtual void Clear() {
        count = 0;
        if (maxCount == 0) FreeBlock();
    }

    // Takes the other stack's capacity and elements; an empty other changes nothing. The old block is
    // freed first, fixed or not.
    virtual void CopyFrom(const Stack& other) {
        if (&other == this || other.count < 1) return;
        const int elements = other.maxCount > 0 ? other.maxCount : other.count;
        T* block = static_cast<T*>(BlockAlloc(size_t(elements) * sizeof(T)));
        if (!block) return;
        std::memcpy(block, other.data, size_t(other.count) * sizeof(T));
        BlockFree(data);
        data = block;
        maxCount = other.maxCount;
        allocCount = elements;
        count = other.count;
    }

    // The element at index (0 = bottom); outside the stack a log line and null.
    T* GetItem(int index) {
        if (index < 0 || index >= count) {
            PutInfo(u"从堆栈中按索引<%d>取数据，超出正常范围<%d>", index, count);
            return nullptr;
        }
        return data + index;
    }

    int GetCount() const { return count; }
    int GetMaxCount() const { return maxCount; }

    // Makes the block exactly max elements; elements above max are cut off. 0 makes the stack growable
    // again (its block goes with the last element).
    void SetMaxCount(int max) {
        if (max < 0) return;
        if (max == 0) {
            FreeBlock();
            maxCount = 0;
            count = 0;
            return;
        }
        T* block = static_cast<T*>(BlockRealloc(data, size_t(max) * sizeof(T)));
        if (!block) return;
        data = block;
        maxCount = allocCount = max;
        if (count > max) count = max;
    }

    Property<const int> Count;
    Property<int> MaxCount;

private:
    void FreeBlock() {
        BlockFree(data);
        data = nullptr;
        allocCount = 0;
    }

    int maxCount = 0;
    int allocCount = 0;
    int count = 0;
    T* data = nullptr;
};

} // namespace vyx
