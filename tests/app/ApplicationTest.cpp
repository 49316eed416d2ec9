// The application's Init from the start-up record, its event forwarding and its shut-down order.
#include "support/AppTestSupport.h"

#include "app/FlowControl.h"
#include "app/WinGLWindow.h"
#include "app/WinOpenGLApplication.h"
#include "foundation/Core.h"
#include "foundation/Log.h"
#include "platform/NativeWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using app_test::RecordingFlow;

namespace {

// Starts, feeds and destroys WinOpenGLApplication objects and judges them by their public fields,
// the global pointers they register and the log lines copied to standard output. Tests that read
// the log create the application inside a lambda passed to Console, which returns the captured
// text once the lambda ends. A RecordingFlow handed to SetStart notes the events that reach it and
// belongs to the application from then on. The event and resize tests skip Init, since forwarding
// needs only a flow object.
std::u16string Text(const vyx::String& s) {
    return s.Text() ? s.Text() : u"";
}

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { app_test::QuietAudio(); }
    // The console copy of the log while f runs.
    template <typename F> std::string Console(F f) {
        // An ASSERT that fails in f leaves only f, so the capture still ends and the test goes on
        // with what was printed. An application local to f is destroyed before the text is taken,
        // so its shut-down lines are included.
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
    static size_t At(const std::string& text, const char* line) { return text.find(line); }
};

TEST_F(ApplicationTest, ANullRecordIsRefusedAndTouchesNothing) {
    std::string out = Console([] {
        vyx::WinOpenGLApplication app;
        EXPECT_FALSE(app.Init(nullptr));
        EXPECT_EQ(app.Window, nullptr);
        EXPECT_EQ(vyx::GetPointer(vyx::GlobalPointerId::InitInfo), nullptr);
        // These two are registered although Init refused the record, so a failed start still
        // leaves them to be found.
        EXPECT_EQ(vyx::GetPointer(vyx::GlobalPointerId::Application), &app);
        EXPECT_EQ(vyx::GetPointer(vyx::GlobalPointerId::FlowControl), app.Flow);
    });
    EXPECT_NE(At(out, "sii为空!"), std::string::npos);
    EXPECT_EQ(At(out, "创建窗口"), std::string::npos);
}

TEST_F(ApplicationTest, InitRunsInOrderAndRegistersWhatItMade) {
    std::string out = Console([] {
        vyx::WinOpenGLApplication app;
        vyx::SystemInitInfo record;
        app_test::SmallProgram(record);
        ASSERT_TRUE(app.Init(&record));
        EXPECT_EQ(app.GetInitInfo(), &record);
        EXPECT_EQ(vyx::GetPointer(vyx::GlobalPointerId::InitInfo), &record);
        EXPECT_EQ(vyx::GetPointer(vyx::GlobalPointerId::Window), app.GLWindow);
        EXPECT_EQ(app.Window, app.GLWindow);
        EXPECT_EQ(Text(app.ProjectName), u"Window Test V1");
        EXPECT_EQ(Text(app.GLWindow->Caption), u"Window Test V1"); // the caption from the name
        EXPECT_EQ(app.GLWindow->Width, 800);
        EXPECT_EQ(app.GLWindow->Height, 600);
        EXPECT_EQ(app.FPS, 60u);
        EXPECT_DOUBLE_EQ(app.FrameInterval, 1.0 / 60.0);
        EXPECT_TRUE(app.Active); // shown and activated inside Init
        // The test never deletes it: the application does so when it goes, as the shut-down test
        // shows.
        auto* flow = new RecordingFlow;
        app.SetStart(flow);
        EXPECT_EQ(vyx::GetPointer(vyx::GlobalPointerId::ActiveFlowObject), flow);
    });
    const char* order[] = {"创建窗口成功！", "OpenGL 初始化完成！", "初始化OpenGL for Windows成功!",
                           "初始化游戏工程成功!"};
    size_t last = 0;
    for (const char* line : order) {
        // Each search starts at the previous hit, so a line printed too early gives npos; this
        // checks order as well as presence.
        const size_t at = out.find(line, last);
        ASSERT_NE(at, std::string::npos) << line << "\n" << out;
        last = at;
    }
}

TEST_F(ApplicationTest, TheScreenSaverIsThisProgramsOwnSwitch) {
    for (bool disable : {false, true}) {
        vyx::WinOpenGLApplication app;
        vyx::SystemInitInfo record;
        app_test::SmallProgram(record);
        record.DisableScreenSaver = disable;
        // Switched on before each Init, so the true expected for disable = false shows that Init
        // left it alone, and the false for disable = true can only come from Init.
        vyx::platform::SetScreenSaverActive(true);
        ASSERT_TRUE(app.Init(&record));
        EXPECT_EQ(vyx::platform::ScreenSaverEnabled(), !disable);
    }
}

TEST_F(ApplicationTest, ARecordOfNoSizeGetsTheDefaultSize) {
    vyx::WinOpenGLApplication app;
    vyx::SystemInitInfo record;
    app_test::SmallProgram(record);
    record.graphics.Width = 0;
    record.graphics.Height = 0;
    ASSERT_TRUE(app.Init(&record));
    // Init writes the default back into the caller's record, so 0 x 0 becomes 640 x 480 there and
    // in the window alike.
    EXPECT_EQ(record.graphics.Width, 640);
    EXPECT_EQ(record.graphics.Height, 480);
    EXPECT_EQ(app.GLWindow->Width, 640);
    EXPECT_EQ(app.GLWindow->Height, 480);
}

TEST_F(ApplicationTest, ARefusedFullScreenModeFallsBackToTheWindowedSize) {
    // Created inside the lambda to capture Init's lines but held out here, because the checks
    // below need it alive after the capture ends.
    vyx::WinOpenGLApplication* app = nullptr;
    vyx::SystemInitInfo record;
    std::string out = Console([&] {
        app = new vyx::WinOpenGLApplication;
        app_test::SmallProgram(record);
        record.graphics.FullScreen = true; // 800 x 600: the test server offers 1024 x 768 only
        record.graphics.Refresh = 60;
        record.graphics.WindowWidth = 700;
        record.graphics.WindowHeight = 500;
        record.WaitWhenInactive = true;
        ASSERT_TRUE(app->Init(&record));
    });
    EXPECT_NE(At(out, "更改显示模式<800x600,32 bit,60hz>失败！"), std::string::npos) << out;
    // The fallback rewrites the record: full screen goes off and 800 x 600 gives way to the window
    // size of 700 x 500.
    EXPECT_FALSE(record.graphics.FullScreen);
    EXPECT_EQ(record.graphics.Width, 700);
    EXPECT_EQ(record.graphics.Height, 500);
    EXPECT_FALSE(app->GLWindow->FullScreen);
    EXPECT_EQ(app->GLWindow->Width, 700);
    EXPECT_EQ(app->GLWindow->Height, 500);
    EXPECT_TRUE(app->WaitWhenInactive); // windowed: the record's flags hold
    delete app;
}

TEST_F(ApplicationTest, FullScreenAlwaysDrawsAndNeverWaits) {
    vyx::WinOpenGLApplication app;
    vyx::SystemInitInfo record;
    app_test::SmallProgram(record);
    record.graphics.FullScreen = true;
    record.graphics.Width = 1024;
    record.graphics.Height = 768;
    record.graphics.Refresh = 0;
    record.WaitWhenInactive = true;
    record.SkipDrawWhenInactive = true;
    ASSERT_TRUE(app.Init(&record));
    EXPECT_TRUE(app.GLWindow->FullScreen);
    // Full screen uses this fixed caption, whereas the windowed start above takes the project
    // name.
    EXPECT_EQ(Text(app.GLWindow->Caption), u"ORVEXv18 Game Window");
    EXPECT_FALSE(app.WaitWhenInactive);
    EXPECT_FALSE(app.SkipDrawWhenInactive);
    EXPECT_TRUE(app.MinimizeWindow()); // full screen minimises too
}

TEST_F(ApplicationTest, EventsWithoutAnActiveFlowObjectAreUnhandled) {
    vyx::WinOpenGLApplication app;
    EXPECT_FALSE(app.LeftDown(1, 2, vyx::MouseLeftDownEvent));
    EXPECT_FALSE(app.KeyDown(vyx::KeyEnter));
    EXPECT_FALSE(app.MinimizeWindow()); // no window yet
    app.Resize(10, 10);                 // nothing to tell: no flow object
    auto* flow = new RecordingFlow;
    app.SetStart(flow);
    // Answer becomes the application's own return value. The event answered with false is still
    // recorded below, whereas the two sent before SetStart left no trace.
    flow->Answer = false;
    EXPECT_FALSE(app.Char(u'x'));
    flow->Answer = true;
    EXPECT_TRUE(app.UserEvent(3, 4));
    EXPECT_TRUE(app.JoystickUp(2));
    EXPECT_EQ(flow->Events, (std::vector<std::string>{"Char 0x78", "UserEvent 3 4", "JoystickUp 2"}));
}

TEST_F(ApplicationTest, ResizeSizesTheActiveObjectsControlThenTellsTheProgram) {
    struct Listener {
        int width = -1, height = -1;
        void OnResize(vyx::GraphicsApplication*, int w, int h) {
            width = w;
            height = h;
        }
    } listener;
    vyx::WinOpenGLApplication app;
    auto* flow = new RecordingFlow;
    app.SetStart(flow);
    app.OnResize.Bind(&listener, &Listener::OnResize);
    app.Resize(320, 240);
    EXPECT_FLOAT_EQ(flow->Control.Width, 320.0f);
    EXPECT_FLOAT_EQ(flow->Control.Height, 240.0f);
    EXPECT_EQ(listener.width, 320);
    EXPECT_EQ(listener.height, 240);
}

// A flow object that is still held when the application goes writes a line as it is deleted.
class LastWords : public RecordingFlow {
public:
    // Needs the log open at deletion, so finding this line proves that the flow object goes before
    // the log closes.
    ~LastWords() override { vyx::PutInfo(u"flow object deleted"); }
};

TEST_F(ApplicationTest, ShutDownClosesAudioGraphicsWindowFlowAndCoreInOrder) {
    std::string out = Console([] {
        vyx::WinOpenGLApplication app;
        vyx::SystemInitInfo record;
        app_test::SmallProgram(record);
        ASSERT_TRUE(app.Init(&record));
        app.SetStart(new LastWords);
    });
    const char* order[] = {"关闭OpenGL完成！", "关闭窗口！", "flow object deleted", "关闭日志!"};
    size_t last = 0;
    for (const char* line : order) {
        const size_t at = out.find(line, last);
        ASSERT_NE(at, std::string::npos) << line << "\n" << out;
        last = at;
    }
}

TEST_F(ApplicationTest, AFailedInitLeavesADestructibleApplication) {
    // A second program that forbids several copies while this one holds the lock.
    vyx::WinOpenGLApplication app;
    vyx::SystemInitInfo first;
    app_test::SmallProgram(first, u"Window Test Single");
    first.MultiInstance = false;
    // Takes the lock directly, without a second application, so that Init with the same-named
    // record finds it held.
    ASSERT_TRUE(vyx::CheckSingleInstance(&first));
    vyx::SystemInitInfo second;
    app_test::SmallProgram(second, u"Window Test Single");
    second.MultiInstance = false;
    EXPECT_FALSE(app.Init(&second));
    // No window exists, and the destructor has to cope with this state as the test ends.
    EXPECT_EQ(app.Window, nullptr);
}

} // namespace
