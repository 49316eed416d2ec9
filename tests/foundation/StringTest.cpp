/*
 * Checks the UTF-16 String, whose copies share one counted body until one of them is changed. The
 * tests read the units to see what a String says, and compare Body() and RefCount to see whether
 * it shares, copies or changes in place. An empty String may have no body or an empty one, which
 * behave alike in comparisons but are told apart where ownership matters. Code page conversions
 * come last, with the engine log swapped for a recorder where an error line is expected.
 */
#include "foundation/String.h"

#include "foundation/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using vyx::String;

namespace {

// Gives an empty text for both empty kinds, so tests that need to tell them apart look at Body()
// instead.
std::u16string Units(const String& s) {
    return s.Text() ? std::u16string(s.Text(), static_cast<size_t>(s.Length)) : std::u16string();
}

// The two empty kinds and a String made from a text.
enum class Kind { NoBody, EmptyBody, Text };

// Returns a temporary that is built directly in the caller's variable, so the body's count starts
// at 1. Tests that check the count depend on this.
String Make(Kind kind, const char16_t* text = nullptr) {
    switch (kind) {
    case Kind::NoBody:
        return String();
    case Kind::EmptyBody:
        return String(u"");
    default:
        return String(text);
    }
}

} // namespace

TEST(String, BothEmptyKindsHaveNullTextAndLengthZero) {
    String none;
    String empty(u"");
    EXPECT_EQ(none.Body(), nullptr);
    // Must hold before the next lines read through the pointer.
    ASSERT_NE(empty.Body(), nullptr);
    EXPECT_EQ(empty.Body()->Length, 0);
    EXPECT_EQ(empty.Body()->RefCount, 1);
    for (const String* s : {&none, &empty}) {
        EXPECT_EQ(s->Text(), nullptr);
        EXPECT_EQ(static_cast<int>(s->Length), 0);
    }
    EXPECT_EQ(none.Compare(empty), 0);
    EXPECT_EQ(empty.Compare(none), 0);
}

TEST(String, CompareGivesDifferenceOfCodeUnits) {
    struct Case {
        Kind aKind;
        const char16_t* a;
        Kind bKind;
        const char16_t* b;
        // An empty String against "a" gives -1 and not 0 - 97, because its text is null and not a
        // lone terminator. Two texts give the difference of the first differing units: "abc"
        // against "abe" is 99 - 101 = -2.
        int expected;
    } cases[] = {
        {Kind::NoBody, nullptr, Kind::NoBody, nullptr, 0},
        {Kind::NoBody, nullptr, Kind::EmptyBody, nullptr, 0},
        {Kind::EmptyBody, nullptr, Kind::EmptyBody, nullptr, 0},
        {Kind::NoBody, nullptr, Kind::Text, u"a", -1},
        {Kind::EmptyBody, nullptr, Kind::Text, u"a", -1},
        {Kind::Text, u"a", Kind::NoBody, nullptr, 1},
        {Kind::Text, u"a", Kind::EmptyBody, nullptr, 1},
        {Kind::Text, u"ab", Kind::Text, u"abc", 0 - u'c'},
        {Kind::Text, u"abc", Kind::Text, u"ab", u'c'},
        {Kind::Text, u"abc", Kind::Text, u"abc", 0},
        {Kind::Text, u"abc", Kind::Text, u"abe", u'c' - u'e'},
        {Kind::Text, u"B", Kind::Text, u"a", u'B' - u'a'},
        // Units are unsigned: U+FFFF sorts after ASCII.
        {Kind::Text, u"\uFFFF", Kind::Text, u"a", 0xFFFF - u'a'},
    };
    for (const Case& c : cases) {
        String a = Make(c.aKind, c.a);
        String b = Make(c.bKind, c.b);
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(a.Compare(b), c.expected);
    }
}

TEST(String, CompareWithTextGivesDifferenceOfCodeUnits) {
    struct Case {
        Kind kind;
        const char16_t* s;
        const char16_t* text;
        // Null and empty text are equal to both empty kinds here, while StrCompare puts null
        // before empty text.
        int expected;
    } cases[] = {
        {Kind::NoBody, nullptr, nullptr, 0}, {Kind::NoBody, nullptr, u"", 0},   {Kind::EmptyBody, nullptr, nullptr, 0},
        {Kind::EmptyBody, nullptr, u"", 0},  {Kind::NoBody, nullptr, u"a", -1}, {Kind::EmptyBody, nullptr, u"a", -1},
        {Kind::Text, u"a", nullptr, 1},      {Kind::Text, u"a", u"", 1},        {Kind::Text, u"ab", u"abc", 0 - u'c'},
        {Kind::Text, u"abc", u"ab", u'c'},   {Kind::Text, u"abc", u"abc", 0},   {Kind::Text, u"z", u"a", u'z' - u'a'},
    };
    for (const Case& c : cases) {
        String s = Make(c.kind, c.s);
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(s.Compare(c.text), c.expected);
    }
}

