// The platform's window with an OpenGL context: made current with the extension loader started, the
// pixel format asked for, cleared and read back.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstring>

#include "platform/GLWindow.h"

using namespace vyx::platform;

TEST(GLWindow, MakesACurrentContextThatDrawsIntoTheWindow) {
    GLWindowAttributes a;
    a.Width = 96;
    a.Height = 64;
    a.DepthBits = 32; // more than a software visual has: the nearest one is taken
    a.StencilBits = 8;
    const char* error = nullptr;
    GLWindow* window = CreateGLWindow(a, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    EXPECT_NE(glBindBuffer, nullptr) << "the extension loader has its entry points";

    GLWindowFormat f = QueryGLWindowFormat(window);
    EXPECT_EQ(f.RedBits, 8);
    EXPECT_GE(f.DepthBits, 16);
    EXPECT_GE(f.StencilBits, 8);
    EXPECT_TRUE(f.DoubleBuffer);
    EXPECT_EQ(f.Samples, 0);
    int w = 0, h = 0;
    GLWindowSize(window, &w, &h);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 64);
    EXPECT_NE(GLWindowId(window), 0u);
    EXPECT_NE(GLWindowHandle(window), nullptr);
    const char* glx = GLWindowSystemExtensions(window);
    ASSERT_NE(glx, nullptr);
    EXPECT_NE(std::strstr(glx, "GLX_"), nullptr);

    glClearColor(0, 0.5f, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char p[4] = {};
    glReadPixels(95, 63, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 128);
    EXPECT_EQ(p[2], 255);
    SwapGLWindow(window);
    EXPECT_TRUE(MakeGLCurrent(window));
    DestroyGLWindow(window);
    DestroyGLWindow(nullptr);
    EXPECT_FALSE(MakeGLCurrent(nullptr));
}
