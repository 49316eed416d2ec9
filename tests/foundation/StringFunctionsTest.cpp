/*
 * Checks the free functions on zero-terminated UTF-16 text, mostly with tables of input and
 * expected result. Null pointers, empty text and lengths of zero or less stand beside ordinary
 * values, since the functions must answer them without touching memory. Where a function writes a
 * limited number of units, the buffer is filled with Guard first, so that a write past the
 * terminator shows.
 */
#include "foundation/StringFunctions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace vyx;

namespace {

// Does not occur in the texts written over it, so an untouched unit can be recognised.
constexpr char16_t Guard = u'#';

} // namespace

TEST(StringFunctions, StrCompareGivesDifferenceOfCodeUnits) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        // The result is the first differing pair subtracted, not just its sign. "ab" against "abc"
        // meets the terminator and gives 0 - 99 = -99, and "a" against "B" gives 97 - 66 = 31.
        // Null sorts before empty text, with -1 and 1.
        int expected;
    } cases[] = {
        {nullptr, nullptr, 0},
        {nullptr, u"", -1},
        {u"", nullptr, 1},
        {u"", u"", 0},
        {u"ab", u"abc", 0 - u'c'},
        {u"abc", u"ab", u'c'},
        {u"abc", u"abc", 0},
        {u"abc", u"abd", -1},
        {u"a", u"B", u'a' - u'B'},
        {u"\uFFFF", u"a", 0xFFFF - u'a'},
        {u"a", u"\u4E2D", u'a' - 0x4E2D},
    };
    for (const Case& c : cases) {
        // Traces the index, as c refers into the array and the texts may be null.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(StrCompare(c.a, c.b), c.expected);
    }
}

TEST(StringFunctions, StrCompareNComparesNUnitsWithoutLookingForTheTerminator) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        // Both texts must have n readable units, because the walk goes on past equal terminators.
        // "ab" and "abc" with 3 compare up to the terminator of "ab" and give -99. A count of zero
        // or less gives 0 even for different texts.
        int n;
        int expected;
    } cases[] = {
        {u"a", u"b", 0, 0},
        {u"a", u"b", -5, 0},
        {nullptr, nullptr, 0, 0},
        {nullptr, nullptr, 3, 0},
        {nullptr, u"a", 3, -1},
        {u"a", nullptr, 3, 1},
        {u"a", u"b", 1, u'a' - u'b'},
        {u"abc", u"abd", 2, 0},
        {u"abc", u"abd", 3, u'c' - u'd'},
        {u"ab", u"abc", 3, 0 - u'c'},
        // Equal terminators do not stop the walk: the units after them are compared too.
        {u"a\0x", u"a\0y", 3, u'x' - u'y'},
        {u"\uFFFF", u"a", 1, 0xFFFF - u'a'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(StrCompareN(c.a, c.b, c.n), c.expected);
    }
}

