// VAQ-3 packages: members listed and read from generated packages (nested folders, stored and packed),
// the same table of paths against a mapped folder, hand-made packages written straight from the format
// table, damaged packages and members, and the loader thread.
#include "foundation/VAQ.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CompressManager.h"
#include "foundation/MemStream.h"
#include "foundation/VAQ3.h"
#include "foundation/VaqMapping.h"
#include "packages/PackageTestSupport.h"
#include "tools/VaqWriter.h"

using namespace vyx;
using orvex_test::PutU32;
using orvex_test::PutUnits;
using orvex_test::ReadStream;
using orvex_test::TempDir;
using orvex_test::TestLog;
using orvex_test::ToU16;
using orvex_test::ToU8;

namespace {

struct Member {
    std::u16string path;  // as written into the package, and as the file's place on disk
    std::string content;
    // Chooses between AddPacked and AddStored when a package is built. The mapped folder ignores
    // it and holds the plain content.
    bool packed;
};

// Byte i is (i * 31 + seed) % 251. With seed 1 the bytes run 1, 32, 63 and so on; i = 8 gives 249
// and i = 9 wraps to 29. As 251 is prime, the sequence repeats only after 251 bytes, so a read
// from a slightly wrong offset shows up as different content.
std::string Pattern(size_t size, int seed) {
    std::string out(size, 0);
    for (size_t i = 0; i < size; ++i)
        out[i] = char((i * 31 + size_t(seed)) % 251);
    return out;
}

std::string Repeated(const std::string& part, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

// The names run from f000 to f039, which makes f040 the first missing one in PathCases. The folder
// count test relies on the same number.
const int ManyFiles = 40;

// Letter case and separators are mixed on purpose, because lookups must match them regardless. The
// list also covers an empty file, a file in the root, a folder three levels down and repetitive
// content that packs well: 13 characters 400 times make 5200 bytes.
std::vector<Member> Members() {
    std::vector<Member> members = {
        {u"ReadMe.txt", "hello root", false},
        {u"Data\\Level1.bin", Pattern(256, 1), false},
        {u"Data\\Empty.bin", "", false},
        {u"Data\\Packed.dat", Repeated("packed text, ", 400), true},
        {u"Data\\Sub\\Deep\\Note.TXT", "deep note", false},
        {u"Sound\\Click.WAV", Repeated(Pattern(30, 2), 100), true},
        {u"Images/Logo.tex", "logo", false},
    };
    for (int i = 0; i < ManyFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Many\\f%03d.txt", i);
        members.push_back({ToU16(name), "many " + std::to_string(i), false});
    }
    return members;
}

// Packs bytes with the tests' "Zip" stand-in (slot 0 of its table).
std::string Zip(const std::string& bytes) {
    CompressPlugInInterface* table = GetCompressInterface(u"Zip");
    if (!table || !table->Compress)
        return {};
    // The 64 spare bytes leave room for input that grows slightly instead of shrinking.
    std::string packed(bytes.size() + 64, 0);
    const int32_t size =
        table->Compress(bytes.data(), int32_t(bytes.size()), packed.data(), int32_t(packed.size()));
    // A zero or negative result counts as failure and becomes an empty string; otherwise the spare
    // room is cut off.
    packed.resize(size_t(size > 0 ? size : 0));
    return packed;
}

// Needs the test plug-ins to be selected first, since packing goes through Zip. A packed member is
// handed over with its unpacked size as well, because the packed bytes alone do not tell the
// reader how large a buffer to provide.
std::vector<uint8_t> BuildPackage() {
    VaqWriter writer;
    for (const Member& m : Members()) {
        if (m.packed) {
            const std::string packed = Zip(m.content);
            writer.AddPacked(m.path, u"Zip", packed.data(), packed.size(), uint32_t(m.content.size()));
        } else {
            writer.AddStored(m.path, m.content.data(), m.content.size());
        }
    }
    return writer.Bytes();
}

// Turns "Data\Sub\Deep\Note.TXT" into "Data/Sub/Deep/Note.TXT". The letter case is kept, so on a
// case-sensitive disk the mapped folder has to resolve other spellings itself.
std::string ToDiskPath(const std::u16string& path) {
    std::string out = ToU8(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

// A log, the stand-in plug-in folder and a temporary folder for every test.
class ArchiveTest : public ::testing::Test {
protected:
    // Derived fixtures call this before anything else: BuildPackage needs the plug-in folder
    // chosen here, and the log must be open before an archive writes to it.
    void SetUp() override {
        ASSERT_TRUE(log.IsOpen());
        orvex_test::UseTestPlugIns();
    }
    void TearDown() override {
        // The archive goes first, while its log and its temporary folder still exist.
        archive.reset();
        log.Close();
    }

    std::u16string WritePackage(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(dir.WriteFile(name, bytes));
        return dir.FileU16(name);
    }
    // The fixture owns the result, and the returned pointer is valid until the next Open or the
    // end of the test. The new archive is opened before the previous one is deleted. A refused
    // package leaves archive null, which callers check.
    VAQ* Open(const std::string& name, const std::string& bytes) {
        archive.reset(OpenVaq(WritePackage(name, bytes).c_str()));
        return archive.get();
    }

    TestLog log;
    TempDir dir;
    std::unique_ptr<VAQ> archive;
};

// ---- The same table of paths against a generated package and a mapped folder ----

enum class Kind { Package, Folder };

class ArchiveCaseTest : public ArchiveTest, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        if (GetParam() == Kind::Package) {
            Open("game.vaq", orvex_test::Bytes(BuildPackage()));
        } else {
            // Members marked packed are written unpacked here, so both kinds of archive must
            // return identical content for the same path.
            for (const Member& m : Members())
                ASSERT_TRUE(dir.WriteFile("mapped/" + ToDiskPath(m.path), m.content));
            archive.reset(OpenVaq(dir.FileU16("mapped").c_str()));
        }
        ASSERT_NE(archive, nullptr);
        // Lines logged while opening are left behind the mark, so later checks see only what the
        // test itself caused.
        log.Mark();
    }
};

struct PathCase {
    const char16_t* path;
    // Compared exactly by ContentOf, so it keeps the spelling used in Members(), including the
    // slash in "Images/Logo.tex".
    const char* member;  // the member path of Members() it names; null when nothing is there
};

// The missing paths are near misses: one number past the last file, a name cut short, a name with
// an extra ending, and an existing file name under a folder that does not exist. They would catch
// a lookup that accepts prefixes or ignores the folder part.
const PathCase PathCases[] = {
    {u"readme.txt", "ReadMe.txt"},
    {u"README.TXT", "ReadMe.txt"},
    {u"data\\level1.bin", "Data\\Level1.bin"},
    {u"DATA/LEVEL1.BIN", "Data\\Level1.bin"},
    {u"Data\\Empty.bin", "Data\\Empty.bin"},
    {u"data\\packed.dat", "Data\\Packed.dat"},
    {u"Data/Packed.DAT", "Data\\Packed.dat"},
    {u"data\\sub\\deep\\note.txt", "Data\\Sub\\Deep\\Note.TXT"},
    {u"DATA/Sub/DEEP/Note.txt", "Data\\Sub\\Deep\\Note.TXT"},
    {u"sound\\click.wav", "Sound\\Click.WAV"},
    {u"Images\\LOGO.tex", "Images/Logo.tex"},
    {u"many\\f000.txt", "Many\\f000.txt"},
    {u"Many\\F017.TXT", "Many\\f017.txt"},
    {u"many/f039.txt", "Many\\f039.txt"},
    {u"missing.txt", nullptr},
    {u"data\\nothere.bin", nullptr},
    {u"nofolder\\readme.txt", nullptr},
    {u"data\\sub\\deep\\note.txt.bak", nullptr},
    {u"many\\f040.txt", nullptr},
    {u"many\\f00", nullptr},
};

std::string ContentOf(const char* member) {
    for (const Member& m : Members())
        if (ToU8(m.path) == member)
            return m.content;
    // A misspelt name in the table must fail here; returning just an empty string could pass for
    // the empty member.
    ADD_FAILURE() << "no member " << member;
    return {};
}

TEST_P(ArchiveCaseTest, PathsAreFoundInAnyAsciiCaseAndEitherSeparator) {
    for (const PathCase& c : PathCases) {
        SCOPED_TRACE(ToU8(c.path));
        const bool present = c.member != nullptr;
        const std::string expected = present ? ContentOf(c.member) : std::string();
        EXPECT_EQ(archive->FileExist(c.path), present);

        Stream* window = archive->LoadFile(c.path, false);
        // Checked apart from the content because a missing path and an empty member both read as
        // "". Only the null test tells them apart.
        EXPECT_EQ(window != nullptr, present);
        EXPECT_EQ(ReadStream(window), expected);

        Stream* memory = archive->LoadFile(c.path, true);
        EXPECT_EQ(memory != nullptr, present);
        if (memory && !expected.empty()) {
            EXPECT_EQ(int64_t(memory->Position), 0);
        }
        EXPECT_EQ(ReadStream(memory), expected);

        // Starts non-null so that the null expected for a missing path must have been written by
        // the call.
        void* data = reinterpret_cast<void*>(1);
        int32_t size = -1;
        EXPECT_EQ(archive->LoadFile(c.path, &data, &size), present);
        if (present) {
            // Holds for the empty member too: success always comes with a buffer, even at size 0.
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(size, int32_t(expected.size()));
            EXPECT_EQ(std::string(static_cast<char*>(data), size_t(size)), expected);
        } else {
            EXPECT_EQ(data, nullptr);
        }
        // The buffer belongs to the caller and is released with free, which ignores the null left
        // by a missing path.
        std::free(data);
    }
}

TEST_P(ArchiveCaseTest, FoldersAreFoundInAnyCaseAndListTheirFiles) {
    VaqFolderHandle data = archive->GetFolder(u"DATA");
    ASSERT_NE(data, nullptr);
    // The same folder gives the same handle whatever the spelling, so handles can be compared
    // directly.
    EXPECT_EQ(archive->GetFolder(u"data"), data);
    VaqFolderHandle deep = archive->GetFolder(u"Data\\Sub\\Deep");
    ASSERT_NE(deep, nullptr);
    ASSERT_EQ(archive->GetFileCount(deep), 1);
    String name;
    int32_t size = -1;
    ASSERT_TRUE(archive->GetFileInfo(deep, 0, name, size));
    EXPECT_EQ(name.Compare(u"note.txt"), 0);
    EXPECT_EQ(size, 9);
    // The folder holds one file, so index 1 is just past the end. Both bad indexes must be refused
    // rather than read outside the list.
    EXPECT_FALSE(archive->GetFileInfo(deep, 1, name, size));
    EXPECT_FALSE(archive->GetFileInfo(deep, -1, name, size));

    // Members read through a folder handle.
    EXPECT_EQ(ReadStream(archive->LoadFile(deep, u"note.txt", false)), "deep note");
    void* bytes = nullptr;
    int32_t length = 0;
    ASSERT_TRUE(archive->LoadFile(data, u"level1.bin", &bytes, &length));
    EXPECT_EQ(std::string(static_cast<char*>(bytes), size_t(length)), Pattern(256, 1));
    std::free(bytes);

    VaqFileHandle file = archive->FindFile(data, u"level1.bin", &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 256);
    char part[5];
    // Bytes 10 to 14 lie inside the 256-byte member. The next request would end at 260 and is
    // refused whole, not shortened to the 6 bytes that remain.
    ASSERT_TRUE(archive->LoadFilePart(file, 10, 5, part));
    EXPECT_EQ(std::string(part, 5), Pattern(256, 1).substr(10, 5));
    EXPECT_FALSE(archive->LoadFilePart(file, 250, 10, part));
    EXPECT_FALSE(archive->LoadFilePart(file, -1, 1, part));
    // Start 0 with size 0 is a valid request for a whole member, so these two calls fail because
    // of the null handle and the null buffer, not because of the range.
    EXPECT_FALSE(archive->LoadFilePart(nullptr, 0, 0, part));
    EXPECT_FALSE(archive->LoadFilePart(file, 0, 0, nullptr));
}

TEST_P(ArchiveCaseTest, PathsLongerThanThePathBufferFindNothing) {
    // Longer than a package's 1025-unit lookup buffer, and than a mapping's 4096 units.
    for (size_t units : {size_t(1100), size_t(5000)}) {
        SCOPED_TRACE(units);
        // With "data\" in front the paths have 1105 and 5005 units. The shorter one overruns the
        // package's buffer but fits a mapping's, where it is simply a name that does not exist;
        // the longer one overruns both.
        const std::u16string tail = u"data\\" + std::u16string(units, u'X');
        // The long part is tried as the last name and as a folder in the middle, since a path may
        // be split before or after it is measured.
        for (const std::u16string& path : {tail, tail + u"\\level1.bin"}) {
            EXPECT_FALSE(archive->FileExist(path.c_str()));
            EXPECT_EQ(archive->LoadFile(path.c_str(), false), nullptr);
            EXPECT_EQ(archive->LoadFile(path.c_str(), true), nullptr);
            void* data = reinterpret_cast<void*>(1);
            int32_t size = 0;
            EXPECT_FALSE(archive->LoadFile(path.c_str(), &data, &size));
            EXPECT_EQ(data, nullptr);
            // A mapping makes an empty folder for a path that fits its buffer but names nothing.
            VaqFolderHandle folder = archive->GetFolder(path.c_str());
            // A null handle cannot be passed to GetFileCount to mean "nothing", because for a
            // package null stands for the root folder.
            EXPECT_EQ(folder ? archive->GetFileCount(folder) : 0, 0);
            EXPECT_EQ(archive->FindFile(path.c_str(), nullptr), nullptr);
            EXPECT_FALSE(archive->FileExist(archive->GetFolder(u"data"), path.c_str()));
        }
    }
    // The archive still works afterwards.
    EXPECT_EQ(ReadStream(archive->LoadFile(u"DATA\\LEVEL1.BIN", true)), Pattern(256, 1));
}

// Runs the parameterised tests above once per kind of archive and puts the kind into the test
// name, so a failure tells which reader is at fault.
INSTANTIATE_TEST_SUITE_P(Archives, ArchiveCaseTest, ::testing::Values(Kind::Package, Kind::Folder),
                         [](const auto& info) { return info.param == Kind::Package ? "Package" : "Folder"; });

// ---- Generated packages ----

class PackageTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        ASSERT_NE(Open("game.vaq", orvex_test::Bytes(BuildPackage())), nullptr);
        log.Mark();
    }
};

