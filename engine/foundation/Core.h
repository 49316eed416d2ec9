// The engine core's start and stop, its well-known folders and the two process-wide tables: texts by
// GlobalStringId (engine identity and folders) and untyped pointers by GlobalPointerId.
#pragma once

#include "foundation/SystemInfo.h"

namespace vyx {

enum class GlobalStringId : int {
    EngineName = 1,
    EngineEnglishName = 2,
    EngineVersion = 3,
    EngineAuthor = 4,
    EnginePath = 5,
    PlugInPath = 6,
    GUIPath = 7,
    StartPath = 8,
    OSPath = 9,
    DesktopPath = 10,
    TempPath = 11,
    AppDataPath = 12,
    DocumentsPath = 13,
    PicturesPath = 14,
    StartMenuPath = 15,
    ExePath = 16,
};

enum class GlobalPointerId : int {
    InitInfo = 1,
    Application = 2,
    Window = 3,
    DefaultTileFont = 4,
    ActiveFlowObject = 5,
    FlowControl = 6,
};

// The fixed texts of ids 1 to 4.
const char16_t* GetEngineName();
const char16_t* GetEngineEnglishName();
const char16_t* GetEngineVersion();
const char16_t* GetEngineAuthor();

// Ids 1-4 give the fixed texts, 5-16 the table's copies (null until set); any other id gives null.
const char16_t* GetString(int id);
inline const char16_t* GetString(GlobalStringId id) {
    return GetString(static_cast<int>(id));
}
// Ids 5-16 only: frees the old copy and keeps a copy of text (null counts as empty). Other ids are ignored.
void SetString(int id, const char16_t* text);
inline void SetString(GlobalStringId id, const char16_t* text) {
    SetString(static_cast<int>(id), text);
}
// Ids 5-16 := null without freeing anything.
void ClearStringTable();
// Frees the copies of ids 5-16.
void FreeStringTable();

// Ids 1-6; null for any other id. The table owns nothing.
void* GetPointer(int id);
inline void* GetPointer(GlobalPointerId id) {
    return GetPointer(static_cast<int>(id));
}
void SetPointer(int id, void* pointer);
inline void SetPointer(GlobalPointerId id, void* pointer) {
    SetPointer(static_cast<int>(id), pointer);
}
void ClearPointerTable();

// Starts the core: random seed, floating-point masks, plug-in manager, the log when log is set, the
// folders (logged) and both tables. Always true.
bool InitCore(SystemInfo* info, bool log);
// Closes every plug-in, frees the string table and closes the log.
void CloseCore();

// Fills the 15 folders and logs them.
void InitSystemPath(SystemFolders* folders);

// Looks for the sub-folder name beside the start, executable and engine folders (in that order, each
// one skipped when it equals the one tried before it). out (FolderUnits units) receives the first
// existing one, or an empty text after three information lines.
void SearchSubFolder(char16_t* out, const char16_t* start, const char16_t* exe, const char16_t* engine,
                     const char16_t* name);

// Runs the optional "SystemCheck" plug-in on info; skipped with an information line when its file is
// not there.
void RunSystemCheck(SystemInfo* info, bool flag);

} // namespace vyx
