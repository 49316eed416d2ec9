// The sorted name index: unique String keys kept in ascending order (String comparison), each with a value.
// _IndexData never deletes its values; _IndexObject deletes a value when its entry is deleted.
#pragma once

#include "foundation/ObjectList.h"
#include "foundation/Property.h"
#include "foundation/String.h"
#include "foundation/_Object.h"

namespace vyx {

class PlugIn;

// The entry of a name index. Value and PlugInObject are written by whoever adds the entry.
template <typename T> class PlugInFlagData {
public:
    String Key;
    T Value{};
    // The plug-in the value came from, kept for its release.
    ::vyx::PlugIn* PlugInObject = nullptr;
};

template <typename Key, typename Value, typename Flag> class _IndexData : public _Object {
public:
    _IndexData() { Count.Bind(this, &_IndexData::GetCount); }
    _IndexData(const _IndexData&) = delete;
    _IndexData& operator=(const _IndexData&) = delete;

    // The entries go with the list; the values stay.
    ~_IndexData() override = default;

    // A present key gets the new value (the old one is not deleted); a new key gets an entry at its
    // sorted position.
    virtual void Add(const Key& key, const Value& value) {
        const int index = Find(key);
        if (index >= 0) {
            entries.GetItems()[index]->Value = value;
            return;
        }
        Flag* entry = entries.Insert(FindPos(key));
        if (!entry) return;
        entry->Key = key;
        entry->Value = value;
    }

    // Takes the entry out of the index and hands its value over; false when absent.
    virtual bool Remove(const Key& key, Value& out) {
        const int index = Find(key);
        if (index < 0) return false;
        out = entries.GetItems()[index]->Value;
        entries.Delete(index);
        return true;
    }

    // Takes out the first entry from the end holding value; the value is not deleted.
    virtual bool RemoveByValue(const Value& value) {
        const int index = FindValue(value);
        if (index < 0) return false;
        entries.Delete(index);
        return true;
    }

    virtual void Delete(const Key& key) {
        const int index = Find(key);
        if (index >= 0) entries.Delete(index);
    }

    // The first entry from the end holding value is deleted; the value is not.
    virtual void DeleteByValue(const Value& value) {
        const int index = FindValue(value);
        if (index >= 0) entries.Delete(index);
    }

    virtual void DeleteAt(int index) {
        if (index >= 0 && index < entries.GetCount()) entries.Delete(index);
    }

    // Replaces the value of a present key; false when absent.
    virtual bool Change(const Key& key, const Value& value) {
        const int index = Find(key);
        if (index < 0) return false;
        entries.GetItems()[index]->Value = value;
        return true;
    }

    virtual void Clear() { entries.DeleteAll(); }

    // The entry's index, -1 when absent. Probes both ends of the range and its middle on every step.
    int Find(const Key& key) const {
        Flag* const* items = entries.GetItems();
        int lo = 0;
        int hi = entries.GetCount() - 1;
        while (lo <= hi) {
            if (items[lo]->Key.Compare(key) == 0) return lo;
            if (items[hi]->Key.Compare(key) == 0) return hi;
            const int mid = (lo + hi) / 2;
            const int order = items[mid]->Key.Compare(key);
            if (order == 0) return mid;
            if (order > 0) {
                ++lo;
                hi = mid - 1;
            } else {
                lo = mid + 1;
                --hi;
            }
        }
        return -1;
    }

    bool Get(const Key& key, Value& out) const {
        const int index = Find(key);
        if (index < 0) return false;
        out = entries.GetItems()[index]->Value;
        return true;
    }

    // Where a new key goes: the first entry whose key is not below it, Count when all are below.
    int FindPos(const Key& key) const {
        Flag* const* items = entries.GetItems();
        int lo = 0;
        int hi = entries.GetCount() - 1;
        if (hi < 0) return 0;
        while (items[lo]->Key.Compare(key) < 0) {
            if (items[hi]->Key.Compare(key) <= 0) return hi + 1;
            // Here entry lo < key < entry hi, so lo < hi and lo <= mid < hi.
            const int mid = (lo + hi) / 2;
            if (items[mid]->Key.Compare(key) < 0) {
                if (items[mid + 1]->Key.Compare(key) >= 0) return mid + 1;
                lo = mid + 1;
            } else {
                if (items[mid - 1]->Key.Compare(key) < 0) return mid;
                hi = mid - 1;
            }
        }
        return lo;
    }

    // The entry at index, null outside 0 .. Count - 1.
    Flag* GetEntry(int index) const {
        return index >= 0 && index < entries.GetCount() ? entries.GetItems()[index] : nullptr;
    }

    int GetCount() const { return entries.GetCount(); }

    Property<const int> Count;

protected:
    int FindValue(const Value& value) const {
        Flag* const* items = entries.GetItems();
        for (int i = entries.GetCount() - 1; i >= 0; --i)
            if (items[i]->Value == value) return i;
        return -1;
    }

    ObjectList<Flag> entries;
};

// The index that owns its values: deleting an entry (Delete, DeleteAt, Clear) deletes its value first.
// Add over a present key, Remove, RemoveByValue and DeleteByValue leave values alone.
template <typename Key, typename V, typename Flag> class _IndexObject : public _IndexData<Key, V*, Flag> {
    using Base = _IndexData<Key, V*, Flag>;

public:
    ~_IndexObject() override { Clear(); }

    void Delete(const Key& key) override { DeleteAt(this->Find(key)); }

    void DeleteAt(int index) override {
        if (index < 0 || index >= this->entries.GetCount()) return;
        delete this->entries.GetItems()[index]->Value;
        this->entries.Delete(index);
    }

    // Every value from the last entry to the first, then the entries.
    void Clear() override {
        Flag* const* items = this->entries.GetItems();
        for (int i = this->entries.GetCount() - 1; i >= 0; --i)
            delete items[i]->Value;
        this->entries.DeleteAll();
    }
};

} // namespace vyx