// A member whose path is longer than the lookup buffer is not found by any lookup, in any case.
TEST_F(ArchiveTest, AMemberPathLongerThanTheLookupBufferIsNotFound) {
    // The member really exists in the package, so the failed lookups below come from the length of
    // the path and not from a missing record.
    const std::u16string folder = std::u16string(1100, u'x');
    VaqWriter writer;
    writer.AddStored(u"a\\" + folder + u"\\m.bin", "long", 4);
    writer.AddStored(u"short.bin", "ok", 2);
    ASSERT_NE(Open("long.vaq", orvex_test::Bytes(writer.Bytes())), nullptr);
    // The short parent is still reachable, which lets the same member be tried through a folder
    // handle.
    VaqFolderHandle a = archive->GetFolder(u"a");
    ASSERT_NE(a, nullptr);
    for (const std::u16string& path :
         {u"a\\" + folder + u"\\m.bin", u"A\\" + std::u16string(1100, u'X') + u"\\M.BIN"}) {
        EXPECT_FALSE(archive->FileExist(path.c_str()));
        EXPECT_EQ(archive->FindFile(path.c_str(), nullptr), nullptr);
        EXPECT_EQ(archive->LoadFile(path.c_str(), false), nullptr);
        EXPECT_EQ(archive->LoadFile(path.c_str(), true), nullptr);
        void* data = nullptr;
        int32_t size = -1;
        EXPECT_FALSE(archive->LoadFile(path.c_str(), &data, &size));
        EXPECT_EQ(data, nullptr);
        // Removing the last six units, "\m.bin", leaves the path of the folder itself: 1102 units,
        // still over the buffer.
        EXPECT_EQ(archive->GetFolder(path.substr(0, path.size() - 6).c_str()), nullptr);
        // Dropping "a\" leaves 1106 units. A lookup that starts from a handle has the same limit,
        // although it begins one level lower.
        const std::u16string below = path.substr(2);
        EXPECT_EQ(archive->FindFile(a, below.c_str(), nullptr), nullptr);
        EXPECT_EQ(archive->LoadFile(a, below.c_str(), false), nullptr);
    }
    // An overlong neighbour must not spoil lookups of ordinary members in the same package.
    EXPECT_EQ(ReadStream(archive->LoadFile(u"SHORT.BIN", false)), "ok");
}

