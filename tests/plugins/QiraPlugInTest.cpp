// The built Image.QIRA plug-in, loaded by name through the plug-in loader: its exports, its table
// and a picture opened from a file as the one layer "Monolayer".
#include "fixtures/LogCapture.h"
#include "fixtures/TempDir.h"
#include "foundation/Core.h"
#include "foundation/PlugIn.h"
#include "foundation/PlugInManager.h"
#include "render/ImagePlugInInterface.h"
#include "tools/QiraWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// SetUp loads the plug-in and fills table before each test, so the bodies reach the decoder only
// through function pointers, as a host would. A picture goes from SaveQira to a file in dir,
// through OpenImage to an opaque handle, and from that handle to GetImageInfo and GetImageLayer.
// FreeLayerName and CloseImage then give back the name and the handle. Input that cannot be read
// has to give a null handle.
class QiraPlugInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before LoadPlugIn, which gets a bare name and no folder. The empty u"" makes the
        // macro's narrow literal part of one char16_t string.
        vyx::SetString(vyx::GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);
        plugIn = vyx::LoadPlugIn(u"Image.QIRA", 0);
        // A fatal failure in SetUp keeps the test body from running, so no test calls through
        // table while it is still zeroed.
        ASSERT_NE(plugIn, nullptr);
        ASSERT_NE(plugIn->GetInterface, nullptr);
        ASSERT_TRUE(plugIn->GetInterface(vyx::ImagePlugInInterfaceVersion, &table));
    }
    void TearDown() override {
        log.Close();
        vyx::FreeStringTable();
    }

    orvex_test::LogCapture log{u"Qira"};
    orvex_test::TempDir dir;
    vyx::PlugIn* plugIn = nullptr;
    vyx::ImagePlugInInterface table{};
};

TEST_F(QiraPlugInTest, Exports) {
    EXPECT_EQ(plugIn->Version, 2);
    EXPECT_EQ(std::u16string(plugIn->Intro), u"QIRA图片文件解码器(2008-11-18)");
    for (int32_t version : {1, 3}) {
        vyx::ImagePlugInInterface other;
        // A known pattern shows any write by the refused call; a zeroed table would hide one that
        // merely clears it.
        std::memset(&other, 0x5A, sizeof other);
        const vyx::ImagePlugInInterface before = other;
        EXPECT_FALSE(plugIn->GetInterface(version, &other)) << version;
        EXPECT_EQ(std::memcmp(&other, &before, sizeof other), 0) << version;
    }
    EXPECT_NE(table.OpenImage, nullptr);
    EXPECT_NE(table.CloseImage, nullptr);
    EXPECT_NE(table.GetImageInfo, nullptr);
    EXPECT_NE(table.GetImageLayer, nullptr);
    EXPECT_NE(table.FreeLayerName, nullptr);
}

TEST_F(QiraPlugInTest, OpensAPictureAsOneLayer) {
    vyx::QiraPicture picture;
    picture.BitsPerPixel = 4;
    picture.Width = 2;
    picture.Height = 2;
    picture.Indices = {1, 0, 0, 1};
    // Alpha 128 is opaque in the file; the single alpha of 0 in entry 1 is what makes the result
    // four channels instead of three.
    picture.Palette.assign(16, {0, 0, 0, 128});
    picture.Palette[1] = {200, 100, 50, 0};
    ASSERT_TRUE(dir.MakeFolder("sub"));
    ASSERT_TRUE(vyx::SaveQira(dir.File("sub/pic.qira"), picture));
    // '\' separates folders as '/' does.
    std::u16string path = dir.FileU16("sub/pic.qira");
    // The range starts after the folder's own path and its slash, so only "sub/pic.qira" changes,
    // to "sub\pic.qira".
    std::replace(path.begin() + long(dir.PathU16().size()) + 1, path.end(), u'/', u'\\');
    void* image = table.OpenImage(path.c_str());
    ASSERT_NE(image, nullptr);

    int32_t width = 0, height = 0, layers = 0;
    table.GetImageInfo(image, &width, &height, &layers);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(layers, 1);

    char16_t* name = nullptr;
    // These start at values the checks below reject, so an output that is never written fails the
    // test.
    int32_t left = -1, top = -1, channels = 0, opacity = 0;
    bool visible = false;
    uint32_t blend = 0;
    void* pixels = nullptr;
    // Index 7 is beyond the one layer reported, and the call must still succeed with that layer.
    ASSERT_TRUE(table.GetImageLayer(image, 7, &name, &left, &top, &width, &height, &channels, &opacity, &visible,
                                    &blend, &pixels));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name), u"Monolayer");
    EXPECT_EQ(std::char_traits<char16_t>::length(name) + 1, 10u);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(channels, 4);
    EXPECT_EQ(opacity, 255);
    EXPECT_TRUE(visible);
    // Compared as bytes in memory order, so the check does not depend on how the integer reads.
    uint8_t blendBytes[4];
    std::memcpy(blendBytes, &blend, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(blendBytes), 4), "norm");
    ASSERT_NE(pixels, nullptr);
    // Indices 1, 0, 0, 1: the outer pixels keep alpha 0, the inner ones have 128 scaled to 255.
    const uint8_t expected[16] = {200, 100, 50, 0, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50, 0};
    EXPECT_EQ(std::memcmp(pixels, expected, sizeof expected), 0);
    table.FreeLayerName(name);
    table.CloseImage(image);
    // Closing a null handle must be harmless.
    table.CloseImage(nullptr);
}

TEST_F(QiraPlugInTest, FilesThatCannotBeReadGiveNoHandle) {
    EXPECT_EQ(table.OpenImage(dir.FileU16("missing.qira").c_str()), nullptr);
    EXPECT_EQ(table.OpenImage(dir.PathU16().c_str()), nullptr); // a folder
    // One byte less than the 32-byte header.
    ASSERT_TRUE(dir.WriteFile("short.qira", std::string(31, '\0')));
    EXPECT_EQ(table.OpenImage(dir.FileU16("short.qira").c_str()), nullptr);
    EXPECT_EQ(table.OpenImage(nullptr), nullptr);
}

} // namespace
