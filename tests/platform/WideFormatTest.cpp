/*
 * Pins the UTF-16 and byte formatters to Windows' printf rules, including its length modifiers and
 * its reading of %S and %C. One table compares whole results, and the other tests cover cutting at
 * the capacity, the returned length and padding counted in bytes. Both formatters return the
 * length of the full text, even when the buffer holds less.
 */
#include "platform/WideFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using vyx::platform::NarrowFormat;
using vyx::platform::WideFormat;

namespace {

// Compares the returned length with the text up to the terminator on every call. That holds only
// for results below 512 units, since a longer one would be cut while the full length is returned.
std::u16string Format(const char16_t* format, ...) {
    char16_t buffer[512];
    va_list args;
    va_start(args, format);
    int n = vyx::platform::WideFormatV(buffer, 512, format, args);
    va_end(args);
    EXPECT_EQ(n, static_cast<int>(std::u16string(buffer).size()));
    return buffer;
}

// Makes an ASCII label for the failure trace, with '?' for each unit outside ASCII.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace

TEST(WideFormat, Conversions) {
    // Null texts print as empty but still take their width, so "%5s" gives five spaces.
    const char16_t* nullText = nullptr;
    int value = 0;
    // All rows are formatted while the array is built, before the first comparison. Short
    // modifiers keep the low bits: 70000 under %hd is 70000 - 65536 = 4464, and 257 under %hhu is
    // 1. The %300d row gives 301 units, and from index 295 there remain four spaces, the digit and
    // the bar.
    struct Row {
        std::u16string got;
        std::u16string expected;
    } rows[] = {
        {Format(u"%d|%i|%d", 42, -7, 0), u"42|-7|0"},
        {Format(u"[%5d][%-5d][%05d][%+d][% d]", 42, 42, -42, 42, 42), u"[   42][42   ][-0042][+42][ 42]"},
        {Format(u"%u %u", 3000000000u, -1), u"3000000000 4294967295"},
        {Format(u"%x %X %04X %#x %o", 255, 255, 0xAB, 255, 8), u"ff FF 00AB 0xff 10"},
        {Format(u"%ld %lld %llu", -5L, -9000000000LL, 18446744073709551615ULL), u"-5 -9000000000 18446744073709551615"},
        {Format(u"%I64d %I64u %I64X", -9000000000LL, 9000000000ULL, 0x1234567890ULL),
         u"-9000000000 9000000000 1234567890"},
        {Format(u"%hd %hhu %zu", 70000, 257, static_cast<size_t>(12)), u"4464 1 12"},
        {Format(u"%*d|%-*d|%.*s", 4, 7, 3, 7, 2, u"abc"), u"   7|7  |ab"},
        {Format(u"%c%c%3c%-3c|", u'中', u'A', u'x', u'y'), u"中A  xy  |"},
        {Format(u"<%s><%s>", u"代码页", u""), u"<代码页><>"},
        {Format(u"[%6s][%-6s][%.2s][%6.2s]", u"ab", u"ab", u"abcd", u"abcd"), u"[    ab][ab    ][ab][    ab]"},
        {Format(u"%38s|", u"中文"), std::u16string(36, u' ') + u"中文|"},
        {Format(u"<%s><%5s>", nullText, nullText), u"<><     >"},
        {Format(u"%ls|%hs|%S", u"w", "n\xC3\xA9", "s"), u"w|n\u00E9|s"},
        {Format(u"%f %.2f %.0f %8.3f %-8.1f|", 1.5, 3.14159, 2.5, -1.0, 0.25), u"1.500000 3.14 2   -1.000 0.2     |"},
        {Format(u"%g %g %e %E %.3e", 0.0001, 1e20, 12345.678, 0.5, 1.0),
         u"0.0001 1e+20 1.234568e+04 5.000000E-01 1.000e+00"},
        {Format(u"%Lf", 2.5L), u"2.500000"},
        {Format(u"100%% %d%%", 5), u"100% 5%"},
        {Format(u"%p|%-18p|", reinterpret_cast<void*>(0x1234), reinterpret_cast<void*>(0xAB)),
         u"0000000000001234|00000000000000AB  |"},
        // Windows' meanings of the upper-case forms and of '0' before a text.
        {Format(u"%C%lC|%S|%lS", 0xE9, u'中', "n\xC3\xA9", u"中"), u"\u00E9中|n\u00E9|中"},
        {Format(u"[%05s][%-05s][%03c]", u"ab", u"ab", u'x'), u"[000ab][ab   ][00x]"},
        {Format(u"a%nb", &value), u"ab"},
        {Format(u"%y %"), u"%y %"},
        {Format(u"%d", INT32_MIN), u"-2147483648"},
        {Format(u"%300d|", 1).substr(295), u"    1|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.expected));
        EXPECT_EQ(row.got, row.expected);
    }
    EXPECT_EQ(value, 0); // %n writes nothing
}

TEST(WideFormat, CutsAtCapacityAndAlwaysTerminates) {
    // The expected buffers pass their length explicitly, because a string built from the pointer
    // alone would end at the embedded terminator. "hello" needs 6 units with its terminator, so
    // capacities 6 and 7 give the same buffer.
    struct Case {
        size_t capacity;
        std::u16string buffer; // the first 8 units after the call
    } cases[] = {
        {0, u"########"},
        {1, std::u16string(u"\0#######", 8)},
        {3, std::u16string(u"he\0#####", 8)},
        {5, std::u16string(u"hell\0###", 8)},
        {6, std::u16string(u"hello\0##", 8)},
        {7, std::u16string(u"hello\0##", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        // The '#' filling shows any write past the capacity, and with capacity 0 not even a
        // terminator may be written.
        std::u16string buffer(8, u'#');
        EXPECT_EQ(WideFormat(buffer.data(), c.capacity, u"%s", u"hello"), 5);
        EXPECT_EQ(buffer, c.buffer);
    }
    // A null buffer with capacity 0 just measures the text.
    EXPECT_EQ(WideFormat(nullptr, 0, u"%d", 12345), 5);

    // A cut inside a padded or numeric field still stops at the capacity.
    std::u16string buffer(12, u'#');
    // The field is nine spaces and a 7. Capacity 4 leaves room for three spaces and the
    // terminator, yet the result is still 10.
    EXPECT_EQ(WideFormat(buffer.data(), 4, u"%10d", 7), 10);
    EXPECT_EQ(buffer, std::u16string(u"   \0########", 12));
}

TEST(WideFormat, NarrowFormatPadsByBytes) {
    char buffer[64];
    // Two CP936 characters are four bytes: %8s pads them with four spaces.
    EXPECT_EQ(NarrowFormat(buffer, sizeof buffer, "[%8s]", "\xD6\xD0\xCE\xC4"), 10);
    EXPECT_EQ(std::string(buffer), "[    \xD6\xD0\xCE\xC4]");
    // Windows' length modifiers, which vsnprintf alone reads as a flag and a width.
    EXPECT_EQ(NarrowFormat(buffer, sizeof buffer, "%I64d|%I64X|%I32u|%Iu|%%I64d", -9000000000LL, 0x1234567890ULL, 7u,
                           static_cast<size_t>(8)),
              32);
    // 11 + 10 + 1 + 1 + 5 characters and four bars make the 32 returned. The escaped "%%I64d" has
    // to stay text, so a rewrite of the modifiers must step over "%%".
    EXPECT_EQ(std::string(buffer), "-9000000000|1234567890|7|8|%I64d");
    EXPECT_EQ(NarrowFormat(buffer, 4, "%d", 123456), 6);
    EXPECT_EQ(std::string(buffer), "123");
    // A null format gives an empty text, and the terminator replaces the "123" left from the call
    // before.
    EXPECT_EQ(NarrowFormat(buffer, sizeof buffer, nullptr), 0);
    EXPECT_EQ(buffer[0], 0);
}