TEST_F(PackageTest, OpeningIsLoggedAndGivesAPackageReader) {
    EXPECT_NE(dynamic_cast<VAQ3*>(archive.get()), nullptr);
    archive.reset();
    // Set just before reopening, so the line found below cannot come from the package opened in
    // SetUp.
    log.Mark();
    Open("again.vaq", orvex_test::Bytes(BuildPackage()));
    EXPECT_TRUE(log.Has(u"打开VAQ包<" + dir.FileU16("again.vaq") + u">完成！"));
}

TEST_F(PackageTest, MissingMembersAreLoggedWithTheirLowerCasedPath) {
    // A full path is logged in the form used for the search, lower-cased and with backslashes:
    // "NoFolder/X.txt" becomes "nofolder\x.txt". A name looked up through a folder handle is
    // logged as it was given, hence "Gone.bin" with its capital.
    EXPECT_EQ(archive->LoadFile(u"Data\\NotHere.bin", false), nullptr);
    void* data = nullptr;
    int32_t size = 0;
    EXPECT_FALSE(archive->LoadFile(u"NoFolder/X.txt", &data, &size));
    EXPECT_EQ(archive->LoadFile(archive->GetFolder(u"data"), u"Gone.bin", true), nullptr);
    EXPECT_FALSE(archive->FileExist(u"missing.txt"));  // a test only: no line

    const std::vector<std::u16string> lines = log.NewLines();
    const std::vector<std::u16string> expected = {u"没有查到所需的文件<data\\nothere.bin>",
                                                  u"没有查到所需的文件<nofolder/x.txt>",
                                                  u"没有查到所需的文件<Gone.bin>"};
    // Comparing the whole list also proves that FileExist added no line and that each failed load
    // added exactly one.
    EXPECT_EQ(lines, expected);
}

