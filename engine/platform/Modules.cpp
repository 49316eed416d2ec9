#include "platform/Modules.h"

#include "platform/CodePage.h"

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
    int units = MultiByteToWide(CodePageUtf8, utf8, -1, nullptr, 0);
    if (units <= 0) return;
    std::u16string wide(static_cast<size_t>(units), u'\0');
    MultiByteToWide(CodePageUtf8, utf8, -1, wide.data(), units);
    size_t n = std::min(capacity - 1, static_cast<size_t>(units - 1));
    std::memcpy(dst, wide.data(), n * sizeof(char16_t));
    dst[n] = 0;
}

} // namespace

void* LoadModule(const char16_t* path, int* errorCode, char16_t* errorText, size_t capacity) {
    if (errorCode) *errorCode = 0;
    if (errorText && capacity) errorText[0] = 0;
    std::u16string wide = path ? path : u"";
    for (char16_t& c : wide) {
        if (c == u'\\') c = u'/';
    }
    if (wide.empty() || wide[0] != u'/') {
        if (errorCode) *errorCode = EINVAL;
        PutText(errorText, capacity, "not an absolute path; only absolute paths are loaded");
        return nullptr;
    }
    int bytes = WideToMultiByte(CodePageUtf8, wide.c_str(), -1, nullptr, 0);
    std::string narrow(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
    if (bytes > 0) WideToMultiByte(CodePageUtf8, wide.c_str(), -1, narrow.data(), bytes);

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
