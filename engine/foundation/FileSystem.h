// Path and folder helpers: existence, folder test, joining, loading a whole file, folder enumeration.
// Paths are zero-terminated UTF-16 texts; '\' and '/' are both separators, and joining adds '/'.
#pragma once

#include <cstdint>

namespace vyx {

// What the EnumFile callback is told about one entry.
struct FileInfo {
    char16_t Name[1024]; // the entry's own name
    char16_t Path[1024]; // the folder, a separator unless it ends with one, and the name
    uint64_t Size;
    uint8_t Flags; // FileInfoDirectory, FileInfoReadOnly
};
enum : uint8_t { FileInfoDirectory = 1, FileInfoReadOnly = 2 };

using EnumFileCallback = void (*)(void* user, const FileInfo* info);

// True when a search for path finds a file or folder.
bool FileExist(const char16_t* path);
// True when the entry the search for path finds is a folder.
bool IsDirectory(const char16_t* path);

// A new array (std::free it): the folder, '/' unless it already ends with a separator, then the name.
// An empty folder gives the name alone.
char16_t* MergeFilename(const char16_t* folder, const char16_t* name);
// The same into out; false, out untouched, when the joined text and its terminator do not fit outUnits.
bool MergeFilename(char16_t* out, int outUnits, const char16_t* folder, const char16_t* name);

// Reads the whole file into a new array (*out, std::free it) and gives the bytes read; 0 when it cannot be
// opened (with a log line) or read. A missing file is created empty.
int LoadFileToMemory(const char16_t* name, void** out);

// Calls callback for every entry of folder matching pattern (Windows wildcards), "." and ".." skipped:
// folders when folders is set (searched first themselves when recurse is set too), files when files is
// set. The result is the number of entries reported, -1 when the search finds nothing or for a null
// callback or a null or empty pattern.
int EnumFile(const char16_t* folder, const char16_t* pattern, void* user, bool folders, bool files, bool recurse,
             EnumFileCallback callback);
// Folders and files, no recursion.
int EnumFile(const char16_t* folder, const char16_t* pattern, void* user, EnumFileCallback callback);

} // namespace vyx
