// The engine window: its styles and centring, full screen, the viewport, and the pixel format with the
// multisample re-creation.
#include "app/WinGLWindow.h"
#include "fixtures/LogCapture.h"
#include "platform/NativeWindow.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Windows are opened in two steps, creation and then the pixel format with its OpenGL context, and
// checked through their fields, GL queries and the log. Asking for several samples can make the
// second step close the window and create another, which the tests detect by counting log lines.
// The log is closed before its lines are read. This helper turns a null text into an empty one, so
// that captions can be compared.
std::u16string Text(const vyx::String& s) {
    return s.Text() ? s.Text() : u"";
}

using namespace vyx::platform;

class WindowTest : public ::testing::Test {
protected:
    // The game's window set-up: caption bar, system menu and minimise box.
    static vyx::SystemInitInfo::WindowSetup GameSetup() {
        vyx::SystemInitInfo::WindowSetup setup;
        setup.Caption = u"Window Test";
        return setup;
    }
    // Counts lines that equal the text as a whole; a line that merely contains it does not count.
    long Count(const std::u16string& line) {
        const std::vector<std::u16string> lines = log.Lines();
        return std::count(lines.begin(), lines.end(), line);
    }
    // Gives the window its pixel format and context, so it must follow a successful creation and
    // precede any GL query. Only the last entry, the sample count, varies between tests.
    bool Opened(vyx::WinGLWindow& window, int samples) {
        const int bits[5] = {0, 24, 0, 0, samples};
        return window.SetPixelFormatBits(32, bits);
    }
    orvex_test::LogCapture log;
};

TEST_F(WindowTest, TheGamesWindowIsCentredWithItsFrame) {
    vyx::WinGLWindow window;
    ASSERT_TRUE(window.CreateWindowed(800, 600, GameSetup()));
    EXPECT_EQ(window.Style, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(window.ExStyle, WS_EX_APPWINDOW | WS_EX_DLGMODALFRAME);
    // The frame adds 6 to the width and the caption and frame 25 to the height. Centred on a 1024
    // x 768 screen, that gives (1024 - 806) / 2 = 109 and (768 - 625) / 2 = 71, rounded down.
    EXPECT_EQ(window.OuterWidth, 806);
    EXPECT_EQ(window.OuterHeight, 625);
    EXPECT_EQ(window.Left, 109);
    EXPECT_EQ(window.Top, 71);
    EXPECT_FALSE(window.FullScreen);
    EXPECT_EQ(window.Width, 800);
    EXPECT_EQ(Text(window.Caption), u"Window Test");
    EXPECT_TRUE(window.Minimize());
}

TEST_F(WindowTest, TheDisplayDevicesAreLoggedAsTheWindowIsMade) {
    { vyx::WinGLWindow window; }
    log.Close();
    const std::vector<std::u16string> lines = log.Lines();
    // Finds the first line that begins with the prefix. Constructing the window object is enough
    // to log it, as no window is created here.
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [](const std::u16string& l) { return l.rfind(u"显示设备: ", 0) == 0; });
    ASSERT_NE(first, lines.end());
    EXPECT_GT(first->size(), std::u16string(u"显示设备: ").size()); // the device's name follows
}

TEST_F(WindowTest, StylesFollowTheSetUp) {
    vyx::WinGLWindow window;
    vyx::SystemInitInfo::WindowSetup setup = GameSetup();
    setup.TitleBar = false;
    setup.Resizable = true;
    setup.MaximizeBox = true;
    setup.MinimizeBox = false;
    setup.SysMenu = false;
    setup.TopMost = true;
    setup.RightAligned = true;
    ASSERT_TRUE(window.CreateWindowed(0, 0, setup));
    // With no title bar the window becomes a popup instead of a captioned one, and the other flags
    // each add their own bit. TopMost and RightAligned go to the extended style.
    EXPECT_EQ(window.Style, WS_POPUP | WS_THICKFRAME | WS_MAXIMIZEBOX);
    EXPECT_EQ(window.ExStyle, WS_EX_APPWINDOW | WS_EX_TOPMOST | WS_EX_RIGHT);
    EXPECT_EQ(window.Left, CW_USEDEFAULT); // no size: the system places it
    EXPECT_EQ(window.Top, CW_USEDEFAULT);
}

TEST_F(WindowTest, FullScreenIsAPopupThatMinimisesButRefusesToMaximise) {
    vyx::WinGLWindow window;
    ASSERT_TRUE(window.CreateFullScreen(1024, 768, true));
    EXPECT_TRUE(window.FullScreen);
    // No set-up record is passed for full screen, so the caption is a built-in one and the icon
    // file stays empty.
    EXPECT_EQ(Text(window.Caption), u"ORVEXv18 Game Window");
    EXPECT_EQ(window.Style, WS_POPUP);
    EXPECT_EQ(window.ExStyle, WS_EX_TOPMOST);
    EXPECT_EQ(window.IconFile.Length, 0);
    EXPECT_TRUE(window.Minimize());
    EXPECT_FALSE(window.Maximize());
}

