// Loading plug-ins from shared objects: sharing by name, the calls a plug-in sees and their order,
// the version checks of the per-kind fetch with its cached failures, the services, and shut-down.
#include "foundation/Core.h"
#include "foundation/ExternalModule.h"
#include "foundation/Log.h"
#include "foundation/LogPlugIn.h"
#include "foundation/PlugInManager.h"
#include "platform/MessageBox.h"

#include "fixtures/LogCapture.h"
#include "fixtures/TempDir.h"
#include "plugins/TestPlugInInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

using namespace vyx;
using orvex_test::LogLines;
using orvex_test::TempDir;
using orvex_test::ToU16;
using orvex_test::ToU8;

namespace {

// The manager needs an absolute folder, so the path starts at the build's test directory and not
// at the working folder.
const std::u16string PlugInFolder = ToU16(std::string(ORVEX_TEST_BIN_DIR) + "/TestPlugIns");

// The path as the manager puts it together and writes it to the log: folder, slash, name, ".so".
std::u16string FileOf(const std::u16string& name) {
    return PlugInFolder + u"/" + name + u".so";
}

// Calls the recorder plug-in reports.
std::vector<std::string> events;
// Handed to a plug-in through Attach. The text is copied into a std::string, so the list stays
// readable after the module that owned the characters is unloaded.
void Sink(const char* event) {
    events.push_back(event);
}

// The log lines in this order, others allowed between them.
::testing::AssertionResult InOrder(const std::vector<std::u16string>& lines,
                                   const std::vector<std::u16string>& wanted) {
    auto at = lines.begin();
    for (const auto& line : wanted) {
        // The search resumes behind the previous match, so a line wanted twice must really occur
        // twice.
        at = std::find(at, lines.end(), line);
        if (at == lines.end()) return ::testing::AssertionFailure() << "missing, or out of order: " << ToU8(line);
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Counts whole lines that are equal; a line that only contains the text is not counted.
long Occurrences(const std::vector<std::u16string>& lines, const std::u16string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

// Gives each test a started manager, a log in its own temporary folder and the plug-in path. The
// log is itself a plug-in, entered under kind 1, which is why PlugInCount() is 1 before a test
// loads anything.
class PlugInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager has to exist before the log plug-in can be entered in it.
        InitPlugInManager();
        ASSERT_NE(InitLogPlugIn(dir.PathU16().c_str(), u"PlugIns", 936, true), nullptr);
        SetString(GlobalStringId::PlugInPath, PlugInFolder.c_str());
        // Recorded boxes and events are global, so leftovers from an earlier test would spoil the
        // counts.
        platform::ClearRecordedMessageBoxes();
        events.clear();
    }
    void TearDown() override {
        // Does nothing more than read the log again if the test has already called Finish itself.
        Finish();
        SetString(GlobalStringId::PlugInPath, nullptr);
    }
    // Shuts the manager and the log down and gives the log's lines.
    std::vector<std::u16string> Finish() {
        // The flag lets both a test and TearDown call this while the shut-down runs once. The
        // manager is cleared while the log is still open, because releasing plug-ins writes lines;
        // the file is read after the log is closed.
        if (!finished) {
            ClearAllPlugIn();
            CloseLog();
            finished = true;
        }
        return LogLines(dir.ReadFile("PlugIns.Loginfo"));
    }
    // Error lines raise a message box and information lines do not, so this count tells the two
    // apart.
    size_t Boxes() const { return platform::RecordedMessageBoxes().size(); }

    TempDir dir;
    bool finished = false;
};

TEST_F(PlugInTest, TheSameNameTwiceSharesOneObjectAndThePlugInSeesItsCallsInOrder) {
    PlugIn* first = LoadPlugIn(u"Test.Recorder", 0);
    ASSERT_NE(first, nullptr);
    // The name is already loaded, so this only adds a reference.
    PlugIn* second = LoadPlugIn(u"Test.Recorder", 3);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->RefCount, 2);
    EXPECT_EQ(first->Kind, 0); // the kind of the second request is ignored
    EXPECT_EQ(GetKindPlugIn(3), nullptr);
    EXPECT_EQ(first->Version, 3);
    EXPECT_EQ(std::u16string(first->Intro), u"Test plug-in, 2026-12-18");
    EXPECT_EQ(first->FileName.Compare(FileOf(u"Test.Recorder").c_str()), 0);
    // The log plug-in and the recorder.
    EXPECT_EQ(PlugInCount(), 2);

    TestPlugInInterface table{};
    ASSERT_NE(first->GetInterface, nullptr);
    ASSERT_TRUE(first->GetInterface(1, &table));
    // The sink is attached after loading, yet "load" and the later calls are expected: the
    // recorder keeps its events and delivers them on Attach.
    table.Attach(Sink);
    EXPECT_EQ(table.Answer(), 42);
    const std::vector<std::string> loaded = {"load",       "GetPlugInVersion",  "GetPlugInIntro", "SetPlugInInterface",
                                             "InitPlugIn", "GetPlugInInterface"};
    EXPECT_EQ(events, loaded);

    UnloadPlugIn(first); // one reference left: nothing happens to the module
    EXPECT_EQ(events, loaded);
    EXPECT_EQ(PlugInCount(), 2);
    // The last reference goes, so the plug-in is closed while its code is still mapped, and only
    // then is the module unloaded.
    UnloadPlugIn(second);
    std::vector<std::string> all = loaded;
    all.push_back("ClosePlugIn");
    all.push_back("unload");
    EXPECT_EQ(events, all);
    EXPECT_EQ(PlugInCount(), 1);

    const auto lines = Finish();
    const std::u16string file = FileOf(u"Test.Recorder");
    // Two requests and two releases give one line each, since only the real load and the real
    // unload are logged.
    EXPECT_EQ(Occurrences(lines, u"加载插件<Test.Recorder>:<" + file + u">完成"), 1);
    EXPECT_EQ(Occurrences(lines, u"释放插件<Test.Recorder>:<" + file + u">完成"), 1);
}

TEST_F(PlugInTest, NamesAreComparedExactly) {
    PlugIn* upper = LoadPlugIn(u"Test.Good", 0);
    // Finding the file ignores case but comparing names does not, so a second object with its own
    // reference count is made instead of sharing the first.
    PlugIn* lower = LoadPlugIn(u"test.good", 0); // the file found ignoring case
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(upper->RefCount, 1);
    EXPECT_EQ(lower->RefCount, 1);
    EXPECT_EQ(PlugInCount(), 3);
}

// What one test plug-in should leave behind: whether it is kept, which of its fields are filled,
// the log lines in order and the number of message boxes.
struct LoadCase {
    const char16_t* name;
    bool loaded;
    int32_t version;
    bool intro;
    bool getInterface;
    std::vector<std::u16string> lines; // with F for the file name
    size_t boxes;
};

// PlugInTest already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class PlugInLoadTest : public PlugInTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(PlugInLoadTest, OutcomeAndLogLines) {
    const LoadCase& c = GetParam();
    PlugIn* plugIn = LoadPlugIn(c.name, 0);
    ASSERT_EQ(plugIn != nullptr, c.loaded);
    if (plugIn) {
        EXPECT_EQ(plugIn->Version, c.version);
        EXPECT_EQ(plugIn->Intro != nullptr, c.intro);
        EXPECT_EQ(plugIn->GetInterface != nullptr, c.getInterface);
        EXPECT_EQ(plugIn->RefCount, 1);
    }
    // The log plug-in is included: 2 when the plug-in was kept, 1 when it was discarded.
    EXPECT_EQ(PlugInCount(), c.loaded ? 2 : 1);
    EXPECT_EQ(Boxes(), c.boxes);
    const auto lines = Finish();
    const std::u16string file = FileOf(c.name);
    std::vector<std::u16string> wanted;
    for (std::u16string line : c.lines) {
        // Replaces each <F> by the path in angle brackets. The loop ends because the inserted path
        // contains no <F> of its own.
        for (size_t at; (at = line.find(u"<F>")) != std::u16string::npos;)
            line.replace(at, 3, u"<" + file + u">");
        wanted.push_back(line);
    }
    EXPECT_TRUE(InOrder(lines, wanted));
}

