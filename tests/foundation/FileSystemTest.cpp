/*
 * Runs the file helpers on real folders: joining a folder and a name, listing a folder by
 * wildcard, asking whether a path exists, and loading a whole file into memory. Joining and
 * wildcards are tables with one test run per row. The listing tests share a fixture that builds
 * the same small tree, and EnumFile hands its entries to Collect, which gathers them in a Found
 * for the checks. Many paths are given in another case or with backslashes, and the helpers have
 * to find the stored file all the same.
 */
#include "foundation/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/LogCapture.h"
#include "fixtures/TempDir.h"
#include "foundation/LogPlugIn.h"
#include "foundation/PlugInManager.h"

using namespace vyx;
using orvex_test::TempDir;

namespace {

struct MergeCase {
    const char16_t* folder;
    const char16_t* name;
    const char16_t* joined;
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << orvex_test::ToU8(c.folder) << " + " << orvex_test::ToU8(c.name);
}

class MergeFilenameTest : public testing::TestWithParam<MergeCase> {};

// Runs each row through both overloads: the one that allocates its result and the one that fills a
// buffer of the caller.
TEST_P(MergeFilenameTest, OneSeparatorBetween) {
    const MergeCase& c = GetParam();
    char16_t* joined = MergeFilename(c.folder, c.name);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(std::u16string(joined), c.joined);
    // The caller owns the string from the allocating overload and releases it with free, not
    // delete.
    std::free(joined);

    // The size counts the closing null: "Data/images.Vaq" has 15 characters, so 16 units are
    // enough and 15 are refused.
    const int units = int(std::u16string(c.joined).size()) + 1;
    std::vector<char16_t> out(size_t(units), u'#');
    EXPECT_TRUE(MergeFilename(out.data(), units, c.folder, c.name));
    EXPECT_EQ(std::u16string(out.data()), c.joined);
    // One unit short: refused, out untouched.
    std::vector<char16_t> small(size_t(units), u'#');
    EXPECT_FALSE(MergeFilename(small.data(), units - 1, c.folder, c.name));
    EXPECT_EQ(small[0], u'#');
}

// A '/' is put in when the folder ends in neither kind of slash; an existing slash is kept as it
// is. An empty folder gets no separator, since "/name" would point at the root.
INSTANTIATE_TEST_SUITE_P(Paths, MergeFilenameTest,
                         testing::Values(MergeCase{u"Data", u"images.Vaq", u"Data/images.Vaq"},
                                         MergeCase{u"Data\\", u"images.Vaq", u"Data\\images.Vaq"},
                                         MergeCase{u"Data/", u"images.Vaq", u"Data/images.Vaq"},
                                         MergeCase{u"/", u"Plug-Ins", u"/Plug-Ins"}, MergeCase{u"", u"name", u"name"}));

struct Found {
    std::vector<std::u16string> names;
    std::vector<FileInfo> infos;
};

void Collect(void* user, const FileInfo* info) {
    // The pointer given to EnumFile as its third argument comes back here, so it has to be a
    // Found.
    auto* found = static_cast<Found*>(user);
    found->names.push_back(info->Name);
    // The tests read Name and Path from these copies after EnumFile has returned, so a copied
    // FileInfo must keep its text readable beyond the callback.
    found->infos.push_back(*info);
}

// Directory entries come in no fixed order, so both sides are sorted before they are compared.
// Taking the vector by value leaves the caller's order alone.
std::vector<std::u16string> Sorted(std::vector<std::u16string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class EnumFileTest : public testing::Test {
protected:
    void SetUp() override {
        // Its name has no dot, which shows that "*.*" matches such names too; its five bytes are
        // the Size checked later.
        ASSERT_TRUE(dir.WriteFile("readme", "12345"));
        // The upper-case extension makes the "*.tex" row depend on a match that ignores case.
        ASSERT_TRUE(dir.WriteFile("Board.TEX", "t"));
        ASSERT_TRUE(dir.WriteFile("gem1.tex", "t"));
        ASSERT_TRUE(dir.WriteFile("gem22.tex", "t"));
        // Creates Sound as well, the fifth entry of the top folder. With click.wav, Music and
        // loop.ogg the whole tree has eight.
        ASSERT_TRUE(dir.WriteFile("Sound/click.wav", "w"));
        ASSERT_TRUE(dir.WriteFile("Sound/Music/loop.ogg", "o"));
    }
    TempDir dir;
};

struct PatternCase {
    const char16_t* pattern;
    // An empty list means that nothing matches and EnumFile is expected to give -1.
    std::vector<std::u16string> names;
};

void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << orvex_test::ToU8(c.pattern);
}

class EnumFilePatternTest : public EnumFileTest, public testing::WithParamInterface<PatternCase> {};

TEST_P(EnumFilePatternTest, ReportsTheMatchingEntries) {
    const PatternCase& c = GetParam();
    Found found;
    const int count = EnumFile(dir.PathU16().c_str(), c.pattern, &found, Collect);
    // A pattern without a match counts as a failed search, -1. That differs from "*.*" on an empty
    // folder, which gives 0 in a test below.
    if (c.names.empty()) {
        EXPECT_EQ(count, -1);
        return;
    }
    EXPECT_EQ(count, int(c.names.size()));
    EXPECT_EQ(Sorted(found.names), Sorted(c.names));
}

INSTANTIATE_TEST_SUITE_P(
    Wildcards, EnumFilePatternTest,
    testing::Values(PatternCase{u"*.*", {u"readme", u"Board.TEX", u"gem1.tex", u"gem22.tex", u"Sound"}},
                    PatternCase{u"*", {u"readme", u"Board.TEX", u"gem1.tex", u"gem22.tex", u"Sound"}},
                    PatternCase{u"*.tex", {u"Board.TEX", u"gem1.tex", u"gem22.tex"}},
                    PatternCase{u"gem?.tex", {u"gem1.tex"}}, PatternCase{u"gem??.tex", {u"gem22.tex"}},
                    PatternCase{u"README", {u"readme"}}, PatternCase{u"*.bin", {}}));

TEST_F(EnumFileTest, FillsNamePathSizeAndFlags) {
    Found found;
    const std::u16string folder = dir.PathU16();
    // The short overload lists files and folders of the top level and does not descend: four files
    // and Sound make 5.
    ASSERT_EQ(EnumFile(folder.c_str(), u"*.*", &found, Collect), 5);
    for (const FileInfo& info : found.infos) {
        const std::u16string name = info.Name;
        EXPECT_EQ(std::u16string(info.Path), folder + u"/" + name);
        if (name == u"readme") {
            EXPECT_EQ(info.Size, 5u);
            EXPECT_EQ(info.Flags, 0);
        }
        if (name == u"Sound") {
            // Masked because a folder may carry other flags too, whereas the plain file above must
            // have none.
            EXPECT_EQ(info.Flags & FileInfoDirectory, FileInfoDirectory);
        }
    }
}

TEST_F(EnumFileTest, FlagsChooseFoldersFilesAndDescent) {
    const std::u16string folder = dir.PathU16();
    Found files;
    // The three flags ask for folders, files and descent. With folders switched off the descent
    // has no effect: entering Sound would have added click.wav and loop.ogg and given 6.
    EXPECT_EQ(EnumFile(folder.c_str(), u"*", &files, false, true, true, Collect), 4); // never enters Sound
    EXPECT_EQ(Sorted(files.names), Sorted({u"readme", u"Board.TEX", u"gem1.tex", u"gem22.tex"}));

    Found folders;
    EXPECT_EQ(EnumFile(folder.c_str(), u"*", &folders, true, false, false, Collect), 1);
    EXPECT_EQ(folders.names, std::vector<std::u16string>{u"Sound"});

    Found all;
    // Five entries at the top, click.wav and Music in Sound, and loop.ogg in Music: 5 + 2 + 1 = 8.
    EXPECT_EQ(EnumFile(folder.c_str(), u"*", &all, true, true, true, Collect), 8);
    // A folder's own entries come before the folder.
    const auto at = [&](const std::u16string& n) { return std::find(all.names.begin(), all.names.end(), n); };
    EXPECT_LT(at(u"loop.ogg"), at(u"Music"));
    EXPECT_LT(at(u"Music"), at(u"Sound"));
    EXPECT_LT(at(u"click.wav"), at(u"Sound"));
    for (const FileInfo& info : all.infos) {
        if (std::u16string(info.Name) == u"loop.ogg") {
            EXPECT_EQ(std::u16string(info.Path), folder + u"/Sound/Music/loop.ogg");
        }
    }
}

TEST_F(EnumFileTest, RefusedArgumentsAndBackslashFolder) {
    Found found;
    EXPECT_EQ(EnumFile(dir.PathU16().c_str(), nullptr, &found, Collect), -1);
    EXPECT_EQ(EnumFile(dir.PathU16().c_str(), u"", &found, Collect), -1);
    EXPECT_EQ(EnumFile(dir.PathU16().c_str(), u"*", &found, nullptr), -1);
    EXPECT_EQ(EnumFile((dir.PathU16() + u"/nothing").c_str(), u"*", &found, Collect), -1);
    // An empty folder holds "." and ".." only: nothing is reported, and that is not a failed search.
    ASSERT_TRUE(dir.MakeFolder("Empty"));
    // Created as "Empty" and asked for as "empty", so the folder name is matched without regard to
    // case as well.
    EXPECT_EQ(EnumFile(dir.FileU16("empty").c_str(), u"*.*", &found, Collect), 0);
    // found is shared by all calls so far, so this also shows that the refused ones reported
    // nothing.
    EXPECT_TRUE(found.names.empty());
    // Backslashes and another case in the folder.
    EXPECT_EQ(EnumFile((dir.PathU16() + u"\\SOUND\\").c_str(), u"*.*", &found, Collect), 2);
    // loop.ogg is missing from the list because this overload stays out of Music.
    EXPECT_EQ(Sorted(found.names), Sorted({u"click.wav", u"Music"}));
}

TEST(FileSystemTest, ExistAndDirectory) {
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("Data/Glimmora.Dat", "x"));
    // One row holds the answers of both functions: a folder exists and is a directory, a file
    // exists but is not one, and a missing or empty path gives false twice.
    struct Case {
        std::u16string path;
        bool exists;
        bool directory;
    } cases[] = {
        {dir.FileU16("Data/Glimmora.Dat"), true, false},
        {dir.PathU16() + u"\\data\\glimmora.dat", true, false},
        {dir.FileU16("data"), true, true},
        {dir.PathU16() + u"\\DATA", true, true},
        {dir.FileU16("Data/missing"), false, false},
        {dir.FileU16("nowhere/Glimmora.Dat"), false, false},
        {u"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExist(c.path.c_str()), c.exists) << orvex_test::ToU8(c.path);
        EXPECT_EQ(IsDirectory(c.path.c_str()), c.directory) << orvex_test::ToU8(c.path);
    }
    EXPECT_FALSE(FileExist(nullptr));
    EXPECT_FALSE(IsDirectory(nullptr));
}

TEST(FileSystemTest, LoadFileToMemory) {
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("ver.txt", "18.47"));
    void* data = nullptr;
    EXPECT_EQ(LoadFileToMemory(dir.FileU16("VER.TXT").c_str(), &data), 5);
    ASSERT_NE(data, nullptr);
    // The length is passed along, so the check does not count on a null after the loaded bytes.
    EXPECT_EQ(std::string(static_cast<char*>(data), 5), "18.47");
    // The buffer belongs to the caller, who releases it with free.
    std::free(data);

