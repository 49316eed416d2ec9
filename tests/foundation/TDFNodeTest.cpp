// Tree data files: a hand-made tree written straight from the node format, trees from files and
// packages, the last duplicate child, typed getters, packed blocks and pixel blocks, damaged trees.
#include "foundation/TDFNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CompressManager.h"
#include "foundation/VAQ.h"
#include "packages/PackageTestSupport.h"
#include "tools/TDFWriter.h"
#include "tools/VaqWriter.h"

using namespace vyx;
using orvex_test::PutU32;
using orvex_test::PutUnits;
using orvex_test::TempDir;
using orvex_test::TestLog;

namespace {

// A node written field by field from the format: name, data length and bytes, child count, children.
std::string Node(const std::u16string& name, const std::string& data, const std::vector<std::string>& children,
                 uint32_t claimedChildren = ~0u) {
    // Name and data are each preceded by a 4-byte count, and the name has 2 bytes per unit.
    // Node(u"a", "1", {}) is 4 + 2 for the name, 4 + 1 for the data and 4 for the child count: 15
    // bytes.
    std::string out;
    PutUnits(out, name);
    PutU32(out, uint32_t(data.size()));
    out += data;
    // ~0u stands for the real number of children. Any other value is written as it is, so a test
    // can claim more children than follow.
    PutU32(out, claimedChildren == ~0u ? uint32_t(children.size()) : claimedChildren);
    // The children are finished nodes already, so a tree is built from the leaves outwards.
    for (const std::string& child : children)
        out += child;
    return out;
}

std::string U32(uint32_t value) {
    std::string out;
    PutU32(out, value);
    return out;
}

// A text inside a data block has the same form as a node name, a count and then the units: u"图片"
// gives 4 + 4 = 8 bytes.
std::string StreamString(const std::u16string& text) {
    std::string out;
    PutUnits(out, text);
    return out;
}

bool Load(TDFNode& node, const std::string& bytes) {
    MemStream stream;
    if (!bytes.empty()) stream.Write(bytes.data(), int(bytes.size()));
    // Writing leaves the position at the end, so without this the reader would find no bytes at
    // all.
    stream.Position = 0;
    return node.LoadFromStream(&stream);
}

class TDFNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(log.IsOpen());
        // Runs before each test, so the one test that switches to the delivered plug-ins does not
        // decide what the later ones load.
        orvex_test::UseTestPlugIns();
    }
    void TearDown() override { log.Close(); }

    TestLog log;
    TempDir dir;
};

TEST_F(TDFNodeTest, HandMadeTreeIsReadAndTheLastDuplicateWins) {
    // The bytes come from Node and not from TDFWriter, so the reader is checked against the format
    // and not against the writer's idea of it. u"宽" occurs twice, at index 0 with 800 and at index
    // 2 with 1024.
    const std::string bytes = Node(u"纹理", "AB",
                                   {Node(u"宽", U32(800), {}), Node(u"高", U32(600), {}), Node(u"宽", U32(1024), {}),
                                    Node(u"名", StreamString(u"图片"), {Node(u"", "", {})})});
    TDFNode root;
    ASSERT_TRUE(Load(root, bytes));
    EXPECT_EQ(root.Name.Compare(u"纹理"), 0);
    EXPECT_EQ(int64_t(root.Data.Size), 2);
    EXPECT_EQ(std::memcmp(root.Data.Data, "AB", 2), 0);
    ASSERT_EQ(root.Children.GetCount(), 4);
    EXPECT_EQ(root.Children.GetItems()[3]->Children.GetCount(), 1);

    uint32_t width = 0, height = 0;
    EXPECT_TRUE(root.GetValue(u"宽", width));
    EXPECT_EQ(width, 1024u);
    // FindChild and the getters agree on the duplicate: both take index 2.
    EXPECT_EQ(root.FindChild(u"宽"), root.Children.GetItems()[2]);
    EXPECT_TRUE(root.GetValue(u"高", height));
    EXPECT_EQ(height, 600u);
    String name;
    EXPECT_TRUE(root.GetString(u"名", name));
    EXPECT_EQ(name.Compare(u"图片"), 0);
    // Names are compared exactly.
    EXPECT_EQ(root.FindChild(u"宽 "), nullptr);
    // The only node with an empty name is a grandchild, below u"名", and a search from the root
    // does not return it.
    EXPECT_EQ(root.FindChild(u""), nullptr);

    // The writer gives the same bytes.
    TDFWriter writer(u"纹理");
    writer.Data = {'A', 'B'};
    writer.AddUInt32(u"宽", 800);
    writer.AddUInt32(u"高", 600);
    writer.AddUInt32(u"宽", 1024);
    // AddString gives the new child, so the nameless node is added below it and not below the
    // root.
    writer.AddString(u"名", u"图片").Add(u"");
    EXPECT_EQ(orvex_test::Bytes(writer.Bytes()), bytes);
}