// Unlike LoadFile and FileExist, FindFile with a full path does not fold letter case, so the
// caller has to pass lower case. Slashes are still accepted as separators. A miss sets the size to
// 0, so a value from an earlier call cannot be mistaken for a result.
TEST_F(PackageTest, FindFileTakesThePathAsGiven) {
    int32_t size = -1;
    EXPECT_NE(archive->FindFile(u"data\\level1.bin", &size), nullptr);
    EXPECT_EQ(size, 256);
    EXPECT_EQ(archive->FindFile(u"Data\\Level1.bin", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_NE(archive->FindFile(u"data/sub/deep/note.txt", nullptr), nullptr);
    EXPECT_TRUE(archive->FileExist(archive->GetFolder(u"data"), u"LEVEL1.BIN"));
}

TEST_F(PackageTest, FolderLookups) {
    // An empty path and null both name the root folder.
    EXPECT_EQ(archive->GetFolder(u""), archive->GetFolder(nullptr));
    EXPECT_NE(archive->GetFolder(u""), nullptr);
    // A trailing separator asks for a folder with an empty name below data, and no such folder
    // exists.
    EXPECT_EQ(archive->GetFolder(u"data\\"), nullptr);
    EXPECT_EQ(archive->GetFolder(u"data\\level1.bin"), nullptr);
    EXPECT_EQ(archive->GetFolder(u"nothing"), nullptr);

    // Records are kept in their stored order: descending lower-cased names.
    VaqFolderHandle data = archive->GetFolder(u"data");
    ASSERT_EQ(archive->GetFileCount(data), 3);
    // The order is p, l, e: the reverse of the alphabet. The index given to GetFileInfo follows
    // this stored order, not the order in which the members were added.
    const char16_t* names[] = {u"packed.dat", u"level1.bin", u"empty.bin"};
    for (int i = 0; i < 3; ++i) {
        String name;
        int32_t size = 0;
        ASSERT_TRUE(archive->GetFileInfo(data, i, name, size));
        EXPECT_EQ(name.Compare(names[i]), 0) << i;
    }
    // Null means the root. Only ReadMe.txt lies directly in it, and sub-folders are not counted as
    // files.
    EXPECT_EQ(archive->GetFileCount(nullptr), 1);
    EXPECT_EQ(archive->GetFileCount(archive->GetFolder(u"many")), ManyFiles);
}

TEST_F(PackageTest, PackedMembersAreReadOnlyWhole) {
    int32_t size = 0;
    VaqFileHandle packed = archive->FindFile(u"data\\packed.dat", &size);
    ASSERT_NE(packed, nullptr);
    const std::string content = Repeated("packed text, ", 400);
    // The size reported for a packed member is its unpacked size, 13 * 400 = 5200, so it can be
    // used directly to allocate the output buffer.
    ASSERT_EQ(size, int32_t(content.size()));

    std::string whole(content.size(), 0);
    // Start 0 and size 0 ask for the whole member. Naming the full size, as done below, means the
    // same.
    EXPECT_TRUE(archive->LoadFilePart(packed, 0, 0, whole.data()));
    EXPECT_EQ(whole, content);
    EXPECT_TRUE(archive->LoadFilePart(packed, 0, size, whole.data()));

    log.Mark();
    // Ten bytes cannot be had without unpacking the whole member, so the request is refused; the
    // log line gives the name and the range asked for.
    EXPECT_FALSE(archive->LoadFilePart(packed, 0, 10, whole.data()));
    EXPECT_TRUE(log.Has(u"压缩的文件不能只读取一部分<packed.dat>,<0,10>"));
}

TEST_F(PackageTest, LoaderThreadServesQueuedRequests) {
    // Requests handed to the archive belong to it from then on. The pointers kept here stay valid
    // until the archive is deleted or flushed, and the test does neither before its last check.
    auto* found = new VAQ::VaqLoadItem;
    found->Folder = archive->GetFolder(u"data");
    found->Name = u"level1.bin";
    auto* missing = new VAQ::VaqLoadItem;
    missing->Name = u"nothing.bin";
    // An empty member loads like any other, into a buffer of the loader's own.
    auto* empty = new VAQ::VaqLoadItem;
    empty->Folder = found->Folder;
    empty->Name = u"empty.bin";
    // A file handle given with start 0 and size 0 leaves the size unknown: the loader allocates
    // nothing for it (reading the whole member into an empty buffer would overrun it).
    auto* unsized = new VAQ::VaqLoadItem;
    unsized->File = archive->FindFile(found->Folder, u"level1.bin", nullptr);
    ASSERT_NE(unsized->File, nullptr);
    archive->Lock();
    archive->Requests.Add(found);
    archive->Requests.Add(missing);
    archive->Requests.Add(empty);
    archive->Requests.Add(unsized);
    archive->Unlock();
    // One count for each queued request. The release comes after Unlock, so the woken loader does
    // not run straight into a held lock.
    ASSERT_TRUE(archive->RequestSemaphore->Release(4));

    // The loader works on its own thread: wait (bounded) until every request is finished.
    for (int i = 0; i < 10000; ++i) {
        // The loader fills this list from its own thread, so even reading the count needs the
        // lock. It is released before sleeping, as the loader could make no progress otherwise.
        archive->Lock();
        const int finished = archive->Finished.GetCount();
        archive->Unlock();
        if (finished == 4)
            break;
        Thread::Sleep(1);
    }
    archive->Lock();
    ASSERT_EQ(archive->Finished.GetCount(), 4);
    EXPECT_EQ(archive->Requests.GetCount(), 0);
    archive->Unlock();
    // The loader is finished with these items by now, so their fields can be read without the
    // lock.
    EXPECT_EQ(found->GetState(), VAQ::VaqLoadItem::Done);
    EXPECT_EQ(found->Size, 256);
    ASSERT_NE(found->Buffer, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(found->Buffer), 256), Pattern(256, 1));
    EXPECT_EQ(missing->GetState(), VAQ::VaqLoadItem::NotFound);
    EXPECT_EQ(empty->GetState(), VAQ::VaqLoadItem::Done);
    EXPECT_EQ(empty->Size, 0);
    // The member exists, so the state is Failed; NotFound is kept for names that match nothing.
    EXPECT_EQ(unsized->GetState(), VAQ::VaqLoadItem::Failed);
    EXPECT_EQ(unsized->Buffer, nullptr);
    // Deleting the archive stops the loader and frees the finished requests with their buffers.
}

// The most address space the process has had (VmPeak), in bytes.
int64_t PeakAddressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmPeak:", 0) == 0)
            return std::stoll(line.substr(7)) * 1024;
    // Returned when the status file or the line is absent; the caller's check for a positive value
    // then stops the test.
    return -1;
}

