#include "foundation/LogPlugIn.h"

#include "foundation/Core.h"
#include "foundation/PlugInManager.h"
#include "platform/Environment.h"

namespace vyx {

LogPlugIn::LogPlugIn() {
    Kind = LogPlugInKind;
    Name = u"UNICODE格式文本日志输出";
    FileName = u"LogPlugIn.CPP";
    GetInterface = GetLogInterface;
}

LogPlugIn* InitLogPlugIn(const char16_t* folder, const char16_t* name, int codePage, bool errorDialogs) {
    auto* plugIn = new LogPlugIn;
    SetKindPlugIn(plugIn, LogPlugInKind);
    auto* table = new LogInterface{};
    plugIn->GetInterface(LogInterfaceVersion, table);
    // The table is published only once the file is open; until then every line is dropped.
    if (!table->Init || !table->Init(folder, name, codePage, errorDialogs)) {
        UnloadPlugIn(plugIn);
        delete table;
        SetEngineLog(nullptr);
        return nullptr;
    }
    SetEngineLog(table); // frees the table of a log opened before, whose file Init has just closed
    PutCredits();
    return plugIn;
}

LogPlugIn* InitLog() {
    // The program's path, cut to 259 units as a 260-unit path buffer keeps it.
    constexpr int PathUnits = 260;
    char16_t path[4097];
    if (!platform::GetExecutablePath(path, 4097)) path[0] = 0;
    path[PathUnits - 1] = 0;
    // The folder ends at the last separator; an extension is cut only inside the file name itself,
    // never at a '.' of a folder (a Linux program usually has none).
    char16_t* file = path;
    for (char16_t* p = path; *p; ++p)
        if (*p == u'/' || *p == u'\\') file = p + 1;
    char16_t* dot = StrFindLastChar(file, u'.');
    if (dot) *dot = 0;
    const char16_t* folder = u"";
    if (file != path) {
        file[-1] = 0;
        folder = path;
    }
    return InitLogPlugIn(folder, file, 936, true);
}

void PutCredits() {
    PutInfo(u"这个软件使用了《%s》进行开发", GetString(GlobalStringId::EngineName));
    PutInfo(u"这个软件所使用的版本是：v%s", GetString(GlobalStringId::EngineVersion));
    PutNewLine();
}

} // namespace vyx
