// The engine core: the global tables in this process, the folders and the start-up through the helper
// program in a child process, in a temporary folder with an environment chosen per case.
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/ChildProcess.h"
#include "fixtures/LogCapture.h"
#include "fixtures/TempDir.h"
#include "foundation/Core.h"
#include "foundation/Random.h"
#include "platform/Environment.h"

namespace {

using orvex_test::ChildProcess;
using orvex_test::ChildResult;
using orvex_test::TempDir;
using orvex_test::ToU16;
using orvex_test::ToU8;

// ---- the string table ------------------------------------------------------------------------------

struct FixedString {
    int id;
    const char16_t* text;
};

TEST(CoreStrings, FixedTextsOfIdsOneToFour) {
    const FixedString cases[] = {
        {1, u"Orvex游戏开发套件"},
        {2, u"Orvex Game Development Kit"},
        {3, u"18.47 for Linux(X86-64Bit)"},
    };
    for (const FixedString& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(vyx::GetString(c.id), nullptr);
        EXPECT_EQ(std::u16string(vyx::GetString(c.id)), c.text);
    }
    // The fourth text is checked for presence only, not for its wording.
    EXPECT_NE(vyx::GetString(vyx::GlobalStringId::EngineAuthor), nullptr);
}

TEST(CoreStrings, IdsOutsideTheTableGiveNull) {
    // 0 and 17 are the nearest misses on either side of the valid range 1 to 16.
    for (int id : {0, -1, 17, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(vyx::GetString(id), nullptr);
    }
}

TEST(CoreStrings, TableIdsAreNullUntilSetAndHoldTheirOwnCopy) {
    // The table belongs to the whole process, so whatever an earlier test left in it has to go
    // before the null checks.
    vyx::FreeStringTable();
    for (int id = 5; id <= 16; ++id)
        EXPECT_EQ(vyx::GetString(id), nullptr) << id;

    char16_t text[] = u"/some/folder";
    for (int id = 5; id <= 16; ++id)
        vyx::SetString(id, text);
    // Changing the source after the calls exposes a table that keeps the caller's pointer: its
    // entries would now read "/Xome/folder".
    text[1] = u'X';
    for (int id = 5; id <= 16; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(vyx::GetString(id), nullptr);
        EXPECT_NE(vyx::GetString(id), text);
        EXPECT_EQ(std::u16string(vyx::GetString(id)), u"/some/folder");
    }
    // An empty text is a copy of its own, not null; so is a null text, which counts as empty.
    for (const char16_t* empty : {u"", static_cast<const char16_t*>(nullptr)}) {
        vyx::SetString(vyx::GlobalStringId::GUIPath, empty);
        // Set by its named id and read by number, which also pins GUIPath to 7.
        ASSERT_NE(vyx::GetString(7), nullptr);
        EXPECT_EQ(vyx::GetString(7)[0], 0);
    }
    vyx::FreeStringTable();
    // After a free the entry is null again, unlike the entry set to an empty text above.
    EXPECT_EQ(vyx::GetString(7), nullptr);
}

TEST(CoreStrings, SettingAnIdOutsideFiveToSixteenChangesNothing) {
    // Taken as a copy, because the test compares id 4 with its own earlier text instead of a fixed
    // wording.
    const std::u16string author = vyx::GetString(4);
    // Ids 1 to 4 can be read but not set; 0, 17 and -2 lie outside the table altogether.
    for (int id : {0, 1, 3, 4, 17, -2})
        vyx::SetString(id, u"changed");
    EXPECT_EQ(std::u16string(vyx::GetString(4)), author);
    EXPECT_EQ(std::u16string(vyx::GetString(1)), u"Orvex游戏开发套件");
    EXPECT_EQ(vyx::GetString(17), nullptr);
}

TEST(CoreStrings, SetFromItsOwnTextKeepsTheText) {
    vyx::SetString(5, u"/engine");
    // The source is the very text being replaced, so the setter has to copy it before it frees the
    // old one; the other order would read freed memory.
    vyx::SetString(5, vyx::GetString(5));
    ASSERT_NE(vyx::GetString(5), nullptr);
    EXPECT_EQ(std::u16string(vyx::GetString(5)), u"/engine");
    vyx::FreeStringTable();
}

TEST(CoreStrings, ClearForgetsWithoutFreeing) {
    vyx::SetString(6, u"/plug-ins");
    // This pointer must be kept before the table is cleared, since afterwards nothing else leads
    // to the allocation.
    const char16_t* copy = vyx::GetString(6);
    vyx::ClearStringTable();
    EXPECT_EQ(vyx::GetString(6), nullptr);
    // The copy was not freed: it still reads as before (and is freed here, as nobody else will).
    EXPECT_EQ(std::u16string(copy), u"/plug-ins");
    // std::free is right only as long as the table allocates its copies with the malloc family; a
    // change of allocator has to change this line too.
    std::free(const_cast<char16_t*>(copy));
}

// ---- the pointer table -----------------------------------------------------------------------------

TEST(CorePointers, IdsOneToSixHoldPointersOthersAreIgnored) {
    // Seven slots let the id serve as index; slot 0 is the pointer offered to the two ids that
    // must be ignored.
    int values[7] = {};
    vyx::ClearPointerTable();
    for (int id = 1; id <= 6; ++id) {
        EXPECT_EQ(vyx::GetPointer(id), nullptr);
        vyx::SetPointer(id, &values[id]);
    }
    vyx::SetPointer(0, &values[0]);
    vyx::SetPointer(7, &values[0]);
    for (int id = 1; id <= 6; ++id)
        EXPECT_EQ(vyx::GetPointer(id), &values[id]) << id;
    EXPECT_EQ(vyx::GetPointer(0), nullptr);
    EXPECT_EQ(vyx::GetPointer(7), nullptr);
    EXPECT_EQ(vyx::GetPointer(vyx::GlobalPointerId::FlowControl), &values[6]);
    // Also needed for later tests: the table would otherwise keep pointers into this function's
    // stack frame.
    vyx::ClearPointerTable();
    for (int id = 1; id <= 6; ++id)
        EXPECT_EQ(vyx::GetPointer(id), nullptr) << id;
}

// ---- the random generator -------------------------------------------------------------------------

TEST(CoreRandom, TheEnginesOwnLinearCongruentialGenerator) {
    // x := x * 22695477 + 1 (mod 2^32), draws (x >> 16) & 0x7FFF; values worked out by hand from the rule
    // (glibc's rand() gives others).
    const struct {
        // With seed 1 the first step gives x = 22695478 (0x015A4E36), and its upper half 0x015A is
        // the first draw, 346. Each case lists four draws in a row, so the state carried between
        // draws is checked as well.
        uint32_t seed;
        int draws[4];
    } cases[] = {
        {1, {346, 130, 10982, 1090}},
        {0x12345678u, {5470, 22030, 16144, 7932}},
    };
    for (const auto& c : cases) {
        // Seeding restarts the sequence, which makes the second case independent of the draws of
        // the first.
        vyx::SRand(c.seed);
        for (int expected : c.draws)
            EXPECT_EQ(vyx::Rand(), expected) << c.seed;
    }
}

// ---- the sub-folder search -------------------------------------------------------------------------

struct SearchCase {
    const char* name;
    // Which of the three parent folders gets a GUI folder; the parents themselves exist in every
    // case.
    bool inStart, inExe, inEngine;
    const char* expected; // "start", "exe", "engine" or "" (not found)
};

TEST(CoreSearchSubFolder, StartThenExecutableThenEngineFolder) {
    const SearchCase cases[] = {
        {"everywhere", true, true, true, "start"},
        {"exe and engine", false, true, true, "exe"},
        {"engine only", false, false, true, "engine"},
        {"nowhere", false, false, false, ""},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Only the sub-folder is left out, never its parent, so a miss is caused by the missing
        // GUI folder alone.
        if (c.inStart)
            dir.MakeFolder("start/GUI");
        else
            dir.MakeFolder("start");
        if (c.inExe)
            dir.MakeFolder("exe/GUI");
        else
            dir.MakeFolder("exe");
        if (c.inEngine)
            dir.MakeFolder("engine/GUI");
        else
            dir.MakeFolder("engine");
        // The executable's folder carries a trailing slash and the other two do not. The result
        // must have exactly one separator either way: "exe/" and "GUI" join to "exe/GUI".
        std::u16string start = dir.FileU16("start"), exe = dir.FileU16("exe") + u"/", engine = dir.FileU16("engine");
        // Old content in the buffer shows that a failed search writes an empty text and does not
        // leave the buffer as it was.
        char16_t out[vyx::FolderUnits] = u"stale";
        vyx::SearchSubFolder(out, start.c_str(), exe.c_str(), engine.c_str(), u"GUI");
        std::string expected;
        if (std::string(c.expected) == "start") expected = dir.File("start/GUI");
        if (std::string(c.expected) == "exe") expected = dir.File("exe/GUI");
        if (std::string(c.expected) == "engine") expected = dir.File("engine/GUI");
        EXPECT_EQ(ToU8(out), expected);
    }
}

TEST(CoreSearchSubFolder, AFileOfThatNameIsNoFolderAndAnEmptyFolderIsNeverTried) {
    TempDir dir;
    dir.WriteFile("start/GUI", "not a folder");
    dir.MakeFolder("engine/GUI");
    std::u16string start = dir.FileU16("start"), engine = dir.FileU16("engine");
    char16_t out[vyx::FolderUnits];
    // The start folder fails because GUI is a file there, the executable's folder is skipped as
    // empty, and the search still goes on to the engine folder.
    vyx::SearchSubFolder(out, start.c_str(), u"", engine.c_str(), u"GUI");
    EXPECT_EQ(ToU8(out), dir.File("engine/GUI"));
    // An empty folder would join to "GUI" in the working folder: never tried.
    vyx::SearchSubFolder(out, u"", u"", u"", u"GUI");
    EXPECT_EQ(out[0], 0);
}

// ---- the environment values that stand in for the per-user environment key --------------------------

TEST(CoreEnvironment, ReferencesAreExpandedAndUnknownOnesKept) {
    ::setenv("ORVEX_TEST_A", "/alpha", 1);
    ::setenv("ORVEX_TEST_B", "beta", 1);
    ::unsetenv("ORVEX_TEST_MISSING");
    // In the fourth case the first pair of percent signs encloses an unknown name, so that text
    // stays and its closing percent sign is free to open the next reference: "%ORVEX_TEST_B%"
    // becomes "beta". After a known reference the closing sign is used up, as in the second case.
    // A lone percent sign and an empty name stay as they are.
    const struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"%ORVEX_TEST_A%/tmp", u"/alpha/tmp"},
        {u"%ORVEX_TEST_A%%ORVEX_TEST_B%", u"/alphabeta"},
        {u"%ORVEX_TEST_MISSING%/x", u"%ORVEX_TEST_MISSING%/x"},
        {u"%ORVEX_TEST_MISSING%ORVEX_TEST_B%", u"%ORVEX_TEST_MISSINGbeta"},
        {u"100%", u"100%"},
        {u"%%", u"%%"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        char16_t out[vyx::FolderUnits];
        EXPECT_TRUE(vyx::platform::ExpandEnvironmentText(c.text, out, vyx::FolderUnits)) << ToU8(c.text);
        EXPECT_EQ(std::u16string(out), c.expected) << ToU8(c.text);
    }
}

TEST(CoreEnvironment, AValueTooLongForItsEntryIsMissingAndNeverUnterminated) {
    ::setenv("ORVEX_TEST_LONG", std::string(259, 'a').c_str(), 1);
    // One unit more than the function is told about; the '#' placed there reveals a write past the
    // stated size.
    char16_t out[vyx::FolderUnits + 1];
    out[vyx::FolderUnits] = u'#';
    EXPECT_TRUE(vyx::platform::GetUserEnvironmentValue("ORVEX_TEST_LONG", out, vyx::FolderUnits));
    // 259 units and the terminator just fit. One character more leaves no room for the terminator,
    // and the value is then reported as missing instead of being cut.
    EXPECT_EQ(std::u16string(out).size(), 259u);
    ::setenv("ORVEX_TEST_LONG", std::string(260, 'a').c_str(), 1);
    EXPECT_FALSE(vyx::platform::GetUserEnvironmentValue("ORVEX_TEST_LONG", out, vyx::FolderUnits));
    // The buffer still held the 259 characters of the first call, so the failing call must have
    // emptied it.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[vyx::FolderUnits], u'#');
    ::unsetenv("ORVEX_TEST_LONG");
    EXPECT_FALSE(vyx::platform::GetUserEnvironmentValue("ORVEX_TEST_LONG", out, vyx::FolderUnits));
}

// ---- InitCore in a child process -------------------------------------------------------------------

// The helper's '@' lines as "key rest" pairs, e.g. {"folder 3", "/usr/lib/..."}.
std::map<std::string, std::string> HelperLines(const std::string& out) {
    std::map<std::string, std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // Log lines echoed to the same output have no '@' and are dropped here.
        if (line.empty() || line[0] != '@') continue;
        line.erase(0, 1);
        size_t first = line.find(' ');
        // Folder and string lines carry their number in the key, so they split at the second
        // space: "folder 3 /usr/lib" gives the key "folder 3". Other lines split at the first, so
        // "reserved-zero 1" gives "reserved-zero". A line without the space it needs, such as
        // "done", becomes a key with an empty value.
        size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
        if (line.compare(0, 6, "folder") == 0 || line.compare(0, 6, "string") == 0) {
            lines[line.substr(0, second)] = second == std::string::npos ? "" : line.substr(second + 1);
        } else {
            lines[line.substr(0, first)] = first == std::string::npos ? "" : line.substr(first + 1);
        }
    }
    return lines;
}

