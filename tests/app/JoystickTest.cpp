// The optional joystick plug-in: bound by name when the record asks for it, initialised with the
// instance and the window, updated whenever the message queue is empty, told of every activation, and
// its buttons delivered to the active flow object.
#include "support/AppTestSupport.h"

#include "app/FlowControl.h"
#include "app/Messages.h"
#include "app/WinGLWindow.h"
#include "app/WinOpenGLApplication.h"
#include "foundation/Core.h"
#include "foundation/PlugIn.h"
#include "platform/CodePage.h"
#include "platform/Modules.h"
#include "platform/NativeWindow.h"

#include <gtest/gtest.h>

#include <string>

using app_test::RecordingFlow;

namespace {

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override { app_test::QuietAudio(); }
    // Init with the test plug-in folder as the plug-in folder.
    bool Start(bool useJoystick) {
        vyx::SetString(vyx::GlobalStringId::PlugInPath, vyx::platform::Utf8ToWide(ORVEX_TEST_JOYSTICK_DIR).c_str());
        app_test::SmallProgram(record);
        record.UseJoystick = useJoystick;
        if (!app.Init(&record)) return false;
        flow = new RecordingFlow;
        app.SetStart(flow);
        return true;
    }
    // The plug-in's own test exports, through a second reference to its module.
    template <typename F> F Export(const char* name) {
        vyx::PlugIn* plugIn = vyx::GetJoystickPlugIn();
        if (!plugIn) return nullptr;
        char16_t text[256];
        int error = 0;
        if (!module) module = vyx::platform::LoadModule(plugIn->FileName.Text(), &error, text, 256);
        return reinterpret_cast<F>(vyx::platform::ModuleSymbol(module, name));
    }
    void TearDown() override {
        if (module) vyx::platform::FreeModule(module);
    }

    vyx::WinOpenGLApplication app;
    vyx::SystemInitInfo record;
    RecordingFlow* flow = nullptr;
    void* module = nullptr;
};

TEST_F(JoystickTest, ThePlugInIsBoundUpdatedToldOfActivityAndItsButtonsArrive) {
    ASSERT_TRUE(Start(true));
    ASSERT_NE(vyx::GetJoystickPlugIn(), nullptr);
    auto log = Export<const char* (*)()>("JoystickTestLog");
    auto press = Export<void (*)(int, bool)>("JoystickTestButton");
    ASSERT_TRUE(log && press);

    vyx::platform::FlushMessages();
    while (vyx::PeekAndDispatchMessage(app.GLWindow)) {
    }
    press(6, true);
    press(6, false);
    flow->Answer = false;
    while (vyx::PeekAndDispatchMessage(app.GLWindow)) {
    }
    vyx::WindowProc(app.GLWindow->Handle, vyx::platform::WM_ACTIVATE, vyx::platform::WA_INACTIVE, 0);
    EXPECT_FALSE(app.Active);

    // Shown inside Init, after the binding: the activation reached the plug-in first. (Other programs'
    // windows on the test server may move the focus in between, so only these lines are certain.)
    const std::string text = log();
    EXPECT_EQ(text.rfind("Init instance window\nSetActive 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("Update\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Down 6 -> 0\nUp 6 -> 0\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 12), "SetActive 0\n") << text;
    EXPECT_EQ(flow->Events, (std::vector<std::string>{"JoystickDown 6", "JoystickUp 6"}));
}

TEST_F(JoystickTest, NothingIsBoundUnlessTheRecordAsks) {
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(vyx::GetJoystickPlugIn(), nullptr);
}

TEST_F(JoystickTest, AMissingPlugInLeavesTheProgramWithoutJoystick) {
    vyx::SetString(vyx::GlobalStringId::PlugInPath, u"/nonexistent");
    app_test::SmallProgram(record);
    record.UseJoystick = true;
    ASSERT_TRUE(app.Init(&record));
    EXPECT_EQ(vyx::GetJoystickPlugIn(), nullptr);
    vyx::platform::FlushMessages();
    EXPECT_FALSE(vyx::PeekAndDispatchMessage(app.GLWindow)); // an empty queue, nothing to update
}

} // namespace
