// Files and folders on POSIX, in the way the engine's Windows-shaped code expects them: '\' and '/' are
// both separators, names are found ignoring ASCII case when the exact path does not exist, sharing modes
// are advisory locks, and folder searches take Windows wildcards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyx::platform {

// A UTF-16 path as the system takes it: UTF-8, every '\' turned into '/'. Lone surrogates become U+FFFD.
std::string ToSystemPath(const char16_t* path);
// A system name (UTF-8) as UTF-16; bytes that are not UTF-8 become U+FFFD.
std::u16string FromSystemName(const char* name);

// The path of an existing entry whose name matches path ignoring ASCII case, component by component;
// the exact path when it exists. With lastMayBeMissing, a missing last component is kept as given (its
// folder still resolved), so that a file can be created there. Empty when nothing matches.
std::string ResolvePath(const std::string& systemPath, bool lastMayBeMissing);

enum class FileAccess { Read, Write, ReadWrite };
enum class FileShare { None, Read }; // None: an exclusive lock; Read: a shared lock
enum class FileCreate { OpenExisting, OpenAlways, CreateAlways };

// Opens a file; the handle is -1 on failure and *error (when given) gets the errno value. The file is
// opened without truncation, locked without waiting (a lock held elsewhere fails with EWOULDBLOCK), and
// only then emptied for CreateAlways. Created or emptied files are never reached through a symbolic link.
// Opening never waits (a pipe without a writer opens at once), and an entry that is not a regular file
// stays non-blocking, so that reading it never waits either.
int OpenFile(const char16_t* path, FileAccess access, FileShare share, FileCreate create, int* error);
void CloseFile(int handle);
// Bytes read (0 at the end), -1 on failure. Reads until bytes arrived or the file ends.
int ReadFile(int handle, void* buffer, int bytes);
// Bytes written, -1 on failure.
int WriteFile(int handle, const void* buffer, int bytes);
// Origin 0 begin, 1 current, 2 end; the new position, -1 on failure.
int64_t SeekFile(int handle, int64_t offset, int origin);
// The file's size, -1 on failure.
int64_t FileSize(int handle);

// True when path, found as OpenFile finds it and a link at its end followed, is a regular file (not a
// folder, pipe, device or socket).
bool IsRegularFile(const char16_t* path);

// Replaces the file at path with size bytes so that path names the old file or the new one at every
// moment, never a part of either: the bytes go into path + ".tmp" beside it (never reached through a link,
// locked while it is written), are flushed to the disk, and that file is renamed over path, whose folder
// is flushed then. False with *error (errno) when a step fails: path stays as it was and the temporary
// file is removed (unless another process is writing it). A path that is a symbolic link is refused
// (ELOOP) and left as it is.
bool ReplaceFile(const char16_t* path, const void* bytes, size_t size, int* error);

// One entry found by a folder search.
struct FoundEntry {
    std::u16string name;
    uint64_t size = 0;
    bool directory = false;
    bool readOnly = false;
};

// Windows wildcard match ignoring ASCII case: '*' any run of characters, '?' exactly one; a pattern ending
// in ".*" also matches the name without that part, so "*.*" matches names without a dot.
bool WildcardMatch(const char16_t* pattern, const char16_t* name);

// Searches the folder of searchPath for entries matching its last component, in the order the system
// lists them ("." and ".." included when they match). A last component without wildcards finds the one
// entry of that name (exact case first, otherwise ignoring ASCII case). False when nothing is found.
bool FindEntries(const char16_t* searchPath, std::vector<FoundEntry>& out);

} // namespace vyx::platform