TEST_F(TDFNodeTest, TypedGetters) {
    TDFWriter writer(u"root");
    writer.AddUInt8(u"one", 0x81);
    writer.AddUInt16(u"two", 0xBEEF);
    writer.AddUInt32(u"four", 0xFFFFFFFE);
    writer.AddUInt8(u"flag", 2);
    writer.AddData(u"empty", "", 0);
    writer.AddData(u"raw", "xyz", 3);
    TDFNode root;
    ASSERT_TRUE(Load(root, orvex_test::Bytes(writer.Bytes())));

    // The two 32-bit getters differ only in sign, so 33 is just a label that keeps the unsigned
    // one apart.
    struct Case {
        const char16_t* child;
        int width; // 1 bool, 8 uint8, 16 uint16, 32 int32, 33 uint32
        bool ok;
        int64_t value;
    };
    // A read needs at least as many bytes as the type has and takes the first ones, low byte
    // first. u"two" holds EF BE: as 8 bits it gives 0xEF, as 16 bits 0xBEEF, and as 32 bits it
    // fails. A bool needs one byte and is true for any value but 0 here, so 2 gives 1.
    const Case cases[] = {
        {u"one", 8, true, 0x81},     {u"one", 1, true, 1},       {u"flag", 1, true, 1},
        {u"one", 16, false, 0},      {u"two", 16, true, 0xBEEF}, {u"two", 32, false, 0},
        {u"two", 8, true, 0xEF},     {u"four", 32, true, -2},    {u"four", 33, true, 0xFFFFFFFE},
        {u"four", 16, true, 0xFFFE}, {u"empty", 1, false, 0},    {u"empty", 8, false, 0},
        {u"raw", 33, false, 0},      {u"missing", 32, false, 0}, {u"missing", 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orvex_test::ToU8(c.child) + " width " + std::to_string(c.width));
        // A failed read leaves the output alone.
        bool b = false;
        // The fill patterns match none of the expected values, so a getter that writes before it
        // fails is noticed.
        uint8_t u8 = 0x5A;
        uint16_t u16 = 0x5A5A;
        int32_t i32 = 0x5A5A5A5A;
        uint32_t u32 = 0x5A5A5A5A;
        bool ok = false;
        // 64 bits keep the signed and unsigned readings of the same four bytes apart: 0xFFFFFFFE
        // is -2 through int32_t and 4294967294 through uint32_t.
        int64_t value = 0, untouched = 0;
        switch (c.width) {
        case 1:
            ok = root.GetValue(c.child, b);
            value = b;
            untouched = false;
            break;
        case 8:
            ok = root.GetValue(c.child, u8);
            value = u8;
            untouched = 0x5A;
            break;
        case 16:
            ok = root.GetValue(c.child, u16);
            value = u16;
            untouched = 0x5A5A;
            break;
        case 32:
            ok = root.GetValue(c.child, i32);
            value = i32;
            untouched = 0x5A5A5A5A;
            break;
        default:
            ok = root.GetValue(c.child, u32);
            value = u32;
            untouched = 0x5A5A5A5A;
            break;
        }
        EXPECT_EQ(ok, c.ok);
        // A successful row is compared with its value, a failed one with the fill that must still
        // be there.
        EXPECT_EQ(value, c.ok ? c.value : untouched);
    }

    // Seven dashes and the closing zero fill the array exactly.
    char out[8] = "-------";
    EXPECT_TRUE(root.GetData(u"raw", out, 8));
    // The block has 3 bytes and the buffer 8. Only the 3 are copied, so the fourth character is
    // still a dash.
    EXPECT_EQ(std::string(out, 4), "xyz-");
    // A buffer smaller than the block is no failure, and neither is an empty block. Only a missing
    // child gives false.
    EXPECT_TRUE(root.GetData(u"raw", out, 2));
    EXPECT_TRUE(root.GetData(u"empty", out, 8));
    EXPECT_FALSE(root.GetData(u"missing", out, 8));
    String text = u"kept";
    EXPECT_FALSE(root.GetString(u"raw", text)); // count "xyz" + nothing: cannot be read
    EXPECT_FALSE(root.GetString(u"missing", text));
    EXPECT_EQ(text.Compare(u"kept"), 0);
}

