// The method table, the plug-in index and the two unpacking entry points, with the delivered ZOL
// plug-in (image slots only) and the tests' zlib stand-in "Zip" (generic slots only).
#include "foundation/CompressManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "packages/PackageTestSupport.h"

using namespace vyx;
using orvex_test::TestLog;

namespace {

// Checks how compression plug-ins are found by method name, loaded, remembered in an index and
// used to unpack plain data and pixel blocks. The fixture opens a log and selects the tests'
// plug-ins; the tests then read the log to see whether a load was tried and the index to see what
// was remembered, failures included. Zip produces valid packed input for the round trips. Closing
// the log also empties the index, as the last test shows, so no test inherits the plug-ins of the
// one before.
class CompressManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(log.IsOpen());
        orvex_test::UseTestPlugIns();
    }
    void TearDown() override { log.Close(); }

    // Packs bytes with the stand-in's slot 0.
    std::vector<uint8_t> Zip(const std::vector<uint8_t>& bytes) {
        CompressPlugInInterface* table = GetCompressInterface(u"Zip");
        // The 64 spare bytes leave room for format overhead when the input hardly shrinks: 90
        // bytes of pixels get a buffer of 154.
        std::vector<uint8_t> packed(bytes.size() + 64);
        const int32_t size = table && table->Compress ? table->Compress(bytes.data(), int32_t(bytes.size()),
                                                                        packed.data(), int32_t(packed.size()))
                                                      : 0;
        // A missing table or slot leaves size 0 and so an empty result, which the caller has to
        // check before it unpacks.
        packed.resize(size_t(size));
        return packed;
    }

    TestLog log;
};

