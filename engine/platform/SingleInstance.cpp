#include "platform/SingleInstance.h"

#include "platform/CodePage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vyx::platform {

namespace {

// The lock file's path: <folder>/<name>.instance.lock in the per-user runtime folder, else in the temporary
// folder with the user id in the name, since that folder is shared by every user. Separators in the name
// become '_' so that the name never leaves the folder.
std::string LockPath(const char16_t* name) {
    std::string utf8 = WideToUtf8(name);
    if (utf8.empty()) return {};
    for (char& c : utf8)
        if (c == '/' || c == '\\') c = '_';
    if (utf8 == "." || utf8 == "..") utf8 = "_" + utf8;

    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        std::string folder = runtime;
        if (folder.back() != '/') folder += '/';
        return folder + utf8 + ".instance.lock";
    }
    const char* temp = std::getenv("TMPDIR");
    std::string folder = (temp && temp[0] == '/') ? temp : "/tmp";
    if (folder.back() != '/') folder += '/';
    return folder + utf8 + "." + std::to_string(static_cast<unsigned long>(::getuid())) + ".instance.lock";
}

} // namespace

bool GetInstanceLockPath(const char16_t* name, char* out, int maxBytes) {
    if (!out || maxBytes < 1) return false;
    out[0] = 0;
    std::string path = LockPath(name);
    if (path.empty() || path.size() + 1 > static_cast<size_t>(maxBytes)) return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

InstanceLockResult AcquireInstanceLock(const char16_t* name, int* handle) {
    if (handle) *handle = -1;
    std::string path = LockPath(name);
    if (path.empty()) return InstanceLockResult::Failed;
    // O_CLOEXEC: a child started by the program must not inherit (and so keep) the lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return InstanceLockResult::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (handle)
            *handle = fd;
        else
            ::close(fd);
        return InstanceLockResult::Acquired;
    }
    int error = errno;
    if (error == EWOULDBLOCK) {
        if (handle)
            *handle = fd;
        else
            ::close(fd);
        return InstanceLockResult::AlreadyRunning;
    }
    ::close(fd);
    return InstanceLockResult::Failed;
}

void ReleaseInstanceLock(int handle) {
    if (handle >= 0) ::close(handle);
}

} // namespace vyx::platform
