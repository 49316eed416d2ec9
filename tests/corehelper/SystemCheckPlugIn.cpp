// A system-check plug-in for the tests: reports on standard output whether the block it was handed has
// its reserved part zeroed, and the flag.
#include <cstdint>
#include <cstdio>

#include "foundation/SystemInfo.h"

namespace {

void Check(vyx::SystemInfo* info, bool flag) {
    bool zero = info != nullptr;
    for (int i = 0; zero && i < vyx::SystemInfoReservedBytes; ++i)
        zero = info->Reserved[i] == 0;
    std::printf("@systemcheck reserved-zero=%d flag=%d\n", zero ? 1 : 0, flag ? 1 : 0);
    std::fflush(stdout);
}

} // namespace

extern "C" {
__attribute__((visibility("default"))) int32_t GetPlugInVersion() {
    return 2;
}
__attribute__((visibility("default"))) const char16_t* GetPlugInIntro() {
    return u"System check for tests";
}
__attribute__((visibility("default"))) bool GetPlugInInterface(int32_t version, void* table) {
    if (version != 2 || !table) return false;
    static_cast<vyx::SystemCheckInterface*>(table)->Check = &Check;
    return true;
}
}