// A record claiming nearly 2 GiB beyond the package is refused before the loader allocates for it.
TEST_F(ArchiveTest, LoaderThreadChecksAMemberBeforeAllocatingForIt) {
    VaqWriter writer;
    // Both sizes claim 2147483632 bytes while three are stored. The value still fits a signed
    // 32-bit size, so it has to be refused by comparing it with the length of the package.
    writer.AddRaw(u"big.bin", u"", "abc", 3, 0x7FFFFFF0u, 0x7FFFFFF0u);
    ASSERT_NE(Open("big.vaq", orvex_test::Bytes(writer.Bytes())), nullptr);
    auto* big = new VAQ::VaqLoadItem;
    big->Name = u"big.bin";
    const int64_t peakBefore = PeakAddressSpace();
    ASSERT_GT(peakBefore, 0);
    log.Mark();
    archive->Lock();
    archive->Requests.Add(big);
    archive->Unlock();
    ASSERT_TRUE(archive->RequestSemaphore->Release(1));
    for (int i = 0; i < 10000 && big->GetState() != VAQ::VaqLoadItem::Failed; ++i)
        Thread::Sleep(1);
    EXPECT_EQ(big->GetState(), VAQ::VaqLoadItem::Failed);
    EXPECT_EQ(big->Buffer, nullptr);
    // The peak is compared, not the current use, because a large block that was allocated and
    // quickly freed would leave no other trace. An allocation of the claimed size would raise it
    // by almost 2 GiB, well past this 1 GiB limit.
    EXPECT_LT(PeakAddressSpace() - peakBefore, int64_t(1) << 30);
    EXPECT_TRUE(log.Has(u"读取文件<big.bin>失败，包裹中的数据不完整！"));
}

TEST_F(PackageTest, AFlushDropsQueuedAndFinishedRequests) {
    auto* queued = new VAQ::VaqLoadItem;
    queued->Name = u"readme.txt";
    auto* finished = new VAQ::VaqLoadItem;
    finished->Buffer = std::malloc(16);  // the loader's own buffer: freed with the item
    // The two items and the flag are set under one lock, so the loader cannot take the queued
    // request before it sees the flush.
    archive->Lock();
    archive->Requests.Add(queued);
    archive->Finished.Add(finished);
    archive->FlushRequest = true;
    archive->Unlock();
    // The loader sleeps on this semaphore and would not notice the flag without a release.
    ASSERT_TRUE(archive->RequestSemaphore->Release(1));

    // The flush and the deletions happen under the archive's lock: once the flag is clear, both
    // lists are empty.
    bool flushed = false;
    for (int i = 0; i < 10000 && !flushed; ++i) {
        archive->Lock();
        // The loader clears the flag when the flush is done. From then on queued and finished
        // point to deleted items and must not be used.
        flushed = !archive->FlushRequest;
        archive->Unlock();
        if (!flushed)
            Thread::Sleep(1);
    }
    ASSERT_TRUE(flushed);
    archive->Lock();
    EXPECT_EQ(archive->Requests.GetCount(), 0);
    EXPECT_EQ(archive->Finished.GetCount(), 0);
    archive->Unlock();
}