INSTANTIATE_TEST_SUITE_P(
    Exports, PlugInLoadTest,
    ::testing::Values(LoadCase{u"Test.Good", true, 3, true, true, {u"加载插件<Test.Good>:<F>完成"}, 0},
                      LoadCase{u"Test.NoInterface",
                               true,
                               3,
                               true,
                               false,
                               {u"没有找到函数<GetPlugInInterface>！", u"加载插件<Test.NoInterface>:<F>完成"},
                               0},
                      // Kept with its version but without description and interface.
                      LoadCase{u"Test.NoIntro",
                               true,
                               3,
                               false,
                               false,
                               {u"没有找到函数<GetPlugInIntro>！", u"插件<Test.NoIntro>:<F>不正确!"},
                               0},
                      // Without a version nothing else is asked for, and nothing is kept.
                      LoadCase{u"Test.NoVersion",
                               false,
                               0,
                               false,
                               false,
                               {u"没有找到函数<GetPlugInVersion>！", u"插件<Test.NoVersion>:<F>不正确!",
                                u"释放插件<Test.NoVersion>:<F>完成"},
                               0},
                      // Nothing offered at all: discarded again.
                      LoadCase{u"Test.Zero",
                               false,
                               0,
                               false,
                               false,
                               {u"没有找到函数<GetPlugInIntro>！", u"插件<Test.Zero>:<F>不正确!",
                                u"释放插件<Test.Zero>:<F>完成"},
                               0}),
    [](const ::testing::TestParamInfo<LoadCase>& info) {
        // Test names may not contain dots, so "Test.Good" becomes "TestGood".
        std::string name = ToU8(info.param.name);
        name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
        return name;
    });

