/*
 * Converts text between UTF-16 and numbered code pages, with the calling rules of the Windows
 * functions of the same names. UTF-8 is handled by two converters written out here, other pages by
 * iconv, whose descriptors are cached per thread. Output goes through a Sink that counts units
 * even when they do not fit, so the same code both asks for a size and fills a buffer. WideToUtf8
 * and Utf8ToWide build on this with one call to count and a second to write.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace vyx::platform {

static_assert(std::endian::native == std::endian::little, "UTF-16 units are handed to iconv as UTF-16LE");

namespace {

// Stands for input that cannot be decoded and for lone surrogates on the way to UTF-8.
constexpr char16_t Replacement = 0xFFFD;

// The iconv name of a code page; empty for the UTF-8 ones, which are converted here.
std::string IconvName(int codePage) {
    // These pages have iconv names that are not simply CP and the number.
    switch (codePage) {
    case 20127:
        return "ANSI_X3.4-1968";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 20936:
        return "GB2312";
    case 54936:
        return "GB18030";
    case 51932:
        return "EUC-JP";
    case 51949:
        return "EUC-KR";
    case 65000:
        return "UTF-7";
    case 10000:
        return "MACINTOSH";
    case 28603:
        return "ISO-8859-13";
    case 28605:
        return "ISO-8859-15";
    default:
        break;
    }
    // 28592 gives ISO-8859-2.
    if (codePage >= 28591 && codePage <= 28599) return "ISO-8859-" + std::to_string(codePage - 28590);
    // 1252 gives CP1252. A name that iconv does not know is no problem here: opening it fails and
    // the callers report the page as missing.
    return "CP" + std::to_string(codePage);
}

bool IsUtf8(int codePage) {
    return codePage == CodePageAnsi || codePage == CodePageUtf8;
}

// Conversion descriptors opened once per thread and code page (iconv_t is not shared between threads).
class DescriptorCache {
public:
    ~DescriptorCache() {
        for (int i = 0; i < count; ++i) {
            // Failed opens are stored too and have nothing to close.
            if (entries[i].handle != Invalid()) iconv_close(entries[i].handle);
        }
    }

    // toWide: from the code page to UTF-16LE; else the other way. Invalid() when iconv has no such pair.
    iconv_t Get(int codePage, bool toWide) {
        for (int i = 0; i < count; ++i) {
            if (entries[i].codePage == codePage && entries[i].toWide == toWide) {
                iconv_t handle = entries[i].handle;
                // With all pointers null, iconv returns to its initial state, so nothing left over
                // from the previous text affects the next one.
                if (handle != Invalid()) iconv(handle, nullptr, nullptr, nullptr, nullptr);
                return handle;
            }
        }
        std::string name = IconvName(codePage);
        iconv_t handle = toWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
        if (count == Capacity) {
            // Forget the oldest entry.
            if (entries[0].handle != Invalid()) iconv_close(entries[0].handle);
            // Entries stand in the order they were opened, so the first is the oldest, however
            // recently it was used. A handle from Get may be closed by a later Get on the same
            // thread, so it should be used at once and not kept.
            std::memmove(entries, entries + 1, sizeof(Entry) * (Capacity - 1));
            --count;
        }
        // A failed open is remembered as well, which saves trying an unsupported page again while
        // its entry lasts.
        entries[count++] = Entry{codePage, toWide, handle};
        return handle;
    }

    // iconv_open reports failure with -1, not with null.
    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

private:
    struct Entry {
        int codePage;
        bool toWide;
        iconv_t handle;
    };
    static constexpr int Capacity = 8;
    Entry entries[Capacity];
    int count = 0;
};

thread_local DescriptorCache cache;

// Counts all output and writes what fits.
template <typename T> struct Sink {
    T* dst;
    int capacity;
    int count = 0;

    void Put(T value) {
        // Units beyond the capacity are counted but not stored; a null dst stores nothing and just
        // counts.
        if (dst && count < capacity) dst[count] = value;
        ++count;
    }
    void Put(const T* values, size_t n) {
        for (size_t i = 0; i < n; ++i)
            Put(values[i]);
    }
    // Windows' rule: the units written, or 0 when the buffer was too small.
    int Result() const {
        if (count <= 0) return 0;
        // With 6 units for a buffer of 4, the first 4 have been written but the result is 0.
        // Without a buffer the full count is returned as the size needed.
        if (dst && count > capacity) return 0;
        return count;
    }
};

void PutCodePoint(Sink<char16_t>& out, uint32_t cp) {
    if (cp < 0x10000) {
        out.Put(static_cast<char16_t>(cp));
    } else {
        // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200,
        // give 0xDE00.
        cp -= 0x10000;
        out.Put(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.Put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// UTF-8 to UTF-16; each maximal invalid subsequence becomes one U+FFFD.
void DecodeUtf8(const unsigned char* s, size_t n, Sink<char16_t>& out) {
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out.Put(b);
            ++i;
            continue;
        }
        int need;
        uint32_t cp;
        unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of characters
        // below 0x80.
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above
            // 0x9F would encode a surrogate.
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F
            // would pass U+10FFFF, the last code point.
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            // A continuation byte without a lead, or a byte that cannot start a sequence, is
            // replaced on its own.
            out.Put(Replacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        int got = 0;
        while (got < need && j < n) {
            unsigned char c = s[j];
            unsigned char l = got == 0 ? lo : 0x80;
            unsigned char h = got == 0 ? hi : 0xBF;
            // The offending byte is not consumed, since it may start the next character: E2 82 41
            // gives one U+FFFD and then the letter A.
            if (c < l || c > h) break;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
            ++j;
            ++got;
        }
        if (got == need)
            PutCodePoint(out, cp);
        else
            out.Put(Replacement);
        i = j;
    }
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
void EncodeUtf8(const char16_t* s, size_t n, Sink<char>& out) {
    for (size_t i = 0; i < n; ++i) {
        uint32_t cp = s[i];
        // A high surrogate counts as a pair only with a low one right behind it; the length test
        // comes first, so nothing past the end is read.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = Replacement;
        }
        if (cp < 0x80) {
            out.Put(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.Put(static_cast<char>(0xC0 | (cp >> 6)));
            out.Put(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.Put(static_cast<char>(0xE0 | (cp >> 12)));
            out.Put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.Put(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.Put(static_cast<char>(0xF0 | (cp >> 18)));
            out.Put(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.Put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.Put(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

// Runs iconv over the whole input in chunks. On a byte sequence it cannot convert it emits the
// replacement and steps over skipBytes of input; an incomplete sequence at the end is replaced too.
template <typename T>
void RunIconv(iconv_t handle, const char* src, size_t bytes, size_t skipBytes, Sink<T>& out, const T* replacement,
              size_t replacementCount) {
    char* in = const_cast<char*>(src);
    size_t inLeft = bytes;
    while (inLeft > 0) {
        // Aligned because the bytes are read back as char16_t when converting to UTF-16.
        alignas(char16_t) char chunk[512];
        char* chunkOut = chunk;
        size_t chunkLeft = sizeof chunk;
        size_t result = iconv(handle, &in, &inLeft, &chunkOut, &chunkLeft);
        int error = result == static_cast<size_t>(-1) ? errno : 0;
        size_t produced = sizeof chunk - chunkLeft;
        // What was converted before an error goes out first, so the replacement lands in its
        // proper place.
        out.Put(reinterpret_cast<const T*>(chunk), produced / sizeof(T));
        // EILSEQ is a sequence that cannot be converted, EINVAL one cut off by the end of the
        // input.
        if (error == EILSEQ || error == EINVAL) {
            out.Put(replacement, replacementCount);
            // Never steps past the end of the input, which would make inLeft wrap around.
            size_t skip = skipBytes < inLeft ? skipBytes : inLeft;
            // From UTF-16 a surrogate pair that the code page lacks is one character.
            if (skipBytes == sizeof(char16_t) && inLeft >= 2 * sizeof(char16_t)) {
                char16_t pair[2];
                std::memcpy(pair, in, sizeof pair);
                if (pair[0] >= 0xD800 && pair[0] <= 0xDBFF && pair[1] >= 0xDC00 && pair[1] <= 0xDFFF)
                    skip = sizeof pair;
            }
            // All that is left is the unfinished sequence, so one replacement covers it and the
            // loop ends.
            if (error == EINVAL) skip = inLeft;
            in += skip;
            inLeft -= skip;
            iconv(handle, nullptr, nullptr, nullptr, nullptr);
        } else if (error != 0 && error != E2BIG) {
            // E2BIG just means that the chunk is full, and the loop goes on with a fresh one.
            // After other errors it stops, as nothing would ensure progress.
            break;
        }
    }
    // Flush any shift state.
    alignas(char16_t) char chunk[64];
    char* chunkOut = chunk;
    size_t chunkLeft = sizeof chunk;
    // A page with shift states, such as UTF-7, may need closing bytes after the last character.
    iconv(handle, nullptr, nullptr, &chunkOut, &chunkLeft);
    out.Put(reinterpret_cast<const T*>(chunk), (sizeof chunk - chunkLeft) / sizeof(T));
}

} // namespace

bool IsValidCodePage(int codePage) {
    // Of the two pages treated as UTF-8, only CodePageUtf8 is valid here, while CodePageSupported
    // accepts both.
    if (IsUtf8(codePage)) return codePage == CodePageUtf8;
    if (codePage < 1 || codePage > 65535) return false;
    return cache.Get(codePage, true) != DescriptorCache::Invalid();
}

bool CodePageSupported(int codePage) {
    if (IsUtf8(codePage)) return true;
    if (codePage < 1 || codePage > 65535) return false;
    // Needs both directions, whereas IsValidCodePage is content with decoding.
    return cache.Get(codePage, true) != DescriptorCache::Invalid() &&
           cache.Get(codePage, false) != DescriptorCache::Invalid();
}

int MultiByteToWide(int codePage, const char* src, int srcBytes, char16_t* dst, int dstUnits) {
    if (!src || srcBytes == 0 || srcBytes < -1 || dstUnits < 0) return 0;
    // With -1 the terminator is converted and counted too: "abc" gives 4 units. An explicit length
    // is taken as it is, and no terminator is added.
    size_t bytes = srcBytes == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcBytes);
    // A size of 0 asks for the length needed, even if dst is given.
    Sink<char16_t> out{dstUnits > 0 ? dst : nullptr, dstUnits};
    if (IsUtf8(codePage)) {
        DecodeUtf8(reinterpret_cast<const unsigned char*>(src), bytes, out);
    } else {
        if (codePage < 1 || codePage > 65535) return 0;
        iconv_t handle = cache.Get(codePage, true);
        if (handle == DescriptorCache::Invalid()) return 0;
        // Steps over one byte per error, so decoding can pick up again at the very next byte.
        RunIconv(handle, src, bytes, 1, out, &Replacement, 1);
    }
    return out.Result();
}

int WideToMultiByte(int codePage, const char16_t* src, int srcUnits, char* dst, int dstBytes) {
    if (!src || srcUnits == 0 || srcUnits < -1 || dstBytes < 0) return 0;
    size_t units = 0;
    if (srcUnits == -1) {
        while (src[units])
            ++units;
        // Includes the terminator, as in MultiByteToWide.
        ++units;
    } else {
        units = static_cast<size_t>(srcUnits);
    }
    Sink<char> out{dstBytes > 0 ? dst : nullptr, dstBytes};
    if (IsUtf8(codePage)) {
        EncodeUtf8(src, units, out);
    } else {
        if (codePage < 1 || codePage > 65535) return 0;
        iconv_t handle = cache.Get(codePage, false);
        if (handle == DescriptorCache::Invalid()) return 0;
        const char question = '?';
        // Input is skipped by whole UTF-16 units, so the text stays aligned after an error.
        RunIconv(handle, reinterpret_cast<const char*>(src), units * sizeof(char16_t), sizeof(char16_t), out, &question,
                 1);
    }
    return out.Result();
}

std::string WideToUtf8(const char16_t* text, int units) {
    if (!text || units < -1) return {};
    // The terminator is left out here, unlike with -1 in WideToMultiByte, because the string keeps
    // its own length.
    if (units == -1)
        for (units = 0; text[units];)
            ++units;
    // The first call has no buffer and returns the size; the second below fills a string of just
    // that size.
    const int bytes = units > 0 ? WideToMultiByte(CodePageUtf8, text, units, nullptr, 0) : 0;
    if (bytes <= 0) return {};
    std::string out(static_cast<size_t>(bytes), '\0');
    WideToMultiByte(CodePageUtf8, text, units, out.data(), bytes);
    return out;
}

std::u16string Utf8ToWide(const char* text, int bytes) {
    if (!text || bytes < -1) return {};
    // Resolved to a length without the terminator, so that no zero unit ends up in the result.
    if (bytes == -1) bytes = static_cast<int>(std::strlen(text));
    const int units = bytes > 0 ? MultiByteToWide(CodePageUtf8, text, bytes, nullptr, 0) : 0;
    if (units <= 0) return {};
    std::u16string out(static_cast<size_t>(units), u'\0');
    MultiByteToWide(CodePageUtf8, text, bytes, out.data(), units);
    return out;
}

} // namespace vyx::platform
