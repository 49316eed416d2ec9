#include "platform/Modules.h"

#include "platform/CodePage.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <string>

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

    dlerror();
    errno = 0;
    void* module = dlopen(narrow.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        int code = errno;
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
