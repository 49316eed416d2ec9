// Every picture of "images.Vaq" through the renderer's KRP and TEX readers, as the game loads them
// (internal format 0; mipmaps on for pictures, off for textures): each has its size, and every layer
// is cut into pieces. A few are drawn and read back where what they show is known.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PictureTestSupport.h"
#include "RenderTestSupport.h"
#include "fixtures/TempDir.h"
#include "foundation/Core.h"
#include "foundation/Stream.h"
#include "foundation/VAQ.h"
#include "render/KRP.h"
#include "render/Texture.h"

using namespace vyx;

namespace {

constexpr int W = 800, H = 600;

class GamePicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Ok()) << window.Error();
        render_test::StartPictures(W, H);
        SetString(GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);
        images.reset(OpenVaq(orvex_test::ToU16(std::string(ORVEX_TEST_BIN_DIR) + "/images.Vaq").c_str()));
        ASSERT_NE(images, nullptr);
    }
    std::unique_ptr<KRP> Picture(const char16_t* member) {
        auto p = std::make_unique<KRP>();
        std::unique_ptr<Stream> s(images->LoadFile(member, false));
        EXPECT_TRUE(s && p->LoadFromStream(s.get(), 0, true)) << orvex_test::ToU8(member);
        return p;
    }
    render_test::GLTestWindow window{W, H};
    std::unique_ptr<VAQ> images;
};

TEST_F(GamePicturesTest, EveryMemberLoadsWithItsPieces) {
    const int count = images->GetFileCount(nullptr);
    EXPECT_EQ(count, 73); // 56 pictures and the 17 backgrounds
    for (int i = 0; i < count; ++i) {
        String name;
        int32_t size = 0;
        ASSERT_TRUE(images->GetFileInfo(nullptr, i, name, size));
        const std::u16string member(name.Text() ? name.Text() : u"");
        SCOPED_TRACE(orvex_test::ToU8(member));
        std::unique_ptr<Stream> s(images->LoadFile(member.c_str(), false));
        ASSERT_NE(s, nullptr);
        if (member.size() > 4 && member.substr(member.size() - 4) == u".tex") {
            Texture2D texture(s.get(), 0, false);
            EXPECT_GT(int(texture.Width), 0);
            EXPECT_NE(texture.GLName.Get(), 0u);
            continue;
        }
        KRP picture;
        ASSERT_TRUE(picture.LoadFromStream(s.get(), 0, true));
        EXPECT_GT(int(picture.Width), 0);
        EXPECT_GT(int(picture.LayerCount), 0);
        for (int l = 0; l < picture.LayerCount; ++l) {
            auto* layer = dynamic_cast<KRPLayerPOT*>(picture.GetLayer(l));
            ASSERT_NE(layer, nullptr);
            EXPECT_GT(layer->Bars.Count.Get(), 0) << "layer " << l; // nothing drawn is wholly transparent
        }
    }
}

TEST_F(GamePicturesTest, DrawnPicturesShowWhatTheGameExpects) {
    // The board at the game's colour: dark, translucent cells over a white background stay light.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::unique_ptr<KRP> gems = Picture(u"Glimmora.KRP");
    ASSERT_EQ(int(gems->LayerCount), 140);
    // The red gem (colour 3) drawn alone: its middle is red, its corner shows the white behind it.
    gems->SetAllVisible(false);
    gems->GetLayer(3 * 20)->Visible = true;
    gems->Draw(100, 100, 1, 1);
    const render_test::Rgb middle = render_test::ReadCanvasPixel(132, 136, H);
    EXPECT_GT(middle.r, 120);
    EXPECT_LT(middle.g, 90);
    EXPECT_EQ(render_test::ReadCanvasPixel(101, 101, H), (render_test::Rgb{255, 255, 255}));

    // A background is opaque all over.
    std::unique_ptr<KRP> background = Picture(u"bg5.KRP");
    background->Draw(0, 0, 1, 1);
    for (int y : {0, 299, 599})
        for (int x : {0, 399, 799})
            EXPECT_NE(render_test::ReadCanvasPixel(x, y, H), (render_test::Rgb{255, 255, 255})) << x << "," << y;
}

} // namespace
