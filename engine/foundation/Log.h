// The engine's log: one UTF-16LE file per run beside the program, every line echoed to the console,
// error lines optionally raised as "Warning" boxes. The engine writes through EngineLog, wrapped by
// the printf-style functions below; plug-ins reach the same table as kind 1 (see LogPlugIn.h).
// Every line is dropped while no log is open. Each entry is written under one lock, so lines of
// several threads never interleave.
#pragma once

#include <cstdint>

#include "foundation/LogInterface.h"

namespace vyx {

// The engine's own copy of the log table; null while no log is open.
extern LogInterface* EngineLog;

// The log plug-in's GetPlugInInterface: version 2 copies the eleven entries into table and gives
// true; any other version gives false and leaves the table alone.
bool GetLogInterface(int32_t version, void* table);

// Makes table the engine's log table under the log's lock, freeing the one it replaces.
void SetEngineLog(LogInterface* table);

// When a log is open: LogInterface::Close, the table is freed and EngineLog becomes null.
void CloseLog();

// Printf-style wide (UTF-16) and 8-bit (with a code page) log lines, cut at 1024 units (bytes for
// PutInfoA). In the wide functions "%s" takes a UTF-16 text, in PutInfoA an 8-bit text.
void PutInfo(const char16_t* format, ...);
// As PutInfo, then the "Warning" box when error dialogs are on.
void PutError(const char16_t* format, ...);
void PutInfoA(int codePage, const char* format, ...);
void PutNewLine();

// Units the shared 8-bit conversion buffer holds (without its terminator); 0 while no log is open.
int LogConversionCapacity();

} // namespace vyx