// The log's lines as UTF-8.
std::vector<std::string> LogLinesU8(const std::string& bytes) {
    std::vector<std::string> lines;
    for (const std::u16string& line : orvex_test::LogLines(bytes))
        lines.push_back(ToU8(line));
    return lines;
}

// A program folder with its own copy of the helper, a start folder and an engine folder.
class CoreStart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.MakeFolder("app"));
        ASSERT_TRUE(dir.MakeFolder("start"));
        ASSERT_TRUE(dir.MakeFolder("engine"));
        ASSERT_TRUE(dir.MakeFolder("home"));
        // The helper is copied because the engine looks for plug-ins beside the program and writes
        // the log there; running it in place would mix the cases with the build folder.
        helper = orvex_test::CopyProgramTo(std::string(ORVEX_TEST_BIN_DIR) + "/orvex_core_helper", dir.File("app"));
        ASSERT_FALSE(helper.empty());
    }

    // Gives the child an environment built from nothing, so settings of the machine cannot change
    // which folders are found. The working folder becomes the start folder. The reference is
    // returned so that a test can chain its own variables onto it.
    ChildProcess& Child(ChildProcess& child) {
        child.ClearEnv().Env("ORVEX_DIALOGS", "stderr").Env("HOME", dir.File("home")).WorkDir(dir.File("start"));
        return child;
    }

    // Meant to be called once the child has ended, when its log is complete.
    std::vector<std::string> Log() const { return LogLinesU8(dir.ReadFile("app/orvex_core_helper.Loginfo")); }

    TempDir dir;
    std::string helper;
};

