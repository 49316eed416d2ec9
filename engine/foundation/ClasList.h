// The classified list: one owning list of every object plus a fixed number of classes, each a non-owning
// list of the objects that belong to it. In single-class mode GetClass names an object's one class; in
// multi-class mode an object belongs to every class for which IsInClass answers true.
#pragma once

#include "foundation/List.h"
#include "foundation/ObjectList.h"

namespace vyx {

template <typename T> class ClasList {
public:
    ClasList(int classCount, bool multiClass)
        : multiClass(multiClass), classCount(classCount > 0 ? classCount : 0),
          classes(this->classCount > 0 ? new List<T*>[this->classCount] : nullptr) {}
    ClasList(const ClasList&) = delete;
    ClasList& operator=(const ClasList&) = delete;

    // Single-class mode: the object's class, 0 .. class count - 1. A single-class user overrides it.
    virtual int GetClass(T*) { return -1; }
    // Multi-class mode: whether the object belongs to the class.
    virtual bool IsInClass(T*, int) { return false; }

    // The class lists go first, then the owning list with the objects.
    virtual ~ClasList() {
        delete[] classes;
        classes = nullptr;
    }

    // Adds the object to its class lists (multi-class: from the last class to the first), then to the
    // owning list.
    virtual void Add(T* object) {
        if (multiClass) {
            for (int c = classCount - 1; c >= 0; --c)
                if (IsInClass(object, c)) classes[c].Add(object);
        } else if (List<T*>* list = GetClassList(GetClass(object))) {
            list->Add(object);
        }
        objects.Add(object);
    }

    // Empties every class list (last to first), then deletes the objects.
    virtual void Clear() {
        for (int c = classCount - 1; c >= 0; --c)
            classes[c].Clear();
        objects.Clear();
    }

    // Takes the object out of its class lists and the owning list without deleting it; false when the
    // owning list did not hold it.
    virtual bool Unlink(T* object) {
        LeaveClasses(object);
        return objects.Unlink(object);
    }

    // As Unlink, but the owning list deletes the object.
    virtual bool Delete(T* object) {
        LeaveClasses(object);
        return objects.DeleteObject(object);
    }

    // Empties every class list and the owning list, deleting nothing.
    virtual void UnlinkAll() {
        for (int c = classCount - 1; c >= 0; --c)
            classes[c].Clear();
        objects.UnlinkAll();
    }

    // The owning list of every object.
    ObjectList<T>& GetObjects() { return objects; }
    const ObjectList<T>& GetObjects() const { return objects; }
    // The list of one class, null outside 0 .. class count - 1.
    List<T*>* GetClassList(int index) const { return index >= 0 && index < classCount ? classes + index : nullptr; }
    int GetClassCount() const { return classCount; }
    bool IsMultiClass() const { return multiClass; }

private:
    void LeaveClasses(T* object) {
        if (multiClass) {
            for (int c = classCount - 1; c >= 0; --c)
                classes[c].DeleteByValue(object);
        } else if (List<T*>* list = GetClassList(GetClass(object))) {
            list->DeleteByValue(object);
        }
    }

    bool multiClass;
    int classCount;
    // Declared before the class lists so that it is destroyed after them.
    ObjectList<T> objects;
    List<T*>* classes;
};

} // namespace vyx
