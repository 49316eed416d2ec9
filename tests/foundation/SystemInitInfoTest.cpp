// The start-up settings record: its defaults, Check, and the single-instance guard across processes.
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fixtures/ChildProcess.h"
#include "fixtures/TempDir.h"
#include "foundation/SystemInitInfo.h"

namespace {

using orvex_test::ChildProcess;
using orvex_test::ChildResult;
using orvex_test::TempDir;
using vyx::SystemInitInfo;

// Text() may give a null pointer, and building a std::u16string from null is undefined, so null
// becomes an empty string. Tests that use this helper therefore cannot tell a null text from an
// empty one.
std::u16string Text(const vyx::String& s) {
    return s.Text() ? std::u16string(s.Text()) : std::u16string();
}

// Each default is a table row with its name, so a wrong value is reported by name and the loop
// still goes on to the rest.
TEST(SystemInitInfo, NumbersAndSwitchesStartAtTheEngineDefaults) {
    SystemInitInfo r;
    const auto& g = r.graphics;
    // InstanceMutex belongs with the numbers because it is a file descriptor: 0 is a usable one,
    // so -1 marks a record that holds no lock.
    const struct {
        const char* name;
        int actual, expected;
    } numbers[] = {
        {"WaitMode", r.WaitMode, 2},
        {"Width", g.Width, 640},
        {"Height", g.Height, 480},
        {"ColorBits", g.ColorBits, 32},
        {"Refresh", g.Refresh, 75},
        {"FPS", g.FPS, 60},
        {"WindowWidth", g.WindowWidth, 640},
        {"WindowHeight", g.WindowHeight, 480},
        {"AlphaBits", g.AlphaBits, 0},
        {"DepthBits", g.DepthBits, 32},
        {"StencilBits", g.StencilBits, 0},
        {"AccumBits", g.AccumBits, 0},
        {"MultiSample", g.MultiSample, 0},
        {"TileCount", g.font.TileCount, 1000},
        {"InstanceMutex", r.InstanceMutex, -1},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(n.actual, n.expected) << n.name;

    // The booleans have a table of their own, so a failure prints true or false and no conversion
    // to int hides the type.
    const struct {
        const char* name;
        bool actual, expected;
    } switches[] = {
        {"SystemCheck", r.SystemCheck, true},
        {"MultiInstance", r.MultiInstance, true},
        {"WaitWhenInactive", r.WaitWhenInactive, false},
        {"SkipDrawWhenInactive", r.SkipDrawWhenInactive, true},
        {"DisableScreenSaver", r.DisableScreenSaver, true},
        {"UseJoystick", r.UseJoystick, false},
        {"FullScreen", g.FullScreen, false},
        {"TextureCompression", g.TextureCompression, true},
        {"TextureRectangle", g.TextureRectangle, true},
        {"TextureNPOT", g.TextureNPOT, true},
        {"VBO", g.VBO, true},
        {"PBO", g.PBO, true},
        {"FBO", g.FBO, true},
        {"GLSL", g.GLSL, true},
        {"MultiTexture", g.MultiTexture, true},
        {"GUI::Use", g.gui.Use, false},
        {"CreateDefault", g.font.CreateDefault, false},
        {"ListDevices", r.audio.ListDevices, false},
        {"TitleBar", r.window.TitleBar, true},
        {"SysMenu", r.window.SysMenu, true},
        {"RightAligned", r.window.RightAligned, false},
        {"Resizable", r.window.Resizable, false},
        {"MinimizeBox", r.window.MinimizeBox, true},
        {"MaximizeBox", r.window.MaximizeBox, false},
        {"TopMost", r.window.TopMost, false},
    };
    for (const auto& s : switches)
        EXPECT_EQ(s.actual, s.expected) << s.name;
}

TEST(SystemInitInfo, TextsAreEmptyButTheThemePackage) {
    SystemInitInfo r;
    EXPECT_EQ(Text(r.graphics.gui.PackageFile), u"AquaGUI.VAQ");
    // Pointers into the record are listed, so the strings of the record itself are measured and
    // not copies of them.
    const vyx::String* empty[] = {&r.info.ProjectName, &r.info.ProjectCode, &r.info.Version,    &r.info.Company,
                                  &r.audio.DeviceName, &r.window.Caption,   &r.window.IconFile, &r.window.CursorFile};
    for (const vyx::String* s : empty)
        EXPECT_EQ(s->Length.Get(), 0);
}

TEST(SystemInitInfo, FontsAreSetEvenWhenADefaultFontExists) {
    // A Font starts as a copy of the default font: the record sets every value itself.
    vyx::Font other;
    // These values differ from what the record must hold: width 7 against 0, height 30 against 14,
    // italic against upright. Bold is off here, so it is the Latin font's bold that proves the
    // switch was set and not taken over.
    other.Name = u"Other";
    other.Width = 7;
    other.Height = 30;
    other.Bold = false;
    other.Italic = true;
    // This has to come before the record is built, because a Font takes its starting values from
    // the default font at construction.
    vyx::SetDefaultFont(other);
    {
        // The inner block ends the life of the record and its fonts before the default font is
        // freed below.
        SystemInitInfo r;
        const vyx::Font& latin = r.graphics.font.LatinFont;
        EXPECT_EQ(Text(latin.GetName()), u"Tahoma");
        EXPECT_EQ(latin.GetWidth(), 0);
        EXPECT_EQ(latin.GetHeight(), 14);
        EXPECT_TRUE(latin.GetBold());
        EXPECT_FALSE(latin.GetItalic());
        const vyx::Font& cjk = r.graphics.font.CJKFont;
        EXPECT_EQ(Text(cjk.GetName()), u"黑体");
        EXPECT_EQ(cjk.GetWidth(), 0);
        EXPECT_EQ(cjk.GetHeight(), 14);
        EXPECT_FALSE(cjk.GetBold());
        EXPECT_FALSE(cjk.GetItalic());
    }
    // The default font is shared by the whole process, so it must not stay behind for later tests.
    // The checks above are EXPECTs, which do not return, so this line is reached even when one of
    // them fails.
    vyx::FreeDefaultFont();
}

// Check treats the size as one value: only 0 x 0 counts as not set and becomes 640 x 480. With 800
// x 0 the width is set, so the height stays 0 and is not filled in by itself.
TEST(SystemInitInfo, CheckCompletesOnlyAZeroByZeroSizeAndAnEmptyCaption) {
    const struct {
        int width, height, expectedWidth, expectedHeight;
    } sizes[] = {
        {0, 0, 640, 480},
        {800, 0, 800, 0},
        {0, 600, 0, 600},
        {800, 600, 800, 600},
    };
    for (const auto& c : sizes) {
        // Check changes the record in place, so each row needs a fresh one.
        SystemInitInfo r;
        r.graphics.Width = c.width;
        r.graphics.Height = c.height;
        r.Check();
        EXPECT_EQ(r.graphics.Width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(r.graphics.Height, c.expectedHeight) << c.width << "x" << c.height;
        // Filling in the size must not touch the screen mode, which stays windowed in all four
        // rows.
        EXPECT_FALSE(r.graphics.FullScreen);
    }

    // An empty caption is taken from the project name.
    SystemInitInfo named;
    named.info.ProjectName = u"Glimmora V3.12";
    named.Check();
    EXPECT_EQ(Text(named.window.Caption), u"Glimmora V3.12");

    // A caption set before Check wins over the project name.
    SystemInitInfo captioned;
    captioned.info.ProjectName = u"Glimmora V3.12";
    captioned.window.Caption = u"Own caption";
    captioned.Check();
    EXPECT_EQ(Text(captioned.window.Caption), u"Own caption");
}

// MultiInstance is true by default, so the call succeeds without opening a lock and the descriptor
// keeps its starting -1. That is why this test does not redirect the runtime folder.
TEST(SystemInitInfo, SeveralInstancesAllowedTakesNoLock) {
    SystemInitInfo r;
    r.info.ProjectName = u"orvex-test-multi";
    EXPECT_TRUE(vyx::CheckSingleInstance(&r));
    EXPECT_EQ(r.InstanceMutex, -1);
}

// The lock of a record in this process: flock locks belong to an open file, so a second record of the same
// name is refused here as well.
TEST(SystemInitInfo, LockIsNamedByTheProjectNameAndNotInheritedByChildPrograms) {
    // Declared before the records, so it is destroyed after the last of them has let go of its
    // lock file.
    TempDir dir;
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    // From then on the pointer only tells whether the variable was set at all.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    {
        // The inner block matters: its end destroys the records, and the check on the last record
        // below depends on that.
        SystemInitInfo first;
        first.info.ProjectName = u"Glimmora V3.12";
        // Name and caption differ on purpose, so the lock file found below shows which of the two
        // it is named by.
        first.window.Caption = u"Caption one";
        first.MultiInstance = false;
        ASSERT_TRUE(vyx::CheckSingleInstance(&first));
        ASSERT_GE(first.InstanceMutex, 0);
        EXPECT_TRUE(dir.Exists("Glimmora V3.12.instance.lock"));

        // Close-on-exec: a program started from this one never keeps the lock alive.
        std::ifstream info("/proc/self/fdinfo/" + std::to_string(first.InstanceMutex));
        // Each line of fdinfo is a key and a value, such as "pos: 0". The loop reads pairs until
        // the key is "flags:", which leaves its value in flags.
        std::string key, flags;
        while (info >> key >> flags && key != "flags:") {
        }
        // The kernel prints the flags in octal, hence base 8. For example 02100002 has the
        // close-on-exec bit 02000000 set, while 0100002 does not.
        EXPECT_NE(std::stoul(flags, nullptr, 8) & 02000000u, 0u) << flags;

        // Same project name, other caption: refused, so the caption plays no part in the lock.
        SystemInitInfo sameName;
        sameName.info.ProjectName = u"Glimmora V3.12";
        sameName.window.Caption = u"Caption two";
        sameName.MultiInstance = false;
        EXPECT_FALSE(vyx::CheckSingleInstance(&sameName));

        // The reverse case: this project name equals the first record's caption. It would be
        // refused if the caption named the lock.
        SystemInitInfo namedLikeTheCaption;
        namedLikeTheCaption.info.ProjectName = u"Caption one";
        namedLikeTheCaption.MultiInstance = false;
        EXPECT_TRUE(vyx::CheckSingleInstance(&namedLikeTheCaption));
    }
    // The records are gone, and their locks with them.
    SystemInitInfo again;
    // MultiInstance must be off here, or the call would succeed without trying the lock. Success
    // shows that destroying a record releases its lock while the process goes on running.
    again.info.ProjectName = u"Glimmora V3.12";
    again.MultiInstance = false;
    EXPECT_TRUE(vyx::CheckSingleInstance(&again));
    // A variable that was not set has to be removed again, since an empty value is not the same as
    // none.
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

// ---- one instance only, across processes -----------------------------------------------------------

class SingleInstance : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test starts a child without
    // a helper program.
    void SetUp() override {
        helper = orvex_test::CopyProgramTo(std::string(ORVEX_TEST_BIN_DIR) + "/orvex_core_helper", dir.Path());
        ASSERT_FALSE(helper.empty());
        // A name of this run only; the lock file lives in the runtime folder given to the children.
        name = "Orvex instance test " + std::to_string(::getpid()) + " " +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir.MakeFolder("runtime");
    }

    // Gives back the same child so that calls can be chained. Settings added after this call come
    // later and can replace the ones made here, as the temporary folder test does.
    ChildProcess& Configure(ChildProcess& child) {
        child.Env("ORVEX_DIALOGS", "stderr").Env("XDG_RUNTIME_DIR", dir.File("runtime")).WorkDir(dir.Path());
        return child;
    }

    // Starts a copy and gives its first '@' line: "acquired" or "refused".
    static std::string FirstWord(ChildProcess& child) {
        // Other output before the '@' line is skipped. An empty line is taken as the end of the
        // output, so a child that dies early gives "(ended)" and does not block the test.
        for (;;) {
            std::string line = child.ReadLine();
            if (line.empty()) return "(ended)";
            if (line[0] == '@') return line.substr(1);
        }
    }

    TempDir dir;
    // Path of the copied helper, empty when the copy failed.
    std::string helper;
    std::string name;
};

TEST_F(SingleInstance, SecondCopyIsRefusedWhileTheFirstRunsAndAllowedOnceItEnded) {
    ChildProcess first(helper, {"instance", name});
    ASSERT_TRUE(Configure(first).Start());
    // Waiting for this word is also the synchronisation: the second copy must not start before the
    // first really holds the lock, or either of them could win.
    ASSERT_EQ(FirstWord(first), "acquired");

    ChildProcess second(helper, {"instance", name});
    // Run waits for the end and collects both outputs, which suits a copy that stops by itself.
    // The first copy uses Start and stays alive meanwhile.
    ChildResult refused = Configure(second).Run();
    EXPECT_NE(refused.out.find("@refused"), std::string::npos) << refused.out;
    EXPECT_EQ(refused.exitCode, 3);
    // The error line, with its box written to standard error under ORVEX_DIALOGS=stderr.
    EXPECT_NE(refused.out.find("本程序不允许重复启动,请关闭前一个。"), std::string::npos) << refused.out;
    EXPECT_NE(refused.err.find("本程序不允许重复启动,请关闭前一个。"), std::string::npos) << refused.err;

    // A copy of another project is not affected.
    ChildProcess other(helper, {"instance", name + " other"});
    ASSERT_TRUE(Configure(other).Start());
    EXPECT_EQ(FirstWord(other), "acquired");
    // Ends this copy before the first one is let go, so only the first still runs when its normal
    // end is checked.
    other.Wait();

    ChildResult ended = first.Wait(); // closes its input: the first copy ends normally
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.exitCode, 0);

    // The same name as the refused copy, so only the end of the first one can explain the
    // different answer.
    ChildProcess third(helper, {"instance", name});
    ASSERT_TRUE(Configure(third).Start());
    EXPECT_EQ(FirstWord(third), "acquired");
    third.Wait();
}

// A killed process runs no clean-up code. The lock is freed because the kernel closes its files,
// and a flock lock goes with the last descriptor of its open file.
TEST_F(SingleInstance, KilledHolderFreesTheLock) {
    ChildProcess first(helper, {"instance", name});
    ASSERT_TRUE(Configure(first).Start());
    ASSERT_EQ(FirstWord(first), "acquired");
    first.Kill();
    ChildResult killed = first.Wait();
    // Not exited means ended by a signal, which rules out that the holder released the lock on a
    // normal way out.
    EXPECT_FALSE(killed.exited);

    ChildProcess next(helper, {"instance", name});
    ASSERT_TRUE(Configure(next).Start());
    EXPECT_EQ(FirstWord(next), "acquired");
    next.Wait();
}

TEST_F(SingleInstance, WithoutARuntimeFolderTheLockLivesInTheTemporaryFolder) {
    ChildProcess first(helper, {"instance", name});
    // The order counts: Configure sets XDG_RUNTIME_DIR, and Unset then takes it away again.
    ASSERT_TRUE(Configure(first).Unset("XDG_RUNTIME_DIR").Env("TMPDIR", dir.File("runtime")).Start());
    ASSERT_EQ(FirstWord(first), "acquired");
    ChildProcess second(helper, {"instance", name});
    // The second copy needs the same changes as the first. With another folder it would find
    // another lock file and be allowed to run.
    ChildResult refused = Configure(second).Unset("XDG_RUNTIME_DIR").Env("TMPDIR", dir.File("runtime")).Run();
    EXPECT_NE(refused.out.find("@refused"), std::string::npos) << refused.out;
    first.Wait();
}

} // namespace