TEST_F(CoreStart, LogsTheFifteenFoldersWithTheirLabelsAndFillsTheTables) {
    // GUI exists in the start and engine folders and Plug-Ins in all three, so the result shows
    // which folder wins and not merely that one was found.
    dir.MakeFolder("start/GUI");
    dir.MakeFolder("start/Plug-Ins");
    dir.MakeFolder("engine/GUI");
    dir.MakeFolder("engine/Plug-Ins");
    dir.MakeFolder("app/Plug-Ins");
    // Only two folders are configured, one relative to $HOME and one absolute. Pictures, Music and
    // Videos are left out and must fall back to their usual names under the home folder.
    dir.WriteFile("home/.config/user-dirs.dirs", "# written by a test\n"
                                                 "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                                                 "XDG_DESKTOP_DIR=\"/srv/desk\"\n");
    ChildProcess child(helper, {"core"});
    // The value of TEMP holds a reference, so entry 4 must come out expanded as home/tmp. That
    // folder is never created: the entry is taken from the value without a check that it exists.
    Child(child).Env("ORVEX", dir.File("engine")).Env("TEMP", "%HOME%/tmp").Env("XDG_DATA_HOME", dir.File("data"));
    ChildResult r = child.Run();
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> got = HelperLines(r.out);

    // The order is that of the entries the helper numbers from 0 to 14; the labels, the log groups
    // and the string table below all index into it.
    const std::string folders[15] = {
        dir.File("start"),
        "/",
        "/usr/share/fonts",
        got["folder 3"], // the system library folder depends on the machine; checked below
        dir.File("home/tmp"),
        dir.File("data"),
        dir.File("home/Docs"),
        dir.File("home/Pictures"),
        dir.File("home/Music"),
        dir.File("home/Videos"),
        dir.File("data/applications"),
        "/srv/desk",
        dir.File("engine"),
        dir.File("start/GUI"),    // the GUI folder: the start folder first
        dir.File("app/Plug-Ins"), // code: the program's own folder first
    };
    // Entry 3 was copied from the helper's own output, so the loop below cannot fail for it; this
    // prefix check is its real test. It accepts longer paths such as /usr/lib64.
    EXPECT_EQ(got["folder 3"].compare(0, 8, "/usr/lib"), 0) << got["folder 3"];
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(got["folder " + std::to_string(i)], folders[i]) << "entry " << i;

    const char* labels[15] = {
        "　　程序启动路径:", "　　操作系统路径:", "操作系统字库路径:", "操作系统系统路径:", "　　临时文件路径:",
        "“我的数据”路径:",   "“我的文档”路径:",   "“我的图片”路径:",   "“我的音乐”路径:",   "“我的视频”路径:",
        "“开始菜单”路径:",   "　　“桌面”路径:",   "　　　ORVEX 路径:", "　　 GUI资源路径:", "　　　　插件路径:",
    };
    // The log lists the folders in four groups, entry 0, 1 to 3, 4 to 11 and 12 to 14, each
    // followed by an empty line: 15 + 4 = 19 lines.
    std::vector<std::string> expected;
    auto line = [&](int i) { expected.push_back(labels[i] + folders[i]); };
    line(0);
    expected.push_back("");
    for (int i = 1; i <= 3; ++i)
        line(i);
    expected.push_back("");
    for (int i = 4; i <= 11; ++i)
        line(i);
    expected.push_back("");
    for (int i = 12; i <= 14; ++i)
        line(i);
    expected.push_back("");

    std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[2], "这个软件使用了《Orvex游戏开发套件》进行开发");
    EXPECT_EQ(log[3], "这个软件所使用的版本是：v18.47 for Linux(X86-64Bit)");
    size_t first = 0;
    // rfind with position 0 can match only at the beginning, so this looks for the first line that
    // starts with the label of entry 0.
    while (first < log.size() && log[first].rfind(labels[0], 0) != 0)
        ++first;
    // Checked before the loop, which would otherwise read past the end of a log that stops early.
    ASSERT_LE(first + expected.size(), log.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(log[first + i], expected[i]) << "log line " << i;
    // Every folder was found, so nothing but the credits comes between them and the folders.
    EXPECT_EQ(first, 5u);

    // The ids do not follow the order of the entries: 5, 6 and 7 are entries 12, 14 and 13.
    // Entries 2, 3, 8 and 9 (fonts, system library, music, videos) have no id, and 16 is the path
    // of the program file itself.
    const std::map<int, std::string> strings = {
        {5, folders[12]}, {6, folders[14]},  {7, folders[13]},  {8, folders[0]},
        {9, folders[1]},  {10, folders[11]}, {11, folders[4]},  {12, folders[5]},
        {13, folders[6]}, {14, folders[7]},  {15, folders[10]}, {16, dir.File("app/orvex_core_helper")},
    };
    for (const auto& [id, text] : strings)
        EXPECT_EQ(got["string " + std::to_string(id)], text) << "id " << id;
    EXPECT_EQ(got["reserved-zero"], "1");
    EXPECT_EQ(got["pointers-cleared"], "1");
    // The closing line must be last, which shows that the core was shut down properly and logged
    // nothing afterwards.
    EXPECT_EQ(log.back(), "关闭日志!");
}

