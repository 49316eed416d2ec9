// A small program the foundation tests run as a child process (in a folder of their own, with an
// environment of their choosing). The first argument picks what it does:
//   log-lines  opens the log beside itself, writes a few lines and closes it, then writes
//              "stdout still open" to standard output (which closing the log must leave open)
//   log-hold   opens the log, prints "ready", keeps the log open until its standard input closes
// The exit status is 0 on success, 2 when the log could not be opened, 1 for a bad argument, 4 when
// standard output was closed with the log.
#include "foundation/Log.h"
#include "foundation/LogPlugIn.h"
#include "foundation/PlugInManager.h"

#include <cstdio>
#include <cstring>

namespace {

int LogLines() {
    if (!vyx::InitLog()) return 2;
    vyx::PutInfo(u"信息行 %d", 7);
    vyx::PutInfoA(936, "%s", "\xd6\xd0\xce\xc4"); // "中文" in code page 936
    vyx::PutError(u"错误行");
    vyx::ClearAllPlugIn();
    vyx::CloseLog();
    std::fputs("stdout still open\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 4;
}

int LogHold() {
    if (!vyx::InitLog()) return 2;
    vyx::PutInfo(u"holding the log");
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    vyx::ClearAllPlugIn();
    vyx::CloseLog();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    if (std::strcmp(argv[1], "log-lines") == 0) return LogLines();
    if (std::strcmp(argv[1], "log-hold") == 0) return LogHold();
    return 1;
}
