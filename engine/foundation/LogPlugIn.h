// The log as a plug-in: built into the engine, registered as kind 1, handing out its table
// (LogInterface, version 2) through GetLogInterface exactly as a plug-in in a shared object would.
#pragma once

#include "foundation/Log.h"
#include "foundation/PlugIn.h"

namespace vyx {

class LogPlugIn : public PlugIn {
public:
    // Kind 1, Name "UNICODE格式文本日志输出", FileName "LogPlugIn.CPP", GetInterface GetLogInterface.
    LogPlugIn();
};

// Registers a new log plug-in as kind 1, fills EngineLog through it and opens the log file
// "<folder>/<name>.Loginfo" (or a numbered alternative). On success writes the credits and gives the
// plug-in; on failure unloads the plug-in, frees the table and gives null.
LogPlugIn* InitLogPlugIn(const char16_t* folder, const char16_t* name, int codePage, bool errorDialogs);
// InitLogPlugIn beside the executable, named after it (an extension of its file name cut), code
// page 936, error dialogs on.
LogPlugIn* InitLog();
// The two credit lines (engine name and version) and an empty line.
void PutCredits();

} // namespace vyx