struct PlugInFolderCase {
    const char* name;
    // Which of the three folders get a Plug-Ins folder in this case.
    bool inApp, inEngine, inStart;
    const char* orvex;           // "engine", "long" (over 259 units), another value as it stands, or nullptr (unset)
    const char* expectedPlugIns; // "app/Plug-Ins", ..., or "" when none is found
    const char* expectedEngine;  // entry 12
};

TEST_F(CoreStart, PlugInFolderIsSearchedInTheProgramFolderFirst) {
    // The expected order is program, engine, start. With ORVEX unset or too long the engine folder
    // becomes the start folder, so engine/Plug-Ins is not found although it exists. An empty value
    // is different: entry 12 stays empty and the search moves on to the start folder.
    const PlugInFolderCase cases[] = {
        {"all three", true, true, true, "engine", "app/Plug-Ins", "engine"},
        {"engine and start", false, true, true, "engine", "engine/Plug-Ins", "engine"},
        {"start only", false, true, true, nullptr, "start/Plug-Ins", "start"},
        {"too long a value counts as missing", false, true, true, "long", "start/Plug-Ins", "start"},
        {"an empty value is an empty folder, never searched", false, true, true, "", "start/Plug-Ins", ""},
        {"references in the value are expanded", false, true, true, "%ORVEX_TEST_ROOT%/engine", "engine/Plug-Ins",
         "engine"},
    };
    for (const PlugInFolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one temporary folder, so the folders made for the previous case have to
        // go first.
        std::filesystem::remove_all(dir.File("app/Plug-Ins"));
        std::filesystem::remove_all(dir.File("engine/Plug-Ins"));
        std::filesystem::remove_all(dir.File("start/Plug-Ins"));
        if (c.inApp) dir.MakeFolder("app/Plug-Ins");
        if (c.inEngine) dir.MakeFolder("engine/Plug-Ins");
        if (c.inStart) dir.MakeFolder("start/Plug-Ins");
        ChildProcess child(helper, {"core"});
        Child(child);
        // A null pointer leaves ORVEX unset, while "" sets it to an empty text; the two have
        // different expected engine folders.
        if (c.orvex) {
            std::string value = c.orvex;
            if (value == "engine") value = dir.File("engine");
            // 301 units, well over the 259 that fit.
            if (value == "long") value = "/" + std::string(300, 'x');
            child.Env("ORVEX", value).Env("ORVEX_TEST_ROOT", dir.Path());
        }
        ChildResult r = child.Run();
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.err;
        std::map<std::string, std::string> got = HelperLines(r.out);
        // An empty expectation has to stay an empty text instead of being joined to the temporary
        // folder's path.
        const std::string engine = *c.expectedEngine ? dir.File(c.expectedEngine) : "";
        EXPECT_EQ(got["folder 14"], dir.File(c.expectedPlugIns));
        EXPECT_EQ(got["folder 12"], engine);
        EXPECT_EQ(got["string 5"], engine);
        EXPECT_EQ(got["string 6"], dir.File(c.expectedPlugIns));
    }
}

