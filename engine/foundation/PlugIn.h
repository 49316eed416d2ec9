// A loaded plug-in as the engine keeps it: reference count, version, description, kind, the name
// it was asked for, its file and its interface function. Created by LoadPlugIn (a shared object)
// or by the engine itself (the log); deleted only by UnloadPlugIn or ClearAllPlugIn.
#pragma once

#include <cstdint>

#include "foundation/PlugInInterface.h"
#include "foundation/String.h"

namespace vyx {

class PlugIn {
public:
    PlugIn();
    // Logs "释放插件<Name>:<FileName>完成".
    virtual ~PlugIn();
    PlugIn(const PlugIn&) = delete;
    PlugIn& operator=(const PlugIn&) = delete;

    virtual void AddRef() { ++RefCount; }
    // One reference less; gives the new count. Never deletes: UnloadPlugIn does.
    virtual int32_t Release() { return --RefCount; }

    int32_t RefCount = 1;
    int32_t Version = 0;             // GetPlugInVersion's result; 0 until bound
    const char16_t* Intro = nullptr; // GetPlugInIntro's text, owned by the plug-in
    PlugInKind Kind = 0;
    String Name;                                   // the name it was asked for, e.g. "Compress.ZOL"
    String FileName;                               // the shared object's full path
    GetPlugInInterfaceFunc GetInterface = nullptr; // null when the plug-in offers none
};

} // namespace vyx
