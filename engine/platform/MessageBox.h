// Modal message boxes. With ORVEX_DIALOGS=stderr in the environment a box is written to standard
// error and recorded instead of shown, so that nothing ever blocks a test or a headless run.
// Otherwise SDL's simple message box is shown where a display is available, and without one the
// box goes to standard error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyx::platform {

// Style bits, the values the engine's callers use.
constexpr uint32_t MessageBoxOk = 0x00000000;
constexpr uint32_t MessageBoxIconStop = 0x00000010;
constexpr uint32_t MessageBoxIconWarning = 0x00000030;
constexpr uint32_t MessageBoxIconInformation = 0x00000040;

// Shows the box without an owner window and returns when it is closed.
void ShowMessageBox(const char16_t* text, const char16_t* caption, uint32_t style);

struct RecordedMessageBox {
    std::u16string text;
    std::u16string caption;
    uint32_t style;
};

// The boxes recorded in ORVEX_DIALOGS=stderr mode, oldest first (for tests).
std::vector<RecordedMessageBox> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

} // namespace vyx::platform
