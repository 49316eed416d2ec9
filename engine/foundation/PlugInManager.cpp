#include "foundation/PlugInManager.h"

#include "foundation/Core.h"
#include "foundation/ExternalPlugIn.h"
#include "foundation/FileSystem.h"
#include "foundation/List.h"
#include "foundation/Log.h"
#include "foundation/ObjectList.h"

#include <cstdlib>

namespace vyx {

namespace {

constexpr int KindCount = 5; // entry 0 unused

using ExitCallback = void (*)();

// Built on first use and never destroyed: plug-ins left at exit stay loaded rather than being
// closed while the rest of the process is already gone.
ObjectList<PlugIn>& PlugInList() {
    static auto* list = new ObjectList<PlugIn>;
    return *list;
}

List<ExitCallback>& PlugInExitCallbackList() {
    static auto* list = new List<ExitCallback>;
    return *list;
}

PlugIn* KindPlugInTable[KindCount] = {};

bool IsTableKind(PlugInKind kind) {
    return kind >= 1 && kind < KindCount;
}

int FindPlugIn(const PlugIn* plugIn) {
    ObjectList<PlugIn>& list = PlugInList();
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (list.GetItems()[i] == plugIn) return i;
    return -1;
}

// Forgets a plug-in that is about to be deleted wherever the kind table names it, so that no
// entry is left pointing at it (a plug-in entered under two kinds keeps only the last in Kind).
void ForgetKind(const PlugIn* plugIn) {
    if (IsTableKind(plugIn->Kind)) KindPlugInTable[plugIn->Kind] = nullptr;
    for (PlugIn*& entry : KindPlugInTable)
        if (entry == plugIn) entry = nullptr;
}

// Binds the exports of a freshly loaded module; false when a required one is missing.
bool Bind(ExternalPlugIn* plugIn) {
    auto version = reinterpret_cast<GetPlugInVersionFunc>(plugIn->Module.GetFunc("GetPlugInVersion"));
    if (!version) return false;
    plugIn->Version = version();
    auto intro = reinterpret_cast<GetPlugInIntroFunc>(plugIn->Module.GetFunc("GetPlugInIntro"));
    if (!intro) return false;
    plugIn->Intro = intro();
    plugIn->GetInterface = reinterpret_cast<GetPlugInInterfaceFunc>(plugIn->Module.GetFunc("GetPlugInInterface"));
    auto set = reinterpret_cast<SetPlugInInterfaceFunc>(plugIn->Module.GetFuncQuiet("SetPlugInInterface"));
    if (set) set(GetPlugInInterfaceByName, GetPlugInInterfaceByKind);
    return true;
}

} // namespace

void InitPlugInManager() {
    for (int kind = 1; kind < KindCount; ++kind)
        KindPlugInTable[kind] = nullptr;
}

PlugIn* LoadPlugIn(const char16_t* name, PlugInKind kind) {
    ObjectList<PlugIn>& list = PlugInList();
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        PlugIn* loaded = list.GetItems()[i];
        if (loaded && loaded->Name.Compare(name) == 0 && StrLen(name) == loaded->Name.Length) {
            loaded->AddRef();
            return loaded;
        }
    }

    auto* plugIn = new ExternalPlugIn;
    plugIn->Name = name;
    const char16_t* folder = GetString(GlobalStringId::PlugInPath);
    if (folder && folder[0]) {
        char16_t* joined = MergeFilename(folder, name);
        plugIn->FileName = joined;
        std::free(joined);
        plugIn->FileName += u".so";
    }
    // Without a plug-in folder there is nothing to load: a bare name would be searched for in the
    // system's library folders, so it is never handed to the loader.
    if (plugIn->FileName.Length == 0 || !plugIn->Module.Load(plugIn->FileName.Text())) {
        PutInfo(u"加载插件<%s>:<%s>失败!", plugIn->Name.Text(), plugIn->FileName.Text());
    } else if (!Bind(plugIn)) {
        PutInfo(u"插件<%s>:<%s>不正确!", plugIn->Name.Text(), plugIn->FileName.Text());
    } else {
        PutInfo(u"加载插件<%s>:<%s>完成", plugIn->Name.Text(), plugIn->FileName.Text());
        auto init = reinterpret_cast<InitPlugInFunc>(plugIn->Module.GetFuncQuiet("InitPlugIn"));
        if (init) init();
    }
    if (!plugIn->GetInterface && plugIn->Version == 0 && !plugIn->Intro) {
        delete plugIn;
        return nullptr;
    }
    list.Add(plugIn);
    if (IsTableKind(kind)) KindPlugInTable[kind] = plugIn;
    plugIn->Kind = kind;
    return plugIn;
}

void UnloadPlugIn(PlugIn* plugIn) {
    if (!plugIn) return;
    if (plugIn->Release() >= 1) return;
    ForgetKind(plugIn);
    ObjectList<PlugIn>& list = PlugInList();
    int index = FindPlugIn(plugIn);
    if (index >= 0) {
        // Out of the list before it is deleted: its ClosePlugIn may call back into the manager.
        list.Unlink(index);
    }
    delete plugIn;
}

void SetKindPlugIn(PlugIn* plugIn, PlugInKind kind) {
    if (!plugIn) return;
    if (IsTableKind(kind)) KindPlugInTable[kind] = plugIn;
    plugIn->Kind = kind;
    if (FindPlugIn(plugIn) < 0) PlugInList().Add(plugIn);
}

void AddPlugInExitCallback(void (*callback)()) {
    PlugInExitCallbackList().Add(callback);
}

void ClearAllPlugIn() {
    // Callbacks last to first; one that adds another callback has it run too.
    List<ExitCallback>& callbacks = PlugInExitCallbackList();
    while (callbacks.GetCount() > 0) {
        int last = callbacks.GetCount() - 1;
        ExitCallback callback = callbacks.GetItems()[last];
        callbacks.Delete(last);
        if (callback) callback();
    }
    // Newest first, each taken out of the list before it is deleted.
    ObjectList<PlugIn>& list = PlugInList();
    while (list.GetCount() > 0) {
        int last = list.GetCount() - 1;
        PlugIn* plugIn = list.GetItems()[last];
        list.Unlink(last);
        if (plugIn) {
            ForgetKind(plugIn);
            delete plugIn;
        }
    }
    InitPlugInManager();
}

bool GetPlugInInterfaceByName(const char16_t* name, int32_t version, void* table) {
    PlugIn* plugIn = LoadPlugIn(name, 0);
    if (!plugIn || !plugIn->GetInterface) return false;
    return plugIn->GetInterface(version, table);
}

bool GetPlugInInterfaceByKind(PlugInKind kind, int32_t version, void* table) {
    if (!IsTableKind(kind) || !KindPlugInTable[kind] || !KindPlugInTable[kind]->GetInterface) return false;
    return KindPlugInTable[kind]->GetInterface(version, table);
}

PlugIn* GetKindPlugIn(PlugInKind kind) {
    return IsTableKind(kind) ? KindPlugInTable[kind] : nullptr;
}

int PlugInCount() {
    return PlugInList().GetCount();
}

PlugIn* GetPlugInAt(int index) {
    ObjectList<PlugIn>& list = PlugInList();
    return index >= 0 && index < list.GetCount() ? list.GetItems()[index] : nullptr;
}

} // namespace vyx
