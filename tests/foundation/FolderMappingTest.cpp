// Folder mapping: what differs from a package (the shared table of paths runs in VaqTest): joining
// paths to the mapped folder, scans kept for the life of the mapping, a missing folder, and an empty
// name, which maps the start folder and never the root of the file system.
#include "foundation/VaqMapping.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "packages/PackageTestSupport.h"

using namespace vyx;
using orvex_test::ReadStream;
using orvex_test::TempDir;
using orvex_test::TestLog;

namespace {

class FolderMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(log.IsOpen());
        ASSERT_TRUE(dir.WriteFile("theme/ReadMe.txt", "hello"));
        ASSERT_TRUE(dir.WriteFile("theme/Fifteen.bin", "0123456789abcde"));
        ASSERT_TRUE(dir.WriteFile("theme/Sub/Button.TEX", "button"));
        archive.reset(OpenVaq(dir.FileU16("theme").c_str()));
        ASSERT_NE(archive, nullptr);
        log.Mark();
    }
    void TearDown() override {
        archive.reset();
        SetString(GlobalStringId::StartPath, nullptr);
        log.Close();
    }

    TestLog log;
    TempDir dir;
    std::unique_ptr<VAQ> archive;
};

TEST_F(FolderMappingTest, AFolderOpensAsAMapping) {
    auto* mapping = dynamic_cast<VaqMapping*>(archive.get());
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->Root.Compare(dir.FileU16("theme").c_str()), 0);
    EXPECT_TRUE(log.NewLines().empty());
}

TEST_F(FolderMappingTest, PathsAreJoinedWithOneSeparator) {
    EXPECT_TRUE(archive->FileExist(u"readme.txt"));
    EXPECT_TRUE(archive->FileExist(u"/readme.txt"));
    EXPECT_TRUE(archive->FileExist(u"\\readme.txt"));
    EXPECT_TRUE(archive->FileExist(u"sub"));  // folders exist too
    EXPECT_EQ(ReadStream(archive->LoadFile(u"/Sub/button.tex", true)), "button");
    // Missing files give no line of their own.
    EXPECT_EQ(archive->LoadFile(u"none.txt", false), nullptr);
    EXPECT_TRUE(log.NewLines().empty());
    // A folder is found but cannot be opened as a file: the file layer's line, once per attempt.
    EXPECT_EQ(archive->LoadFile(u"sub", false), nullptr);
    EXPECT_EQ(archive->LoadFile(u"sub", true), nullptr);
    EXPECT_EQ(log.Count(u"打开文件<2><"), 2u);
}

