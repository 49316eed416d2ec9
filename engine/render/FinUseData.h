// A bounded most-recently-used list: a doubly linked list of key/value nodes, most recent first. When
// it is full, adding a node first evicts the least recent one through Release. Main thread only.
#pragma once

#include "foundation/Log.h"
#include "foundation/Property.h"
#include "object/Object.h"

namespace vyx {

template <typename K, typename V> class FinUseData : public Object {
public:
    struct Node {
        K Key;
        V Value;
        Node* Previous;
        Node* Next;
    };

    explicit FinUseData(int capacity) {
        Count.Bind(this, &FinUseData::GetCount);
        MaxCount.Bind(this, &FinUseData::GetMaxCount, &FinUseData::PropertySetMaxCount);
        if (capacity < 1) {
            PutInfo(u"FinUseData缓冲区大小被设置<=0");
            capacity = 3;
        }
        maxCount = capacity;
    }
    ~FinUseData() override { Clear(); }
    FinUseData(const FinUseData&) = delete;
    FinUseData& operator=(const FinUseData&) = delete;

    Property<const int> Count;
    Property<int> MaxCount; // written through SetMaxCount

    // A capacity below 1 is refused with a log line; nothing is evicted until the next Add.
    virtual void SetMaxCount(int n) {
        if (n < 1) {
            PutInfo(u"FinUseData缓冲区大小被设置<=0，此次设置无效！");
            return;
        }
        maxCount = n;
    }
    // Makes the value of a key that is not in the list; false when there is none.
    virtual bool Create(const K&, V&) { return true; }
    // Lets go of what a node held when it is evicted or cleared.
    virtual void Release(const K&, V&) {}

    // A new head node; the least recent nodes go first while the list is full.
    virtual Node* Add(const K& key, const V& value) {
        while (count >= maxCount && tail)
            EvictLast();
        Node* node = new Node{key, value, nullptr, head};
        if (head) head->Previous = node;
        head = node;
        if (!tail) tail = node;
        ++count;
        return node;
    }
    virtual bool Find(const K& key, V& out, bool moveToFront) {
        Node* node = head;
        for (int i = 0; node && i < count; ++i, node = node->Next) {
            if (!(node->Key == key)) continue;
            out = node->Value;
            if (moveToFront) MoveToFront(node);
            return true;
        }
        return false;
    }
    virtual bool Get(const K& key, V& out, bool moveToFront) {
        if (Find(key, out, moveToFront)) return true;
        while (count >= maxCount && tail)
            EvictLast();
        V value = out;
        if (!Create(key, value)) return false;
        Add(key, value);
        out = value;
        return true;
    }

    void MoveToFront(Node* node) {
        if (!node || node == head) return;
        if (node->Previous) node->Previous->Next = node->Next;
        if (node->Next) node->Next->Previous = node->Previous;
        if (node == tail) tail = node->Previous;
        node->Previous = nullptr;
        node->Next = head;
        if (head) head->Previous = node;
        head = node;
    }
    void EvictLast() {
        Node* node = tail;
        if (!node) return;
        tail = node->Previous;
        if (tail)
            tail->Next = nullptr;
        else
            head = nullptr;
        Release(node->Key, node->Value);
        delete node;
        --count;
    }
    // Releases and frees every node.
    void Clear() {
        int freed = 0;
        for (Node* node = head; node;) {
            Node* next = node->Next;
            Release(node->Key, node->Value);
            delete node;
            ++freed;
            node = next;
        }
        if (freed != count) PutInfo(u"FinUseData Count=%d,Clear=%d", count, freed);
        head = tail = nullptr;
        count = 0;
    }

    Node* Head() const { return head; }
    Node* Tail() const { return tail; }

protected:
    Node* head = nullptr;
    Node* tail = nullptr;
    int count = 0;
    int maxCount = 3;

private:
    int GetCount() const { return count; }
    int GetMaxCount() const { return maxCount; }
    void PropertySetMaxCount(int n) { SetMaxCount(n); }
};

} // namespace vyx
