/*
 * Opens, reads, replaces and searches for files whose UTF-16 paths may use backslashes and differ
 * from the names on disk in ASCII case. A path goes through ToSystemPath, is tried exactly, and
 * only then is matched part by part by ResolvePath. OpenFile returns a descriptor holding an flock
 * lock; the read, write, seek and size calls work on it until CloseFile. ReplaceFile stands apart,
 * writing a locked temporary file and renaming it over the target. FindEntries lists a folder,
 * using WildcardMatch on names decoded by FromSystemName.
 */
#include "platform/Files.h"

#include "platform/CodePage.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vyx::platform {

namespace {

char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Compares UTF-8 bytes. Bytes of non-ASCII characters lie outside 'A' to 'Z', so such characters
// must match exactly.
bool EqualIgnoringAsciiCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const char ca = *a >= 'A' && *a <= 'Z' ? char(*a + 32) : *a;
        const char cb = *b >= 'A' && *b <= 'Z' ? char(*b + 32) : *b;
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

std::string Join(const std::string& folder, const std::string& name) {
    // An empty folder stands for the current one; adding '/' here would turn a relative name into
    // one under the root.
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing.
    return lstat(path.c_str(), &st) == 0;
}

// The name of an entry of folder equal to name ignoring ASCII case; empty when there is none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string found;
    // readdir gives no fixed order, so when several names differ only in case, whichever comes
    // first is returned. Callers try the exact name beforehand.
    while (dirent* entry = readdir(dir)) {
        if (EqualIgnoringAsciiCase(entry->d_name, name.c_str())) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool HasWildcards(const std::u16string& pattern) {
    return pattern.find_first_of(u"*?") != std::u16string::npos;
}

bool MatchFrom(const char16_t* p, const char16_t* n) {
    // Greedy match with one back-track point for the last '*' seen.
    const char16_t* starP = nullptr;
    // Where the text taken by the last '*' began. For "*ab" against "aab", 'b' fails on the second
    // 'a', so the star takes one more unit and matching restarts at "ab". Earlier stars need no
    // record, because their shortest match leaves the most text for the rest.
    const char16_t* starN = nullptr;
    while (*n) {
        if (*p == u'*') {
            starP = ++p;
            starN = n;
        } else if (*p == u'?' || (*p && LowerAscii(*p) == LowerAscii(*n))) {
            ++p;
            ++n;
        } else if (starP) {
            p = starP;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, and trailing stars may match nothing.
    while (*p == u'*')
        ++p;
    return *p == 0;
}

FoundEntry MakeEntry(const std::string& path, std::u16string name) {
    FoundEntry entry;
    entry.name = std::move(name);
    struct stat st;
    // stat describes a link's target; lstat steps in for a dangling link. If both fail, for
    // instance because the entry has just been deleted, only the name is filled in.
    if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) return entry;
    entry.directory = S_ISDIR(st.st_mode);
    entry.size = S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
    // True when nobody has a write bit: 0444 is read-only, 0644 is not. It does not tell whether
    // this process may write.
    entry.readOnly = (st.st_mode & 0222) == 0;
    return entry;
}

int OpenOnce(const std::string& path, int flags) {
    int fd;
    do {
        // The mode matters only with O_CREAT, and the process's umask takes bits away from it.
        fd = open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

std::string ToSystemPath(const char16_t* path) {
    // An unpaired surrogate becomes U+FFFD.
    std::string out = WideToUtf8(path);
    // In UTF-8 the byte of '\\' never occurs inside a longer character, so replacing bytes cannot
    // damage one.
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// Decodes UTF-8 strictly. A bad sequence yields one U+FFFD for its first byte and decoding resumes
// at the next byte, so the result is always well-formed UTF-16, but different bad names can come
// out alike.
std::u16string FromSystemName(const char* name) {
    std::u16string out;
    if (!name) return out;
    const auto* s = reinterpret_cast<const unsigned char*>(name);
    while (*s) {
        uint32_t cp = *s;
        int extra = 0;
        uint32_t min = 0;
        // extra is the number of continuation bytes and min the smallest code point that needs
        // that length. For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
        if (cp >= 0xF0 && cp <= 0xF4) {
            extra = 3, cp &= 0x07, min = 0x10000;
        } else if (cp >= 0xE0 && cp <= 0xEF) {
            extra = 2, cp &= 0x0F, min = 0x800;
        } else if (cp >= 0xC2 && cp <= 0xDF) {
            extra = 1, cp &= 0x1F, min = 0x80;
        } else if (cp >= 0x80) {
            out += char16_t(0xFFFD);
            ++s;
            continue;
        }
        int i = 1;
        for (; i <= extra; ++i) {
            // The terminator is not a continuation byte either, so a sequence cut short stops here
            // without reading past the end.
            if ((s[i] & 0xC0) != 0x80) break;
            cp = (cp << 6) | (s[i] & 0x3F);
        }
        // The minimum rejects overlong forms: E0 80 AF decodes to 0x2F, below 0x800. Surrogate
        // values are not characters in UTF-8.
        if (i <= extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += char16_t(0xFFFD);
            ++s;
            continue;
        }
        s += extra + 1;
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600 after the subtraction, which splits into D83D and DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

// Returns an existing path unchanged; otherwise walks it from the left, keeping parts that exist
// and replacing others with a name equal in ASCII case. An empty result means that some part was
// not found. With lastMayBeMissing, the final part alone may be absent and keeps the spelling
// given.
std::string ResolvePath(const std::string& systemPath, bool lastMayBeMissing) {
    if (systemPath.empty()) return {};
    if (Exists(systemPath)) return systemPath;

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= systemPath.size()) {
        size_t end = systemPath.find('/', start);
        if (end == std::string::npos) end = systemPath.size();
        // Empty parts are dropped, so "a//b" gives "a" and "b".
        if (end > start) parts.push_back(systemPath.substr(start, end - start));
        start = end + 1;
    }
    std::string path = systemPath[0] == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const std::string exact = Join(path, part);
        if (part == "." || part == ".." || Exists(exact)) {
            path = exact;
            continue;
        }
        const std::string found = FindIgnoringCase(path, part);
        if (!found.empty())
            path = Join(path, found);
        else if (i + 1 == parts.size() && lastMayBeMissing)
            path = exact;
        else
            return {};
    }
    // Splitting lost the final '/', which demands that the path be a folder, so it is put back.
    if (systemPath.back() == '/' && !path.empty() && path.back() != '/') path += '/';
    return path;
}

int OpenFile(const char16_t* path, FileAccess access, FileShare share, FileCreate create, int* error) {
    int dummy = 0;
    int& err = error ? *error : dummy;
    err = 0;
    if (!path || !*path) {
        err = ENOENT;
        return -1;
    }
    // O_NONBLOCK keeps open from waiting for the other end of a FIFO.
    int flags = O_CLOEXEC | O_NONBLOCK;
    flags |= access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
    const bool creating = create != FileCreate::OpenExisting;
    // A file that is emptied, or made here, is never reached through a symbolic link. An existing file
    // opened as it is may be.
    if (create == FileCreate::CreateAlways) flags |= O_NOFOLLOW;

    // The exact path first, without creating anything, so that a file whose name differs only in case is
    // opened rather than a second one created beside it.
    const std::string exact = ToSystemPath(path);
    int fd = OpenOnce(exact, flags);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        // Exists also sees dangling links, so such a link is opened without O_CREAT and fails
        // instead of creating its target. The lookups change errno, so the branches that open
        // nothing set it themselves for the check below.
        const std::string resolved = ResolvePath(exact, creating);
        if (resolved.empty())
            errno = ENOENT;
        else if (Exists(resolved))
            fd = OpenOnce(resolved, flags);
        else if (creating)
            fd = OpenOnce(resolved, flags | O_CREAT | O_NOFOLLOW);
        else
            errno = ENOENT;
    }
    if (fd < 0) {
        err = errno;
        return -1;
    }

    struct stat st;
    if (fstat(fd, &st) != 0) {
        err = errno;
        close(fd);
        return -1;
    }
    // Opening a folder for reading succeeds, so folders have to be refused explicitly.
    if (S_ISDIR(st.st_mode)) {
        err = EISDIR;
        close(fd);
        return -1;
    }
    if (S_ISREG(st.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int rc;
    do {
        // FileShare::None takes an exclusive lock and other values a shared one. LOCK_NB makes a
        // conflict fail at once instead of waiting. The lock is advisory: it binds only programs
        // that also use flock.
        rc = flock(fd, (share == FileShare::None ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        err = errno;
        close(fd);
        return -1;
    }
    // Emptied only once the lock is held. O_TRUNC in the open would wipe a file that another
    // holder has locked.
    if (create == FileCreate::CreateAlways && st.st_size != 0 && ftruncate(fd, 0) != 0) {
        err = errno;
        close(fd);
        return -1;
    }
    return fd;
}

// Closing the descriptor also gives up the lock taken by OpenFile.
void CloseFile(int handle) {
    if (handle >= 0) close(handle);
}

// Repeats short reads until the buffer is full, so a count below bytes means the end of the file
// or an error after some data. -1 is returned only when nothing was read.
int ReadFile(int handle, void* buffer, int bytes) {
    if (handle < 0 || bytes < 0) return -1;
    auto* out = static_cast<char*>(buffer);
    int total = 0;
    while (total < bytes) {
        const ssize_t got = read(handle, out + total, size_t(bytes - total));
        if (got < 0) {
            if (errno == EINTR) continue;
            return total > 0 ? total : -1;
        }
        if (got == 0) break;
        total += int(got);
    }
    return total;
}

// Counts as ReadFile does: an error after some bytes gives the number written, so callers must
// compare the result with bytes.
int WriteFile(int handle, const void* buffer, int bytes) {
    if (handle < 0 || bytes < 0) return -1;
    const auto* in = static_cast<const char*>(buffer);
    int total = 0;
    while (total < bytes) {
        const ssize_t put = write(handle, in + total, size_t(bytes - total));
        if (put < 0) {
            if (errno == EINTR) continue;
            return total > 0 ? total : -1;
        }
        if (put == 0) break;
        total += int(put);
    }
    return total;
}

// Origins 0, 1 and 2 count from the start, the current position and the end: offset -4 from the
// end of a 10-byte file gives 6.
int64_t SeekFile(int handle, int64_t offset, int origin) {
    if (handle < 0) return -1;
    int whence;
    switch (origin) {
    case 0:
        whence = SEEK_SET;
        break;
    case 1:
        whence = SEEK_CUR;
        break;
    case 2:
        whence = SEEK_END;
        break;
    default:
        return -1;
    }
    const off_t result = lseek(handle, off_t(offset), whence);
    return result < 0 ? -1 : int64_t(result);
}

int64_t FileSize(int handle) {
    struct stat st;
    if (handle < 0 || fstat(handle, &st) != 0) return -1;
    return int64_t(st.st_size);
}

bool IsRegularFile(const char16_t* path) {
    if (!path || !*path) return false;
    const std::string exact = ToSystemPath(path);
    const std::string found = Exists(exact) ? exact : ResolvePath(exact, false);
    struct stat st;
    // stat follows links, so a link to a regular file counts, while a folder or a dangling link
    // does not.
    return !found.empty() && stat(found.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Writes the new content to a file beside the target and renames it into place, so a reader
// opening the path finds the old content or the new, never a mixture. Staying in one folder keeps
// both names on one file system, which rename requires.
bool ReplaceFile(const char16_t* path, const void* bytes, size_t size, int* error) {
    int dummy = 0;
    int& err = error ? *error : dummy;
    err = 0;
    if (!path || !*path) {
        err = ENOENT;
        return false;
    }
    const std::string exact = ToSystemPath(path);
    const std::string target = Exists(exact) ? exact : ResolvePath(exact, true);
    if (target.empty()) {
        err = ENOENT;
        return false;
    }
    struct stat old;
    const bool hadFile = lstat(target.c_str(), &old) == 0;
    // rename would replace the link itself and leave the file it points to unchanged, so links are
    // refused.
    if (hadFile && S_ISLNK(old.st_mode)) {
        err = ELOOP;
        return false;
    }
    // A temporary file left by a write that was cut off is taken over; one that another process is
    // writing is its own.
    const std::string temp = target + ".tmp";
    // There is no O_TRUNC, because the file may belong to another writer until the lock below is
    // obtained.
    const int fd = OpenOnce(temp, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    // remove is true only once the file is known to be this call's own. The unlink comes before
    // close so that the lock still covers it, and code is passed by value because both calls may
    // change errno.
    auto fail = [&](int code, bool remove) {
        if (remove) unlink(temp.c_str());
        close(fd);
        err = code;
        return false;
    };
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return fail(errno, false);
    // The file locked must still be the one of that name (a writer that has just finished renames it
    // away), and a plain file of its own.
    struct stat mine, named;
    if (fstat(fd, &mine) != 0 || lstat(temp.c_str(), &named) != 0 || mine.st_dev != named.st_dev ||
        mine.st_ino != named.st_ino)
        return fail(EAGAIN, false);
    // A second hard link would mean that emptying this file also empties it under its other name.
    if (!S_ISREG(mine.st_mode) || mine.st_nlink != 1) return fail(EEXIST, true);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Without this, 40 new bytes over a 100-byte leftover would keep the last 60 old ones.
    if (ftruncate(fd, 0) != 0) return fail(errno, true);
    // The rename brings in a new file with its own mode, so the old permission bits are copied
    // over.
    if (hadFile && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
    const auto* in = static_cast<const char*>(bytes);
    for (size_t done = 0; done < size;) {
        const ssize_t put = write(fd, in + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and would loop forever, so it is reported as a full
        // disk.
        if (put <= 0) return fail(put < 0 ? errno : ENOSPC, true);
        done += size_t(put);
    }
    // The content must reach the disk before the rename, or a crash could leave the target's name
    // on incomplete data.
    if (fsync(fd) != 0) return fail(errno, true);
    // Renamed while still locked, so that nobody empties the file between its flush and the rename.
    if (rename(temp.c_str(), target.c_str()) != 0) return fail(errno, true);
    close(fd);
    // The new name reaches the disk with the folder.
    const size_t slash = target.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const int folderFd = OpenOnce(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures here are ignored, since the new file is already in place.
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

bool WildcardMatch(const char16_t* pattern, const char16_t* name) {
    if (!pattern || !name) return false;
    if (MatchFrom(pattern, name)) return true;
    // "name.*" also matches "name", so "*.*" matches names without a dot.
    std::u16string p(pattern);
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, u".*") == 0) {
        p.resize(p.size() - 2);
        return MatchFrom(p.c_str(), name);
    }
    return false;
}

bool FindEntries(const char16_t* searchPath, std::vector<FoundEntry>& out) {
    out.clear();
    const std::string path = ToSystemPath(searchPath);
    const size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.empty()) return false;
    if (!folder.empty()) {
        folder = ResolvePath(folder, false);
        if (folder.empty()) return false;
    }
    const std::u16string pattern = FromSystemName(last.c_str());

    if (!HasWildcards(pattern)) {
        // An exact name wins over one differing in case, and the entry carries the spelling found
        // on disk.
        std::string name = last;
        if (!Exists(Join(folder, name))) {
            name = FindIgnoringCase(folder, last);
            if (name.empty()) return false;
        }
        out.push_back(MakeEntry(Join(folder, name), FromSystemName(name.c_str())));
        return true;
    }

    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    // readdir also reports "." and "..", so a pattern such as "*" returns them as entries.
    while (dirent* entry = readdir(dir)) {
        std::u16string name = FromSystemName(entry->d_name);
        if (WildcardMatch(pattern.c_str(), name.c_str()))
            out.push_back(MakeEntry(Join(folder, entry->d_name), std::move(name)));
    }
    closedir(dir);
    return !out.empty();
}

} // namespace vyx::platform