TEST_F(TDFNodeTest, TruncatedTreesKeepWhatWasRead) {
    // Three children claimed, two complete, the third cut inside its data block.
    std::string third = Node(u"c", "123456", {});
    // The whole node has 6 + 4 + 6 + 4 = 20 bytes. Cutting 6 removes the child count and the last
    // two data bytes, so 4 of the 6 promised bytes remain.
    third.resize(third.size() - 6);
    const std::string bytes = Node(u"root", "", {Node(u"a", "1", {}), Node(u"b", "2", {}), third}, 3);
    TDFNode root;
    EXPECT_FALSE(Load(root, bytes));
    // The damaged child stays in the list with the name read before the cut. A caller that ignores
    // the false result will therefore meet incomplete nodes.
    ASSERT_EQ(root.Children.GetCount(), 3);
    EXPECT_EQ(root.Children.GetItems()[2]->Name.Compare(u"c"), 0);

    // A count far beyond the bytes left: the complete children are still read, then the first that
    // cannot be read ends the node.
    TDFNode many;
    // The smallest node has 12 bytes, three zero counts. Two of them follow, and the third attempt
    // finds no bytes but its node has already been added, hence 3 children for a claimed million.
    EXPECT_FALSE(Load(many, Node(u"root", "", {Node(u"", "", {}), Node(u"", "", {})}, 1000000)));
    EXPECT_EQ(many.Children.GetCount(), 3);

    // The file loader gives true whatever the parse gave.
    ASSERT_TRUE(dir.WriteFile("cut.tex", bytes.substr(0, bytes.size() - 4)));
    // This cut takes the last 4 data bytes of the third child too. Its name is still complete, so
    // the tree again has three children.
    TDFNode fromFile;
    EXPECT_TRUE(fromFile.LoadFromFile(dir.FileU16("cut.tex").c_str()));
    EXPECT_EQ(fromFile.Children.GetCount(), 3);
    EXPECT_FALSE(fromFile.LoadFromFile(dir.FileU16("none.tex").c_str()));
    // A missing file gives false and also empties the node. LoadFromFile thus replaces the earlier
    // tree, whereas LoadFromStream adds to its children.
    EXPECT_EQ(fromFile.Children.GetCount(), 0);
}

