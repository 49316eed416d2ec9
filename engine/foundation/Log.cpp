#include "foundation/Log.h"

namespace vyx {

// No log exists yet: every line is dropped, as it is before the log opens.
void PutInfo(const char16_t*, ...) {}
void PutError(const char16_t*, ...) {}
void PutInfoA(int, const char*, ...) {}
void PutNewLine() {}

} // namespace vyx
