// A joystick plug-in for tests: it keeps a log of the engine's calls ("Init", "Update", "SetActive 0",
// "Down 6 -> 1") and, at its next Update, presses the buttons a test handed it.
#include "app/Messages.h"
#include "foundation/PlugInInterface.h"

#include <string>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string log;
vyx::JoystickCallback down = nullptr;
vyx::JoystickCallback up = nullptr;
std::vector<std::pair<int, bool>> pending;
int updates = 0;

int32_t Init(void* instance, void* window, vyx::JoystickCallback d, vyx::JoystickCallback u) {
    log += std::string("Init ") + (instance ? "instance " : "null ") + (window ? "window" : "null") + "\n";
    down = d;
    up = u;
    return 1;
}
void Close() {
    log += "Close\n";
}
void Update() {
    if (updates++ == 0) log += "Update\n"; // the first only: the pump calls it whenever the queue is empty
    std::vector<std::pair<int, bool>> now;
    now.swap(pending);
    for (auto [button, isDown] : now) {
        const bool answer = isDown ? down(button) : up(button);
        log += std::string(isDown ? "Down " : "Up ") + std::to_string(button) + " -> " + (answer ? "1" : "0") + "\n";
    }
}
void SetActive(bool active) {
    log += std::string("SetActive ") + (active ? "1" : "0") + "\n";
}

} // namespace

EXPORT int32_t GetPlugInVersion() {
    return 2;
}
EXPORT const char16_t* GetPlugInIntro() {
    return u"Test joystick";
}
EXPORT bool GetPlugInInterface(int32_t version, void* table) {
    if (version != 2) return false;
    auto* t = static_cast<vyx::JoystickPlugInInterface*>(table);
    t->Init = Init;
    t->Close = Close;
    t->Update = Update;
    t->Reserved = nullptr;
    t->SetActive = SetActive;
    return true;
}

// For the test.
EXPORT const char* JoystickTestLog() {
    return log.c_str();
}
EXPORT void JoystickTestButton(int button, bool isDown) {
    pending.push_back({button, isDown});
}
EXPORT int JoystickTestUpdates() {
    return updates;
}