TEST_F(WindowTest, TheViewportCountsFromTheTop) {
    vyx::WinGLWindow window;
    ASSERT_TRUE(window.CreateWindowed(800, 600, GameSetup()));
    ASSERT_TRUE(Opened(window, 0));
    window.SetViewport(0, 0, 100, 50);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    // OpenGL measures from the bottom edge, so a viewport 50 high at the top of a 600 high client
    // area starts at 600 - 0 - 50 = 550.
    EXPECT_EQ(viewport[1], 550);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 50);
    window.SetSize(640, 480); // the whole client area again
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[3], 480);
    EXPECT_EQ(window.Width, 640);
}

TEST_F(WindowTest, NoMultisamplingBelowTwoSamples) {
    // A count of 1 is treated like 0: neither asks for a multisample format.
    for (int samples : {0, 1}) {
        vyx::WinGLWindow window;
        ASSERT_TRUE(window.CreateWindowed(320, 200, GameSetup()));
        ASSERT_TRUE(Opened(window, samples));
        EXPECT_FALSE(window.MultisampleChosen);
        EXPECT_NE(vyx::SwapBuffersEntry, nullptr);
    }
    log.Close();
    // One window and one context for each of the two passes; a re-creation would raise these
    // counts.
    EXPECT_EQ(Count(u"创建窗口成功！"), 2);
    EXPECT_EQ(Count(u"OpenGL 初始化完成！"), 2);
}

TEST_F(WindowTest, FourSamplesRecreateTheWindowOnce) {
    {
        // The inner scope destroys the window before the log is read, so that its closing lines
        // are counted too.
        vyx::WinGLWindow window;
        ASSERT_TRUE(window.CreateWindowed(320, 200, GameSetup()));
        ASSERT_TRUE(Opened(window, 4));
        EXPECT_TRUE(window.MultisampleChosen);
        EXPECT_NE(window.Handle, nullptr);
        GLint buffers = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
        EXPECT_EQ(buffers, 1);
    }
    log.Close();
    EXPECT_EQ(Count(u"初始化4x多重采样成功,重新创建初始化OpenGL."), 1);
    EXPECT_EQ(Count(u"创建窗口成功！"), 2);
    // One close belongs to the first window, given up for the multisample one, and the other to
    // the destructor.
    EXPECT_EQ(Count(u"关闭OpenGL完成！"), 2);
    EXPECT_EQ(Count(u"关闭窗口！"), 2);
    EXPECT_EQ(Count(u"窗口类已注册！可能是个错误！"), 0); // the class went with the first window
}

TEST_F(WindowTest, SamplesTheDisplayLacksKeepTheOrdinaryFormat) {
    vyx::WinGLWindow window;
    ASSERT_TRUE(window.CreateWindowed(320, 200, GameSetup()));
    // Opening still succeeds: a sample count that is not available costs only the multisampling,
    // and the first window is kept, as the single creation line below shows.
    ASSERT_TRUE(Opened(window, 64));
    EXPECT_FALSE(window.MultisampleChosen);
    log.Close();
    EXPECT_EQ(Count(u"初始化64x多重采样失败!"), 1);
    EXPECT_EQ(Count(u"创建窗口成功！"), 1);
}

TEST_F(WindowTest, AMultisampleWindowThatFailsFallsBackToAnOrdinaryOne) {
    vyx::WinGLWindow window;
    ASSERT_TRUE(window.CreateWindowed(320, 200, GameSetup()));
    // This must come after CreateWindowed, since 0 makes the very next creation fail and would
    // otherwise hit the first window.
    FailWindowCreation(0); // the window of the second pass does not come up
    ASSERT_TRUE(Opened(window, 4));
    EXPECT_NE(window.Handle, nullptr);
    EXPECT_NE(window.RenderingContext, nullptr);
    EXPECT_FALSE(window.MultisampleChosen);
    // Starting from -1 keeps a query that writes nothing from passing as 0.
    GLint buffers = -1;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
    EXPECT_EQ(buffers, 0);
    // The swap entry has to work with the fallback window's device context, not just be set.
    EXPECT_TRUE(vyx::SwapBuffersEntry(window.DeviceContext));
    log.Close();
    EXPECT_EQ(Count(u"创建窗口失败！"), 1);
    // The successes are the first window and the fallback; the failed attempt between them is the
    // single failure line.
    EXPECT_EQ(Count(u"创建窗口成功！"), 2);
}

TEST_F(WindowTest, AWindowThatCannotBeCreatedFails) {
    vyx::WinGLWindow window;
    // Set before the only creation, so there is no earlier window to fall back on.
    FailWindowCreation(0);
    EXPECT_FALSE(window.CreateWindowed(320, 200, GameSetup()));
    EXPECT_EQ(window.Handle, nullptr);
    EXPECT_FALSE(FindWindowClass(vyx::WindowClassName)); // unregistered again
    EXPECT_FALSE(Opened(window, 0));                     // no window: no context
    log.Close();
    EXPECT_EQ(Count(u"创建窗口失败！"), 1);
    // This line comes from Opened, which reports the missing window as an OpenGL failure, apart
    // from the creation failure logged before it.
    EXPECT_EQ(Count(u"初始化OpenGL失败！"), 1);
}

} // namespace
