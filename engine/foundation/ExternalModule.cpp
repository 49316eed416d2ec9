/*
 * Keeps one platform module in Handle: Load fills it, both lookups search through it, and Free,
 * which the destructor also runs, releases it and sets it back to null, so a repeated Free does
 * nothing.
 */
#include "foundation/ExternalModule.h"

#include "foundation/Log.h"
#include "platform/Modules.h"

namespace vyx {

ExternalModule::~ExternalModule() {
    Free();
}

bool ExternalModule::Load(const char16_t* fileName) {
    // The held module goes before the new one is tried, so a failed load leaves none, and function
    // addresses taken from the old one must not be used.
    Free();
    char16_t text[512];
    int code = 0;
    Handle = platform::LoadModule(fileName, &code, text, sizeof text / sizeof text[0]);
    if (!Handle) {
        PutError(u"加载模块<%s>失败！Windows 回报错误码: %d,%s", fileName, code, text);
        return false;
    }
    return true;
}

void ExternalModule::Free() {
    if (Handle) platform::FreeModule(Handle);
    Handle = nullptr;
}

void* ExternalModule::GetFunc(const char* name) {
    if (!Handle) {
        PutError(u"在取得函数<%hs>前没有加载外部模块！", name ? name : "");
        return nullptr;
    }
    void* address = platform::ModuleSymbol(Handle, name);
    // The 8-bit text in code page 936, as the engine's own 8-bit messages are.
    if (!address) PutInfoA(936, "\xc3\xbb\xd3\xd0\xd5\xd2\xb5\xbd\xba\xaf\xca\xfd<%s>\xa3\xa1", name ? name : "");
    return address;
}

void* ExternalModule::GetFuncQuiet(const char* name) {
    return platform::ModuleSymbol(Handle, name);
}

} // namespace vyx