TEST_F(TDFNodeTest, LoadingTwiceReplacesNameAndDataAndAppendsChildren) {
    TDFNode root;
    ASSERT_TRUE(Load(root, Node(u"first", "11", {Node(u"a", "", {})})));
    ASSERT_TRUE(Load(root, Node(u"second", "2", {Node(u"b", "", {}), Node(u"c", "", {})})));
    EXPECT_EQ(root.Name.Compare(u"second"), 0);
    EXPECT_EQ(int64_t(root.Data.Size), 1);
    // One child from the first load and two from the second, in that order. Whoever wants only the
    // new tree from a stream has to call Clear first.
    ASSERT_EQ(root.Children.GetCount(), 3);
    EXPECT_EQ(root.Children.GetItems()[0]->Name.Compare(u"a"), 0);
    EXPECT_EQ(root.Children.GetItems()[2]->Name.Compare(u"c"), 0);
    root.Clear();
    EXPECT_EQ(root.Name.Length, 0);
    EXPECT_EQ(root.Children.GetCount(), 0);
    EXPECT_EQ(int64_t(root.Data.Size), 0);
}

// A node loaded again from a stream cut anywhere keeps neither the name nor the block of the first load.
TEST_F(TDFNodeTest, AFailedLoadAgainLeavesNothingOfTheEarlierLoad) {
    // Its layout fixes the cuts below: 4 bytes of name count, 12 of name, 4 of data length, 4 of
    // data, 4 of child count.
    const std::string next = Node(u"second", "2345", {});
    // Each cut ends inside another field. For example 4 + 5 = 9 stops in the middle of the third
    // letter, and 4 + 12 + 4 + 2 = 22 leaves two of the four data bytes.
    const struct {
        const char* what;
        size_t cut;
    } cases[] = {
        {"empty", 0},
        {"inside the name count", 2},
        {"inside the name", 4 + 5},
        {"inside the data length", 4 + 12 + 2},
        {"inside the data", 4 + 12 + 4 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDFNode node;
        ASSERT_TRUE(Load(node, Node(u"first", "11", {})));
        EXPECT_FALSE(Load(node, next.substr(0, c.cut)));
        // Only the old name is ruled out, because what remains of the new one depends on where the
        // cut falls.
        EXPECT_NE(node.Name.Compare(u"first"), 0);
        // Part of a block is not kept: with the cut at 22 two new bytes were there, yet the size
        // is 0.
        EXPECT_EQ(int64_t(node.Data.Size), 0);
    }
}

TEST_F(TDFNodeTest, ImpossibleCountsAreRefusedBeforeAllocating) {
    // Every round wraps the whole string in one more node, so the leaf ends up 200 levels below
    // the root.
    std::string deep = Node(u"leaf", "", {});
    for (int i = 0; i < 200; ++i)
        deep = Node(u"n", "", {deep});
    std::string deepEnough = Node(u"leaf", "", {});
    // The limit itself is allowed: a leaf exactly MaxDepth levels below the root still loads.
    for (int i = 0; i < TDFNode::MaxDepth; ++i)
        deepEnough = Node(u"n", "", {deepEnough});

    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
    };
    // The large counts also test signed arithmetic, where 0xFFFFFFFF is -1 and 0xFFFFFFF0 is -16
    // and both would pass a plain "too big" test. The 30 zero bytes make two whole children of 12
    // bytes and half of a third.
    const Case cases[] = {
        {"empty stream", "", false},
        {"name count beyond the bytes", U32(0x7FFFFFFF) + "ab", false},
        {"name count far beyond the limit", U32(0xFFFFFFFF), false},
        {"data length beyond the bytes", StreamString(u"a") + U32(0xFFFFFFF0) + "abc", false},
        {"child count beyond the bytes", StreamString(u"a") + U32(0) + U32(0x40000000) + std::string(30, 0), false},
        {"nested 200 deep", deep, false},
        {"nested to the limit", deepEnough, true},
        {"no children field", StreamString(u"a") + U32(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDFNode node;
        EXPECT_EQ(Load(node, c.bytes), c.ok);
    }
    TDFNode node;
    EXPECT_FALSE(node.LoadFromStream(nullptr));
}

TEST_F(TDFNodeTest, TreesAreReadFromFilesAndPackages) {
    TDFWriter picture(u"图片");
    picture.AddUInt32(u"宽", 4);
    picture.AddUInt32(u"高", 2);
    picture.AddString(u"格式", u"RGBA");
    ASSERT_TRUE(picture.Save(dir.File("pic.tex")));

    TDFNode fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(dir.FileU16("pic.tex").c_str()));
    uint32_t width = 0;
    EXPECT_TRUE(fromFile.GetValue(u"宽", width));
    EXPECT_EQ(width, 4u);

    // In a package: stored (read through a window onto the package) and packed with "Zip".
    const std::vector<uint8_t> bytes = picture.Bytes();
    CompressPlugInInterface* zip = GetCompressInterface(u"Zip");
    ASSERT_NE(zip, nullptr);
    // Tiny input can grow when it is packed, so the buffer has room to spare.
    std::vector<uint8_t> packed(bytes.size() + 64);
    // Compress returns the packed size, and the buffer is cut to it so that no unused bytes go
    // into the package.
    packed.resize(size_t(zip->Compress(bytes.data(), int32_t(bytes.size()), packed.data(), int32_t(packed.size()))));
    VaqWriter writer;
    writer.AddStored(u"Pictures\\Stored.TEX", bytes.data(), bytes.size());
    writer.AddPacked(u"Pictures\\Packed.tex", u"Zip", packed.data(), packed.size(), uint32_t(bytes.size()));
    ASSERT_TRUE(writer.Save(dir.File("pictures.vaq")));
    // The caller owns the opened package, so the unique_ptr deletes it. It has to outlive the
    // loads below, which read from it.
    std::unique_ptr<VAQ> archive(OpenVaq(dir.FileU16("pictures.vaq").c_str()));
    ASSERT_NE(archive, nullptr);

    // The spelling differs from the one stored, in case and in the kind of slash, so member names
    // are matched without regard to either.
    for (const char16_t* member : {u"pictures\\stored.tex", u"PICTURES/PACKED.TEX"}) {
        SCOPED_TRACE(orvex_test::ToU8(member));
        TDFNode node;
        ASSERT_TRUE(node.LoadFromArchive(archive.get(), member));
        EXPECT_EQ(node.Name.Compare(u"图片"), 0);
        uint32_t height = 0;
        EXPECT_TRUE(node.GetValue(u"高", height));
        EXPECT_EQ(height, 2u);
        String format;
        EXPECT_TRUE(node.GetString(u"格式", format));
        EXPECT_EQ(format.Compare(u"RGBA"), 0);
    }
    TDFNode node;
    // No such member, an empty name and no package at all are plain failures.
    EXPECT_FALSE(node.LoadFromArchive(archive.get(), u"pictures\\none.tex"));
    EXPECT_FALSE(node.LoadFromArchive(archive.get(), u""));
    EXPECT_FALSE(node.LoadFromArchive(nullptr, u"pictures\\stored.tex"));
}

TEST_F(TDFNodeTest, PackedBlocksAreUnpackedByTheMethodTheTreeNames) {
    std::vector<uint8_t> plain(300);
    // A pattern that repeats every 7 bytes packs well, so packed and plain bytes differ clearly
    // and a block copied without unpacking would not pass.
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i % 7);
    CompressPlugInInterface* zip = GetCompressInterface(u"Zip");
    ASSERT_NE(zip, nullptr);
    std::vector<uint8_t> packed(plain.size() + 64);
    packed.resize(size_t(zip->Compress(plain.data(), int32_t(plain.size()), packed.data(), int32_t(packed.size()))));

    TDFWriter root(u"root");
    // The method is itself a string child of the node, stored beside the block it applies to.
    root.AddString(u"压缩算法", u"Zip");
    root.AddData(u"块", packed.data(), packed.size());
    TDFWriter plainRoot(u"root");
    plainRoot.AddData(u"块", plain.data(), plain.size());
    TDFNode node, plainNode;
    ASSERT_TRUE(Load(node, orvex_test::Bytes(root.Bytes())));
    ASSERT_TRUE(Load(plainNode, orvex_test::Bytes(plainRoot.Bytes())));

    std::vector<uint8_t> out(plain.size());
    // On success the result is the number of plain bytes, 300 here, and not the size of the packed
    // block.
    EXPECT_EQ(node.GetCompressedData(u"块", out.data(), int(out.size())), int32_t(plain.size()));
    EXPECT_EQ(out, plain);
    // Without a method the block is copied, cut at the output size.
    std::fill(out.begin(), out.end(), 0);
    EXPECT_EQ(plainNode.GetCompressedData(u"块", out.data(), 10), 10);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 10, plain.begin()));
    // plain[10] is 10 % 7 = 3, so a copy one byte too long would show here.
    EXPECT_EQ(out[10], 0);
    EXPECT_EQ(plainNode.GetCompressedData(u"块", out.data(), int(out.size())), int32_t(plain.size()));
    // A missing block or a negative size gives -1, which differs from the 0 of a block that could
    // not be unpacked.
    EXPECT_EQ(plainNode.GetCompressedData(u"none", out.data(), 10), -1);
    EXPECT_EQ(plainNode.GetCompressedData(u"块", out.data(), -1), -1);
    // Another key child.
    TDFWriter keyed(u"root");
    keyed.AddString(u"method", u"Zip");
    keyed.AddData(u"块", packed.data(), packed.size());
    TDFNode keyedNode;
    ASSERT_TRUE(Load(keyedNode, orvex_test::Bytes(keyed.Bytes())));
    // The longer form takes the name of the method child first, then the block.
    EXPECT_EQ(keyedNode.GetCompressedData(u"method", u"块", out.data(), int(out.size())), int32_t(plain.size()));
}

