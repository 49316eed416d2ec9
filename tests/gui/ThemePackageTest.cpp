// The stand-in theme package that the build writes into the GUI folder: every member the theme loads
// is there and reads as a TEX tree whose pixel block fits its size and colour type.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "foundation/String.h"
#include "foundation/TDFNode.h"
#include "foundation/VAQ.h"
#include "tools/theme/ThemeImages.h"

using namespace vyx;

namespace {

// Both tests rely on this list: one opens each name in the built archive, the other compares the
// names with what the writer makes. A member added to or dropped from the writer has to be changed
// here too.
const char16_t* const Members[] = {u"Rounded.TEX",    u"RoundedBox.TEX", u"RoundedShadow.TEX", u"RectangleShadow.TEX",
                                   u"CheckBox.TEX",   u"CheckTrue.TEX",  u"RadioButton.TEX",   u"RadioSelect.TEX",
                                   u"EditBox.TEX",    u"Slot.TEX",       u"RilieviPanel.TEX",  u"IntaglioPanel.TEX",
                                   u"ScrollSlot.TEX", u"ScrollBall.TEX", u"TrackBarSlot.TEX",  u"TrackBar.TEX",
                                   u"RightArrow.TEX", u"UpDown.TEX"};

// Widens the path one byte at a time, which gives the right text only while the build folder's
// path is plain ASCII.
std::u16string GUIPackagePath() {
    std::string path = std::string(ORVEX_TEST_BIN_DIR) + "/GUI/AquaGUI.VAQ";
    return std::u16string(path.begin(), path.end());
}

TEST(ThemePackage, EveryMemberIsATexTreeOfItsOwnSize) {
    // The test owns the opened archive, and the unique_ptr also frees it when an ASSERT leaves the
    // test early.
    std::unique_ptr<VAQ> archive(OpenVaq(GUIPackagePath().c_str()));
    ASSERT_NE(archive, nullptr);
    for (const char16_t* member : Members) {
        // Narrowing the name for the trace works because all member names are ASCII.
        SCOPED_TRACE(std::string(member, member + std::char_traits<char16_t>::length(member)));
        // A fresh root for each member, so no value from the previous tree can satisfy the lookups
        // below.
        TDFNode root;
        ASSERT_TRUE(root.LoadFromArchive(archive.get(), member));
        int32_t w = 0, h = 0;
        uint8_t colorType = 0;
        ASSERT_TRUE(root.GetValue(u"宽", w));
        ASSERT_TRUE(root.GetValue(u"高", h));
        ASSERT_TRUE(root.GetValue(u"色彩", colorType));
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        // The colour type doubles as the number of bytes per pixel in the size check below, so its
        // value has to be settled first.
        ASSERT_TRUE(colorType == 1 || colorType == 2);
        TDFNode* pixels = root.FindChild(String(u"象素数据"));
        ASSERT_NE(pixels, nullptr);
        // The product is widened to 64 bits before multiplying. A 16 x 8 image of colour type 2
        // needs 16 * 8 * 2 = 256 bytes.
        EXPECT_EQ(pixels->Data.Size.Get(), int64_t(w) * h * colorType);
    }
}

TEST(ThemePackage, WriterMakesEachMemberOnce) {
    std::set<std::u16string> names;
    for (const ThemeImage& image : MakeThemeImages()) {
        EXPECT_EQ(image.Pixels.size(), size_t(image.Width) * image.Height * image.ColorType);
        names.insert(image.Member);
    }
    // The set holds distinct names. Equal sizes, together with every listed member being found
    // below, mean that the writer's names and the list are the same set.
    EXPECT_EQ(names.size(), std::size(Members));
    for (const char16_t* member : Members)
        EXPECT_EQ(names.count(member), 1u);
}

} // namespace