TEST_F(PlugInTest, AMissingFileGivesTheModuleErrorWithTheSystemText) {
    EXPECT_EQ(LoadPlugIn(u"Test.Missing", 0), nullptr);
    EXPECT_EQ(PlugInCount(), 1);
    EXPECT_EQ(Boxes(), 1u); // the module error is an error line
    const auto lines = Finish();
    const std::u16string file = FileOf(u"Test.Missing");
    const std::u16string prefix = u"加载模块<" + file + u">失败！Windows 回报错误码: ";
    // rfind with position 0 can match only at the start, which makes it a prefix test. The rest of
    // the line is system text and is checked separately.
    auto module =
        std::find_if(lines.begin(), lines.end(), [&](const std::u16string& l) { return l.rfind(prefix, 0) == 0; });
    ASSERT_NE(module, lines.end());
    EXPECT_NE(module->find(u"No such file or directory"), std::u16string::npos) << ToU8(*module);
    // The module line is passed back in as it was found, so that its place before the two plug-in
    // lines is checked without knowing its full text. The release line appears although nothing
    // was loaded.
    EXPECT_TRUE(InOrder(lines, {*module, u"加载插件<Test.Missing>:<" + file + u">失败!",
                                u"释放插件<Test.Missing>:<" + file + u">完成"}));
}

// The loader's own text names the file and what is wrong with it, which an error number alone cannot.
TEST_F(PlugInTest, AFileThatIsNoSharedObjectGivesTheLoadersText) {
    TempDir folder;
    ASSERT_TRUE(folder.WriteFile("Test.Broken.so", "not a shared object"));
    // Replaces the folder set by SetUp; TearDown resets the path, so later tests are not affected.
    SetString(GlobalStringId::PlugInPath, folder.PathU16().c_str());
    EXPECT_EQ(LoadPlugIn(u"Test.Broken", 0), nullptr);
    EXPECT_EQ(PlugInCount(), 1);
    const auto lines = Finish();
    const std::u16string file = folder.FileU16("Test.Broken.so");
    const std::u16string prefix = u"加载模块<" + file + u">失败！Windows 回报错误码: ";
    auto module =
        std::find_if(lines.begin(), lines.end(), [&](const std::u16string& l) { return l.rfind(prefix, 0) == 0; });
    ASSERT_NE(module, lines.end());
    // The error number ends at the first comma after the prefix, and the loader's text begins
    // right behind it.
    const size_t comma = module->find(u',', prefix.size());
    ASSERT_NE(comma, std::u16string::npos);
    EXPECT_EQ(module->compare(comma + 1, file.size(), file), 0) << ToU8(*module);
    // The loader's text must go on after the file name by more than the two characters of a
    // separator, so that it also gives a reason.
    EXPECT_GT(module->size(), comma + 1 + file.size() + 2) << ToU8(*module);
}