TEST(String, CopiesShareOneBodyAndCountIt) {
    String a(u"shared");
    {
        String b(a);
        String c;
        c = b;
        EXPECT_EQ(a.Body(), b.Body());
        EXPECT_EQ(a.Body(), c.Body());
        // One share each for a, b and c.
        EXPECT_EQ(a.Body()->RefCount, 3);
        const String& self = c;
        // Self-assignment must neither drop nor add a share. Releasing the old body first could
        // free it while it is still needed.
        c = self;
        EXPECT_EQ(a.Body()->RefCount, 3);
    }
    // b and c gave their shares back when they left the scope.
    EXPECT_EQ(a.Body()->RefCount, 1);
    EXPECT_EQ(Units(a), u"shared");
}

TEST(String, ChangingASharedBodyLeavesTheOtherStringAlone) {
    struct Case {
        const char16_t* name;
        Kind kind;
        const char16_t* initial;
        // Runs on the copy alone, and the original must not notice. In the empty body row a body
        // without text is shared too, and in the unshare row the text stays equal, so the body
        // pointer alone shows the change.
        std::function<void(String&)> change;
        std::u16string expected;
    } cases[] = {
        {u"append text", Kind::Text, u"Ab", [](String& s) { s += u"Cd"; }, u"AbCd"},
        {u"append String", Kind::Text, u"Ab", [](String& s) { s += String(u"Cd"); }, u"AbCd"},
        {u"append to empty body", Kind::EmptyBody, nullptr, [](String& s) { s += u"x"; }, u"x"},
        {u"lower case", Kind::Text, u"AbC", [](String& s) { s.LowerCase(); }, u"abc"},
        {u"set", Kind::Text, u"Ab", [](String& s) { s.Set(u"new"); }, u"new"},
        {u"assign text", Kind::Text, u"Ab", [](String& s) { s = u"new"; }, u"new"},
        {u"clear", Kind::Text, u"Ab", [](String& s) { s.Clear(); }, u""},
        {u"multibyte", Kind::Text, u"Ab", [](String& s) { s.SetMultiByte(65001, "xy"); }, u"xy"},
        {u"unshare", Kind::Text, u"Ab", [](String& s) { s.Unshare(); }, u"Ab"},
    };
    for (const Case& c : cases) {
        // The names are plain ASCII, so narrowing them unit by unit loses nothing.
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        String original = Make(c.kind, c.initial);
        std::u16string before = Units(original);
        // Raises the count to 2, so the change below meets a shared body.
        String copy(original);
        const vyx::PrivateString* body = original.Body();
        c.change(copy);
        EXPECT_EQ(Units(copy), c.expected);
        EXPECT_EQ(Units(original), before);
        // The original keeps the very same body, not just an equal text.
        EXPECT_EQ(original.Body(), body);
        EXPECT_NE(copy.Body(), body);
        ASSERT_NE(body, nullptr);
        // Back from 2 to 1: the changed copy has given up its share.
        EXPECT_EQ(body->RefCount, 1);
    }
}

TEST(String, ChangesToAnUnsharedBodyHappenInPlace) {
    String s(u"ABC");
    const vyx::PrivateString* body = s.Body();
    const char16_t* text = s.Text();
    s.LowerCase();
    EXPECT_EQ(s.Body(), body);
    // Lower case works within the same buffer. After the append below only the body is checked,
    // since the text may move when it grows.
    EXPECT_EQ(s.Text(), text);
    EXPECT_EQ(Units(s), u"abc");
    s += u"d";
    EXPECT_EQ(s.Body(), body);
    EXPECT_EQ(Units(s), u"abcd");
    EXPECT_EQ(static_cast<int>(s.Length), 4);
}

TEST(String, SetWithItsOwnTextChangesNothing) {
    String s(u"same");
    const vyx::PrivateString* body = s.Body();
    // The argument is the String's own buffer. Freeing it before copying would lose the text, and
    // an unchanged body shows that nothing was replaced.
    s.Set(s.Text());
    EXPECT_EQ(s.Body(), body);
    EXPECT_EQ(Units(s), u"same");

    // An empty String set from null stays as it is.
    String empty(u"");
    body = empty.Body();
    // The empty body is kept and not dropped for none.
    empty.Set(nullptr);
    EXPECT_EQ(empty.Body(), body);
}