TEST_F(PackageTest, AnArchiveMayBeClosedOnAnotherThread) {
    // The loader's stop gate belongs to no thread, so the archive can be deleted wherever it is used last.
    VAQ* opened = archive.release();
    std::thread closer([opened] { delete opened; });
    // Returning from join is the actual check: a loader that could not be stopped from this thread
    // would hang here.
    closer.join();
    SUCCEED();
}

// ---- Hand-made packages, written byte by byte from the format table ----

struct RawFile {
    std::u16string name, method;
    // The offset counts from the start of the package, not from the first member byte, so the
    // first member lies at 8.
    uint32_t size, compressSize, offset;
};

// A folder record: name, sub-folders (already encoded), files.
std::string FolderRecord(const std::u16string& name, const std::vector<std::string>& folders,
                         const std::vector<RawFile>& files) {
    std::string out;
    // A name is stored as a 4-byte count of units followed by two bytes per unit. A folder named
    // "f" with nothing in it therefore takes 4 + 2 + 4 + 4 = 14 bytes.
    PutUnits(out, name);
    PutU32(out, uint32_t(folders.size()));
    // Sub-folders are embedded whole between their count and the file count, so a reader has to
    // walk through them to reach the files of this folder.
    for (const std::string& folder : folders)
        out += folder;
    PutU32(out, uint32_t(files.size()));
    for (const RawFile& f : files) {
        PutUnits(out, f.name);
        PutUnits(out, f.method);
        PutU32(out, f.size);
        PutU32(out, f.compressSize);
        out += std::string(16, '\x5A');  // not interpreted
        PutU32(out, f.offset);
    }
    return out;
}

// Header, member bytes from offset 8, the directory, and the directory's offset in the last 4 bytes.
std::string Package(const std::string& memberBytes, const std::string& directory) {
    std::string out("VAQ-3\x1A\x01\x02", 8);
    out += memberBytes;
    // Taken before the directory is added, so it points at the root record. With "abc" as member
    // bytes it is 8 + 3 = 11.
    const uint32_t offset = uint32_t(out.size());
    out += directory;
    PutU32(out, offset);
    return out;
}

TEST_F(ArchiveTest, HandMadeRecordsInDescendingOrderAreFound) {
    // Member bytes: "first" at 8, "second" at 13, "third" at 19.
    const std::string bytes = "firstsecondthird";
    // The compressed size is 0 although five bytes are stored. The member must still be read by
    // its plain size, as its method name is empty.
    const std::string sub = FolderRecord(u"a/b", {}, {{u"C", u"", 5, 0, 8}});
    const std::string unordered = FolderRecord(u"Unordered", {}, {{u"a", u"", 5, 5, 8}, {u"b", u"", 6, 6, 13}});
    // Records must stand in descending order of their lower-cased names for the binary search to
    // work: "unordered" before "a/b", and b, a1, a for the files.
    const std::string root = FolderRecord(
        u"ignored", {unordered, sub},
        {{u"B", u"", 6, 6, 13}, {u"A1", u"Unknown", 5, 3, 19}, {u"a", u"zol", 5, 1, 8}});
    ASSERT_NE(Open("hand.vaq", Package(bytes, root)), nullptr);

    // b, a (descending) finds both.
    EXPECT_EQ(ReadStream(archive->LoadFile(u"b", false)), "second");
    // Method names that are not exactly a table name mean stored: CompressSize is not used.
    EXPECT_EQ(ReadStream(archive->LoadFile(u"A", true)), "first");
    EXPECT_EQ(ReadStream(archive->LoadFile(u"a1", true)), "third");
    // A folder named "a/b": the path is split at its first backslash, not at the slash.
    EXPECT_EQ(ReadStream(archive->LoadFile(u"A/B\\c", false)), "first");
    // Here the path is split into a, b and c, and the root has no folder named just "a".
    EXPECT_FALSE(archive->FileExist(u"a\\b\\c"));
    // Stored a, b (ascending): a is found, the binary search misses b.
    EXPECT_TRUE(archive->FileExist(u"unordered\\a"));
    EXPECT_FALSE(archive->FileExist(u"unordered\\b"));
    // The root's stored name replaces "root" but plays no part in lookups.
    EXPECT_EQ(archive->GetFolder(u"ignored"), nullptr);
}

TEST_F(ArchiveTest, WriterOrdersRecordsAsTheReaderNeeds) {
    VaqWriter writer;
    // Keeps the records in the order they were added, a before b, which is the wrong way round for
    // the reader.
    writer.Sorted = false;
    writer.AddStored(u"x\\a", "1", 1);
    writer.AddStored(u"x\\b", "2", 1);
    ASSERT_NE(Open("ascending.vaq", orvex_test::Bytes(writer.Bytes())), nullptr);
    EXPECT_FALSE(archive->FileExist(u"x\\b"));
    // Bytes can be called again after changing the setting: the same members are laid out anew in
    // descending order.
    writer.Sorted = true;
    ASSERT_NE(Open("descending.vaq", orvex_test::Bytes(writer.Bytes())), nullptr);
    EXPECT_TRUE(archive->FileExist(u"x\\a"));
    EXPECT_TRUE(archive->FileExist(u"x\\b"));
    // A name that is a prefix of another sorts below it.
    EXPECT_TRUE(VaqWriter::StoredBefore(u"ab", u"a"));
    // The comparison folds letter case. Compared as raw units, "a" would come out above "B" and
    // the last check would fail.
    EXPECT_TRUE(VaqWriter::StoredBefore(u"b", u"A"));
    EXPECT_FALSE(VaqWriter::StoredBefore(u"a", u"B"));
}