// The number in the module line is the error of the failure itself, beside the loader's text.
TEST_F(PlugInTest, AModuleErrorCarriesTheErrorNumberOfTheFailure) {
    TempDir folder;
    ASSERT_TRUE(folder.WriteFile("Test.Broken.so", "not a shared object"));
    ASSERT_TRUE(folder.MakeFolder("Test.Folder.so"));
    ASSERT_TRUE(folder.WriteFile("Test.Locked.so", "locked"));
    ASSERT_EQ(chmod(folder.File("Test.Locked.so").c_str(), 0), 0);
    SetString(GlobalStringId::PlugInPath, folder.PathU16().c_str());
    // A plug-in name and the errno value its module line must carry.
    struct Case {
        const char16_t* Name;
        int Code;
    };
    // Each entry fails in its own way: no such file, a folder in its place, and a file whose
    // content is no module. One fixed number for all failures would not pass.
    std::vector<Case> cases = {{u"Test.Missing", ENOENT}, {u"Test.Folder", EISDIR}, {u"Test.Broken", ENOEXEC}};
    if (geteuid() != 0) cases.push_back({u"Test.Locked", EACCES}); // root reads any file
    for (const Case& c : cases)
        EXPECT_EQ(LoadPlugIn(c.Name, 0), nullptr);
    // The log is read once after all the loads, so each failure must be found by its own file
    // name.
    const auto lines = Finish();
    for (const Case& c : cases) {
        // The closing comma belongs to the prefix: without it, 2 for a missing file would also
        // match a line with 21.
        const std::u16string prefix = u"加载模块<" + folder.PathU16() + u"/" + c.Name +
                                      u".so>失败！Windows 回报错误码: " + ToU16(std::to_string(c.Code)) + u",";
        EXPECT_NE(std::find_if(lines.begin(), lines.end(), [&](const std::u16string& l) { return l.rfind(prefix, 0) == 0; }),
                  lines.end())
            << ToU8(prefix);
    }
}

TEST_F(PlugInTest, ExternalModuleNamesWhatIsMissingAndFreesWhatItHeldBeforeLoadingAgain) {
    ExternalModule module;
    EXPECT_EQ(module.GetFunc("GetPlugInVersion"), nullptr); // an error line: no module yet
    EXPECT_EQ(module.GetFuncQuiet("GetPlugInVersion"), nullptr);
    // The one box comes from GetFunc; the quiet form failed for the same reason without reporting
    // it.
    EXPECT_EQ(Boxes(), 1u);
    ASSERT_TRUE(module.Load(FileOf(u"Test.Recorder").c_str()));
    EXPECT_NE(module.GetFunc("GetPlugInVersion"), nullptr);
    EXPECT_EQ(module.GetFunc("NoSuchExport"), nullptr); // an information line only
    EXPECT_EQ(module.GetFuncQuiet("NoSuchExport"), nullptr);
    // Asking a loaded module for an unknown name raises no further box, unlike asking before any
    // module is loaded.
    EXPECT_EQ(Boxes(), 1u);

    // Has to be run again after each load, because a fresh copy of the module knows no sink. A
    // failed ASSERT leaves only the lambda, not the test.
    auto attach = [&] {
        auto get = reinterpret_cast<GetPlugInInterfaceFunc>(module.GetFuncQuiet("GetPlugInInterface"));
        ASSERT_NE(get, nullptr);
        TestPlugInInterface table{};
        ASSERT_TRUE(get(1, &table));
        table.Attach(Sink);
    };
    attach();
    // Drops what the first copy delivered on Attach, so that the list begins with the reload.
    events.clear();
    // The module held is unloaded before the file is loaded again (the fresh copy keeps its load for later).
    ASSERT_TRUE(module.Load(FileOf(u"Test.Recorder").c_str()));
    // Only the old copy can report so far. The new one has no sink yet, and its "load" follows
    // with the attach below.
    EXPECT_EQ(events, std::vector<std::string>{"unload"});
    attach();
    EXPECT_EQ(events, (std::vector<std::string>{"unload", "load", "GetPlugInInterface"}));
    module.Free();
    EXPECT_EQ(module.Handle, nullptr);
    EXPECT_EQ(events.back(), "unload");

    const auto lines = Finish();
    EXPECT_TRUE(InOrder(lines, {u"在取得函数<GetPlugInVersion>前没有加载外部模块！", u"没有找到函数<NoSuchExport>！"}));
    // Before a module is loaded, a failed lookup is logged as a missing module and not as a
    // missing function.
    EXPECT_EQ(Occurrences(lines, u"没有找到函数<GetPlugInVersion>！"), 0);
}

