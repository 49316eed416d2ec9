// One source for every test plug-in; the definitions given by CMake decide what it exports:
//   TEST_VERSION      GetPlugInVersion's result
//   TEST_NO_VERSION   GetPlugInVersion is not exported
//   TEST_NO_INTRO     GetPlugInIntro is not exported
//   TEST_NO_INTERFACE GetPlugInInterface is not exported
//   TEST_LOGGER       writes to the engine's log, fetched as kind 1 in SetPlugInInterface
//   TEST_RECORDER     records every call the engine makes, and its own load and unload
#include "TestPlugInInterface.h"

#include "foundation/LogInterface.h"
#include "foundation/PlugInInterface.h"

#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#ifdef TEST_RECORDER
char pending[2048]; // calls made before a sink is attached, each ended by '\n'
TestRecordSink sink = nullptr;

void Record(const char* event) {
    if (sink) {
        sink(event);
    } else if (std::strlen(pending) + std::strlen(event) + 2 < sizeof pending) {
        std::strcat(pending, event);
        std::strcat(pending, "\n");
    }
}

__attribute__((constructor)) void OnLoad() {
    Record("load");
}
__attribute__((destructor)) void OnUnload() {
    Record("unload");
}
#else
void Record(const char*) {}
#endif

[[maybe_unused]] int32_t Answer() {
    return 42;
}

[[maybe_unused]] void Attach(TestRecordSink to) {
#ifdef TEST_RECORDER
    sink = to;
    char* line = pending;
    while (char* end = std::strchr(line, '\n')) {
        *end = 0;
        if (sink) sink(line);
        line = end + 1;
    }
    pending[0] = 0;
#else
    (void)to;
#endif
}

#ifdef TEST_LOGGER
vyx::LogInterface logTable;
bool haveLog = false;
#endif

} // namespace

#ifndef TEST_NO_VERSION
EXPORT int32_t GetPlugInVersion() {
    Record("GetPlugInVersion");
    return TEST_VERSION;
}
#endif

#ifndef TEST_NO_INTRO
EXPORT const char16_t* GetPlugInIntro() {
    Record("GetPlugInIntro");
    return u"Test plug-in, 2026-12-18";
}
#endif

#ifndef TEST_NO_INTERFACE
EXPORT bool GetPlugInInterface(int32_t version, void* table) {
    Record("GetPlugInInterface");
    if (version != 1 && version != 3) return false;
    auto* t = static_cast<TestPlugInInterface*>(table);
    t->Answer = Answer;
    t->Attach = Attach;
    return true;
}
#endif

EXPORT void SetPlugInInterface(vyx::GetPlugInInterfaceByNameFunc, vyx::GetPlugInInterfaceByKindFunc byKind) {
    Record("SetPlugInInterface");
#ifdef TEST_LOGGER
    vyx::LogInterface wrong;
    std::memset(&wrong, 0, sizeof wrong);
    bool v1 = byKind(1, 1, &wrong), v3 = byKind(1, 3, &wrong), kind0 = byKind(0, 2, &wrong),
         kind5 = byKind(5, 2, &wrong), kind2 = byKind(2, 2, &wrong);
    haveLog = byKind(1, 2, &logTable);
    if (haveLog) {
        logTable.WriteLine(u"Test.Logger: SetPlugInInterface got the log");
        if (!v1 && !v3 && !kind0 && !kind5 && !kind2) logTable.WriteLine(u"Test.Logger: only kind 1 version 2 answers");
        logTable.WriteLineA(936, "Test.Logger: \xb2\xe5\xbc\xfe"); // "插件" in code page 936
    }
#else
    (void)byKind;
#endif
}

EXPORT void InitPlugIn() {
    Record("InitPlugIn");
#ifdef TEST_LOGGER
    if (haveLog) logTable.WriteLine(u"Test.Logger: InitPlugIn");
#endif
}

EXPORT void ClosePlugIn() {
    Record("ClosePlugIn");
#ifdef TEST_LOGGER
    if (haveLog) logTable.WriteLine(u"Test.Logger: ClosePlugIn");
#endif
}