TEST(CompressMethodTableTest, IndexesAndNames) {
    struct Case {
        const char16_t* name;
        int32_t index;
    };
    // Names match exactly, in case and length: "zol", "ZOL " and "ZO" all miss "ZOL". An unknown
    // name gives the same 0 as an empty one.
    const Case cases[] = {
        {u"", 0},    {u"Bzip2", 1},         {u"Lzo", 2}, {u"Lzma", 3}, {u"Zip", 4}, {u"RLE", 5},     {u"ZOL", 6},
        {u"RSC", 7}, {u"Jpeg2000VSRLE", 8}, {u"zol", 0}, {u"ZOL ", 0}, {u"ZO", 0},  {u"Unknown", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCompressMethodIndex(String(c.name)), c.index) << orvex_test::ToU8(c.name);
    EXPECT_EQ(GetCompressMethodIndex(String()), 0);

    for (int index = 1; index <= 8; ++index)
        EXPECT_EQ(GetCompressMethodIndex(GetCompressMethodName(index)), index);
    EXPECT_EQ(GetCompressMethodName(6).Compare(u"ZOL"), 0);
    // 9 is a case of its own: it gives an empty name, while 0, -1 and 10 give the text for an
    // unknown method.
    EXPECT_EQ(GetCompressMethodName(9).Length, 0);
    for (int index : {0, -1, 10, 1000})
        EXPECT_EQ(GetCompressMethodName(index).Compare(u"未知算法"), 0) << index;
}

TEST_F(CompressManagerTest, EmptyArgumentsAreRefusedBeforeAnyPlugInIsLoaded) {
    uint8_t src[4] = {1, 2, 3, 4}, dst[16];
    log.Mark();
    EXPECT_EQ(DecompressData(u"Zip", src, 4, nullptr, 16), 0);
    EXPECT_EQ(DecompressData(u"Zip", src, 0, dst, 16), 0);
    EXPECT_EQ(DecompressData(u"Zip", nullptr, 4, dst, 16), 0);
    EXPECT_EQ(DecompressData(u"Zip", src, 4, dst, 0), 0);
    EXPECT_EQ(DecompressData(u"Zip", src, -4, dst, 16), 0);
    EXPECT_EQ(DecompressImageData(u"Zip", dst, nullptr, 4, 2, 2, 1), 0);
    EXPECT_EQ(DecompressImageData(u"Zip", dst, src, 0, 2, 2, 1), 0);
    EXPECT_EQ(DecompressImageData(u"Zip", nullptr, src, 4, 2, 2, 1), 0);
    // "Zip" is a name that would load, so an empty index and a silent log show that the arguments
    // were refused before the plug-in was looked up.
    EXPECT_EQ(CompressPlugInIndex().GetCount(), 0);
    EXPECT_TRUE(log.NewLines().empty());
}

TEST_F(CompressManagerTest, MissingPlugInIsReportedOnceAndRemembered) {
    uint8_t src[4] = {1, 2, 3, 4}, dst[16];
    log.Mark();
    EXPECT_EQ(DecompressData(u"Lzma", src, 4, dst, 16), 0);
    EXPECT_EQ(log.Count(u"加载插件<Compress.Lzma>:<"), 1u);
    EXPECT_TRUE(log.Has(u"加载插件<Lzma>失败!"));
    ASSERT_EQ(CompressPlugInIndex().GetCount(), 1);
    // The failure is kept as an entry with a null value. The second round below finds that entry
    // and fails silently, through either entry point.
    EXPECT_EQ(CompressPlugInIndex().GetEntry(0)->Value, nullptr);

    log.Mark();
    EXPECT_EQ(DecompressData(u"Lzma", src, 4, dst, 16), 0);
    EXPECT_EQ(DecompressImageData(u"Lzma", dst, src, 4, 2, 2, 1), 0);
    EXPECT_TRUE(log.NewLines().empty());
}

TEST_F(CompressManagerTest, NamesOutsideTheTableNeverReachThePlugInLoader) {
    uint8_t src[4] = {1, 2, 3, 4}, dst[16];
    const char16_t* names[] = {u"zol", u"../Plug-Ins/Compress.ZOL", u"/tmp/evil", u"Zip/../../x", u"Compress.Zip", u""};
    log.Mark();
    for (const char16_t* name : names) {
        EXPECT_EQ(GetCompressInterface(name), nullptr);
        EXPECT_EQ(DecompressData(name, src, 4, dst, 16), 0);
        EXPECT_EQ(DecompressImageData(name, dst, src, 4, 2, 2, 1), 0);
    }
    // Each fails as a plug-in that cannot be loaded, once, and no file is looked for.
    std::vector<std::u16string> expected;
    for (const char16_t* name : names)
        expected.push_back(u"加载插件<" + std::u16string(name) + u">失败!");
    // Six names times three calls make eighteen failures but only six lines, since each name is
    // remembered after its first. The exact comparison also rules out the line that a real load
    // attempt writes.
    EXPECT_EQ(log.NewLines(), expected);
    EXPECT_EQ(CompressPlugInIndex().GetCount(), int(std::size(names)));

    // A name from a file is logged cut to a field and without its line breaks.
    log.Mark();
    // The name has 5 + 40 = 45 units and the log keeps the first 32: "Z?O?L" and 27 of the x's,
    // with each line break turned into '?'. The second call adds no line.
    const std::u16string longName = u"Z\nO\rL" + std::u16string(40, u'x');
    EXPECT_EQ(GetCompressInterface(String(longName.c_str())), nullptr);
    EXPECT_EQ(GetCompressInterface(String(longName.c_str())), nullptr);
    const std::vector<std::u16string> cut = {u"加载插件<Z?O?L" + std::u16string(27, u'x') + u">失败!"};
    EXPECT_EQ(log.NewLines(), cut);
}

TEST_F(CompressManagerTest, GenericSlotUnpacksAndServesPixelBlocks) {
    std::vector<uint8_t> pixels(6 * 5 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7 % 13);
    const std::vector<uint8_t> packed = Zip(pixels);
    ASSERT_FALSE(packed.empty());

    std::vector<uint8_t> out(pixels.size());
    EXPECT_EQ(DecompressData(u"Zip", packed.data(), int(packed.size()), out.data(), int(out.size())),
              int32_t(pixels.size()));
    EXPECT_EQ(out, pixels);

    // Without slot 9 the pixel block goes through slot 1 with width * height * channels as its size.
    std::fill(out.begin(), out.end(), 0);
    EXPECT_EQ(DecompressImageData(u"Zip", out.data(), packed.data(), int(packed.size()), 6, 5, 3),
              int32_t(pixels.size()));
    EXPECT_EQ(out, pixels);
    // A destination size smaller than the block: zlib refuses, so nothing is claimed.
    EXPECT_EQ(DecompressImageData(u"Zip", out.data(), packed.data(), int(packed.size()), 6, 5, 2), 0);
}

TEST_F(CompressManagerTest, ImpossiblePixelBlocksAreRefused) {
    uint8_t src[4] = {1, 2, 3, 4}, dst[16];
    struct Case {
        int width, height, channels;
    };
    // Channels must lie in 1 to 4 and both sides must be positive. 65536 * 65536 * 4 is 2^34,
    // which wraps to 0 in 32 bits, as does (1 << 30) * 4 * 4; the last case even exceeds a signed
    // 64-bit product. A size check on a wrapped value would let these through.
    const Case cases[] = {
        {0, 2, 1}, {2, -1, 1}, {2, 2, 0}, {2, 2, 5}, {65536, 65536, 4}, {1 << 30, 4, 4}, {INT32_MAX, INT32_MAX, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(DecompressImageData(u"Zip", dst, src, 4, c.width, c.height, c.channels), 0)
            << c.width << "x" << c.height << "x" << c.channels;
}

TEST_F(CompressManagerTest, ZolOffersOnlyTheImageSlots) {
    // SetUp selected the tests' plug-ins, so the delivered ones have to be selected before the
    // first lookup of ZOL.
    orvex_test::UseDeliveredPlugIns();
    CompressPlugInInterface* table = GetCompressInterface(u"ZOL");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Decompress, nullptr);
    ASSERT_NE(table->CompressImage, nullptr);
    ASSERT_NE(table->DecompressImage, nullptr);

    // Grey and grey + alpha blocks are coded losslessly, so they must come back byte for byte.
    for (int channels : {1, 2}) {
        std::vector<uint8_t> pixels(17 * 9 * size_t(channels));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i < 40 ? 200 : i * 31 % 251);
        std::vector<uint8_t> packed(pixels.size() * 2 + 64);
        const int32_t size =
            table->CompressImage(packed.data(), int32_t(packed.size()), pixels.data(), 17, 9, channels);
        ASSERT_GT(size, 0);
        std::vector<uint8_t> out(pixels.size());
        EXPECT_EQ(DecompressImageData(u"ZOL", out.data(), packed.data(), size, 17, 9, channels),
                  int32_t(pixels.size()));
        EXPECT_EQ(out, pixels) << channels;
        // No generic slot: a package member or a plain block cannot use ZOL.
        EXPECT_EQ(DecompressData(u"ZOL", packed.data(), size, out.data(), int(out.size())), 0);
    }
}

TEST_F(CompressManagerTest, ReleaseUnloadsEveryPlugInAndClearsTheIndex) {
    // Counts are compared with this starting value, so plug-ins loaded by other parts of the
    // process do not disturb the test.
    const int before = PlugInCount();
    ASSERT_NE(GetCompressInterface(u"Zip"), nullptr);
    // Lzo has no plug-in here: it adds a null entry to the index but nothing to the plug-in count,
    // hence 2 entries against before + 1.
    EXPECT_EQ(GetCompressInterface(u"Lzo"), nullptr);
    EXPECT_EQ(PlugInCount(), before + 1);
    EXPECT_EQ(CompressPlugInIndex().GetCount(), 2);

    log.Mark();
    ReleaseCompressPlugIns();
    EXPECT_EQ(CompressPlugInIndex().GetCount(), 0);
    EXPECT_EQ(PlugInCount(), before);
    EXPECT_EQ(log.Count(u"释放插件<Compress.Zip>"), 1u);
    // A later use loads the plug-in again, and the manager's shut-down still releases it.
    ASSERT_NE(GetCompressInterface(u"Zip"), nullptr);
    // Closing without ReleaseCompressPlugIns checks the second way the index gets emptied.
    log.Close();
    EXPECT_EQ(CompressPlugInIndex().GetCount(), 0);
}

} // namespace
