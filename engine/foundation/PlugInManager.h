// The process-wide plug-in manager: every loaded plug-in in loading order (owned), a table of up
// to four plug-ins by kind number (kind 1 is the log), and the exit callbacks run when it is
// cleared. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/IndexData.h"
#include "foundation/Log.h"
#include "foundation/PlugIn.h"

namespace vyx {

// Empties the kind table (entries 1 to 4).
void InitPlugInManager();

// The plug-in named name: the one already loaded under exactly that name (with one more
// reference; kind then ignored), else a new one from "<plug-in folder>/<name>.so". Null when its
// file cannot be loaded or it offers nothing (no version, description or interface).
PlugIn* LoadPlugIn(const char16_t* name, PlugInKind kind);
// One reference less; at the last the plug-in leaves the kind table and the list and is deleted.
void UnloadPlugIn(PlugIn* plugIn);
// Registers a plug-in the engine made itself: kind table entry (kinds 1 to 4), Kind, and the list.
void SetKindPlugIn(PlugIn* plugIn, PlugInKind kind);
// Appended; the same function added twice runs twice.
void AddPlugInExitCallback(void (*callback)());
// Runs the exit callbacks last to first, then deletes every plug-in newest first (whatever its
// references) and empties the kind table.
void ClearAllPlugIn();

// The services every plug-in receives through SetPlugInInterface.
bool GetPlugInInterfaceByName(const char16_t* name, int32_t version, void* table);
bool GetPlugInInterfaceByKind(PlugInKind kind, int32_t version, void* table);

// The plug-in registered under a kind 1 to 4, null otherwise (for tests and the kind managers).
PlugIn* GetKindPlugIn(PlugInKind kind);
// Loaded plug-ins, in loading order.
int PlugInCount();
PlugIn* GetPlugInAt(int index);

// A kind manager's cache of interface tables by plug-in name (without the kind): the table, null
// for a remembered failure, and the plug-in that filled it. The index owns the tables.
template <typename I> using PlugInInterfaceIndex = _IndexObject<String, I, PlugInFlagData<I*>>;

// The table of plug-in "<kindText>.<name>" for version, filled into a zeroed table of type I and
// cached under name. A cached entry is given back as it is (null for an earlier failure, with no
// new attempt and no message). A failure is cached, logged and its plug-in unloaded.
template <typename I>
I* LoadPlugInInterface(PlugInInterfaceIndex<I>& index, const String& kindText, int version, const String& name) {
    const int cached = index.Find(name);
    if (cached >= 0) return index.GetEntry(cached)->Value;

    String fullName = kindText;
    fullName += u".";
    fullName += name;
    PlugIn* plugIn = LoadPlugIn(fullName.Text(), 0);
    if (plugIn) {
        // Unsigned: a version read as a negative number passes every test.
        if (static_cast<uint32_t>(plugIn->Version) < static_cast<uint32_t>(version)) {
            PutError(u"插件<%s>的版本太低！", name.Text());
        } else {
            I* table = new I{};
            if (plugIn->GetInterface && plugIn->GetInterface(version, table)) {
                index.Add(name, table);
                index.GetEntry(index.Find(name))->PlugInObject = plugIn;
                return table;
            }
            delete table;
            PutError(u"获取插件<%s>接口<ver:%d>失败!", name.Text(), version);
        }
    }
    index.Add(name, nullptr);
    UnloadPlugIn(plugIn);
    PutError(u"加载插件<%s>失败!", name.Text());
    return nullptr;
}

// What a kind manager's exit callback does: unloads the plug-in of every entry that has one, then
// clears the index (which frees the tables).
template <typename I> void ReleasePlugInInterfaces(PlugInInterfaceIndex<I>& index) {
    for (int i = 0; i < index.GetCount(); ++i) {
        PlugInFlagData<I*>* entry = index.GetEntry(i);
        if (entry && entry->PlugInObject) UnloadPlugIn(entry->PlugInObject);
    }
    index.Clear();
}

} // namespace vyx