// Two names of one folder that differ only in letter case would be two records of which a lookup
// reaches one: the writer refuses the second.
TEST_F(ArchiveTest, WriterRefusesNamesThatDifferOnlyInCase) {
    VaqWriter writer;
    EXPECT_TRUE(writer.AddStored(u"Pics\\Gem.png", "1", 1));
    // The refusal is reported on the error stream, which is captured so that its text can be
    // checked and does not clutter the test output.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writer.AddStored(u"pics/GEM.PNG", "2", 1));
    // The check is shared by AddStored and AddPacked, and it applies across differences of case
    // and separator in the folder part as well.
    EXPECT_FALSE(writer.AddPacked(u"PICS\\gem.png", u"ZOL", "3", 1, 1));
    const std::string message = testing::internal::GetCapturedStderr();
    // The message quotes the refused path as it was given and the name of the record already
    // present, so the user can find both files.
    EXPECT_NE(message.find("\"pics/GEM.PNG\" is refused"), std::string::npos) << message;
    EXPECT_NE(message.find("\"Gem.png\""), std::string::npos) << message;
    // Other folders and other names are still taken.
    EXPECT_TRUE(writer.AddStored(u"other\\gem.png", "4", 1));
    EXPECT_TRUE(writer.AddStored(u"pics\\gem2.png", "5", 1));
    ASSERT_NE(Open("case.vaq", orvex_test::Bytes(writer.Bytes())), nullptr);
    EXPECT_EQ(ReadStream(archive->LoadFile(u"PICS\\GEM.PNG", true)), "1");
    // gem.png and gem2.png: the refused calls left no record behind, and "Pics" and "pics" were
    // merged into one folder.
    EXPECT_EQ(archive->GetFileCount(archive->GetFolder(u"pics")), 2);
}

TEST_F(ArchiveTest, EmptyDirectoryOpensAndFindsNothing) {
    // The smallest valid package: 8 bytes of header, a 12-byte root record of three zero counts,
    // and the 4-byte offset, 24 bytes together.
    ASSERT_NE(Open("empty.vaq", Package("", FolderRecord(u"", {}, {}))), nullptr);
    EXPECT_FALSE(archive->FileExist(u"a"));
    EXPECT_EQ(archive->LoadFile(u"a", false), nullptr);
    EXPECT_NE(archive->GetFolder(u""), nullptr);
    EXPECT_EQ(archive->GetFileCount(nullptr), 0);
    EXPECT_EQ(archive->FindFile(u"a", nullptr), nullptr);
}

TEST_F(ArchiveTest, UnreadablePackagesAreRefused) {
    log.Mark();
    const std::u16string missing = dir.FileU16("nothing.vaq");
    EXPECT_EQ(OpenVaq(missing.c_str()), nullptr);
    EXPECT_TRUE(log.Has(u"打开VAQ-3包裹文件<" + missing + u">失败！"));

    // At 28 bytes the file is long enough for a header and an offset, so it is the signature that
    // gets it refused.
    const std::u16string wrong = WritePackage("wrong.vaq", std::string("VAQ-2\x1A\0\0", 8) + std::string(20, 0));
    EXPECT_EQ(OpenVaq(wrong.c_str()), nullptr);
    EXPECT_TRUE(log.Has(u"无法支持或已损坏的VAQ文件<" + wrong + u">"));

    // The signature is right but the file ends within the header. It gets the same line as a wrong
    // signature, while a file that cannot be opened gets its own.
    const std::u16string shortFile = WritePackage("short.vaq", "VAQ-3");
    EXPECT_EQ(OpenVaq(shortFile.c_str()), nullptr);
    EXPECT_TRUE(log.Has(u"无法支持或已损坏的VAQ文件<" + shortFile + u">"));
}

// Builds from the inside out: the leaf is wrapped depth times, so Nested(60) is a chain of 61
// records.
std::string Nested(int depth) {
    std::string folder = FolderRecord(u"leaf", {}, {});
    for (int i = 0; i < depth; ++i)
        folder = FolderRecord(u"f", {folder}, {});
    return folder;
}

