// The owning list: a list of pointers to objects it creates with the default constructor and deletes.
// An object that cannot be created is stored as a null pointer, which the deleting operations skip.
#pragma once

#include <new>

#include "foundation/List.h"

namespace vyx {

template <typename T> class ObjectList : public List<T*> {
    using Base = List<T*>;

public:
    using ObjectSortClosure = Closure<int(T* a, T* b)>;

    // Writing Count creates and deletes objects as SetCount does: a pointer array grown without objects
    // would hold pointers that the list later deletes.
    ObjectList() { this->Count.Bind(this, &Base::GetCount, &ObjectList::ResizeObjects); }

    ~ObjectList() override { DeleteAll(); }

    // Growing appends new default-constructed objects; shrinking deletes the objects at the end, the last
    // first; below 1 deletes them all.
    void SetCount(int n) override { ResizeObjects(n); }

    int CompareItem(T* const* a, T* const* b) override { return objectSortClosure(*a, *b); }

    void Clear() override { DeleteAll(); }

    // Deletes the object, then removes its pointer.
    bool Delete(int index) override {
        if (index < 0 || index >= this->count) return false;
        delete this->items[index];
        this->RemoveAt(index);
        return true;
    }

    using Base::Insert;

    // A new default-constructed object at the end.
    virtual T* Append() {
        T* object = new (std::nothrow) T();
        if (Base::Add(object) < 0) {
            delete object;
            return nullptr;
        }
        return object;
    }

    // A new object at index (a negative index counts as 0; at or beyond Count it is appended).
    virtual T* Insert(int index) {
        if (index < 0) index = 0;
        if (index >= this->count) return Append();
        T* object = new (std::nothrow) T();
        const int before = this->count;
        Base::Insert(index, object);
        if (this->count == before) {
            delete object;
            return nullptr;
        }
        return object;
    }

    // Removes a pointer without deleting its object.
    virtual bool Unlink(int index) {
        if (index < 0 || index >= this->count) return false;
        this->RemoveAt(index);
        return true;
    }

    virtual bool Unlink(T* object) {
        const int index = FindObject(object);
        if (index < 0) return false;
        this->RemoveAt(index);
        return true;
    }

    virtual void Unlink(T** objects, int n) {
        if (!objects) return;
        for (int i = 0; i < n; ++i)
            Unlink(objects[i]);
    }

    // Forgets every pointer, deleting nothing.
    virtual void UnlinkAll() { Base::Clear(); }

    virtual bool DeleteObject(T* object) {
        const int index = FindObject(object);
        if (index < 0) return false;
        delete object;
        this->RemoveAt(index);
        return true;
    }

    virtual void DeleteObject(T** objects, int n) {
        if (!objects) return;
        for (int i = 0; i < n; ++i)
            DeleteObject(objects[i]);
    }

    // Deletes every object from the last to the first (null pointers skipped) and frees the block.
    virtual void DeleteAll() {
        for (int i = this->count - 1; i >= 0; --i)
            delete this->items[i];
        Base::Clear();
    }

    virtual void SortObjects(const ObjectSortClosure& closure) {
        objectSortClosure = closure;
        if (objectSortClosure) HeapSort(this->items, this->count, int(sizeof(T*)), &Base::CompareAdapter, this);
    }

protected:
    // From the last pointer to the first; -1 when absent.
    int FindObject(const T* object) const {
        for (int i = this->count - 1; i >= 0; --i)
            if (this->items[i] == object) return i;
        return -1;
    }

    void ResizeObjects(int n) {
        if (n == this->count) return;
        if (n < 1) {
            DeleteAll();
            return;
        }
        if (n > this->count) {
            const int first = this->count;
            if (!this->Reallocate(n)) return;
            for (int i = first; i < n; ++i)
                this->items[i] = new (std::nothrow) T();
            this->count = n;
            return;
        }
        while (this->count > n) {
            --this->count;
            delete this->items[this->count];
        }
        this->Reallocate(n);
    }

    ObjectSortClosure objectSortClosure;
};

} // namespace vyx
