// Run-time loading of a system library such as the OpenAL runtime. Unlike plug-ins, which are
// loaded by absolute path only, a system library may be asked for by its bare file name: the
// system's library search then stands for the system folder.
#pragma once

namespace vyx::platform {

struct SystemLibrary;

// A bare name (no '/') goes through the system's library search; anything else is a file path
// (a relative one from the working folder). Null on failure; LastSystemLibraryError tells why.
SystemLibrary* OpenSystemLibrary(const char* name);
void CloseSystemLibrary(SystemLibrary* library);
void* SystemLibrarySymbol(SystemLibrary* library, const char* name);
// The loader's text for the last failed open on this thread ("" when none).
const char* LastSystemLibraryError();
// Whether a regular file exists at the path.
bool SystemLibraryFileExists(const char* path);

} // namespace vyx::platform
