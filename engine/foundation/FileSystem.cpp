/*
 * Joins folder and name texts, and tests, loads and enumerates files on top of the platform's
 * search and file calls. Both MergeFilename forms measure with JoinedUnits before JoinInto writes,
 * so the choice of separator is made once and handed on. FileExist and IsDirectory look at the
 * first search hit alone, while EnumFile walks the whole result and calls itself for sub-folders.
 */
#include "foundation/FileSystem.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/Log.h"
#include "foundation/StringFunctions.h"
#include "platform/Files.h"

namespace vyx {

namespace {

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Units of folder + separator + name, without the terminator.
int64_t JoinedUnits(const char16_t* folder, const char16_t* name, bool& addSeparator) {
    const int folderUnits = StrLen(folder);
    // "data" with "a.txt" needs 4 + 1 + 5 = 10 units, and "data/" also gives 10 because no
    // separator is added. An empty folder adds none either, or the name would turn into a path
    // from the root.
    addSeparator = folderUnits > 0 && !IsSeparator(folder[folderUnits - 1]);
    return int64_t(folderUnits) + (addSeparator ? 1 : 0) + StrLen(name);
}

void JoinInto(char16_t* out, const char16_t* folder, const char16_t* name, bool addSeparator) {
    const int folderUnits = StrLen(folder);
    const int nameUnits = StrLen(name);
    if (folderUnits) std::memcpy(out, folder, sizeof(char16_t) * size_t(folderUnits));
    int at = folderUnits;
    if (addSeparator) out[at++] = u'/';
    if (nameUnits) std::memcpy(out + at, name, sizeof(char16_t) * size_t(nameUnits));
    out[at + nameUnits] = 0;
}

// Copies text into a fixed field, cut to fit with its terminator.
void CopyField(char16_t* field, int units, const char16_t* text) {
    int n = StrLen(text);
    if (n > units - 1) n = units - 1;
    if (n > 0) std::memcpy(field, text, sizeof(char16_t) * size_t(n));
    field[n] = 0;
}

bool FirstEntry(const char16_t* path, platform::FoundEntry& entry) {
    std::vector<platform::FoundEntry> found;
    if (!path || !*path || !platform::FindEntries(path, found)) return false;
    // Taking the front needs a non-empty list, so this relies on FindEntries giving true only when
    // it found something.
    entry = found.front();
    return true;
}

} // namespace

bool FileExist(const char16_t* path) {
    platform::FoundEntry entry;
    return FirstEntry(path, entry);
}

bool IsDirectory(const char16_t* path) {
    platform::FoundEntry entry;
    return FirstEntry(path, entry) && entry.directory;
}

char16_t* MergeFilename(const char16_t* folder, const char16_t* name) {
    bool addSeparator = false;
    const int64_t units = JoinedUnits(folder, name, addSeparator);
    // The limit leaves room for the terminator within an int; the sum is 64-bit so that two long
    // texts cannot overflow it before this test.
    if (units >= INT_MAX) return nullptr;
    auto* out = static_cast<char16_t*>(std::malloc(sizeof(char16_t) * size_t(units + 1)));
    if (!out) return nullptr;
    JoinInto(out, folder, name, addSeparator);
    return out;
}

bool MergeFilename(char16_t* out, int outUnits, const char16_t* folder, const char16_t* name) {
    if (!out) return false;
    bool addSeparator = false;
    const int64_t units = JoinedUnits(folder, name, addSeparator);
    // The terminator counts too: 1023 joined units fit a buffer of 1024, and 1024 do not.
    if (units + 1 > outUnits) return false;
    JoinInto(out, folder, name, addSeparator);
    return true;
}

int LoadFileToMemory(const char16_t* name, void** out) {
    // Cleared first, so each failure below leaves the caller with null rather than an old pointer.
    if (out) *out = nullptr;
    int error = 0;
    const int fd = platform::OpenFile(name, platform::FileAccess::Read, platform::FileShare::None,
                                      platform::FileCreate::OpenAlways, &error);
    if (fd < 0) {
        PutInfo(u"加载文件<%s>到缓冲区失败!", name);
        return 0;
    }
    const int64_t size = platform::FileSize(fd);
    // The result is an int, so a larger file is refused, and an empty one gives 0 with no block to
    // free.
    if (!out || size <= 0 || size > INT_MAX) {
        platform::CloseFile(fd);
        return 0;
    }
    void* block = std::malloc(size_t(size));
    if (!block) {
        platform::CloseFile(fd);
        return 0;
    }
    const int got = platform::ReadFile(fd, block, int(size));
    platform::CloseFile(fd);
    // A short read is kept and its count returned, so callers must go by the result and not by the
    // file's size.
    if (got <= 0) {
        std::free(block);
        return 0;
    }
    *out = block;
    return got;
}

int EnumFile(const char16_t* folder, const char16_t* pattern, void* user, bool folders, bool files, bool recurse,
             EnumFileCallback callback) {
    if (!callback || !pattern || !*pattern) return -1;
    char16_t search[1024];
    if (!MergeFilename(search, 1024, folder, pattern))
        return -1; // the search path does not fit its buffer (this also ends any descent through links)

    std::vector<platform::FoundEntry> found;
    if (!platform::FindEntries(search, found)) return -1;

    int count = 0;
    // One record is refilled for each entry of this folder, so a callback must copy whatever it
    // wants to keep.
    FileInfo info;
    for (const platform::FoundEntry& entry : found) {
        if (entry.name == u"." || entry.name == u"..") continue;
        // This filter comes before the descent: without the folders flag, recurse has no effect.
        // The pattern applies to folder names as well, so "*.txt" does not enter a sub-folder
        // called "docs".
        if (entry.directory ? !folders : !files) continue;
        char16_t path[1024];
        const char16_t* name = entry.name.c_str();
        const bool joined = MergeFilename(path, 1024, folder, name);
        if (entry.directory && recurse && joined) {
            const int inner = EnumFile(path, pattern, user, folders, files, recurse, callback);
            // An inner search without hits gives -1, which must not lower the count. A sub-folder
            // with two reported files adds 2 here and 1 for itself below, its contents being
            // reported before it.
            if (inner > 0) count += inner;
        }
        ++count;
        CopyField(info.Name, 1024, name);
        CopyField(info.Path, 1024, joined ? path : name);
        info.Size = entry.size;
        info.Flags = uint8_t((entry.directory ? FileInfoDirectory : 0) | (entry.readOnly ? FileInfoReadOnly : 0));
        callback(user, &info);
    }
    return count;
}

int EnumFile(const char16_t* folder, const char16_t* pattern, void* user, EnumFileCallback callback) {
    return EnumFile(folder, pattern, user, true, true, false, callback);
}

} // namespace vyx