TEST_F(TDFNodeTest, AMethodNamedByTheFileMustBeATableName) {
    // Lines logged during set-up do not count, only those after this mark.
    log.Mark();
    // Two paths, a wrong case and a name in the style of a plug-in file. The method comes from the
    // data file, so it may only select an entry of the table and never a path.
    for (const char16_t* method : {u"../../Plug-Ins/Compress.ZOL", u"zip", u"/tmp/x", u"Compress.Zip"}) {
        TDFWriter root(u"root");
        root.AddString(u"压缩算法", method);
        root.AddData(u"块", "abcdefgh", 8);
        TDFNode node;
        ASSERT_TRUE(Load(node, orvex_test::Bytes(root.Bytes())));
        uint8_t out[16];
        // The two calls report the failure differently: 0 bytes for data, but the full 2 * 2 * 4 =
        // 16 for an image.
        EXPECT_EQ(node.GetCompressedData(u"块", out, 16), 0);
        EXPECT_EQ(node.GetCompressedImage(u"块", out, 2, 2, 4), 16);
    }
    // Only the failure of each name, no plug-in file looked for.
    const std::vector<std::u16string> expected = {u"加载插件<../../Plug-Ins/Compress.ZOL>失败!", u"加载插件<zip>失败!",
                                                  u"加载插件</tmp/x>失败!", u"加载插件<Compress.Zip>失败!"};
    // Eight calls give four lines: a name that failed once is not reported again by the second
    // call.
    EXPECT_EQ(log.NewLines(), expected);
}