TEST(String, SetFromInsideItsOwnTextCopiesBeforeReleasing) {
    String s(u"abcdef");
    // The argument points into the buffer that is about to be replaced, so the new text must be
    // copied before the old one is released. "abcdef" from 2 gives "cdef", two units from 1 of
    // that give "de", and the last step leaves "e".
    s.Set(s.Text() + 2);
    EXPECT_EQ(Units(s), u"cdef");
    s.Set(s.Text() + 1, 2);
    EXPECT_EQ(Units(s), u"de");
    s = s.Text() + 1;
    EXPECT_EQ(Units(s), u"e");
}

TEST(String, AppendingItsOwnTextWorks) {
    String s(u"ab");
    // The source is the buffer being extended. If it moves while growing, the old address must not
    // be read afterwards.
    s += s.Text();
    EXPECT_EQ(Units(s), u"abab");
    s += s;
    EXPECT_EQ(Units(s), u"abababab");
    // Now the body has two owners, so the append must give s one of its own: s grows from 8 to 16
    // units and shared keeps its 8.
    String shared(s);
    s += s;
    EXPECT_EQ(Units(s), std::u16string(u"abababababababab"));
    EXPECT_EQ(Units(shared), u"abababab");
}

TEST(String, AdoptTakesOverTheBuffer) {
    // Allocated with malloc because the String takes the buffer over, and the test does not free
    // it. The size has room for three units and the terminator, while the length passed to Adopt
    // leaves the terminator out.
    auto* buffer = static_cast<char16_t*>(std::malloc(4 * sizeof(char16_t)));
    std::memcpy(buffer, u"xyz", 4 * sizeof(char16_t));
    String s(u"old");
    s.Adopt(buffer, 3);
    // The same address shows that nothing was copied.
    EXPECT_EQ(s.Text(), buffer);
    EXPECT_EQ(static_cast<int>(s.Length), 3);
    s.Adopt(nullptr, 0);
    // Adopting null leaves no body at all, not an empty one.
    EXPECT_EQ(s.Body(), nullptr);
}

TEST(String, LengthIsBoundToEachObject) {
    // On the heap, so that it can be deleted while its copies live on.
    auto* original = new String(u"four");
    String copy(*original);
    String assigned;
    assigned = *original;
    *original += u"more";
    EXPECT_EQ(static_cast<int>(original->Length), 8);
    delete original;
    // Length reads through its owner. A binding taken over from the original would now reach a
    // deleted object, or would have given 8 before that.
    EXPECT_EQ(static_cast<int>(copy.Length), 4);
    EXPECT_EQ(assigned.Length.Get(), 4);
    EXPECT_EQ(static_cast<int>(String().Length), 0);
}

TEST(String, PlusJoinsTextAndString) {
    EXPECT_EQ(Units(u"Log." + String(u"Plug")), u"Log.Plug");
    EXPECT_EQ(Units(u"Log." + String()), u"Log.");
    // The cast gives the null pointer a text type, so that the operator for text and String is
    // chosen. Null adds nothing to the result.
    EXPECT_EQ(Units(static_cast<const char16_t*>(nullptr) + String(u"x")), u"x");
    EXPECT_EQ((static_cast<const char16_t*>(nullptr) + String()).Body(), nullptr);
}

TEST(String, EightBitConstructorUsesUtf8AsSystemCodePage) {
    // The bytes C3 A9 become the single unit U+00E9.
    EXPECT_EQ(Units(String("h\xC3\xA9llo")), u"h\u00E9llo");
    EXPECT_EQ(String(static_cast<const char*>(nullptr)).Body(), nullptr);
    // Empty 8-bit text leaves no body, while the empty UTF-16 text u"" makes an empty one.
    EXPECT_EQ(String("").Body(), nullptr);
}

namespace {

// At namespace scope because WriteError is a plain function pointer and carries no object.
std::vector<std::u16string> errorLines;

void RecordError(const char16_t* text) {
    // Stores a copy, as the text may not outlive the call. Null becomes an empty line.
    errorLines.emplace_back(text ? text : u"");
}

// Catches the log's error lines for the length of a test.
struct RecordedErrors {
    RecordedErrors() {
        errorLines.clear();
        auto* table = new vyx::LogInterface{};
        table->WriteError = &RecordError;
        vyx::SetEngineLog(table);
    }
    // Takes the table out again, so errors after the test are no longer recorded.
    ~RecordedErrors() { vyx::SetEngineLog(nullptr); }
};

} // namespace

