// Child-process helper for the engine-core tests. Every line meant for the test starts with '@' (the log
// echoes its own lines to standard output as well).
//   core [check]    InitCore with a log, the folders and tables, optionally RunSystemCheck, CloseCore
//   instance <name> the single-instance test for name; while it holds the lock it waits for standard input
//                   to close
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Core.h"
#include "foundation/SystemInitInfo.h"
#include "platform/CodePage.h"

namespace {

// Runs one of two engine start-up scenarios in a process of its own, so that a parent test can
// judge it by standard output and the exit code. main picks the scenario from the arguments:
// RunCore reports the state InitCore leaves behind, RunInstance whether the single-instance lock
// was obtained. U8 and U16 convert between the engine's UTF-16 and the UTF-8 of the command line
// and output, and Say writes the lines. Both scenarios close the core before they delete the info
// block.
std::string U8(const char16_t* text) {
    if (!text) return "(null)";
    int n = vyx::platform::WideToMultiByte(vyx::platform::CodePageUtf8, text, -1, nullptr, 0);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    n = vyx::platform::WideToMultiByte(vyx::platform::CodePageUtf8, text, -1, out.data(), n);
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

std::u16string U16(const char* text) {
    int n = vyx::platform::MultiByteToWide(vyx::platform::CodePageUtf8, text, -1, nullptr, 0);
    if (n <= 0) return {};
    std::u16string out(static_cast<size_t>(n), u'\0');
    n = vyx::platform::MultiByteToWide(vyx::platform::CodePageUtf8, text, -1, out.data(), n);
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

// Flushed per line because a piped standard output is block-buffered: the parent would not see
// "acquired" while this process sits waiting for input.
void Say(const std::string& line) {
    std::printf("@%s\n", line.c_str());
    std::fflush(stdout);
}

int RunCore(bool check) {
    auto* info = new vyx::SystemInfo;
    // Non-zero filler, so a zeroed block afterwards shows that start-up cleared it and not that
    // fresh heap memory happened to be zero.
    std::memset(info->Reserved, 0xAB, sizeof info->Reserved);
    vyx::SetPointer(vyx::GlobalPointerId::Application, info);
    vyx::InitCore(info, true);

    bool zero = true;
    for (unsigned char b : info->Reserved)
        zero = zero && b == 0;
    Say(std::string("reserved-zero ") + (zero ? "1" : "0"));
    for (int i = 0; i < vyx::SystemFolders::Count; ++i)
        Say("folder " + std::to_string(i) + " " + U8(info->Folders.Entry(i)));
    // A null text prints as "(null)", which keeps an unset id apart from one set to an empty text.
    for (int id = 1; id <= 16; ++id)
        Say("string " + std::to_string(id) + " " + U8(vyx::GetString(id)));
    bool cleared = true;
    for (int id = 1; id <= 6; ++id)
        cleared = cleared && vyx::GetPointer(id) == nullptr;
    Say(std::string("pointers-cleared ") + (cleared ? "1" : "0"));

    if (check) vyx::RunSystemCheck(info, true);
    vyx::CloseCore();
    delete info;
    Say("done");
    return 0;
}

int RunInstance(const char* name) {
    vyx::SystemInfo* info = new vyx::SystemInfo;
    vyx::InitCore(info, true);
    int code = 0;
    {
        // The inner block destroys the record before CloseCore runs.
        vyx::SystemInitInfo record;
        record.info.ProjectName = U16(name).c_str();
        record.MultiInstance = false;
        if (vyx::CheckSingleInstance(&record)) {
            Say("acquired");
            while (std::fgetc(stdin) != EOF) {
            }
        } else {
            Say("refused");
            // 3 differs from the 2 of a usage error, so a refusal cannot be mistaken for a bad
            // call.
            code = 3;
        }
    }
    vyx::CloseCore();
    delete info;
    return code;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "core") == 0) return RunCore(argc >= 3 && std::strcmp(argv[2], "check") == 0);
    if (argc >= 3 && std::strcmp(argv[1], "instance") == 0) return RunInstance(argv[2]);
    std::fprintf(stderr, "usage: orvex_core_helper core [check] | instance <name>\n");
    return 2;
}