TEST_F(TDFNodeTest, PixelBlocksAreUnpackedThroughTheZolPlugIn) {
    orvex_test::UseDeliveredPlugIns();
    CompressPlugInInterface* zol = GetCompressInterface(u"ZOL");
    ASSERT_NE(zol, nullptr);
    // An image slot can be absent from a plug-in, so it is checked before it is called.
    ASSERT_NE(zol->CompressImage, nullptr);

    // Odd sizes that are no multiple of 4 or 8, so code that works in blocks also has to handle
    // the edges.
    const int width = 13, height = 7;
    for (int channels : {1, 2, 4}) {
        SCOPED_TRACE(channels);
        std::vector<uint8_t> pixels(size_t(width * height * channels));
        // Every fifth byte is 255 and the others vary: byte 5 is 255, byte 6 is 6 * 13 = 78.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i % 5 == 0 ? 255 : i * 13 % 256);
        std::vector<uint8_t> packed(pixels.size() * 2 + 64);
        const int32_t size =
            zol->CompressImage(packed.data(), int32_t(packed.size()), pixels.data(), width, height, channels);
        ASSERT_GT(size, 0);
        packed.resize(size_t(size));

        TDFWriter layer(u"层");
        layer.AddString(u"压缩算法", u"ZOL");
        layer.AddData(u"像素", packed.data(), packed.size());
        TDFNode node;
        ASSERT_TRUE(Load(node, orvex_test::Bytes(layer.Bytes())));
        std::vector<uint8_t> out(pixels.size());
        // The size alone proves little, as it is also returned when unpacking fails. The
        // comparison of the pixels below is the real check.
        EXPECT_EQ(node.GetCompressedImage(u"像素", out.data(), width, height, channels), int32_t(pixels.size()));
        if (channels < 3) {
            EXPECT_EQ(out, pixels); // grey and grey + alpha are coded losslessly
        } else {
            // With four channels the colours may change, so only bytes 3, 7, 11 and so on are
            // compared.
            for (size_t i = 3; i < out.size(); i += 4)
                ASSERT_EQ(out[i], pixels[i]) << i; // the alpha stream is lossless
        }
        // ZOL has no generic slot: the same block as plain data cannot be unpacked.
        EXPECT_EQ(node.GetCompressedData(u"像素", out.data(), int(out.size())), 0);
    }
}

