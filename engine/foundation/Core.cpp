#include "foundation/Core.h"

#include <cstdlib>
#include <cstring>

#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "foundation/LogPlugIn.h"
#include "foundation/MathHelpers.h"
#include "foundation/PlugInManager.h"
#include "foundation/Random.h"
#include "foundation/StringFunctions.h"
#include "platform/Environment.h"

namespace vyx {

namespace {

constexpr int FirstTableString = 5;
constexpr int LastString = 16;
constexpr int PointerCount = 6;

char16_t* stringTable[LastString + 1] = {};
void* pointerTable[PointerCount + 1] = {};

// The folder-table log labels, in entry order; the leading blanks are ideographic spaces.
constexpr const char16_t* FolderLabels[SystemFolders::Count] = {
    u"　　程序启动路径:%s", u"　　操作系统路径:%s", u"操作系统字库路径:%s", u"操作系统系统路径:%s",
    u"　　临时文件路径:%s", u"“我的数据”路径:%s",   u"“我的文档”路径:%s",   u"“我的图片”路径:%s",
    u"“我的音乐”路径:%s",   u"“我的视频”路径:%s",   u"“开始菜单”路径:%s",   u"　　“桌面”路径:%s",
    u"　　　ORVEX 路径:%s", u"　　 GUI资源路径:%s", u"　　　　插件路径:%s",
};

void LogFolder(const SystemFolders* folders, int index) {
    PutInfo(FolderLabels[index], folders->Entry(index));
}

// Tries folder/name; an empty folder is never tried (joining would give a path relative to the working
// folder, or the root).
bool TrySubFolder(char16_t* out, const char16_t* folder, const char16_t* name) {
    if (StrLen(folder) == 0) return false;
    char16_t candidate[FolderUnits];
    if (!MergeFilename(candidate, FolderUnits, folder, name)) return false;
    if (!IsDirectory(candidate)) return false;
    StrCopy(out, candidate);
    return true;
}

// Tries the three folders in the order given, each one skipped when it equals the one before it; logs the
// three misses when none has the sub-folder.
void SearchInOrder(char16_t* out, const char16_t* first, const char16_t* second, const char16_t* third,
                   const char16_t* name) {
    if (TrySubFolder(out, first, name)) return;
    if (StrCompare(second, first) != 0 && TrySubFolder(out, second, name)) return;
    if (StrCompare(third, second) != 0 && TrySubFolder(out, third, name)) return;
    const char16_t* tried[3] = {first, second, third};
    for (const char16_t* folder : tried)
        PutInfo(u"找不到<%s>目录!已在以下目录做过查找:<%s>", name, folder ? folder : u"");
    if (out) out[0] = 0;
}

} // namespace

const char16_t* GetEngineName() {
    return u"Orvex游戏开发套件";
}
const char16_t* GetEngineEnglishName() {
    return u"Orvex Game Development Kit";
}
const char16_t* GetEngineVersion() {
    return u"18.47 for Linux(X86-64Bit)";
}
const char16_t* GetEngineAuthor() {
    return u"The Orvex engine team";
}

const char16_t* GetString(int id) {
    switch (id) {
    case 1:
        return GetEngineName();
    case 2:
        return GetEngineEnglishName();
    case 3:
        return GetEngineVersion();
    case 4:
        return GetEngineAuthor();
    default:
        break;
    }
    if (id < FirstTableString || id > LastString) return nullptr;
    return stringTable[id];
}

void SetString(int id, const char16_t* text) {
    if (id < FirstTableString || id > LastString) return;
    // A null text is an empty one, and is stored as an empty copy.
    int length = StrLen(text);
    char16_t* copy = static_cast<char16_t*>(std::malloc((static_cast<size_t>(length) + 1) * sizeof(char16_t)));
    if (copy) {
        if (length > 0) std::memcpy(copy, text, static_cast<size_t>(length) * sizeof(char16_t));
        copy[length] = 0;
    }
    // The old copy goes only after the new one is made, so a text taken from the table itself survives.
    std::free(stringTable[id]);
    stringTable[id] = copy;
}

void ClearStringTable() {
    for (int id = FirstTableString; id <= LastString; ++id)
        stringTable[id] = nullptr;
}

void FreeStringTable() {
    for (int id = FirstTableString; id <= LastString; ++id) {
        std::free(stringTable[id]);
        stringTable[id] = nullptr;
    }
}

void* GetPointer(int id) {
    return id >= 1 && id <= PointerCount ? pointerTable[id] : nullptr;
}

void SetPointer(int id, void* pointer) {
    if (id >= 1 && id <= PointerCount) pointerTable[id] = pointer;
}

void ClearPointerTable() {
    for (int id = 1; id <= PointerCount; ++id)
        pointerTable[id] = nullptr;
}

void SearchSubFolder(char16_t* out, const char16_t* start, const char16_t* exe, const char16_t* engine,
                     const char16_t* name) {
    SearchInOrder(out, start, exe, engine, name);
}

void InitSystemPath(SystemFolders* folders) {
    if (!folders) return;
    using platform::SpecialFolder;
    // A folder that cannot be determined stays empty.
    std::memset(folders, 0, sizeof *folders);

    platform::GetCurrentFolder(folders->StartPath, FolderUnits);

    // The executable's folder keeps its trailing separator.
    char16_t exeFolder[FolderUnits];
    platform::GetExecutablePath(exeFolder, FolderUnits);
    const char16_t* slash = StrFindLastChar(exeFolder, u'/');
    const char16_t* backslash = StrFindLastChar(exeFolder, u'\\');
    const char16_t* cut = slash > backslash ? slash : backslash;
    if (cut)
        exeFolder[cut - exeFolder + 1] = 0;
    else
        exeFolder[0] = 0;

    // "ORVEX": the engine folder, references expanded as for "TEMP". A value too long for its entry (before
    // or after the expansion) counts as missing. An empty value stays an empty folder, which the searches
    // below never try.
    char16_t engine[FolderUnits];
    if (!platform::GetUserEnvironmentValue("ORVEX", engine, FolderUnits) ||
        !platform::ExpandEnvironmentText(engine, folders->EnginePath, FolderUnits))
        StrCopy(folders->EnginePath, folders->StartPath);

    SearchSubFolder(folders->GUIPath, folders->StartPath, exeFolder, folders->EnginePath, u"GUI");
    // Code is loaded from the folder found here: the program's own folder comes first, the working folder
    // last, so that a "Plug-Ins" folder where the program happens to be started never wins over its own.
    SearchInOrder(folders->PlugInPath, exeFolder, folders->EnginePath, folders->StartPath, u"Plug-Ins");

    platform::GetSpecialFolder(SpecialFolder::Windows, folders->OSPath, FolderUnits);
    platform::GetSpecialFolder(SpecialFolder::System, folders->SystemPath, FolderUnits);
    platform::GetSpecialFolder(SpecialFolder::Fonts, folders->FontsPath, FolderUnits);

    char16_t temp[FolderUnits];
    if (platform::GetUserEnvironmentValue("TEMP", temp, FolderUnits))
        platform::ExpandEnvironmentText(temp, folders->TempPath, FolderUnits);

    platform::GetSpecialFolder(SpecialFolder::AppData, folders->AppDataPath, FolderUnits);
    platform::GetSpecialFolder(SpecialFolder::Documents, folders->DocumentsPath, FolderUnits);
    platform::GetSpecialFolder(SpecialFolder::Pictures, folders->PicturesPath, FolderUnits);
    platform::GetSpecialFolder(SpecialFolder::Music, folders->MusicPath, FolderUnits);
    platform::GetSpecialFolder(SpecialFolder::Videos, folders->VideoPath, FolderUnits);
    platform::GetSpecialFolder(SpecialFolder::StartMenu, folders->StartMenuPath, FolderUnits);
    platform::GetSpecialFolder(SpecialFolder::Desktop, folders->DesktopPath, FolderUnits);

    LogFolder(folders, 0);
    PutNewLine();
    for (int i = 1; i <= 3; ++i)
        LogFolder(folders, i);
    PutNewLine();
    for (int i = 4; i <= 11; ++i)
        LogFolder(folders, i);
    PutNewLine();
    for (int i = 12; i <= 14; ++i)
        LogFolder(folders, i);
    PutNewLine();
}

bool InitCore(SystemInfo* info, bool log) {
    InitRandom();
    MaskFloatExceptions();
    InitPlugInManager();
    if (log) InitLog();

    SystemInfo local;
    if (!info) info = &local;
    // The whole block, the part reserved for the system-check plug-in included, starts zeroed: nothing of
    // this process's memory reaches a plug-in through it.
    std::memset(info, 0, sizeof *info);
    SystemFolders& folders = info->Folders;
    InitSystemPath(&folders);

    char16_t exePath[FolderUnits];
    platform::GetExecutablePath(exePath, FolderUnits);

    ClearStringTable();
    SetString(GlobalStringId::EnginePath, folders.EnginePath);
    SetString(GlobalStringId::StartPath, folders.StartPath);
    SetString(GlobalStringId::GUIPath, folders.GUIPath);
    SetString(GlobalStringId::PlugInPath, folders.PlugInPath);
    SetString(GlobalStringId::ExePath, exePath);

    ClearPointerTable();

    SetString(GlobalStringId::OSPath, folders.OSPath);
    SetString(GlobalStringId::AppDataPath, folders.AppDataPath);
    SetString(GlobalStringId::StartMenuPath, folders.StartMenuPath);
    SetString(GlobalStringId::DesktopPath, folders.DesktopPath);
    SetString(GlobalStringId::TempPath, folders.TempPath);
    SetString(GlobalStringId::DocumentsPath, folders.DocumentsPath);
    SetString(GlobalStringId::PicturesPath, folders.PicturesPath);
    return true;
}

void CloseCore() {
    ClearAllPlugIn();
    FreeStringTable();
    CloseLog();
}

void RunSystemCheck(SystemInfo* info, bool flag) {
    // No system-check plug-in comes with the program: a missing file is the normal case and only noted.
    const char16_t* folder = GetString(GlobalStringId::PlugInPath);
    char16_t file[FolderUnits];
    if (StrLen(folder) == 0 || !MergeFilename(file, FolderUnits, folder, u"SystemCheck.so") || !FileExist(file)) {
        PutInfo(u"没有找到系统检查插件<SystemCheck>,跳过系统检查。");
        return;
    }
    PlugIn* plugIn = LoadPlugIn(u"SystemCheck", 0);
    if (!plugIn) return;
    SystemCheckInterface table{};
    if (plugIn->GetInterface && plugIn->GetInterface(2, &table) && table.Check) table.Check(info, flag);
    UnloadPlugIn(plugIn);
}

} // namespace vyx
