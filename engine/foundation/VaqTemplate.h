// The in-memory directory of a package (folders owning their sub-folders and files, names lower-cased,
// in stored order) and the archive operations that look paths up in it. Within every folder the records
// are stored in descending order of their lower-cased names, and the lookups are binary searches that
// rely on that order.
#pragma once

#include <cstdint>

#include "foundation/ObjectList.h"
#include "foundation/String.h"
#include "foundation/VAQ.h"

namespace vyx {

template <typename F>
class VaqFolder {
public:
    String Name;
    ObjectList<VaqFolder> Folders;
    ObjectList<F> Files;
};

template <typename F>
class VaqTemplate : public VAQ {
public:
    using Folder = VaqFolder<F>;

    // Paths up to this many units can be looked up (one more holds the terminator).
    static constexpr int MaxPathUnits = 1025;

    VaqTemplate() { Root = new Folder; }
    ~VaqTemplate() override { delete Root; }

    Folder* Root;
    char16_t PathBuffer[MaxPathUnits + 1] = {};

    using VAQ::FileExist;
    using VAQ::FindFile;
    using VAQ::LoadFile;

    bool FileExist(const char16_t* path) override {
        return LowerPath(path) && LookUpFile(Root, PathBuffer) != nullptr;
    }
    Stream* LoadFile(const char16_t* path, bool toMemory) override {
        if (!LowerPath(path))
            return LoadFile(Root, path, toMemory);  // too long to be in the package: reported as missing
        return LoadFile(Root, PathBuffer, toMemory);
    }
    bool LoadFile(const char16_t* path, void** data, int32_t* size) override {
        if (!LowerPath(path))
            return LoadFile(Root, path, data, size);
        return LoadFile(Root, PathBuffer, data, size);
    }
    VaqFolderHandle GetFolder(const char16_t* path) override {
        if (!path || !path[0])
            return Root;
        if (!LowerPath(path))
            return nullptr;
        return LookUpFolder(Root, PathBuffer);
    }
    int32_t GetFileCount(VaqFolderHandle folder) override { return FolderOf(folder)->Files.GetCount(); }
    bool GetFileInfo(VaqFolderHandle folder, int32_t index, String& name, int32_t& size) override {
        Folder* owner = FolderOf(folder);
        if (index < 0 || index >= owner->Files.GetCount())
            return false;
        F* file = owner->Files.GetItems()[index];
        name = file->Name;
        size = int32_t(file->Size);
        return true;
    }
    VaqFileHandle FindFile(VaqFolderHandle folder, const char16_t* name, int32_t* size) override {
        F* file = name ? LookUpFile(FolderOf(folder), name) : nullptr;
        if (size)
            *size = file ? int32_t(file->Size) : 0;
        return file;
    }
    VaqFileHandle FindFile(const char16_t* path, int32_t* size) override { return FindFile(Root, path, size); }
    bool FileExist(VaqFolderHandle folder, const char16_t* name) override {
        return LowerPath(name) && LookUpFile(FolderOf(folder), PathBuffer) != nullptr;
    }

    // Reads a folder record and everything below it into folder.
    virtual bool LoadFolder(Stream* stream, Folder* folder) = 0;

    // Comparison of a stored name with the first length units of a path part, the terminator taking
    // part: the difference of the first unequal units.
    static int CompareName(const String& name, const char16_t* part, int length) {
        // The body directly: this runs for every step of every lookup.
        const PrivateString* body = name.Body();
        const char16_t* text = body ? body->Data : nullptr;
        const int nameLength = body ? body->Length : 0;
        for (int i = 0; i <= nameLength; ++i) {
            const int a = i < nameLength ? text[i] : 0;
            const int b = i < length ? part[i] : 0;
            if (a != b)
                return a - b;
        }
        return 0;
    }

protected:
    Folder* FolderOf(VaqFolderHandle folder) const { return folder ? static_cast<Folder*>(folder) : Root; }

    // The lower-cased copy of path in PathBuffer; false for a null path or one that does not fit.
    bool LowerPath(const char16_t* path) {
        if (!path || StrLen(path) > MaxPathUnits)
            return false;
        StrLowerCaseCopy(path, PathBuffer);
        return true;
    }

    // Binary search of a list stored in descending order.
    template <typename E>
    static E* Search(const ObjectList<E>& list, const char16_t* part, int length) {
        E* const* items = list.GetItems();
        int low = 0;
        int high = list.GetCount() - 1;
        while (low <= high) {
            const int middle = (low + high) / 2;
            const int order = CompareName(items[middle]->Name, part, length);
            if (order == 0)
                return items[middle];
            if (order > 0)
                low = middle + 1;
            else
                high = middle - 1;
        }
        return nullptr;
    }

    // The first separator: a backslash when there is one, otherwise a slash; -1 when there is none.
    static int Separator(const char16_t* path) {
        const char16_t* sep = StrFindChar(path, u'\\');
        if (!sep)
            sep = StrFindChar(path, u'/');
        return sep ? int(sep - path) : -1;
    }

    // A path longer than PathBuffer holds is not in the package, however it is asked for: every
    // lookup, lower-cased or not, answers it the same.
    static F* LookUpFile(Folder* folder, const char16_t* path) {
        if (StrLen(path) > MaxPathUnits)
            return nullptr;
        while (folder) {
            const int sep = Separator(path);
            if (sep < 0)
                return Search(folder->Files, path, StrLen(path));
            folder = Search(folder->Folders, path, sep);
            path += sep + 1;
        }
        return nullptr;
    }

    static Folder* LookUpFolder(Folder* folder, const char16_t* path) {
        if (StrLen(path) > MaxPathUnits)
            return nullptr;
        while (folder) {
            const int sep = Separator(path);
            if (sep < 0)
                return Search(folder->Folders, path, StrLen(path));
            folder = Search(folder->Folders, path, sep);
            path += sep + 1;
        }
        return nullptr;
    }
};

} // namespace vyx