TEST_F(ArchiveTest, DamagedDirectoriesAreRefused) {
    // The offsets used below follow from this record: the name count is at 0, the four units of
    // "root" at 4 to 11, the sub-folder count at 12 and the file count at 16.
    const std::string good = FolderRecord(u"root", {}, {{u"m", u"", 3, 3, 8}});
    std::string countFolders = good;  // sub-folder count right after the 4-unit name
    countFolders.replace(12, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    std::string countFiles = good;
    // Read with the low byte first this is 268435456 files. A reader that reserved room for the
    // count before checking it would ask for gigabytes.
    countFiles.replace(16, 4, std::string("\x00\x00\x00\x10", 4));
    std::string longName = good;
    longName.replace(0, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    std::string nameOverruns = good;
    // 256 units need 512 bytes and the whole record has 62, so the count is plausible in itself
    // but runs past the end of the directory.
    nameOverruns.replace(0, 4, std::string("\x00\x01\x00\x00", 4));

    struct Case {
        const char* what;
        std::string bytes;
    };
    // The shortened directories keep a correct offset to their start, so the damage is met only
    // while the records are being read: one ends inside the last field of the file record, the
    // other just before it.
    std::vector<Case> cases = {
        {"only the header and an offset", std::string("VAQ-3\x1A\0\0\0\0\0\0", 12)},
        {"directory offset past the end", Package("abc", good).substr(0, 11 + good.size()) + "\xFF\xFF\x00\x00"},
        {"directory cut short", Package("abc", good.substr(0, good.size() - 3))},
        {"record without its offset field", Package("abc", good.substr(0, good.size() - 4))},
        {"sub-folder count beyond the bytes", Package("abc", countFolders)},
        {"file count beyond the bytes", Package("abc", countFiles)},
        {"name count beyond any limit", Package("abc", longName)},
        {"name count beyond the bytes", Package("abc", nameOverruns)},
        {"method name of 33 units", Package("abc", FolderRecord(u"r", {}, {{u"m", std::u16string(33, u'Z'), 3, 3, 8}}))},
        {"folders nested 100 deep", Package("", Nested(100))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Mark();
        const std::u16string path = WritePackage("damaged.vaq", c.bytes);
        VAQ* opened = OpenVaq(path.c_str());
        EXPECT_EQ(opened, nullptr);
        // Null in the expected case, where delete does nothing; it matters only if a damaged
        // package opens after all.
        delete opened;
        EXPECT_TRUE(log.Has(u"无法支持或已损坏的VAQ文件<" + path + u">"));
    }
    // At the limits: a 32-unit method name and folders nested 60 deep open.
    EXPECT_NE(Open("limit.vaq", Package("abc", FolderRecord(u"r", {}, {{u"m", std::u16string(32, u'Z'), 3, 3, 8}}))),
              nullptr);
    // A long method name that is not in the table means stored, so the bytes come back unchanged.
    EXPECT_EQ(ReadStream(archive->LoadFile(u"m", false)), "abc");
    EXPECT_NE(Open("deep.vaq", Package("", Nested(60))), nullptr);
}

TEST_F(ArchiveTest, DamagedMembersFailWithAnErrorLine) {
    const std::string packedText = Repeated("zip me ", 100);
    std::string packed = Zip(packedText);
    ASSERT_FALSE(packed.empty());
    std::string corrupt = packed;
    // The changed bytes leave the length as it was, so the member passes the size checks and the
    // fault is met only when unpacking.
    corrupt[corrupt.size() / 2] ^= 0x55;
    corrupt[corrupt.size() - 1] ^= 0x55;

    VaqWriter writer;
    writer.AddStored(u"good.bin", "good", 4);
    // Claims 100 bytes where only 4 follow before the directory: the package ends before the member.
    writer.AddRaw(u"short.bin", u"", "abcd", 4, 1 << 20, 0);
    writer.AddPacked(u"zipped.bin", u"Zip", packed.data(), packed.size(), uint32_t(packedText.size()));
    writer.AddPacked(u"corrupt.bin", u"Zip", corrupt.data(), corrupt.size(), uint32_t(packedText.size()));
    // The data unpacks correctly to 700 bytes, but the record says 701. A result of another length
    // counts as a failed unpacking.
    writer.AddPacked(u"wrongsize.bin", u"Zip", packed.data(), packed.size(), uint32_t(packedText.size() + 1));
    writer.AddPacked(u"lzma.bin", u"Lzma", "xxxx", 4, 10);
    writer.AddPacked(u"zol.bin", u"ZOL", "xxxx", 4, 10);
    // The four packed bytes are present, so it is the claimed unpacked size that fails: 4294967280
    // does not fit a signed 32-bit size. It is refused before the packed data is looked at.
    writer.AddRaw(u"huge.bin", u"Zip", "xxxx", 4, 0xFFFFFFF0u, 4);
    ASSERT_NE(Open("members.vaq", orvex_test::Bytes(writer.Bytes())), nullptr);

    // Damage stays with the member it concerns: the package opens, and its sound members read
    // normally.
    EXPECT_EQ(ReadStream(archive->LoadFile(u"zipped.bin", false)), packedText);
    EXPECT_EQ(ReadStream(archive->LoadFile(u"good.bin", true)), "good");

    struct Case {
        const char16_t* name;
        std::u16string line;
    };
    // The first two are refused by their sizes and report incomplete data. The others get as far
    // as unpacking, so their line names the method too, whether the data is bad or the plug-in
    // cannot be loaded.
    const Case cases[] = {
        {u"short.bin", u"读取文件<short.bin>失败，包裹中的数据不完整！"},
        {u"huge.bin", u"读取文件<huge.bin>失败，包裹中的数据不完整！"},
        {u"corrupt.bin", u"解压文件<corrupt.bin>失败，使用的是<Zip>压缩算法！"},
        {u"wrongsize.bin", u"解压文件<wrongsize.bin>失败，使用的是<Zip>压缩算法！"},
        {u"lzma.bin", u"解压文件<lzma.bin>失败，使用的是<Lzma>压缩算法！"},
        {u"zol.bin", u"解压文件<zol.bin>失败，使用的是<ZOL>压缩算法！"},
    };
    orvex_test::UseDeliveredPlugIns();  // Compress.ZOL; "Zip" is already loaded
    for (const Case& c : cases) {
        SCOPED_TRACE(ToU8(c.name));
        log.Mark();
        EXPECT_EQ(archive->LoadFile(c.name, false), nullptr);
        EXPECT_EQ(archive->LoadFile(c.name, true), nullptr);
        void* data = reinterpret_cast<void*>(1);
        int32_t size = 0;
        EXPECT_FALSE(archive->LoadFile(c.name, &data, &size));
        EXPECT_EQ(data, nullptr);
        VaqFileHandle file = archive->FindFile(c.name, nullptr);
        // The directory itself is intact, so looking up a damaged member succeeds; the failure
        // belongs to the reading.
        ASSERT_NE(file, nullptr);
        std::string buffer(4096, 0);  // room for every claimed size that is not refused first
        EXPECT_FALSE(archive->LoadFilePart(file, 0, 0, buffer.data()));
        // One line for each read: two streams, one allocated buffer and one LoadFilePart. FindFile
        // adds none, as it does not touch the member's bytes.
        EXPECT_EQ(log.Count(c.line), 4u);
        // A missing plug-in is reported once, however often its members are asked for.
        if (std::u16string(c.name) == u"lzma.bin") {
            EXPECT_EQ(log.Count(u"加载插件<Lzma>失败!"), 1u);
        }
    }
}

} // namespace