TEST(String, SetMultiByteLogsAnInvalidCodePage) {
    RecordedErrors errors;
    String s(u"keep");
    s.SetMultiByte(12345, "abc");
    s.SetMultiByte(0, "\xFF"); // the system code page is not tested: bad bytes become U+FFFD
    // One line for two calls: the bad bytes in the second one were replaced without an error.
    ASSERT_EQ(errorLines.size(), 1u);
    EXPECT_EQ(errorLines[0], u"无效的代码页<12345>");
    // The first call left "keep" alone, and the second replaced it.
    EXPECT_EQ(Units(s), u"\uFFFD");
}

TEST(String, SetMultiByteKeepsTheTextOnBadInput) {
    struct Case {
        // An unknown or negative page must fail, and with a good page null or empty bytes are
        // ignored. They do not clear the String.
        int codePage;
        const char* text;
    } cases[] = {
        {12345, "abc"}, // not a code page: logged, unchanged
        {-1, "abc"},
        {936, nullptr},
        {936, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        String s(u"keep");
        const vyx::PrivateString* body = s.Body();
        s.SetMultiByte(c.codePage, c.text);
        // The body is compared too, so a failed conversion may not even swap in an equal copy.
        EXPECT_EQ(s.Body(), body);
        EXPECT_EQ(Units(s), u"keep");
    }
}

TEST(String, ToMultiByteCountsTheTerminator) {
    struct Case {
        const char16_t* text;
        int codePage;
        // The returned count is one more than this: the two characters in page 936 take 4 bytes
        // and give 5, in UTF-8 they take 6 and give 7.
        std::string bytes; // without the terminator
    } cases[] = {
        {u"abc", 0, "abc"},
        {u"abc", 65001, "abc"},
        {u"abc", 936, "abc"},
        {u"中文", 936, "\xD6\xD0\xCE\xC4"},
        {u"中文", 65001, "\xE4\xB8\xAD\xE6\x96\x87"},
        {u"a中b", 1252, "a?b"}, // what the code page cannot hold becomes '?'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        char* out = nullptr;
        int n = String(c.text).ToMultiByte(&out, c.codePage);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(n, static_cast<int>(c.bytes.size()) + 1);
        EXPECT_EQ(std::string(out), c.bytes);
        // For "abc" the count is 4: out[3] is the counted terminator and out[4] this second zero.
        EXPECT_EQ(out[n], 0); // the extra byte of the n + 1 allocated
        std::free(out);
    }

    // A mark that is not null and is not read through, so that the null found afterwards must have
    // been written by the call. Both empty kinds give a count of 0 and no block.
    char* out = reinterpret_cast<char*>(1);
    EXPECT_EQ(String().ToMultiByte(&out, 0), 0);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<char*>(1);
    EXPECT_EQ(String(u"").ToMultiByte(&out, 936), 0);
    EXPECT_EQ(out, nullptr);
    // With nowhere to store the block the call gives 0.
    EXPECT_EQ(String(u"abc").ToMultiByte(nullptr, 0), 0);

    // A code page that cannot convert gives 0 and a block of one terminator, never unwritten bytes.
    out = nullptr;
    EXPECT_EQ(String(u"abc").ToMultiByte(&out, 12345), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], 0);
    // The block belongs to the caller even though the count was 0, so callers must free by the
    // pointer and not by the count.
    std::free(out);
}

TEST(String, Cp936RoundTrip) {
    const char16_t* text = u"初始化游戏工程成功!";
    const char gbk[] = "\xB3\xF5\xCA\xBC\xBB\xAF\xD3\xCE\xCF\xB7\xB9\xA4\xB3\xCC\xB3\xC9\xB9\xA6!";
    char* out = nullptr;
    int n = String(text).ToMultiByte(&out, 936);
    // Nine characters of two bytes, the '!' and the terminator make 20, which is the size of gbk
    // with its own terminator. The test stops here on a mismatch, since memcmp would otherwise
    // read past a shorter block.
    ASSERT_EQ(n, static_cast<int>(sizeof gbk));
    EXPECT_EQ(std::memcmp(out, gbk, sizeof gbk), 0);

    String back;
    // The bytes end with a zero, so they can go back in as they came out.
    back.SetMultiByte(936, out);
    std::free(out);
    EXPECT_EQ(Units(back), text);
    // Counts units and not bytes: nine characters and the '!'.
    EXPECT_EQ(static_cast<int>(back.Length), 10);
}