// Code is never loaded by a bare or relative name: without a plug-in folder nothing is handed to
// the loader, and a relative folder (here one that exists below the working folder) is refused.
TEST_F(PlugInTest, NoFolderOrARelativeOneLoadsNothing) {
    SetString(GlobalStringId::PlugInPath, u"");
    EXPECT_EQ(LoadPlugIn(u"Test.Good", 0), nullptr);
    SetString(GlobalStringId::PlugInPath, u"TestPlugIns");
    EXPECT_EQ(LoadPlugIn(u"Test.Good", 0), nullptr);
    EXPECT_EQ(PlugInCount(), 1);
    const auto lines = Finish();
    EXPECT_TRUE(InOrder(lines, {u"加载插件<Test.Good>:<>失败!", u"释放插件<Test.Good>:<>完成"}));
    const std::u16string relative = u"加载模块<TestPlugIns/Test.Good.so>失败！Windows 回报错误码: 22,";
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [&](const std::u16string& l) { return l.rfind(relative, 0) == 0; }));
    // Two loads failed but only one module line exists, the one for the relative folder; the
    // attempt without a folder never got as far as loading a module.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::u16string& l) { return l.rfind(u"加载模块", 0) == 0; }),
        1);
}

TEST_F(PlugInTest, PerKindFetchChecksTheVersionAndCachesFailures) {
    // Remembers one result per name, failures included, and holds the references of the plug-ins
    // it got tables from.
    PlugInInterfaceIndex<TestPlugInInterface> index;
    // The kind becomes the first part of the plug-in name: "Test" and "Old" load "Test.Old".
    const String kind(u"Test");

    // Too old: two error lines (two boxes), the plug-in unloaded, the failure cached.
    EXPECT_EQ(LoadPlugInInterface(index, kind, 3, String(u"Old")), nullptr);
    // One box for the version being too low and one for the failed load.
    EXPECT_EQ(Boxes(), 2u);
    EXPECT_EQ(PlugInCount(), 1);
    EXPECT_EQ(LoadPlugInInterface(index, kind, 3, String(u"Old")), nullptr);
    // The second request is answered from the index: no new box, no second load, and each error
    // line stays single in the log checked below.
    EXPECT_EQ(Boxes(), 2u);

    // New enough, but without the version asked for.
    EXPECT_EQ(LoadPlugInInterface(index, kind, 2, String(u"Good")), nullptr);
    // Two more, for the interface version that was refused and for the failed load.
    EXPECT_EQ(Boxes(), 4u);

    // A version read as a negative number passes (unsigned comparison).
    TestPlugInInterface* negative = LoadPlugInInterface(index, kind, 3, String(u"Negative"));
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->Answer(), 42);
    // A second request returns the very same table, so callers share it and it must stay in place
    // as long as the index holds it.
    EXPECT_EQ(LoadPlugInInterface(index, kind, 3, String(u"Negative")), negative);
    // Without GetPlugInInterface it counts as a refusal.
    EXPECT_EQ(LoadPlugInInterface(index, kind, 3, String(u"NoInterface")), nullptr);
    // The plug-in without the export adds two boxes; the successful one added none.
    EXPECT_EQ(Boxes(), 6u);
    // Old, Good, Negative and NoInterface: three of the four entries are cached failures.
    EXPECT_EQ(index.GetCount(), 4);
    // Beside the log only Negative is still loaded; the three that failed were unloaded at once.
    EXPECT_EQ(PlugInCount(), 2);

    // Empties the index and gives back the reference behind each table, after which Negative is
    // unloaded. Table pointers taken from the index must not be used from here on.
    ReleasePlugInInterfaces(index);
    EXPECT_EQ(index.GetCount(), 0);
    EXPECT_EQ(PlugInCount(), 1);

    const auto lines = Finish();
    EXPECT_TRUE(InOrder(lines, {u"加载插件<Test.Old>:<" + FileOf(u"Test.Old") + u">完成", u"插件<Old>的版本太低！",
                                u"释放插件<Test.Old>:<" + FileOf(u"Test.Old") + u">完成", u"加载插件<Old>失败!",
                                u"获取插件<Good>接口<ver:2>失败!", u"加载插件<Good>失败!"}));
    // A count of one shows that the cached failure was not logged again.
    EXPECT_EQ(Occurrences(lines, u"插件<Old>的版本太低！"), 1);
    EXPECT_EQ(Occurrences(lines, u"加载插件<Old>失败!"), 1);
    EXPECT_EQ(Occurrences(lines, u"释放插件<Test.Negative>:<" + FileOf(u"Test.Negative") + u">完成"), 1);
}