TEST_F(CoreStart, MissingFoldersAreLoggedWithTheFoldersTriedAndStayEmpty) {
    ChildProcess child(helper, {"core"});
    Child(child).Unset("TEMP");
    ChildResult r = child.Run();
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.err;
    std::map<std::string, std::string> got = HelperLines(r.out);
    EXPECT_EQ(got["folder 13"], "");
    EXPECT_EQ(got["folder 14"], "");
    EXPECT_EQ(got["folder 4"], ""); // no "TEMP" value
    EXPECT_EQ(got["string 7"], "");
    const std::string start = dir.File("start"), exe = dir.File("app") + "/";
    // GUI is searched in start, program and engine order, Plug-Ins in program, engine and start
    // order. ORVEX is unset, so the engine folder equals the start folder, which is why that path
    // appears twice in each group. The last line opens the folder list and shows that nothing else
    // was logged in between.
    const std::vector<std::string> expected = {
        "找不到<GUI>目录!已在以下目录做过查找:<" + start + ">",
        "找不到<GUI>目录!已在以下目录做过查找:<" + exe + ">",
        "找不到<GUI>目录!已在以下目录做过查找:<" + start + ">",
        "找不到<Plug-Ins>目录!已在以下目录做过查找:<" + exe + ">",
        "找不到<Plug-Ins>目录!已在以下目录做过查找:<" + start + ">",
        "找不到<Plug-Ins>目录!已在以下目录做过查找:<" + start + ">",
        "　　程序启动路径:" + start,
    };
    std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 5 + expected.size());
    // The five lines before these are the credits, which the test of a complete set of folders
    // also counts.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(log[5 + i], expected[i]) << i;
}