    // A missing file is created empty and gives 0.
    data = reinterpret_cast<void*>(1);
    EXPECT_EQ(LoadFileToMemory(dir.FileU16("new.txt").c_str(), &data), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(dir.Exists("new.txt"));
    // A folder that does not exist cannot be opened.
    EXPECT_EQ(LoadFileToMemory(dir.FileU16("no/where.txt").c_str(), &data), 0);
}

TEST(FileSystemTest, LoadFileToMemoryThatCannotOpenWritesItsLogLine) {
    InitPlugInManager();
    orvex_test::LogCapture log;
    ASSERT_NE(log.PlugIn(), nullptr);
    const TempDir& dir = log.Dir();
    const std::u16string name = dir.FileU16("no/where.txt");
    void* data = nullptr;
    // A file that cannot be opened and an empty one both give 0; the log line is what tells them
    // apart.
    EXPECT_EQ(LoadFileToMemory(name.c_str(), &data), 0);
    ASSERT_TRUE(dir.WriteFile("empty.txt", ""));
    EXPECT_EQ(LoadFileToMemory(dir.FileU16("empty.txt").c_str(), &data), 0); // opened: no line

    const std::u16string text = log.Text();
    // The release line has to follow directly, so a line written for empty.txt would break the
    // match.
    const std::u16string line = u"\r\n加载文件<" + name + u">到缓冲区失败!\r\n释放插件<";
    EXPECT_NE(text.find(line), std::u16string::npos) << orvex_test::ToU8(text);
}

} // namespace
