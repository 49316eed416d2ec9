/*
 * Wraps dlopen, dlsym and dlclose behind an opaque pointer, and keeps the text of a failed open
 * per thread, to be read after a null result.
 */
#include "platform/SystemLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

namespace vyx::platform {

namespace {
thread_local std::string lastError;
}

SystemLibrary* OpenSystemLibrary(const char* name) {
    // Every open changes this string, so a pointer obtained earlier from LastSystemLibraryError
    // must not be kept across it.
    lastError.clear();
    if (!name || !*name) {
        lastError = "no library name";
        return nullptr;
    }
    // dlopen itself searches for a name without '/' and opens anything else as a path.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        lastError = text ? text : "unknown loader error";
    }
    // The result is the dlopen handle itself under an incomplete type.
    return static_cast<SystemLibrary*>(handle);
}

void CloseSystemLibrary(SystemLibrary* library) {
    if (library) dlclose(library);
}

void* SystemLibrarySymbol(SystemLibrary* library, const char* name) {
    if (!library || !name) return nullptr;
    return dlsym(library, name);
}

const char* LastSystemLibraryError() {
    return lastError.c_str();
}

bool SystemLibraryFileExists(const char* path) {
    struct stat info;
    return path && *path && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace vyx::platform