TEST_F(TDFNodeTest, PixelBlockResults) {
    TDFWriter root(u"root");
    root.AddData(u"raw", "0123456789", 10);
    // Names a real method for a block that is not in its format, so the plug-in is found and the
    // unpacking itself fails.
    TDFWriter broken(u"root");
    broken.AddString(u"压缩算法", u"Zip");
    broken.AddData(u"raw", "not zlib at all", 15);
    TDFNode node, brokenNode;
    ASSERT_TRUE(Load(node, orvex_test::Bytes(root.Bytes())));
    ASSERT_TRUE(Load(brokenNode, orvex_test::Bytes(broken.Bytes())));

    std::string out(16, '-');
    // Copied, at most width * height * channels bytes; the result is always that size.
    EXPECT_EQ(node.GetCompressedImage(u"raw", out.data(), 2, 2, 2), 8);
    // 2 * 2 * 2 = 8 bytes are wanted and 10 are there: the copy stops at 8 and leaves the rest of
    // the buffer alone.
    EXPECT_EQ(out, "01234567--------");
    // 16 bytes are wanted but the block has 10. The result is still 16, so it does not tell the
    // caller that the last 6 bytes were left as they were.
    EXPECT_EQ(node.GetCompressedImage(u"raw", out.data(), 4, 2, 2), 16);
    EXPECT_EQ(out.substr(0, 11), "0123456789-");
    // Unpacking that fails still gives the size.
    EXPECT_EQ(brokenNode.GetCompressedImage(u"raw", out.data(), 2, 2, 1), 4);
    // Only a missing block or an impossible size gives -1.
    EXPECT_EQ(node.GetCompressedImage(u"none", out.data(), 2, 2, 1), -1);
    // Sizes that cannot be a picture.
    EXPECT_EQ(node.GetCompressedImage(u"raw", out.data(), 0, 2, 1), -1);
    EXPECT_EQ(node.GetCompressedImage(u"raw", out.data(), -2, 2, 1), -1);
    // 65536 * 65536 * 4 is 2 to the power of 34, which is 0 in 32 bits, so the product has to be
    // checked in a wider type.
    EXPECT_EQ(node.GetCompressedImage(u"raw", out.data(), 65536, 65536, 4), -1);
    // This product is near 2 to the power of 93 and does not fit in 64 bits either, so widening
    // alone is not enough for the check.
    EXPECT_EQ(node.GetCompressedImage(u"raw", out.data(), INT32_MAX, INT32_MAX, INT32_MAX), -1);
}

} // namespace
