// What the application tests share: a flow object that writes down every event it gets, a recording
// clock and sleep, the start-up record of a small windowed program, and the console log of a run.
#pragma once

#include "app/FlowObject.h"
#include "app/InputCodes.h"
#include "foundation/SystemInitInfo.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace app_test {

// Every event as one line: "LeftDown 10 20 0x30", "KeyDown 43", "Char 0x4e2d".
class RecordingFlow : public vyx::FlowObject {
public:
    std::vector<std::string> Events;
    std::function<void(RecordingFlow&)> OnUpdateStep; // runs in Update
    std::function<void(RecordingFlow&)> OnDrawStep;   // runs in Draw
    int Updates = 0;
    int Draws = 0;
    bool Answer = true;

    void Update() override {
        ++Updates;
        if (OnUpdateStep) OnUpdateStep(*this);
    }
    void Draw() override {
        ++Draws;
        if (OnDrawStep) OnDrawStep(*this);
    }
    void RequestExitFlow() { state = FlowObjectState::Exit; }

    bool MouseMove(int x, int y, vyx::MouseFlags f) override { return Pointer("MouseMove", x, y, f); }
    bool MouseWheel(int x, int y, int delta) override {
        return Add("MouseWheel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(delta));
    }
    bool LeftDown(int x, int y, vyx::MouseFlags f) override { return Pointer("LeftDown", x, y, f); }
    bool LeftUp(int x, int y, vyx::MouseFlags f) override { return Pointer("LeftUp", x, y, f); }
    bool LeftDoubleClick(int x, int y, vyx::MouseFlags f) override { return Pointer("LeftDoubleClick", x, y, f); }
    bool MiddleDown(int x, int y, vyx::MouseFlags f) override { return Pointer("MiddleDown", x, y, f); }
    bool MiddleUp(int x, int y, vyx::MouseFlags f) override { return Pointer("MiddleUp", x, y, f); }
    bool MiddleDoubleClick(int x, int y, vyx::MouseFlags f) override { return Pointer("MiddleDoubleClick", x, y, f); }
    bool RightDown(int x, int y, vyx::MouseFlags f) override { return Pointer("RightDown", x, y, f); }
    bool RightUp(int x, int y, vyx::MouseFlags f) override { return Pointer("RightUp", x, y, f); }
    bool RightDoubleClick(int x, int y, vyx::MouseFlags f) override { return Pointer("RightDoubleClick", x, y, f); }
    bool JoystickDown(int b) override { return Add("JoystickDown " + std::to_string(b)); }
    bool JoystickPress(int b) override { return Add("JoystickPress " + std::to_string(b)); }
    bool JoystickUp(int b) override { return Add("JoystickUp " + std::to_string(b)); }
    bool KeyDown(vyx::EngineKeyCode k) override { return Add("KeyDown " + std::to_string(int(k))); }
    bool KeyPress(vyx::EngineKeyCode k) override { return Add("KeyPress " + std::to_string(int(k))); }
    bool KeyUp(vyx::EngineKeyCode k) override { return Add("KeyUp " + std::to_string(int(k))); }
    bool Char(char16_t unit) override {
        char text[16];
        std::snprintf(text, sizeof text, "Char 0x%x", unsigned(unit));
        return Add(text);
    }
    bool UserEvent(int a, int b) override { return Add("UserEvent " + std::to_string(a) + " " + std::to_string(b)); }

    // The events whose line starts with prefix.
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& e : Events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

private:
    bool Add(const std::string& line) {
        Events.push_back(line);
        return Answer;
    }
    bool Pointer(const char* name, int x, int y, vyx::MouseFlags f) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %d %d 0x%x", name, x, y, unsigned(f));
        return Add(text);
    }
};

// A clock that moves only when told, and a sleep that writes down its argument and moves the clock by it.
// It starts at the system's reading, so that the engine clocks, which count from their first call, never
// see it run backwards.
struct RecordingClock {
    static inline int64_t Now = 0;
    static inline std::vector<uint32_t> Sleeps;
    static int64_t Read() { return Now; }
    static void Sleep(uint32_t ms) {
        Sleeps.push_back(ms);
        Now += int64_t(ms) * 1000000;
    }
    static void Install() {
        Now = vyx::platform::MonotonicNanoseconds();
        Sleeps.clear();
        vyx::platform::SetClockBackend(Read, Sleep);
    }
    static void Uninstall() { vyx::platform::SetClockBackend(nullptr, nullptr); }
    static void AdvanceMs(double ms) { Now += int64_t(ms * 1000000.0); }
};

// A windowed program of 800 x 600 without GUI, system check or sound device.
inline void SmallProgram(vyx::SystemInitInfo& record, const char16_t* name = u"Window Test V1") {
    record.info.ProjectName = name;
    record.info.ProjectCode = u"Test";
    record.graphics.Width = 800;
    record.graphics.Height = 600;
    record.graphics.FPS = 60;
    record.SystemCheck = false;
    record.DisableScreenSaver = true;
}

// Sound through OpenAL's null device, so that a run never waits for a sound server.
inline void QuietAudio() {
    setenv("ALSOFT_DRIVERS", "null", 1);
}

} // namespace app_test
