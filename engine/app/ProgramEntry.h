// The program entry: the operating-system check, then the game's main function with the command line
// as UTF-16 arguments. A program's main is: return vyx::WinMain(argc, argv, GameMain);
#pragma once

#include <cstdint>

namespace vyx {

struct OSVersion {
    uint32_t Major = 0;
    uint32_t Minor = 0;
};
// Where the check reads the version; false when it cannot be read.
using OSVersionSource = bool (*)(OSVersion* version);
// This system has nothing to refuse: its source reports the lowest version the check accepts.
bool SystemOSVersion(OSVersion* version);
// For tests: another source (null puts the system's back).
void SetOSVersionSource(OSVersionSource source);

using GameMainFunction = void (*)(int argc, char16_t** argv);

// Checks the version (a box and 0 when it cannot be read or is below 5.1), then calls gameMain with
// the arguments; always 0.
int WinMain(int argc, char** argv, GameMainFunction gameMain);

} // namespace vyx
