/*
 * Routes a message box to standard error or to an SDL dialog, reading the environment afresh at
 * each call. Only the stderr mode adds to the recorded list, which is shared by all threads behind
 * one mutex.
 */
#include "platform/MessageBox.h"

#include "platform/CodePage.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vyx::platform {

namespace {

// Allocated once and not destroyed, like the list below, so both remain usable while other statics
// are torn down at exit.
std::mutex& RecordLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::vector<RecordedMessageBox>& Recorded() {
    static auto* boxes = new std::vector<RecordedMessageBox>;
    return *boxes;
}

bool DialogsToStderr() {
    const char* mode = std::getenv("ORVEX_DIALOGS");
    return mode && std::strcmp(mode, "stderr") == 0;
}

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && x[0]) || (wayland && wayland[0]);
}

void WriteToStderr(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

} // namespace

void ShowMessageBox(const char16_t* text, const char16_t* caption, uint32_t style) {
    std::string text8 = WideToUtf8(text), caption8 = WideToUtf8(caption);
    if (DialogsToStderr()) {
        std::lock_guard<std::mutex> hold(RecordLock());
        Recorded().push_back({text ? text : u"", caption ? caption : u"", style});
        WriteToStderr(caption8, text8);
        return;
    }
    if (DisplayAvailable()) {
        // The whole icon field is compared, not single bits: warning (0x30) contains the bit of
        // stop (0x10).
        uint32_t icon = style & 0xF0;
        Uint32 flags = icon == MessageBoxIconStop      ? SDL_MESSAGEBOX_ERROR
                       : icon == MessageBoxIconWarning ? SDL_MESSAGEBOX_WARNING
                                                       : SDL_MESSAGEBOX_INFORMATION;
        if (SDL_ShowSimpleMessageBox(flags, caption8.c_str(), text8.c_str(), nullptr) == 0) return;
    }
    // Reached without a display or when SDL could not show the box; nothing is recorded here.
    WriteToStderr(caption8, text8);
}

// Returns a copy made under the lock, so later boxes do not change it.
std::vector<RecordedMessageBox> RecordedMessageBoxes() {
    std::lock_guard<std::mutex> hold(RecordLock());
    return Recorded();
}

void ClearRecordedMessageBoxes() {
    std::lock_guard<std::mutex> hold(RecordLock());
    Recorded().clear();
}

} // namespace vyx::platform