TEST(StringFunctions, StrCopyNStopsAfterNUnitsAndTerminates) {
    struct Case {
        const char16_t* src;
        int n;
        // n leaves out the terminator: 3 writes four units and leaves four guards. With 10 the
        // copy of "ab" ends at its own terminator without padding, which would run past these 8
        // units. The lengths are given explicitly because the literals contain a zero.
        std::u16string expected; // the whole buffer after the call
    } cases[] = {
        {u"abcdef", 3, std::u16string(u"abc\0####", 8)}, {u"ab", 10, std::u16string(u"ab\0#####", 8)},
        {u"abc", 3, std::u16string(u"abc\0####", 8)},    {u"abc", 0, std::u16string(u"\0#######", 8)},
        {u"abc", -1, std::u16string(u"\0#######", 8)},   {nullptr, 3, std::u16string(u"\0#######", 8)},
        {u"", 3, std::u16string(u"\0#######", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        std::u16string buffer(8, Guard);
        StrCopyN(buffer.data(), c.src, c.n);
        EXPECT_EQ(buffer, c.expected);
    }
    // A null destination must return without writing.
    StrCopyN(nullptr, u"abc", 3);
}

TEST(StringFunctions, CopyAppendAndFind) {
    char16_t buffer[16];
    // StrAppend looks for the end of the text in the buffer, so the buffer needs a terminated text
    // first.
    StrCopy(buffer, u"ab");
    StrAppend(buffer, u"cd");
    StrAppend(buffer, nullptr);
    StrAppend(buffer, u"");
    StrAppendChar(buffer, u'e');
    // Appending a zero unit changes nothing, as do the null and empty texts above.
    StrAppendChar(buffer, 0);
    EXPECT_EQ(std::u16string(buffer), u"abcde");
    EXPECT_EQ(StrLen(buffer), 5);
    EXPECT_EQ(StrLen(nullptr), 0);
    // A null source empties the buffer instead of leaving the old text in it.
    StrCopy(buffer, nullptr);
    EXPECT_EQ(buffer[0], 0);
    StrCopy(nullptr, u"x");
    StrAppend(nullptr, u"x");
    StrAppendChar(nullptr, u'x');

    // The backslashes are at index 1 and index 3.
    const char16_t* path = u"a\\b\\c.txt";
    EXPECT_EQ(StrFindChar(path, u'\\'), path + 1);
    EXPECT_EQ(StrFindLastChar(path, u'\\'), path + 3);
    EXPECT_EQ(StrFindChar(path, u'/'), nullptr);
    EXPECT_EQ(StrFindLastChar(path, u'/'), nullptr);
    // Searching for zero finds nothing, unlike strchr, which would give the terminator.
    EXPECT_EQ(StrFindChar(path, 0), nullptr);
    EXPECT_EQ(StrFindLastChar(path, 0), nullptr);
    EXPECT_EQ(StrFindChar(nullptr, u'a'), nullptr);
    EXPECT_EQ(StrFindLastChar(u"", u'a'), nullptr);
}

TEST(StringFunctions, UInt64ToStrKeepsTheLeadingDigits) {
    struct Case {
        uint64_t value;
        // Counts digits without the terminator. When it is too small the last digits are dropped:
        // 12345 with 3 gives "123", not "345".
        int max;
        std::u16string expected; // the buffer up to and including the terminator
    } cases[] = {
        {12345, 3, std::u16string(u"123\0", 4)},
        {12345, 5, std::u16string(u"12345\0", 6)},
        {12345, 9, std::u16string(u"12345\0", 6)},
        {0, 1, std::u16string(u"0\0", 2)},
        {0, 5, std::u16string(u"0\0", 2)},
        {7, 1, std::u16string(u"7\0", 2)},
        {UINT64_MAX, 20, std::u16string(u"18446744073709551615\0", 21)},
        {UINT64_MAX, 2, std::u16string(u"18\0", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The longest case takes 20 digits and a terminator, which leaves a guard at index 21 to
        // check.
        std::u16string buffer(24, Guard);
        EXPECT_EQ(UInt64ToStr(buffer.data(), c.max, c.value), buffer.data());
        EXPECT_EQ(buffer.substr(0, c.expected.size()), c.expected);
        EXPECT_EQ(buffer[c.expected.size()], Guard);
    }
    char16_t buffer[4];
    // No room for a digit, or no buffer, gives null in place of the buffer's address.
    EXPECT_EQ(UInt64ToStr(buffer, 0, 5), nullptr);
    EXPECT_EQ(UInt64ToStr(nullptr, 3, 5), nullptr);
}

TEST(StringFunctions, StrDuplicateTerminatesAtTheLength) {
    char16_t* copy = StrDuplicate(u"abcdef", 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"abc");
    // The copy belongs to the caller and is released with free.
    std::free(copy);
    copy = StrDuplicate(u"abc");
    EXPECT_EQ(std::u16string(copy), u"abc");
    std::free(copy);
    // Null, empty text and a length of 0 all give null and not an empty copy, so callers must be
    // ready for null.
    EXPECT_EQ(StrDuplicate(nullptr), nullptr);
    EXPECT_EQ(StrDuplicate(u""), nullptr);
    EXPECT_EQ(StrDuplicate(u"abc", 0), nullptr);
}

TEST(StringFunctions, LowerCaseTouchesAsciiOnly) {
    // U+00C0 has a lower-case form but must stay. '@' and '[' are the neighbours of 'A' and 'Z' in
    // ASCII and would show a range that is one too wide.
    char16_t text[] = u"AbZ\u00C0[@";
    EXPECT_EQ(StrLowerCase(text), text);
    EXPECT_EQ(std::u16string(text), u"abz\u00C0[@");
    EXPECT_EQ(StrLowerCase(nullptr), nullptr);

    char16_t out[16];
    StrLowerCaseCopy(u"Music\\A.OGG", out);
    EXPECT_EQ(std::u16string(out), u"music\\a.ogg");
    // out still holds the former text, which a null source must replace with an empty one.
    StrLowerCaseCopy(nullptr, out);
    EXPECT_EQ(out[0], 0);
    StrLowerCaseCopy(u"x", nullptr);
}

TEST(StringFunctions, StrPrintfFormatsUtf16) {
    char16_t buffer[64];
    // Counts UTF-16 units: 2 for the name, 2 digits and 3 single characters make 7.
    EXPECT_EQ(StrPrintf(buffer, u"%s<%d>%c", u"名字", 42, u'!'), 7);
    EXPECT_EQ(std::u16string(buffer), u"名字<42>!");
    // The cast gives the null pointer the type of the buffer argument.
    EXPECT_EQ(StrPrintf(static_cast<char16_t*>(nullptr), u"%d", 1), 0);

    // The bounded form cuts and gives the units written.
    EXPECT_EQ(StrPrintf(buffer, 4, u"%s", u"abcdef"), 3);
    // The size of 4 includes the terminator, so three units fit. The result is 3 and not the 6
    // that snprintf would report for the full text.
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(StrPrintf(buffer, 0, u"%s", u"abcdef"), 0);
}

TEST(StringFunctions, ToWideCharConvertsOnce) {
    char16_t out[8] = {};
    // -1 lets the source end at its zero byte. Its four bytes are two characters in code page 936.
    EXPECT_TRUE(ToWideChar(936, out, 8, "\xD6\xD0\xCE\xC4", -1));
    EXPECT_EQ(std::u16string(out), u"中文");
    EXPECT_FALSE(ToWideChar(12345, out, 8, "abc", -1));
    EXPECT_FALSE(ToWideChar(0, out, 8, nullptr, -1));
    // Six letters and a terminator need 7 units. The conversion fails instead of cutting, unlike
    // the bounded StrPrintf.
    EXPECT_FALSE(ToWideChar(0, out, 2, "abcdef", -1)); // does not fit
}
