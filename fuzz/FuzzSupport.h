// What every fuzz target sets up once before its first input: an open engine log, so that every
// line built from the input is formatted and written as in a run (its file kept small, the console
// echo sent to /dev/null), and the build's plug-in folder, so that the ZOL codec plug-in loads by
// name as the engine loads it.
#pragma once

#include "foundation/Core.h"
#include "foundation/LogPlugIn.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The seed writers, built from the same sources, have no plug-in folder and never call SetUp.
#ifndef ORVEX_FUZZ_PLUGIN_DIR
#define ORVEX_FUZZ_PLUGIN_DIR ""
#endif

namespace fuzz_support {

inline std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A folder of this run's own for the log and any files a target writes. The name is never destroyed,
// so the handler that removes the folder at exit can still read it.
inline const std::string& Folder() {
    static const std::string* folder = [] {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/orvex_fuzz_XXXXXX";
        if (!mkdtemp(pattern.data())) return new std::string("/tmp");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

inline const std::string& LogFile() {
    static const std::string file = Folder() + "/Fuzz.Loginfo";
    return file;
}

inline void SetUp() {
    static const bool done = [] {
        // The log echoes each line to standard output; libFuzzer reports on standard error.
        if (!std::freopen("/dev/null", "w", stdout)) return false;
        vyx::InitLogPlugIn(Wide(Folder()).c_str(), u"Fuzz", 936, false);
        vyx::SetString(vyx::GlobalStringId::PlugInPath, Wide(ORVEX_FUZZ_PLUGIN_DIR).c_str());
        // The codec plug-in is instrumented too, and libFuzzer keeps reading its coverage counters:
        // it must stay mapped when the engine unloads it, so it is held here as never to be unloaded.
        dlopen(ORVEX_FUZZ_PLUGIN_DIR "/Compress.ZOL.so", RTLD_NOW | RTLD_NODELETE);
        return true;
    }();
    (void)done;
}

// Called after each input: the log file is emptied when it has grown past a few megabytes (the log
// writes on at its offset, so what was written before becomes a hole and takes no space).
inline void KeepLogSmall() {
    struct stat info {};
    if (stat(LogFile().c_str(), &info) == 0 && info.st_blocks * 512 > (8 << 20)) truncate(LogFile().c_str(), 0);
}

} // namespace fuzz_support
