/*
 * Checks that a font's properties report real changes through OnChange, that copying one font to
 * another fires for the name and for what differs, and that new fonts take their values from a
 * shared default font. A counter bound to OnChange makes the notifications visible. The default
 * font is global state: SetDefaultFont creates or updates it, FreeDefaultFont removes it, and the
 * fixture frees it after each test so that the next one starts with none.
 */
#include "foundation/Font.h"

#include <gtest/gtest.h>

namespace {

struct ChangeCounter {
    void Changed(vyx::Font* sender) {
        ++count;
        last = sender;
    }
    int count = 0;
    vyx::Font* last = nullptr;
};

class FontTest : public ::testing::Test {
protected:
    void TearDown() override { vyx::FreeDefaultFont(); }

    // Goes through the properties, so each write can fire OnChange. The tests call it before
    // binding a counter, which keeps the count at 0 until the step under test.
    static void Fill(vyx::Font& f, const char16_t* name, int w, int h, bool bold, bool italic) {
        f.Name = name;
        f.Width = w;
        f.Height = h;
        f.Bold = bold;
        f.Italic = italic;
    }
};

TEST_F(FontTest, EachChangeFiresOnceAndEqualValuesNothing) {
    vyx::Font f;
    ChangeCounter counter;
    f.OnChange.Bind(&counter, &ChangeCounter::Changed);
    f.Height = 14;
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.last, &f);
    f.Height = 14;
    // A new font without a default already holds 0 and false, so these three writes are equal
    // values and the count stays at 1.
    f.Width = 0;
    f.Bold = false;
    f.Italic = false;
    EXPECT_EQ(counter.count, 1);
    f.Bold = true;
    f.Italic = true;
    f.Width = 7;
    // One from the height, plus Bold, Italic and Width.
    EXPECT_EQ(counter.count, 4);
    f.Name = u"宋体"; // a name write fires even when nothing else changes
    f.Name = u"宋体";
    EXPECT_EQ(counter.count, 6);
}

TEST_F(FontTest, AssignmentFiresForTheNameAndForWhatDiffers) {
    struct Case {
        const char* what;
        bool otherBold;
        int fired;
    } cases[] = {{"same name and sizes: the name only", false, 1}, {"differs in Bold: name, then Bold", true, 2}};
    for (const Case& c : cases) {
        vyx::Font a, b;
        Fill(a, u"Arial", 0, 12, false, false);
        Fill(b, u"Arial", 0, 12, c.otherBold, false);
        ChangeCounter counter;
        a.OnChange.Bind(&counter, &ChangeCounter::Changed);
        a = b;
        EXPECT_EQ(counter.count, c.fired) << c.what;
        EXPECT_EQ(a.Bold, c.otherBold) << c.what;
    }
}

TEST_F(FontTest, AssigningToItselfChangesNothing) {
    vyx::Font f;
    Fill(f, u"Arial", 3, 12, true, false);
    ChangeCounter counter;
    f.OnChange.Bind(&counter, &ChangeCounter::Changed);
    vyx::Font& same = f;
    f = same;
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(f.GetName().Compare(u"Arial"), 0);
}

TEST_F(FontTest, AssignmentSharesTheNameText) {
    vyx::Font a, b;
    b.Name = u"Tahoma";
    a = b;
    // Compares the two pointers, not the characters: a copy of the text at another address would
    // fail here.
    EXPECT_EQ(a.GetName().Text(), b.GetName().Text());
}

TEST_F(FontTest, FontsStartFromTheDefaultWhileItExists) {
    vyx::Font before;
    EXPECT_EQ(before.GetName().Text(), nullptr);
    EXPECT_EQ(before.Width, 0);
    EXPECT_EQ(before.Height, 0);
    EXPECT_EQ(vyx::GetDefaultFont(), nullptr);

    vyx::Font cjk;
    Fill(cjk, u"宋体", 6, 12, true, true);
    vyx::SetDefaultFont(cjk);
    vyx::Font after;
    EXPECT_EQ(after.GetName().Compare(u"宋体"), 0);
    EXPECT_EQ(after.Width, 6);
    EXPECT_EQ(after.Height, 12);
    EXPECT_TRUE(after.Bold);
    EXPECT_TRUE(after.Italic);
    EXPECT_EQ(before.Height, 0); // made earlier: untouched

    vyx::FreeDefaultFont();
    vyx::Font later;
    EXPECT_EQ(later.GetName().Text(), nullptr);
    EXPECT_EQ(later.Height, 0);
}

TEST_F(FontTest, SetDefaultFontSkipsAnEqualName) {
    vyx::Font first;
    Fill(first, u"Arial", 0, 12, false, false);
    vyx::SetDefaultFont(first);

    ChangeCounter counter;
    // Binds to the default object itself. The later counts show that SetDefaultFont updates this
    // object in place, with its handler still bound.
    vyx::GetDefaultFont()->OnChange.Bind(&counter, &ChangeCounter::Changed);
    vyx::Font same;
    Fill(same, u"Arial", 0, 16, false, false);
    vyx::SetDefaultFont(same);
    EXPECT_EQ(counter.count, 1); // the height only, not the equal name
    EXPECT_EQ(vyx::GetDefaultFont()->Height, 16);

    vyx::Font other;
    Fill(other, u"Tahoma", 0, 16, false, false);
    vyx::SetDefaultFont(other);
    // Both heights are 16 now, so the name adds the one new event.
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(vyx::GetDefaultFont()->GetName().Compare(u"Tahoma"), 0);
}

} // namespace
