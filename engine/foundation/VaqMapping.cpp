/*
 * Serves the archive interface from loose files on disk. The constructor settles one base folder,
 * and each operation joins its path to that base, or to the folder behind a handle, in the shared
 * PathBuffer before the disk is touched. The Open and Read helpers take their path from that
 * buffer, so they have to follow directly on the call that filled it. Listings and handles come
 * from folder scans kept in Folders, while loading by path goes to the disk each time.
 */
#include "foundation/VaqMapping.h"

#include <cstdlib>

#include "foundation/Core.h"
#include "foundation/FileStream.h"
#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "foundation/MemStream.h"

namespace vyx {

namespace {

bool IsSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

// Callback for EnumFile: user is the FolderMapping being filled. An entry that cannot be appended
// is left out of the listing.
void ScanEntry(void* user, const FileInfo* info) {
    auto* folder = static_cast<FolderMapping*>(user);
    FileMapping* entry = folder->Files.Append();
    if (!entry)
        return;
    entry->Owner = folder;
    // Two spellings are kept: the disk's own for opening the file, and a lower-cased one for
    // lookups.
    entry->DiskName = info->Name;
    entry->Name = info->Name;
    entry->Name.LowerCase();
    // The size is kept as the low 32 bits in a signed field, and LoadFilePart casts it back to
    // unsigned. A file of 3,000,000,000 bytes is held as -1294967296 and reads back as
    // 3,000,000,000 there.
    entry->Size = (info->Flags & FileInfoDirectory) ? 0 : int32_t(uint32_t(info->Size));
}

} // namespace

VaqMapping::VaqMapping(const char16_t* folder) {
    if (folder && folder[0] && !IsDirectory(folder)) {
        PutError(u"初始化VAQ所映射的子目录<%s>并不存在，请查证！", folder);
        missing = true;
        // Root and base stay empty here. The missing flag has to stop later lookups, because
        // joining "a.txt" to an empty base would give "\a.txt", a path at the root.
        return;
    }
    Root = folder;
    // Paths are joined to the mapped folder; an empty one stands for the start folder (the current
    // folder when none is known), so that a mapping never reaches the root of the file system.
    const char16_t* start = GetString(GlobalStringId::StartPath);
    if (!start || !start[0])
        start = u".";
    if (Root.Length == 0) {
        base = start;
    } else if (IsSeparator(Root.Text()[0])) {
        // A leading separator marks a folder that is used as given, not joined to the start
        // folder.
        base = Root;
    } else {
        base = start;
        if (!IsSeparator(start[StrLen(start) - 1]))
            base += u"\\";
        base += Root;
    }
}

VaqMapping::~VaqMapping() {
    // Comes before the folders are deleted, since file handles point at entries those folders
    // hold.
    StopLoader();
    Folders.DeleteAll();
}

bool VaqMapping::Assemble(const char16_t* folder, const char16_t* path) {
    const int folderUnits = StrLen(folder);
    const int pathUnits = StrLen(path);
    // A separator is added only when neither side supplies one: "data" and "a.txt" give
    // "data\a.txt".
    const bool separator = !(path && IsSeparator(path[0])) && !(folderUnits > 0 && IsSeparator(folder[folderUnits - 1]));
    // The last unit counted is the terminator, so the longest path that fits has 4095 units. A
    // refused path leaves PathBuffer as it was.
    if (folderUnits + (separator ? 1 : 0) + pathUnits + 1 > PathUnits)
        return false;
    StrCopy(PathBuffer, folder);
    if (separator)
        StrAppendChar(PathBuffer, u'\\');
    StrAppend(PathBuffer, path);
    return true;
}

bool VaqMapping::FileExist(const char16_t* path) {
    if (missing || !path || !Assemble(base.Text(), path))
        return false;
    // On success the path stays in PathBuffer, where the LoadFile overloads pick it up. The
    // qualifier is needed because the member functions hide the free function of the same name.
    return vyx::FileExist(PathBuffer);
}

// The caller owns the returned stream; null means the file could not be opened or read.
Stream* VaqMapping::OpenAssembled(bool toMemory) {
    // A folder of that name is not opened: the file layer refuses it with its own line.
    if (toMemory) {
        auto* memory = new MemStream;
        if (!memory->LoadFromFile(PathBuffer)) {
            delete memory;
            return nullptr;
        }
        // Rewound so that reading starts at the first byte, wherever loading left the position.
        memory->Position = 0;
        return memory;
    }
    auto* file = new FileStream;
    if (!file->Open(PathBuffer, FileStream::OpenRead)) {
        delete file;
        return nullptr;
    }
    return file;
}

// On success the caller owns a malloc block. On failure neither output is written, so the callers
// clear *data beforehand.
bool VaqMapping::ReadAssembled(void** data, int32_t* size) {
    FileStream file;
    if (!file.Open(PathBuffer, FileStream::OpenRead))
        return false;
    const int64_t bytes = file.Size;
    // The size is reported as int32_t, so a file above 2147483647 bytes is refused.
    if (bytes < 0 || bytes > INT32_MAX)
        return false;
    // An empty file still gets a one-byte block, because malloc(0) may return null and would look
    // like a failure.
    void* buffer = std::malloc(bytes > 0 ? size_t(bytes) : 1);
    if (!buffer)
        return false;
    if (!ReadExact(&file, buffer, bytes)) {
        std::free(buffer);
        return false;
    }
    *data = buffer;
    if (size)
        *size = int32_t(bytes);
    return true;
}

Stream* VaqMapping::LoadFile(const char16_t* path, bool toMemory) {
    if (!FileExist(path))
        return nullptr;
    return OpenAssembled(toMemory);
}

bool VaqMapping::LoadFile(const char16_t* path, void** data, int32_t* size) {
    if (data)
        *data = nullptr;
    if (!data || !FileExist(path))
        return false;
    return ReadAssembled(data, size);
}

// Returns the kept scan of a folder, scanning on the first request. The new entry stays in Folders
// whatever the scan finds, so asking again does not scan again.
VaqFolderHandle VaqMapping::GetFolder(const char16_t* path) {
    if (missing)
        return nullptr;
    if (path && path[0]) {
        if (!Assemble(base.Text(), path))
            return nullptr;
    } else {
        if (base.Length >= PathUnits)
            return nullptr;
        StrCopy(PathBuffer, base.Text());
    }
    // Copied before the buffer is lower-cased in place, because the disk may distinguish letter
    // case.
    String diskPath = PathBuffer;
    // The key: the path lower-cased, so that any letter case of a folder scans it once.
    StrLowerCase(PathBuffer);
    FolderMapping* const* items = Folders.GetItems();
    for (int i = Folders.GetCount() - 1; i >= 0; --i)
        if (items[i]->Path.Compare(PathBuffer) == 0)
            return items[i];

    FolderMapping* folder = Folders.Append();
    if (!folder)
        return nullptr;
    folder->Path = PathBuffer;
    folder->DiskPath = diskPath;
    EnumFile(diskPath.Text(), u"*.*", folder, ScanEntry);
    return folder;
}

// A null handle stands for the mapped folder itself, scanned on first use. The result can still be
// null, which callers check.
FolderMapping* VaqMapping::FolderOf(VaqFolderHandle folder) {
    return folder ? static_cast<FolderMapping*>(folder) : static_cast<FolderMapping*>(GetFolder(nullptr));
}

int32_t VaqMapping::GetFileCount(VaqFolderHandle folder) {
    FolderMapping* owner = FolderOf(folder);
    return owner ? owner->Files.GetCount() : 0;
}

bool VaqMapping::GetFileInfo(VaqFolderHandle folder, int32_t index, String& name, int32_t& size) {
    FolderMapping* owner = FolderOf(folder);
    if (!owner || index < 0 || index >= owner->Files.GetCount())
        return false;
    FileMapping* entry = owner->Files.GetItems()[index];
    name = entry->Name;
    size = entry->Size;
    return true;
}

// Compares lower-cased names one by one from the end of the listing. When nothing matches, *size
// is left untouched.
VaqFileHandle VaqMapping::FindFile(VaqFolderHandle folder, const char16_t* name, int32_t* size) {
    if (!name || !name[0])
        return nullptr;
    FolderMapping* owner = FolderOf(folder);
    if (!owner)
        return nullptr;
    String lower = name;
    lower.LowerCase();
    FileMapping* const* items = owner->Files.GetItems();
    for (int i = owner->Files.GetCount() - 1; i >= 0; --i) {
        if (items[i]->Name.Compare(lower) == 0) {
            if (size)
                *size = items[i]->Size;
            return items[i];
        }
    }
    return nullptr;
}

VaqFileHandle VaqMapping::FindFile(const char16_t* path, int32_t* size) {
    if (!path || !path[0])
        return nullptr;
    // Only a backslash splits the path: "ui\icons\ok.png" looks for "ok.png" in folder "ui\icons".
    // For "\ok.png" the folder part is empty, which GetFolder takes as the mapped folder.
    const char16_t* last = StrFindLastChar(path, u'\\');
    if (!last)
        return FindFile(static_cast<VaqFolderHandle>(nullptr), path, size);
    String folderPath;
    folderPath.Set(path, int(last - path));
    VaqFolderHandle folder = GetFolder(folderPath.Text());
    if (!folder)
        return nullptr;
    return FindFile(folder, last + 1, size);
}

// With a folder the answer comes from its scanned listing; without one the disk is asked.
bool VaqMapping::FileExist(VaqFolderHandle folder, const char16_t* name) {
    if (!folder)
        return FileExist(name);
    if (!name)
        return false;
    auto* owner = static_cast<FolderMapping*>(folder);
    FileMapping* const* items = owner->Files.GetItems();
    for (int i = owner->Files.GetCount() - 1; i >= 0; --i)
        if (items[i]->Name.Compare(name) == 0)
            return true;
    return false;
}

bool VaqMapping::LoadFilePart(VaqFileHandle handle, int32_t start, int32_t size, void* buffer) {
    auto* entry = static_cast<FileMapping*>(handle);
    if (!entry || !buffer || start < 0 || size < 0 || !entry->Owner)
        return false;
    // Start and size both zero ask for the whole file, at the size recorded by the scan.
    int64_t count = size;
    if (start == 0 && size == 0)
        count = uint32_t(entry->Size);
    // Added in 64 bits so the sum cannot wrap. For a 100-byte file, start 90 with size 20 makes
    // 110 and is refused.
    if (uint64_t(start) + uint64_t(count) > uint64_t(uint32_t(entry->Size)))
        return false;
    if (!Assemble(entry->Owner->DiskPath.Text(), entry->DiskName.Text()))
        return false;
    FileStream file;
    if (!file.Open(PathBuffer, FileStream::OpenRead))
        return false;
    file.Position = start;
    // Reading the position back detects a seek that did not land on start.
    if (int64_t(file.Position) != start)
        return false;
    return count == 0 || ReadExact(&file, buffer, count);
}

Stream* VaqMapping::LoadFile(VaqFolderHandle folder, const char16_t* path, bool toMemory) {
    if (!folder)
        return LoadFile(path, toMemory);
    // Joined to the folder's disk path and checked on disk, so a file created after the scan can
    // still be loaded.
    if (!path || !Assemble(static_cast<FolderMapping*>(folder)->DiskPath.Text(), path) ||
        !vyx::FileExist(PathBuffer))
        return nullptr;
    return OpenAssembled(toMemory);
}

bool VaqMapping::LoadFile(VaqFolderHandle folder, const char16_t* path, void** data, int32_t* size) {
    if (!folder)
        return LoadFile(path, data, size);
    if (data)
        *data = nullptr;
    // The existence check runs last because it needs the path Assemble has just put in PathBuffer.
    if (!data || !path || !Assemble(static_cast<FolderMapping*>(folder)->DiskPath.Text(), path) ||
        !vyx::FileExist(PathBuffer))
        return false;
    return ReadAssembled(data, size);
}

} // namespace vyx
