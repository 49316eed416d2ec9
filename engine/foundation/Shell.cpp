/*
 * Passes the target unchanged to the platform layer's ShellOpen.
 */
#include "foundation/Shell.h"

#include "platform/Shell.h"

namespace vyx {

void ShellOpen(const char16_t* target) {
    platform::ShellOpen(target);
}

} // namespace vyx
