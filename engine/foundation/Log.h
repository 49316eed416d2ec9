// The engine's log functions. Every line is dropped while no log is open.
#pragma once

#include <cstdint>

namespace vyx {

// Printf-style wide (UTF-16) and 8-bit (with a code page) log lines of at most 1024 units.
void PutInfo(const char16_t* format, ...);
void PutError(const char16_t* format, ...);
void PutInfoA(int codePage, const char* format, ...);
void PutNewLine();

} // namespace vyx