TEST_F(FolderMappingTest, FoldersAreScannedOnceUnderALowerCasedKey) {
    auto* mapping = static_cast<VaqMapping*>(archive.get());
    VaqFolderHandle sub = archive->GetFolder(u"Sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(archive->GetFolder(u"SUB"), sub);
    EXPECT_EQ(archive->GetFolder(u"sub"), sub);
    EXPECT_EQ(mapping->Folders.GetCount(), 1);
    ASSERT_EQ(archive->GetFileCount(sub), 1);
    String name;
    int32_t size = 0;
    ASSERT_TRUE(archive->GetFileInfo(sub, 0, name, size));
    EXPECT_EQ(name.Compare(u"button.tex"), 0);
    EXPECT_EQ(size, 6);

    // The root lists files and sub-folders (size 0), lower-cased, without "." and "..".
    EXPECT_EQ(archive->GetFileCount(nullptr), 3);
    int32_t folderSize = -1;
    VaqFileHandle entry = archive->FindFile(static_cast<VaqFolderHandle>(nullptr), u"SUB", &folderSize);
    EXPECT_NE(entry, nullptr);
    EXPECT_EQ(folderSize, 0);
    EXPECT_EQ(archive->FindFile(u".", nullptr), nullptr);
    EXPECT_EQ(archive->FindFile(u"..", nullptr), nullptr);
}

TEST_F(FolderMappingTest, FilesCreatedAfterTheScanAreFoundOnlyByPath) {
    EXPECT_EQ(archive->GetFileCount(nullptr), 3);
    ASSERT_TRUE(dir.WriteFile("theme/Later.txt", "later"));
    EXPECT_TRUE(archive->FileExist(u"later.txt"));
    EXPECT_EQ(ReadStream(archive->LoadFile(u"LATER.TXT", false)), "later");
    EXPECT_EQ(archive->FindFile(u"later.txt", nullptr), nullptr);
    EXPECT_EQ(archive->GetFileCount(nullptr), 3);
}

TEST_F(FolderMappingTest, FindFileSplitsAtTheLastBackslashOnly) {
    int32_t size = -1;
    VaqFileHandle button = archive->FindFile(u"SUB\\Button.tex", &size);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(archive->FindFile(u"sub/button.tex", nullptr), nullptr);
    EXPECT_EQ(archive->FindFile(u"", nullptr), nullptr);
    EXPECT_EQ(archive->FindFile(nullptr, nullptr), nullptr);
    // A folder handle's names compare exactly, a null folder goes through the file system.
    VaqFolderHandle sub = archive->GetFolder(u"sub");
    EXPECT_TRUE(archive->FileExist(sub, u"button.tex"));
    EXPECT_FALSE(archive->FileExist(sub, u"Button.tex"));
    EXPECT_TRUE(archive->FileExist(static_cast<VaqFolderHandle>(nullptr), u"Sub\\BUTTON.tex"));
    EXPECT_EQ(ReadStream(archive->LoadFile(sub, u"button.tex", false)), "button");
}

TEST_F(FolderMappingTest, PartsOfFilesAreReadWithinTheirSize) {
    int32_t size = 0;
    VaqFileHandle file = archive->FindFile(u"fifteen.bin", &size);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(size, 15);
    char buffer[16] = {};
    EXPECT_FALSE(archive->LoadFilePart(file, 10, 10, buffer));
    EXPECT_TRUE(archive->LoadFilePart(file, 10, 5, buffer));
    EXPECT_EQ(std::string(buffer, 5), "abcde");
    EXPECT_TRUE(archive->LoadFilePart(file, 0, 0, buffer));
    EXPECT_EQ(std::string(buffer, 15), "0123456789abcde");
    EXPECT_FALSE(archive->LoadFilePart(file, -5, 5, buffer));
    EXPECT_FALSE(archive->LoadFilePart(file, 0, -1, buffer));
}

TEST_F(FolderMappingTest, AMissingFolderIsReportedAndFindsNothing) {
    // A file that does exist relative to the working folder must not be found through it.
    const std::u16string missing = dir.FileU16("no-such-folder");
    std::unique_ptr<VAQ> none(OpenVaq(missing.c_str()));
    // A name that is neither a folder nor a file: opened as a package, which fails.
    EXPECT_EQ(none, nullptr);

    log.Mark();
    VaqMapping mapping(missing.c_str());
    EXPECT_TRUE(log.Has(u"初始化VAQ所映射的子目录<" + missing + u">并不存在，请查证！"));
    EXPECT_EQ(mapping.Root.Length, 0);
    const std::u16string existing = dir.FileU16("theme/readme.txt");
    EXPECT_FALSE(mapping.FileExist(existing.c_str()));
    EXPECT_FALSE(mapping.FileExist(u"/etc/passwd"));
    EXPECT_EQ(mapping.LoadFile(u"/etc/passwd", true), nullptr);
    EXPECT_EQ(mapping.GetFolder(u""), nullptr);
    EXPECT_EQ(mapping.GetFileCount(nullptr), 0);
}

TEST_F(FolderMappingTest, AnEmptyNameMapsTheStartFolderNotTheFileSystemRoot) {
    ASSERT_TRUE(dir.WriteFile("start/Here.txt", "start folder"));
    SetString(GlobalStringId::StartPath, dir.FileU16("start").c_str());
    for (const char16_t* name : {u"", static_cast<const char16_t*>(nullptr)}) {
        std::unique_ptr<VAQ> mapped(OpenVaq(name));
        ASSERT_NE(mapped, nullptr);
        EXPECT_NE(dynamic_cast<VaqMapping*>(mapped.get()), nullptr);
        EXPECT_TRUE(mapped->FileExist(u"here.txt"));
        EXPECT_EQ(ReadStream(mapped->LoadFile(u"\\HERE.txt", true)), "start folder");
        // Without the fix "\etc/passwd" named the system's file.
        EXPECT_FALSE(mapped->FileExist(u"\\etc\\passwd"));
        EXPECT_FALSE(mapped->FileExist(u"/etc/passwd"));
        EXPECT_EQ(mapped->GetFileCount(nullptr), 1);
    }
}

} // namespace
