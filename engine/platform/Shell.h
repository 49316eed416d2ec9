// Handing a document or web address to the desktop.
#pragma once

namespace vyx::platform {

// Starts xdg-open with the target as its one argument (no shell is involved) and does not wait for
// it. False when it could not be started. While a recorder is set, the target is recorded instead.
bool ShellOpen(const char16_t* target);

// For tests: called with each target instead of starting anything; null restores the real call.
using ShellOpenRecorder = void (*)(const char16_t* target);
void SetShellOpenRecorder(ShellOpenRecorder recorder);

} // namespace vyx::platform
