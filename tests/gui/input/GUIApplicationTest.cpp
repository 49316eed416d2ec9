// The GUI inside a running program: the application loads the theme at start-up and releases it at the
// end, and a dialog with a button answers real pointer input (xdotool against the test server) through
// the window's messages, the main loop, the flow object and the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FlowControl.h"
#include "app/FlowObject.h"
#include "app/WinGLWindow.h"
#include "app/WinOpenGLApplication.h"
#include "fixtures/ChildProcess.h"
#include "foundation/Clock.h"
#include "gui/Button.h"
#include "gui/Form.h"
#include "gui/GUITheme.h"
#include "platform/NativeWindow.h"
#include "render/Texture.h"

using namespace vyx;
using namespace vyx::gui;

namespace {

void SmallProgram(SystemInitInfo& record) {
    record.info.ProjectName = u"GUI Test";
    record.info.ProjectCode = u"Test";
    record.graphics.Width = 800;
    record.graphics.Height = 600;
    record.graphics.FPS = 60;
    record.SystemCheck = false;
    record.DisableScreenSaver = true;
    record.graphics.gui.Use = true; // as the game's record has it
}

// What the screen saw; it outlives the screen, which goes with the flow controller's exit.
struct Seen {
    int Clicks = 0, Moves = 0;
    float Left = 0, Top = 0;
};

// A screen with one centred dialog holding one button; a click on the button ends the program.
class DialogScreen : public FlowObject {
public:
    explicit DialogScreen(Seen* seen) : seen(seen) {
        dialog = new Form(0, 0, 300, 200, u"Dialog");
        Control.AddObject(dialog);
        button = new Button();
        button->Left = 90;
        button->Top = 120;
        button->Width = 120;
        button->Height = 40;
        button->OnClick.Bind(this, &DialogScreen::Clicked);
        dialog->AddObject(button);
        dialog->Align = VAlign::Center;
        dialog->OnMove.Bind(this, &DialogScreen::Moved);
    }
    void Update() override {
        if (GetTime() - start > 20000) state = FlowObjectState::Exit; // the input never came
    }
    void Clicked(Button*) {
        ++seen->Clicks;
        seen->Left = dialog->GetLeft();
        seen->Top = dialog->GetTop();
        state = FlowObjectState::Exit;
    }
    void Moved(GUIObject*) { ++seen->Moves; }

    Seen* seen;
    Form* dialog;
    Button* button;
    int64_t start = GetTime();
};

TEST(GUIApplication, StartLoadsTheThemeAndShutDownReleasesIt) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    testing::internal::CaptureStdout();
    {
        WinOpenGLApplication app;
        SystemInitInfo record;
        SmallProgram(record);
        ASSERT_TRUE(app.Init(&record));
        EXPECT_TRUE(ThemeTextureReady(ThemeRoundedBox));
        EXPECT_TRUE(ThemeTextureReady(ThemeGradient1));
        EXPECT_EQ(GUIThemeTextures.GetCount(), 20);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("初始化GUI完成！"), std::string::npos) << log;
    EXPECT_EQ(GUIThemeTextures.GetCount(), 0);
    EXPECT_EQ(ThemeRoundedBox, nullptr);
}

TEST(GUIApplication, ADialogIsDraggedAndItsButtonClickedFromOutside) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    WinOpenGLApplication app;
    SystemInitInfo record;
    SmallProgram(record);
    ASSERT_TRUE(app.Init(&record));
    Seen seen;
    app.SetStart(new DialogScreen(&seen));
    const std::string window = std::to_string(platform::GetNativeWindowId(app.GLWindow->Handle));
    // The dialog lies at (250, 200) on the 800 x 600 canvas. Drag it by an empty spot 40 pixels right and
    // 30 down, then click the button where it has gone: (250 + 40 + 150, 200 + 30 + 140).
    const std::vector<std::string> args = {
        "windowfocus", "--sync", window,      "mousemove", "--window",  window,     "270",       "220",
        "sleep",       "0.3",    "mousedown", "1",         "mousemove", "--window", window,      "290",
        "235",         "sleep",  "0.2",       "mousemove", "--window",  window,     "310",       "250",
        "sleep",       "0.2",    "mouseup",   "1",         "sleep",     "0.3",      "mousemove", "--window",
        window,        "440",    "370",       "sleep",     "0.3",       "click",    "1"};
    orvex_test::ChildProcess xdotool("/usr/bin/xdotool", args);
    ASSERT_TRUE(xdotool.Start());
    app.Run();
    const orvex_test::ChildResult ended = xdotool.Wait();
    EXPECT_TRUE(ended.exited && ended.exitCode == 0) << ended.err;
    EXPECT_EQ(seen.Clicks, 1);
    EXPECT_GE(seen.Moves, 1);
    EXPECT_EQ(seen.Left, 290);
    EXPECT_EQ(seen.Top, 230);
}

} // namespace
