// The console the log echoes to: a duplicate of standard output taken when the log opens, so that
// closing the log closes only the duplicate and never the process's own standard output.
#pragma once

namespace vyx::platform {

// A duplicate of standard output, -1 when the process has none.
int OpenConsole();
// Writes the zero-terminated UTF-16 text as UTF-8, then one '\n'. Errors are ignored.
void ConsoleWriteLine(int console, const char16_t* text);
void CloseConsole(int console);

} // namespace vyx::platform