TEST_F(PlugInTest, ThePlugInReachesTheLogAsKind1InSetPlugInInterface) {
    ASSERT_NE(LoadPlugIn(u"Test.Logger", 0), nullptr);
    const auto lines = Finish();
    const std::u16string file = FileOf(u"Test.Logger");
    // The order shows when each step happens: the plug-in can already use the log in
    // SetPlugInInterface, the load is logged as done next, and only then does InitPlugIn run. On
    // release ClosePlugIn can still write, and the release line follows it.
    EXPECT_TRUE(
        InOrder(lines, {u"Test.Logger: SetPlugInInterface got the log", u"Test.Logger: only kind 1 version 2 answers",
                        u"Test.Logger: 插件", u"加载插件<Test.Logger>:<" + file + u">完成", u"Test.Logger: InitPlugIn",
                        u"Test.Logger: ClosePlugIn", u"释放插件<Test.Logger>:<" + file + u">完成"}));
}

TEST_F(PlugInTest, ServicesByKindAndByName) {
    // Kind 1, the log, answers to version 2 exactly; neither 1 nor 3 is accepted. Kinds without an
    // entry and a negative kind give false.
    struct Case {
        PlugInKind kind;
        int32_t version;
        bool answer;
    } cases[] = {{0, 2, false}, {1, 1, false}, {1, 2, true},  {1, 3, false},
                 {2, 2, false}, {5, 2, false}, {-1, 2, false}};
    for (const Case& c : cases) {
        LogInterface table{};
        EXPECT_EQ(GetPlugInInterfaceByKind(c.kind, c.version, &table), c.answer) << c.kind << " " << c.version;
    }
    TestPlugInInterface table{};
    EXPECT_TRUE(GetPlugInInterfaceByName(u"Test.Good", 3, &table));
    EXPECT_EQ(table.Answer(), 42);
    EXPECT_FALSE(GetPlugInInterfaceByName(u"Test.Good", 2, &table));
    EXPECT_FALSE(GetPlugInInterfaceByName(u"Test.NoInterface", 3, &table));
    // A plug-in that cannot be loaded is a plain false and leaves no object behind, so the count
    // below is 3: the log, Test.Good and Test.NoInterface.
    EXPECT_FALSE(GetPlugInInterfaceByName(u"Test.Missing", 3, &table));
    // The references taken are never given back: the plug-ins stay until ClearAllPlugIn.
    EXPECT_EQ(PlugInCount(), 3);
    // Index 0 is the log, so 1 is Test.Good. It was asked for twice, and the request with the
    // refused version took a reference too.
    EXPECT_EQ(GetPlugInAt(1)->RefCount, 2);
}

