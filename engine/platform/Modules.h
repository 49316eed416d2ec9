// Shared objects loaded at run time. Only an absolute path is ever loaded: a bare name would
// make the system search its library folders (and a relative one the working folder).
#pragma once

#include <cstddef>

namespace vyx::platform {

// Loads the shared object at path ('\' and '/' both separators) with every symbol bound at once
// and kept local to it. Null on failure: *errorCode receives errno (0 when none was set) and
// errorText (capacity units, terminated) the system's text, dlerror's where it has one.
void* LoadModule(const char16_t* path, int* errorCode, char16_t* errorText, size_t capacity);
// The address of an exported symbol, null when absent or without a module.
void* ModuleSymbol(void* module, const char* name);
void FreeModule(void* module);

} // namespace vyx::platform
