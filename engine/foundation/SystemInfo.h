// The system-information block: the engine's 15 well-known folders behind a block reserved for the
// system-check plug-in. Its layout is part of that plug-in's interface.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyx {

// Units of one folder entry: a path of at most 259 units and its terminator.
constexpr int FolderUnits = 260;

struct SystemFolders {
    char16_t StartPath[FolderUnits];     // 0: current folder at start-up
    char16_t OSPath[FolderUnits];        // 1: the system's root folder
    char16_t FontsPath[FolderUnits];     // 2
    char16_t SystemPath[FolderUnits];    // 3: the system library folder
    char16_t TempPath[FolderUnits];      // 4: the value "TEMP", references expanded
    char16_t AppDataPath[FolderUnits];   // 5
    char16_t DocumentsPath[FolderUnits]; // 6
    char16_t PicturesPath[FolderUnits];  // 7
    char16_t MusicPath[FolderUnits];     // 8
    char16_t VideoPath[FolderUnits];     // 9
    char16_t StartMenuPath[FolderUnits]; // 10
    char16_t DesktopPath[FolderUnits];   // 11
    char16_t EnginePath[FolderUnits];    // 12: the value "ORVEX", else the start folder
    char16_t GUIPath[FolderUnits];       // 13: the "GUI" sub-folder found by SearchSubFolder
    char16_t PlugInPath[FolderUnits];    // 14: the "Plug-Ins" sub-folder found by SearchSubFolder

    static constexpr int Count = 15;
    // Entry 0..14 in the order above; null for any other index.
    char16_t* Entry(int index) { return index >= 0 && index < Count ? this->*Entries[index] : nullptr; }
    const char16_t* Entry(int index) const { return index >= 0 && index < Count ? this->*Entries[index] : nullptr; }

private:
    using Member = char16_t (SystemFolders::*)[FolderUnits];
    static constexpr Member Entries[Count] = {
        &SystemFolders::StartPath,     &SystemFolders::OSPath,        &SystemFolders::FontsPath,
        &SystemFolders::SystemPath,    &SystemFolders::TempPath,      &SystemFolders::AppDataPath,
        &SystemFolders::DocumentsPath, &SystemFolders::PicturesPath,  &SystemFolders::MusicPath,
        &SystemFolders::VideoPath,     &SystemFolders::StartMenuPath, &SystemFolders::DesktopPath,
        &SystemFolders::EnginePath,    &SystemFolders::GUIPath,       &SystemFolders::PlugInPath,
    };
};

constexpr int SystemInfoReservedBytes = 992;

struct SystemInfo {
    // Reserved for the system-check plug-in; the engine zeroes it and never reads it.
    uint8_t Reserved[SystemInfoReservedBytes];
    SystemFolders Folders;
};

static_assert(sizeof(SystemFolders) == 15 * 260 * 2, "15 entries of 260 UTF-16 units");
static_assert(offsetof(SystemInfo, Folders) == 992, "the folders follow the reserved block");
static_assert(sizeof(SystemInfo) == 992 + 15 * 260 * 2, "no padding in the block");

// The system-check plug-in's table, interface version 2: one entry.
struct SystemCheckInterface {
    void (*Check)(SystemInfo* info, bool flag);
};

} // namespace vyx