TEST_F(PlugInTest, AKindEntryNeverOutlivesItsPlugIn) {
    UnloadPlugIn(nullptr);
    PlugIn* plugIn = LoadPlugIn(u"Test.Good", 2);
    ASSERT_NE(plugIn, nullptr);
    EXPECT_EQ(GetKindPlugIn(2), plugIn);
    EXPECT_EQ(plugIn->Kind, 2);
    // Adds a second entry for the same object, and both have to disappear with it.
    SetKindPlugIn(plugIn, 4); // entered under a second kind
    EXPECT_EQ(GetKindPlugIn(4), plugIn);
    EXPECT_EQ(PlugInCount(), 2); // not appended twice
    // The only reference goes, so the object is deleted. A remaining kind entry would be a
    // dangling pointer, therefore both must read as null, while the log's entry under kind 1 is
    // untouched.
    UnloadPlugIn(plugIn);
    EXPECT_EQ(GetKindPlugIn(2), nullptr);
    EXPECT_EQ(GetKindPlugIn(4), nullptr);
    EXPECT_NE(GetKindPlugIn(1), nullptr);
    LogInterface table{};
    EXPECT_FALSE(GetPlugInInterfaceByKind(2, 1, &table));
}

// Writes to the log, so its line in the file also proves that the log was still working when the
// callbacks ran.
void CallbackA() {
    PutInfo(u"callback A");
}
void CallbackB() {
    PutInfo(u"callback B");
}

TEST_F(PlugInTest, ClearAllRunsCallbacksLastToFirstThenDeletesNewestFirst) {
    AddPlugInExitCallback(CallbackA);
    AddPlugInExitCallback(CallbackB);
    // The same function may be entered more than once and then runs once per entry; hence the two
    // "callback A" lines expected below.
    AddPlugInExitCallback(CallbackA);
    PlugIn* good = LoadPlugIn(u"Test.Good", 0);
    PlugIn* logger = LoadPlugIn(u"Test.Logger", 0);
    PlugIn* recorder = LoadPlugIn(u"Test.Recorder", 0);
    ASSERT_TRUE(good && logger && recorder);
    // The count is now 2 and nobody gives the references back, yet the release line of Test.Good
    // is expected all the same.
    good->AddRef(); // deleted whatever its references
    TestPlugInInterface table{};
    ASSERT_TRUE(recorder->GetInterface(1, &table));
    // Attaching delivers the events of loading, which are cleared right after, so that only those
    // of the shut-down remain.
    table.Attach(Sink);
    events.clear();

    const auto lines = Finish();
    // Despite the forced deletion the recorder sees the usual order, closing before unloading.
    EXPECT_EQ(events, (std::vector<std::string>{"ClosePlugIn", "unload"}));
    EXPECT_EQ(PlugInCount(), 0);
    // The log's kind entry is gone as well, since the log plug-in is deleted with the others.
    EXPECT_EQ(GetKindPlugIn(1), nullptr);
    ASSERT_GE(lines.size(), 3u);
    // The log was entered first and is therefore deleted last, which lets it record the release of
    // all the others and then its own. The empty line and the closing line come after that, from
    // closing the log.
    EXPECT_TRUE(
        InOrder(lines, {u"callback A", u"callback B", u"callback A",
                        u"释放插件<Test.Recorder>:<" + FileOf(u"Test.Recorder") + u">完成", u"Test.Logger: ClosePlugIn",
                        u"释放插件<Test.Logger>:<" + FileOf(u"Test.Logger") + u">完成",
                        u"释放插件<Test.Good>:<" + FileOf(u"Test.Good") + u">完成",
                        u"释放插件<UNICODE格式文本日志输出>:<LogPlugIn.CPP>完成", u"", u"关闭日志!"}));
    EXPECT_EQ(Occurrences(lines, u"callback A"), 2);
    EXPECT_EQ(lines.back(), u"关闭日志!");
    // Callbacks are run once: a second clear finds none.
    ClearAllPlugIn();
}

} // namespace
