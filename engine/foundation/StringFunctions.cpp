/*
 * Works on caller-supplied zero-terminated UTF-16 buffers, with the null checks made before any
 * unit is touched. The copying functions write without knowing the destination's capacity, so the
 * caller must provide the room. Case changes affect only A-Z, and comparisons use raw code unit
 * values, so neither depends on a locale. Formatting and code page conversion are passed to the
 * platform layer.
 */
#include "foundation/StringFunctions.h"

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/WideFormat.h"

namespace vyx {

int StrLen(const char16_t* text) {
    if (!text) return 0;
    const char16_t* end = text;
    while (*end)
        ++end;
    return static_cast<int>(end - text);
}

void StrCopy(char16_t* dst, const char16_t* src) {
    if (!dst) return;
    if (!src) {
        dst[0] = 0;
        return;
    }
    // Copies forward, terminator included; dst must not start inside src after its first unit, or
    // the terminator is overwritten before it is reached.
    while ((*dst++ = *src++) != 0) {
    }
}

void StrCopyN(char16_t* dst, const char16_t* src, int n) {
    if (!dst) return;
    if (!src || n < 1) {
        dst[0] = 0;
        return;
    }
    // With n = 3, "abcdef" stores "abc" and puts the terminator at index 3. A shorter text returns
    // early, and the units behind it are left as they were.
    for (int i = 0; i < n; ++i) {
        dst[i] = src[i];
        if (src[i] == 0) return;
    }
    dst[n] = 0;
}

void StrAppendChar(char16_t* dst, char16_t ch) {
    if (!dst || ch == 0) return;
    // The old terminator's place takes ch, so the buffer needs one more unit than before.
    dst += StrLen(dst);
    dst[0] = ch;
    dst[1] = 0;
}

void StrAppend(char16_t* dst, const char16_t* src) {
    if (!dst || !src || src[0] == 0) return;
    // Src must not be dst itself: the first copied unit replaces the terminator that would end the
    // copy.
    StrCopy(dst + StrLen(dst), src);
}

char16_t* StrFindChar(const char16_t* text, char16_t ch) {
    if (!text || ch == 0) return nullptr;
    for (; *text; ++text) {
        if (*text == ch) return const_cast<char16_t*>(text);
    }
    return nullptr;
}

char16_t* StrFindLastChar(const char16_t* text, char16_t ch) {
    if (!text || ch == 0) return nullptr;
    const char16_t* found = nullptr;
    for (; *text; ++text) {
        // Keeps overwriting the match until the end: '/' in "a/b/c" gives index 3.
        if (*text == ch) found = text;
    }
    return const_cast<char16_t*>(found);
}

int StrCompare(const char16_t* a, const char16_t* b) {
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    // Testing one side for 0 is enough, as both units are equal at that point.
    while (*a == *b && *a != 0) {
        ++a;
        ++b;
    }
    return static_cast<int>(static_cast<uint16_t>(*a)) - static_cast<int>(static_cast<uint16_t>(*b));
}

int StrCompareN(const char16_t* a, const char16_t* b, int n) {
    if (n < 1) return 0;
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    int i = 0;
    // Stops at n - 1 at the latest, so the return below always has a valid pair: "abc" and "abz"
    // with n = 3 give 99 - 122 = -23. Terminators don't stop it, so equal texts must both be
    // readable for n units.
    while (i < n - 1 && a[i] == b[i])
        ++i;
    return static_cast<int>(static_cast<uint16_t>(a[i])) - static_cast<int>(static_cast<uint16_t>(b[i]));
}

int StrPrintf(char16_t* buffer, const char16_t* format, ...) {
    if (!buffer) return 0;
    va_list args;
    va_start(args, format);
    // The limit passed is the largest unit count whose byte size fits in size_t, so it doesn't
    // protect the buffer.
    int length = platform::WideFormatV(buffer, SIZE_MAX / sizeof(char16_t), format, args);
    va_end(args);
    return length;
}

int StrPrintf(char16_t* buffer, int units, const char16_t* format, ...) {
    if (!buffer || units < 1) return 0;
    va_list args;
    va_start(args, format);
    int length = platform::WideFormatV(buffer, static_cast<size_t>(units), format, args);
    va_end(args);
    // A length that reaches the limit is cut to what fits: 12 with units = 8 gives 7.
    return length < units ? length : units - 1;
}

char16_t* StrDuplicate(const char16_t* text, int length) {
    if (!text) return nullptr;
    if (length < 0) length = StrLen(text);
    if (length == 0) return nullptr;
    // The copy is terminated at length, also when length is shorter than the text.
    auto* copy = static_cast<char16_t*>(std::malloc(sizeof(char16_t) * (static_cast<size_t>(length) + 1)));
    std::memcpy(copy, text, sizeof(char16_t) * static_cast<size_t>(length));
    copy[length] = 0;
    return copy;
}

char16_t* StrLowerCase(char16_t* text) {
    if (!text) return text;
    for (char16_t* p = text; *p; ++p) {
        if (*p >= u'A' && *p <= u'Z') *p = static_cast<char16_t>(*p + (u'a' - u'A'));
    }
    return text;
}

void StrLowerCaseCopy(const char16_t* src, char16_t* dst) {
    if (!dst) return;
    if (!src) {
        dst[0] = 0;
        return;
    }
    // The test follows the copy, so the terminator is written too. Src and dst may be the same
    // buffer.
    do {
        char16_t c = *src;
        *dst++ = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    } while (*src++ != 0);
}

char16_t* UInt64ToStr(char16_t* buffer, int maxUnits, uint64_t value) {
    if (!buffer || maxUnits < 1) return nullptr;
    // The largest 64-bit value, 18446744073709551615, has exactly 20 digits.
    char16_t digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    int written = 0;
    // Digits were collected lowest first and are written backwards: 1234 with maxUnits 2 becomes
    // "12".
    while (count > 0 && written < maxUnits)
        buffer[written++] = digits[--count];
    buffer[written] = 0;
    return buffer;
}

bool ToWideChar(int codePage, char16_t* dst, int dstUnits, const char* src, int srcBytes) {
    return platform::MultiByteToWide(codePage, src, srcBytes, dst, dstUnits) > 0;
}

} // namespace vyx
