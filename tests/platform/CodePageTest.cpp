/*
 * Checks text conversion between UTF-16 and byte code pages, and the UTF-8 shortcuts built for
 * strings. Two helpers convert in two passes, first measuring with a null buffer and then filling
 * one of exactly that size, and the table tests and round trips go through them. The remaining
 * tests call the functions directly to pin down counts, terminators, short buffers and bad
 * arguments.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace vyx::platform;

namespace {

// Passes the byte count explicitly, so embedded zeros are converted and no terminator is added to
// the result.
std::u16string ToWide(int codePage, const std::string& bytes) {
    int n = MultiByteToWide(codePage, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    // The '#' filling makes units that the second pass failed to write visible in the comparison.
    std::u16string out(static_cast<size_t>(n), u'#');
    if (n > 0) {
        // The filling pass must return the same count as the measuring pass, and the buffer has no
        // room to spare.
        EXPECT_EQ(MultiByteToWide(codePage, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
    }
    return out;
}

// The reverse of ToWide with the same two passes; here n counts bytes, not UTF-16 units.
std::string ToBytes(int codePage, const std::u16string& text) {
    int n = WideToMultiByte(codePage, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::string out(static_cast<size_t>(n), '#');
    if (n > 0) {
        EXPECT_EQ(WideToMultiByte(codePage, text.data(), static_cast<int>(text.size()), out.data(), n), n);
    }
    return out;
}

} // namespace

TEST(CodePage, ValidCodePages) {
    for (int cp : {936, 65001, 1252, 932, 950, 28591, 20127, 54936}) {
        SCOPED_TRACE(cp);
        EXPECT_TRUE(IsValidCodePage(cp));
        EXPECT_TRUE(CodePageSupported(cp));
    }
    // 1200 is the identifier of UTF-16LE, yet it is refused here along with numbers that name no
    // code page.
    for (int cp : {-1, 1, 12345, 70000, 1200}) {
        SCOPED_TRACE(cp);
        EXPECT_FALSE(IsValidCodePage(cp));
        EXPECT_FALSE(CodePageSupported(cp));
    }
}

// The number of U+FFFD depends on the kind of damage. A sequence cut short gives one for the whole
// piece, so E4 B8 becomes a single mark, while an overlong form or an encoded surrogate gives one
// per byte: two for C0 80, three for ED A0 80. Code page 0 has to decode as UTF-8 here.
TEST(CodePage, ToWideReplacesInvalidBytes) {
    struct Case {
        int codePage;
        // Some literals below are split after a hex escape, because a following b or a would
        // otherwise be read as another hex digit.
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {0, "abc", u"abc"},
        {0, "\xE4\xB8\xAD\xE6\x96\x87", u"中文"},
        {65001, "\xF0\x9F\x98\x80", u"\U0001F600"},
        {65001,
         "a\xFF"
         "b",
         u"a\uFFFDb"},
        {65001, "\xE4\xB8", u"\uFFFD"}, // cut short at the end
        {65001,
         "\xE4\xB8"
         "a",
         u"\uFFFDa"},
        {65001, "\xC0\x80", u"\uFFFD\uFFFD"},           // overlong
        {65001, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {936, "\xD6\xD0\xCE\xC4", u"中文"},
        {936,
         "a\xFF"
         "b",
         u"a\uFFFDb"},
        {936, "ab\x81", u"ab\uFFFD"}, // a lead byte without its trail
        {1252, "\x80\xE9", u"\u20AC\u00E9"},
        {936, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        // The loop variable is a reference into the array, so the subtraction yields the index of
        // the case.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(ToWide(c.codePage, c.bytes), c.expected);
    }
}

// UTF-8 can encode every valid character, so only an unpaired surrogate is replaced, by the three
// bytes of U+FFFD. The other pages use '?', and a surrogate pair counts as one character: the
// emoji between a and b gives "a?b", not two question marks.
TEST(CodePage, ToBytesReplacesWhatTheCodePageLacks) {
    struct Case {
        int codePage;
        std::u16string text;
        std::string expected;
    } cases[] = {
        {0, u"abc", "abc"},
        {65001, u"中文", "\xE4\xB8\xAD\xE6\x96\x87"},
        {65001, u"\U0001F600", "\xF0\x9F\x98\x80"},
        {65001,
         u"a\xD800"
         u"b",
         "a\xEF\xBF\xBD"
         "b"}, // unpaired surrogate
        {936, u"中文", "\xD6\xD0\xCE\xC4"},
        {936, u"a\U0001F600b", "a?b"},
        {936, u"a\xDC00", "a?"},
        {1252, u"\u20AC\u4E2D", "\x80?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(ToBytes(c.codePage, c.text), c.expected);
    }
}

TEST(CodePage, MeasuringAndTerminators) {
    // -1 converts the terminator too, and counts it.
    EXPECT_EQ(MultiByteToWide(936, "\xD6\xD0\xCE\xC4", -1, nullptr, 0), 3);
    // Two characters of two bytes each plus the terminator make 5; in UTF-8 they take three bytes
    // each, giving 7.
    EXPECT_EQ(WideToMultiByte(936, u"中文", -1, nullptr, 0), 5);
    EXPECT_EQ(WideToMultiByte(65001, u"中文", -1, nullptr, 0), 7);
    char16_t wide[3];
    // A buffer of exactly the measured size is enough, terminator included.
    EXPECT_EQ(MultiByteToWide(936, "\xD6\xD0\xCE\xC4", -1, wide, 3), 3);
    EXPECT_EQ(std::u16string(wide), u"中文");

    // An unknown code page gives 0 even when only measuring.
    for (int cp : {12345, -4, 70000}) {
        EXPECT_EQ(MultiByteToWide(cp, "abc", -1, nullptr, 0), 0);
        EXPECT_EQ(WideToMultiByte(cp, u"abc", -1, nullptr, 0), 0);
    }
    // A null source and a length of zero also return 0, so callers can't tell empty input from a
    // failure by the count alone.
    EXPECT_EQ(MultiByteToWide(0, nullptr, -1, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWide(0, "abc", 0, nullptr, 0), 0);
    EXPECT_EQ(WideToMultiByte(0, nullptr, -1, nullptr, 0), 0);
}

TEST(CodePage, ASmallBufferFailsWithoutOverrun) {
    for (int cp : {65001, 936}) {
        SCOPED_TRACE(cp);
        char bytes[8] = "#######";
        // Three bytes hold the first character in either code page but not the whole text. The
        // call must return 0, and the bytes from index 3 on must be untouched; what the first
        // three contain is left open.
        EXPECT_EQ(WideToMultiByte(cp, u"中文", -1, bytes, 3), 0);
        EXPECT_EQ(std::string(bytes + 3), "####");
        // The closing 0 lies outside the two units offered, so the tail can be read as a string of
        // three '#'.
        char16_t wide[6] = {u'#', u'#', u'#', u'#', u'#', 0};
        EXPECT_EQ(MultiByteToWide(cp, "abcdef", -1, wide, 2), 0);
        EXPECT_EQ(std::u16string(wide + 2), u"###");
    }
}

// Each group of three is one ASCII letter and two Chinese characters, which is 5 bytes in 936. The
// odd length makes two-byte characters start at both even and odd offsets over the 5000 bytes.
TEST(CodePage, LongTextsRoundTrip) {
    std::u16string text;
    for (int i = 0; i < 3000; ++i)
        text += (i % 3 == 0) ? u'x' : static_cast<char16_t>(0x4E00 + i);
    for (int cp : {936, 65001, 54936}) {
        SCOPED_TRACE(cp);
        EXPECT_EQ(ToWide(cp, ToBytes(cp, text)), text);
    }
}

TEST(CodePage, ConvertsOnSeveralThreads) {
    // Each thread keeps its own conversion state.
    auto work = [] {
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(ToWide(936, ToBytes(936, u"初始化游戏工程成功!")), u"初始化游戏工程成功!");
    };
    std::thread a(work), b(work);
    // Both threads are joined before the test ends, so their expectations count towards it.
    a.join();
    b.join();
}

// The count is in units of the source: UTF-16 units for WideToUtf8, bytes for Utf8ToWide. The text
// has four units, since the emoji takes two, so a count of 3 ends between the halves of its pair.
TEST(CodePage, Utf8StringsStopAtTheCountOrTheTerminator) {
    const char16_t text[] = u"a中\U0001F600";
    EXPECT_EQ(WideToUtf8(text), "a\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(WideToUtf8(text, 2), "a\xE4\xB8\xAD");
    EXPECT_EQ(WideToUtf8(text, 3), "a\xE4\xB8\xAD\xEF\xBF\xBD"); // half a pair
    EXPECT_EQ(WideToUtf8(u""), "");
    // Null is accepted in both directions and gives an empty string.
    EXPECT_EQ(WideToUtf8(nullptr), "");
    EXPECT_EQ(WideToUtf8(text, 0), "");

    const char bytes[] = "a\xE4\xB8\xAD!";
    EXPECT_EQ(Utf8ToWide(bytes), u"a中!");
    // Three bytes are the a and two of the character's three, and that remainder becomes one mark.
    EXPECT_EQ(Utf8ToWide(bytes, 3), u"a\uFFFD"); // cut inside a sequence
    EXPECT_EQ(Utf8ToWide(bytes, 0), u"");
    EXPECT_EQ(Utf8ToWide(nullptr), u"");
    // With an explicit count, a zero byte is ordinary content and does not end the text.
    EXPECT_EQ(Utf8ToWide(std::string("a\0b", 3).c_str(), 3), std::u16string(u"a\0b", 3));
}
