// The built Compress.ZOL plug-in: its exports, and the plug-in loaded by name through the
// compression manager.
#include "foundation/CompressManager.h"
#include "foundation/Core.h"
#include "foundation/PlugInInterface.h"
#include "foundation/PlugInManager.h"
#include "platform/Modules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The first test opens the library file itself and looks up its functions by symbol name; the
// second goes through the compression manager, which finds the plug-in from the method name "ZOL".
// Both rely on the table offering image functions only. The first owns its module and frees it
// last, while the second needs the manager started and the folder set before its first lookup.
const std::u16string PlugInFile = u"" ORVEX_TEST_PLUGIN_DIR "/Compress.ZOL.so";

TEST(ZolPlugInTest, Exports) {
    char16_t error[256] = {};
    int code = 0;
    void* module = vyx::platform::LoadModule(PlugInFile.c_str(), &code, error, 256);
    ASSERT_NE(module, nullptr);
    auto version = reinterpret_cast<vyx::GetPlugInVersionFunc>(vyx::platform::ModuleSymbol(module, "GetPlugInVersion"));
    auto intro = reinterpret_cast<vyx::GetPlugInIntroFunc>(vyx::platform::ModuleSymbol(module, "GetPlugInIntro"));
    auto getInterface =
        reinterpret_cast<vyx::GetPlugInInterfaceFunc>(vyx::platform::ModuleSymbol(module, "GetPlugInInterface"));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(getInterface, nullptr);
    EXPECT_NE(vyx::platform::ModuleSymbol(module, "SetPlugInInterface"), nullptr);
    EXPECT_NE(vyx::platform::ModuleSymbol(module, "InitPlugIn"), nullptr);
    // This export is absent, so a loader has to treat it as optional.
    EXPECT_EQ(vyx::platform::ModuleSymbol(module, "ClosePlugIn"), nullptr);

    EXPECT_EQ(version(), 3);
    EXPECT_EQ(std::u16string(intro()), u"ZOL算法压缩解压(2008-11-19)");

    vyx::CompressPlugInInterface table;
    // The pattern serves twice: it exposes a write by the refused version 2, and it proves that
    // the null entries checked after version 3 were really set to null.
    std::memset(&table, 0x5A, sizeof table);
    vyx::CompressPlugInInterface before = table;
    EXPECT_FALSE(getInterface(2, &table));
    EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0); // left unchanged

    ASSERT_TRUE(getInterface(3, &table));
    EXPECT_EQ(table.Compress, nullptr);
    EXPECT_EQ(table.Decompress, nullptr);
    for (auto* reserved : table.Reserved)
        EXPECT_EQ(reserved, nullptr);
    EXPECT_NE(table.CompressImage, nullptr);
    EXPECT_NE(table.DecompressImage, nullptr);

    uint8_t dst[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // A well-formed run packet, count 8 (low byte first) of the value 7. Decoding it would
    // overwrite dst with sevens, so a first byte still 1 shows the channel count was refused
    // before any output.
    const uint8_t src[3] = {8, 0, 7};
    EXPECT_EQ(table.DecompressImage(dst, src, 3, 2, 2, 5), 0); // five channels: nothing written
    EXPECT_EQ(dst[0], 1);
    // Last, because the function pointers and the table's entries point into the module.
    vyx::platform::FreeModule(module);
}

TEST(ZolPlugInTest, LoadedByNameThroughTheCompressionManager) {
    vyx::InitPlugInManager();
    vyx::SetString(vyx::GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);

    vyx::CompressPlugInInterface* table = vyx::GetCompressInterface(u"ZOL");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(vyx::GetCompressInterface(u"ZOL"), table); // one table per method

    // A 2-channel picture packed through the plug-in's own encoder, unpacked through the manager.
    const int w = 9, h = 5, c = 2;
    std::vector<uint8_t> px(w * h * c);
    // The first 40 bytes are equal and form a run; after them neighbours differ by 5 modulo 256,
    // so they can only be literals. Both packet kinds are thus exercised.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = i < 40 ? 3 : uint8_t(i * 5);
    std::vector<uint8_t> packed(256);
    const int32_t n = table->CompressImage(packed.data(), int32_t(packed.size()), px.data(), w, h, c);
    ASSERT_GT(n, 0);
    std::vector<uint8_t> out(px.size());
    EXPECT_EQ(vyx::DecompressImageData(u"ZOL", out.data(), packed.data(), n, w, h, c), int32_t(px.size()));
    // Exact equality is fair only because two channels skip the lossy YUV conversion.
    EXPECT_EQ(out, px);

    // No generic entry: package members and plain blocks cannot use the method.
    EXPECT_EQ(vyx::DecompressData(u"ZOL", packed.data(), n, out.data(), int(out.size())), 0);

    // Comes after the last use of table, which the manager handed out and the test does not free.
    vyx::ClearAllPlugIn();
    vyx::FreeStringTable();
}

} // namespace
