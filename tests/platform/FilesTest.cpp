/*
 * Holds the platform file calls to Windows conventions: wildcard rules, backslash paths, names
 * that ignore ASCII case, and share modes that refuse a conflicting open. Two tables drive the
 * wildcard and sharing suites, and single tests cover path conversion, lookup, links, folders and
 * listing. Tests that touch the disk each build their own TempDir, so none depends on files
 * another left. Where a refused call could still do damage, the test looks at the file afterwards
 * as well as at the returned descriptor.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "fixtures/TempDir.h"

using namespace vyx::platform;
using orvex_test::TempDir;
using orvex_test::ToU16;

namespace {

struct WildcardCase {
    const char16_t* pattern;
    const char16_t* name;
    bool match;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WildcardCase. Without it a failing case would be shown as raw bytes, mostly pointer values.
void PrintTo(const WildcardCase& c, std::ostream* os) {
    *os << orvex_test::ToU8(c.pattern) << " on " << orvex_test::ToU8(c.name);
}

class WildcardTest : public testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, Matches) {
    const WildcardCase& c = GetParam();
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match)
        << "pattern " << orvex_test::ToU8(c.pattern) << " name " << orvex_test::ToU8(c.name);
}

// "*.*" accepts names without a dot, and "data.*" accepts "data" but not "database", so a trailing
// ".*" may match nothing yet still ends the stem. "*a*b" on "xxaxxbxb" needs the last star to
// retry: stopping at the first 'b' leaves "xb" unmatched, and only the final 'b' ends the name.
INSTANTIATE_TEST_SUITE_P(Windows, WildcardTest,
                         testing::Values(WildcardCase{u"*.*", u"readme", true}, // no dot at all
                                         WildcardCase{u"*.*", u"a.b.c", true}, WildcardCase{u"*.*", u".hidden", true},
                                         WildcardCase{u"*", u"anything.txt", true},
                                         WildcardCase{u"*.txt", u"notes.TXT", true}, // ASCII case ignored
                                         WildcardCase{u"*.txt", u"notes.txt.bak", false},
                                         WildcardCase{u"*.txt", u"txt", false}, WildcardCase{u"a?c", u"abc", true},
                                         WildcardCase{u"a?c", u"ac", false}, // '?' is one character
                                         WildcardCase{u"a?c", u"abbc", false}, WildcardCase{u"data.*", u"data", true},
                                         WildcardCase{u"data.*", u"data.vaq", true},
                                         WildcardCase{u"data.*", u"database", false},
                                         WildcardCase{u"*a*b", u"xxaxxbxb", true}, WildcardCase{u"ABC", u"abc", true},
                                         WildcardCase{u"abc", u"abcd", false}));

TEST(FilesTest, SystemPathTurnsBackslashesAndEncodesUtf8) {
    EXPECT_EQ(ToSystemPath(u"Music\\MainLoop1.ogg"), "Music/MainLoop1.ogg");
    EXPECT_EQ(ToSystemPath(u"存档/a"), "存档/a");
    EXPECT_EQ(FromSystemName("存档"), u"存档");
    // The literal is split because a hex escape takes every hex digit after it, and "\xffb" would
    // be read as one escape. The invalid byte becomes U+FFFD and the 'b' after it survives.
    EXPECT_EQ(FromSystemName("a\xff"
                             "b"),
              u"a\xfffd"
              "b");
}

TEST(FilesTest, ResolveIgnoresAsciiCaseComponentByComponent) {
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("Images/Board/Gem.Tex", "x"));
    EXPECT_EQ(ResolvePath(dir.Path() + "/images/BOARD/gem.tex", false), dir.Path() + "/Images/Board/Gem.Tex");
    EXPECT_EQ(ResolvePath(dir.Path() + "/images/missing.tex", false), "");
    // With the flag set, a missing last component is kept as typed while the folders before it
    // take their case from the disk. A missing folder still gives an empty result, as the next
    // check shows.
    EXPECT_EQ(ResolvePath(dir.Path() + "/images/new.tex", true), dir.Path() + "/Images/new.tex");
    EXPECT_EQ(ResolvePath(dir.Path() + "/nofolder/new.tex", true), "");
}

TEST(FilesTest, OpensThroughBackslashesAndOtherCase) {
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("Sound/Click.WAV", "abc"));
    std::u16string path = dir.PathU16() + u"\\sound\\click.wav";
    int error = 0;
    const int fd = OpenFile(path.c_str(), FileAccess::Read, FileShare::Read, FileCreate::OpenExisting, &error);
    ASSERT_GE(fd, 0) << error;
    // Zero-filled and longer than the file, so the three bytes read are followed by a terminator
    // for the string comparison.
    char buffer[8] = {};
    // Asking for 8 bytes of a 3-byte file returns the count really read, not an error.
    EXPECT_EQ(ReadFile(fd, buffer, 8), 3);
    EXPECT_STREQ(buffer, "abc");
    CloseFile(fd);

    // Opening to write a differently-cased name opens the existing file instead of making a second one.
    const int w = OpenFile(path.c_str(), FileAccess::Write, FileShare::None, FileCreate::OpenAlways, &error);
    ASSERT_GE(w, 0) << error;
    EXPECT_EQ(WriteFile(w, "Z", 1), 1);
    CloseFile(w);
    // OpenAlways keeps the old content: one byte written at the start turns "abc" into "Zbc". An
    // emptied file would read "Z".
    EXPECT_EQ(dir.ReadFile("Sound/Click.WAV"), "Zbc");
    // A lower-case "sound" here would mean the open had made a second folder beside "Sound".
    EXPECT_FALSE(dir.Exists("sound"));
}

struct ShareCase {
    FileAccess firstAccess;
    FileShare firstShare;
    FileAccess secondAccess;
    FileShare secondShare;
    bool secondOpens;
};

void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << "first " << int(c.firstAccess) << "/" << int(c.firstShare) << " second " << int(c.secondAccess) << "/"
        << int(c.secondShare);
}

class SharingTest : public testing::TestWithParam<ShareCase> {};

// Both opens happen in one process, so a lock that only keeps other processes out would not pass.
// A refusal also has to come back at once with EWOULDBLOCK: an open that waited would hang,
// because the first descriptor is closed only further down.
TEST_P(SharingTest, SecondOpen) {
    const ShareCase& c = GetParam();
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("f", "data"));
    const std::u16string path = dir.FileU16("f");
    const int first = OpenFile(path.c_str(), c.firstAccess, c.firstShare, FileCreate::OpenExisting, nullptr);
    ASSERT_GE(first, 0);
    int error = 0;
    const int second = OpenFile(path.c_str(), c.secondAccess, c.secondShare, FileCreate::OpenExisting, &error);
    EXPECT_EQ(second >= 0, c.secondOpens);
    // A second descriptor that did open is closed here, so that it cannot block the last open
    // below.
    if (second >= 0)
        CloseFile(second);
    else
        EXPECT_EQ(error, EWOULDBLOCK);
    CloseFile(first);
    // Once the holder is gone the file opens again.
    const int again = OpenFile(path.c_str(), c.secondAccess, c.secondShare, FileCreate::OpenExisting, nullptr);
    EXPECT_GE(again, 0);
    CloseFile(again);
}

// Only the pair in which both sides read and share reading may open. The others put
// FileShare::None on the second side, on the first, and on both, so either side alone is enough to
// cause a refusal.
INSTANTIATE_TEST_SUITE_P(
    Flock, SharingTest,
    testing::Values(ShareCase{FileAccess::Read, FileShare::Read, FileAccess::Read, FileShare::Read, true},
                    ShareCase{FileAccess::Read, FileShare::Read, FileAccess::ReadWrite, FileShare::None, false},
                    ShareCase{FileAccess::ReadWrite, FileShare::None, FileAccess::Read, FileShare::Read, false},
                    ShareCase{FileAccess::Write, FileShare::None, FileAccess::Write, FileShare::None, false}));

TEST(FilesTest, RefusedCreateAlwaysLeavesTheHeldFileIntact) {
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("save.dat", "precious"));
    const std::u16string path = dir.FileU16("save.dat");
    const int holder = OpenFile(path.c_str(), FileAccess::Read, FileShare::Read, FileCreate::OpenExisting, nullptr);
    ASSERT_GE(holder, 0);
    // The returned failure alone proves little: had the open emptied the file before trying for
    // the lock, "precious" would be lost although the call was refused.
    EXPECT_LT(OpenFile(path.c_str(), FileAccess::ReadWrite, FileShare::None, FileCreate::CreateAlways, nullptr), 0);
    CloseFile(holder);
    EXPECT_EQ(dir.ReadFile("save.dat"), "precious"); // locked first, emptied only after the lock
}

TEST(FilesTest, CreatingNeverFollowsALink) {
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("target", "keep"));
    // The target comes first and the link second. This overload throws when the link can't be
    // made, which fails the test instead of letting it go on without a link.
    std::filesystem::create_symlink(dir.File("target"), dir.File("link"));
    const std::u16string link = dir.FileU16("link");
    EXPECT_LT(OpenFile(link.c_str(), FileAccess::ReadWrite, FileShare::None, FileCreate::CreateAlways, nullptr), 0);
    EXPECT_EQ(dir.ReadFile("target"), "keep");
    // An existing file opened as it is may be reached through a link.
    const int reader = OpenFile(link.c_str(), FileAccess::Read, FileShare::Read, FileCreate::OpenExisting, nullptr);
    EXPECT_GE(reader, 0);
    CloseFile(reader);
    // OpenAlways passes through the link here because the target exists and nothing has to be
    // created. The same mode is refused on the dangling link below.
    const int writer = OpenFile(link.c_str(), FileAccess::Write, FileShare::None, FileCreate::OpenAlways, nullptr);
    EXPECT_GE(writer, 0);
    CloseFile(writer);

    // A dangling link is not followed to create its target.
    std::filesystem::create_symlink(dir.File("planted"), dir.File("dangling"));
    const std::u16string dangling = dir.FileU16("dangling");
    EXPECT_LT(OpenFile(dangling.c_str(), FileAccess::Write, FileShare::None, FileCreate::OpenAlways, nullptr), 0);
    EXPECT_LT(OpenFile(dangling.c_str(), FileAccess::ReadWrite, FileShare::None, FileCreate::CreateAlways, nullptr), 0);
    // The negative results don't show that nothing was made, so the target's absence is checked
    // too.
    EXPECT_FALSE(dir.Exists("planted"));
}

// A plain POSIX open for reading succeeds on a folder, so this refusal has to be deliberate.
// Otherwise the caller would hold a descriptor whose first read fails.
TEST(FilesTest, FolderIsNotOpenedAsAFile) {
    TempDir dir;
    ASSERT_TRUE(dir.MakeFolder("sub"));
    int error = 0;
    const std::u16string path = dir.FileU16("sub");
    EXPECT_LT(OpenFile(path.c_str(), FileAccess::Read, FileShare::Read, FileCreate::OpenExisting, &error), 0);
    EXPECT_EQ(error, EISDIR);
}

TEST(FilesTest, FindEntriesByWildcardAndByName) {
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("Readme", "12345"));
    ASSERT_TRUE(dir.WriteFile("a.txt", ""));
    ASSERT_TRUE(dir.MakeFolder("Sub"));
    std::vector<FoundEntry> found;
    ASSERT_TRUE(FindEntries((dir.PathU16() + u"\\*.*").c_str(), found));
    std::vector<std::u16string> names;
    for (const FoundEntry& e : found) {
        names.push_back(e.name);
        if (e.name == u"Readme") {
            EXPECT_EQ(e.size, 5u);
            EXPECT_FALSE(e.directory);
        }
        if (e.name == u"Sub") {
            EXPECT_TRUE(e.directory);
        }
    }
    // Directory order is unspecified, so the names are sorted by code unit before comparing: '.'
    // comes before the capitals, and those before 'a'.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u".", u"..", u"Readme", u"Sub", u"a.txt"}));

    // The vector still holds the five entries of the first search. A size of one shows that a new
    // search replaces them instead of adding to them.
    ASSERT_TRUE(FindEntries((dir.PathU16() + u"/README").c_str(), found));
    ASSERT_EQ(found.size(), 1u);
    // The name comes back as it is on disk, not as it was asked for.
    EXPECT_EQ(found[0].name, u"Readme");
    // No match in an existing folder and a folder that doesn't exist both return false.
    EXPECT_FALSE(FindEntries((dir.PathU16() + u"/*.bin").c_str(), found));
    EXPECT_FALSE(FindEntries((dir.PathU16() + u"/nofolder/*.*").c_str(), found));
}

} // namespace