TEST_F(CoreStart, SystemCheckRunsWithAZeroedBlockWhenItsPlugInIsThere) {
    dir.MakeFolder("app/Plug-Ins");
    std::filesystem::copy_file(std::string(ORVEX_TEST_BIN_DIR) + "/../corehelper/SystemCheck.so",
                               dir.File("app/Plug-Ins/SystemCheck.so"));
    ChildProcess child(helper, {"core", "check"});
    ChildResult r = Child(child).Run();
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.err;
    // The helper filled the block with 0xAB before start-up, so the plug-in sees zeros only if
    // they were written before it was called. flag=1 is the true that the helper passes to
    // RunSystemCheck.
    EXPECT_NE(r.out.find("@systemcheck reserved-zero=1 flag=1"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
}

TEST_F(CoreStart, SystemCheckWithoutItsPlugInIsSkippedWithAnInformationLine) {
    // The folder exists but is empty, so what is missing is the plug-in and not the place to look
    // for it.
    dir.MakeFolder("app/Plug-Ins");
    ChildProcess child(helper, {"core", "check"});
    ChildResult r = Child(child).Run();
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.err;
    EXPECT_EQ(r.out.find("@systemcheck"), std::string::npos);
    // No error line, so no box: only the information line.
    EXPECT_TRUE(r.err.empty()) << r.err;
    std::vector<std::string> log = Log();
    bool skipped = false;
    for (const std::string& line : log)
        skipped = skipped || line == "没有找到系统检查插件<SystemCheck>,跳过系统检查。";
    EXPECT_TRUE(skipped);
}

} // namespace
