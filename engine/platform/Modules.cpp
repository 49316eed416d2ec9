#include "platform/Modules.h"

#include "platform/CodePage.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vyx::platform {

namespace {

void PutText(char16_t* dst, size_t capacity, const char* utf8) {
    if (!dst || capacity == 0) return;
    dst[0] = 0;
    const std::u16string wide = Utf8ToWide(utf8);
    size_t n = std::min(capacity - 1, wide.size());
    std::memcpy(dst, wide.data(), n * sizeof(char16_t));
    dst[n] = 0;
}

} // namespace

void* LoadModule(const char16_t* path, int* errorCode, char16_t* errorText, size_t capacity) {
    if (errorCode) *errorCode = 0;
    if (errorText && capacity) errorText[0] = 0;
    std::string narrow = ToSystemPath(path ? path : u"");
    if (narrow.empty() || narrow[0] != '/') {
        if (errorCode) *errorCode = EINVAL;
        PutText(errorText, capacity, "not an absolute path; only absolute paths are loaded");
        return nullptr;
    }
    // The exact name first; otherwise the file whose name matches ignoring ASCII case.
    std::string resolved = ResolvePath(narrow, false);
    if (!resolved.empty()) narrow = resolved;

    // The loader does not report an error number, so the file is opened first to learn why it cannot
    // be read (a missing file, no permission, a folder); what the loader then refuses is no executable.
    int code = 0;
    const int fd = open(narrow.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        code = errno;
    } else {
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) code = EISDIR;
        close(fd);
    }
    dlerror();
    errno = 0;
    void* module = dlopen(narrow.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        if (!code) code = errno ? errno : ENOEXEC;
        const char* text = dlerror();
        if (errorCode) *errorCode = code;
        PutText(errorText, capacity, text ? text : std::strerror(code));
    }
    return module;
}

void* ModuleSymbol(void* module, const char* name) {
    if (!module || !name) return nullptr;
    return dlsym(module, name);
}

void FreeModule(void* module) {
    if (module) dlclose(module);
}

} // namespace vyx::platform
