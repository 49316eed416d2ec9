// Handing a document or web address to the desktop.
#pragma once

namespace vyx::platform {

// Starts xdg-open with the target as its one argument (no shell is involved) and does not wait for
// it. False when it could not be started. While a recorder is set, the argument vector is recorded
// instead.
bool ShellOpen(const char16_t* target);

// For tests: called with the null-terminated argument vector (program name first) that would be
// started, instead of starting anything; null restores the real call.
using ShellOpenRecorder = void (*)(const char* const* argv);
void SetShellOpenRecorder(ShellOpenRecorder recorder);

} // namespace vyx::platform
