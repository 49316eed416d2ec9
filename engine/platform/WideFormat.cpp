/*
 * Formats printf-style text into UTF-16 and 8-bit buffers. The wide path parses each directive
 * into a Field, fetches its argument, and hands numbers to snprintf through a rebuilt narrow
 * directive, while texts and characters are padded here. Wide output goes through a WideSink,
 * which drops what does not fit but still counts it, so the result is the full length. The narrow
 * path leaves the work to vsnprintf and only rewrites Windows' length modifiers beforehand. In
 * both, the arguments must match the format in type and order, because nothing checks them.
 */
#include "platform/WideFormat.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/CodePage.h"

namespace vyx::platform {

namespace {

// Collects output up to capacity - 1 units and counts all of it.
struct WideSink {
    // May be null only together with a capacity of 0, which WideFormatV arranges.
    char16_t* buffer;
    size_t capacity;
    size_t length = 0;

    void Put(char16_t unit) {
        // Adding to length instead of subtracting from capacity keeps a capacity of 0 from
        // wrapping around. With a capacity of 4, units 0 to 2 are stored, the last place stays
        // free for the terminator, and further units are only counted.
        if (length + 1 < capacity) buffer[length] = unit;
        ++length;
    }
    void Repeat(char16_t unit, long count) {
        for (long i = 0; i < count; ++i)
            Put(unit);
    }
    void PutAscii(const char* text, size_t count) {
        // The step through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not
        // 0xFFE9, where char is signed.
        for (size_t i = 0; i < count; ++i)
            Put(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
    }
};

enum class Size { Default, Char, Short, Long, LongLong, SizeT, IntMax, PtrDiff, LongDouble };

struct Field {
    std::string flags; // the flag characters as given, for the conversions done by snprintf
    // Whenever this is set, flags holds a '-' as well, so PutField and snprintf align the same
    // way.
    bool left = false;
    long width = -1;
    // -1 means not given, which differs from 0: "%.0s" prints no text, "%s" prints all of it.
    long precision = -1;
    Size size = Size::Default;
};

// Builds "%<flags><width>.<precision><modifier><conversion>" for snprintf.
std::string NarrowDirective(const Field& field, const char* modifier, char conversion) {
    // Flags "-", width 8, precision 3, modifier "ll" and conversion 'd' give "%-8.3lld". Width and
    // precision are already plain numbers here, so snprintf never has a '*' to resolve.
    std::string out = "%";
    out += field.flags;
    if (field.width >= 0) out += std::to_string(field.width);
    if (field.precision >= 0) {
        out += '.';
        out += std::to_string(field.precision);
    }
    out += modifier;
    out += conversion;
    return out;
}

// T must be exactly the type the directive names, since snprintf reads it as a variadic argument.
// Taking the value as a parameter allows the second snprintf call below without fetching from the
// va_list again.
template <typename T> void PutFormatted(WideSink& sink, const std::string& directive, T value) {
    char small[128];
    int n = std::snprintf(small, sizeof small, directive.c_str(), value);
    if (n < 0) return;
    // n leaves out the terminator, so a result of 128 characters no longer fits and takes the heap
    // path with 129 bytes.
    if (static_cast<size_t>(n) < sizeof small) {
        sink.PutAscii(small, static_cast<size_t>(n));
        return;
    }
    std::string large(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(large.data(), large.size(), directive.c_str(), value);
    sink.PutAscii(large.data(), static_cast<size_t>(n));
}

// Pads a run of units to the field width; the '0' flag pads texts and characters with zeros too.
void PutField(WideSink& sink, const Field& field, const char16_t* units, long count) {
    long pad = field.width > count ? field.width - count : 0;
    bool zeros = field.flags.find('0') != std::string::npos;
    // Width 5 and the text "ab" give "000ab" with the '0' flag and "   ab" without it. Left
    // alignment ignores '0', because zeros after the text would read as part of it.
    if (!field.left) sink.Repeat(zeros ? u'0' : u' ', pad);
    for (long i = 0; i < count; ++i)
        sink.Put(units[i]);
    if (field.left) sink.Repeat(u' ', pad);
}

void PutWideText(WideSink& sink, const Field& field, const char16_t* text) {
    // A null text is an empty String's text: it prints as nothing.
    long count = 0;
    if (text) {
        while (text[count] && (field.precision < 0 || count < field.precision))
            ++count;
    }
    // With a null text the count is 0, so PutField never reads through the pointer but still pads
    // to the width.
    PutField(sink, field, text, count);
}

void PutNarrowText(WideSink& sink, const Field& field, const char* text) {
    std::u16string wide;
    if (text) {
        size_t bytes = 0;
        // The precision limits the bytes read, before conversion, while PutField measures the
        // width in UTF-16 units afterwards. A two-byte UTF-8 character that becomes one unit thus
        // gets two pad units in a field of 3.
        while (text[bytes] && (field.precision < 0 || bytes < static_cast<size_t>(field.precision)))
            ++bytes;
        wide = Utf8ToWide(text, static_cast<int>(bytes));
    }
    PutField(sink, field, wide.data(), static_cast<long>(wide.size()));
}

// Types narrower than int arrive promoted to int, so they are fetched as int and cut down
// afterwards: 200 under "%hhd" becomes -56. All sizes are widened to long long, which lets the
// caller use the one modifier "ll".
long long SignedArgument(Size size, va_list& args) {
    switch (size) {
    case Size::Char:
        return static_cast<signed char>(va_arg(args, int));
    case Size::Short:
        return static_cast<short>(va_arg(args, int));
    case Size::Long:
        return va_arg(args, long);
    case Size::LongLong:
        return va_arg(args, long long);
    case Size::SizeT:
        return static_cast<long long>(va_arg(args, size_t));
    case Size::IntMax:
        return static_cast<long long>(va_arg(args, intmax_t));
    case Size::PtrDiff:
        return static_cast<long long>(va_arg(args, ptrdiff_t));
    default:
        return va_arg(args, int);
    }
}

// The cut to the named size matters before widening: -1 under "%hx" must print as ffff, not as the
// digits of a full int.
unsigned long long UnsignedArgument(Size size, va_list& args) {
    switch (size) {
    case Size::Char:
        return static_cast<unsigned char>(va_arg(args, unsigned int));
    case Size::Short:
        return static_cast<unsigned short>(va_arg(args, unsigned int));
    case Size::Long:
        return va_arg(args, unsigned long);
    case Size::LongLong:
        return va_arg(args, unsigned long long);
    case Size::SizeT:
        return va_arg(args, size_t);
    case Size::IntMax:
        return static_cast<unsigned long long>(va_arg(args, uintmax_t));
    case Size::PtrDiff:
        return static_cast<unsigned long long>(va_arg(args, ptrdiff_t));
    default:
        return va_arg(args, unsigned int);
    }
}

long ReadNumber(const char16_t*& p) {
    long value = 0;
    while (*p >= u'0' && *p <= u'9') {
        // Keeps the result within int: the largest value that still takes a digit is 214748363,
        // giving at most 2147483639. Further digits are skipped but still consumed, so 4294967296
        // reads as 429496729.
        if (value < INT_MAX / 10) value = value * 10 + (*p - u'0');
        ++p;
    }
    return value;
}

} // namespace

int WideFormatV(char16_t* buffer, size_t capacity, const char16_t* format, va_list argsIn) {
    WideSink sink{buffer, buffer ? capacity : 0};
    va_list args;
    // The helpers take va_list by reference, and a va_list parameter may have decayed to a pointer
    // that cannot bind to it. The copy also leaves the caller's list where it was.
    va_copy(args, argsIn);
    const char16_t* p = format ? format : u"";
    while (*p) {
        if (*p != u'%') {
            sink.Put(*p++);
            continue;
        }
        // Remembered so that an unfinished or unknown directive can be printed back from its '%'.
        const char16_t* start = p++;
        Field field;
        for (;; ++p) {
            if (*p == u'-')
                field.left = true;
            else if (*p != u'0' && *p != u'+' && *p != u' ' && *p != u'#')
                break;
            field.flags += static_cast<char>(*p);
        }
        if (*p == u'*') {
            ++p;
            int w = va_arg(args, int);
            // A negative width from an argument means left alignment with its absolute value, so
            // -6 acts as "-" and 6. INT_MIN has no positive counterpart in int and becomes
            // INT_MAX.
            if (w < 0) {
                field.left = true;
                field.flags += '-';
                w = w == INT_MIN ? INT_MAX : -w;
            }
            field.width = w;
        } else if (*p >= u'0' && *p <= u'9') {
            field.width = ReadNumber(p);
        }
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                ++p;
                int pr = va_arg(args, int);
                // A negative precision from an argument counts as none given.
                field.precision = pr < 0 ? -1 : pr;
            } else {
                // A '.' without digits reads as 0, so "%.s" prints no text.
                field.precision = ReadNumber(p);
            }
        }
        // Length modifiers, the C ones and I64 / I32 / I.
        if (p[0] == u'h' && p[1] == u'h') {
            field.size = Size::Char;
            p += 2;
        } else if (p[0] == u'l' && p[1] == u'l') {
            field.size = Size::LongLong;
            p += 2;
        } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
            // The longer spellings are tested before a lone 'I'; otherwise "%I64d" would be taken
            // as size_t with '6' as its conversion.
            field.size = Size::LongLong;
            p += 3;
        } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
            field.size = Size::Default;
            p += 3;
        } else if (*p == u'h') {
            field.size = Size::Short;
            ++p;
        } else if (*p == u'l') {
            field.size = Size::Long;
            ++p;
        } else if (*p == u'z' || *p == u'I') {
            field.size = Size::SizeT;
            ++p;
        } else if (*p == u'j') {
            field.size = Size::IntMax;
            ++p;
        } else if (*p == u't') {
            field.size = Size::PtrDiff;
            ++p;
        } else if (*p == u'L') {
            field.size = Size::LongDouble;
            ++p;
        }
        char16_t conversion = *p;
        if (conversion == 0) {
            // A format that ends inside a conversion prints what it holds.
            for (const char16_t* q = start; q < p; ++q)
                sink.Put(*q);
            break;
        }
        ++p;
        switch (conversion) {
        case u'%':
            sink.Put(u'%');
            break;
        case u'd':
        case u'i':
            // "ll" is fixed here because SignedArgument has already applied the size from the
            // format.
            PutFormatted(sink, NarrowDirective(field, "ll", 'd'), SignedArgument(field.size, args));
            break;
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            PutFormatted(sink, NarrowDirective(field, "ll", static_cast<char>(conversion)),
                         UnsignedArgument(field.size, args));
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            if (field.size == Size::LongDouble)
                PutFormatted(sink, NarrowDirective(field, "L", static_cast<char>(conversion)),
                             va_arg(args, long double));
            else
                PutFormatted(sink, NarrowDirective(field, "", static_cast<char>(conversion)), va_arg(args, double));
            break;
        case u'p': {
            // All the digits of the address in upper case, without "0x".
            Field digits;
            // Only '-' is carried over, since '#' would bring back a prefix. The precision forces
            // leading zeros: with 8-byte pointers 0x1A2B prints as 0000000000001A2B.
            digits.flags = field.left ? "-" : "";
            digits.width = field.width;
            digits.precision = 2 * static_cast<long>(sizeof(void*));
            PutFormatted(sink, NarrowDirective(digits, "ll", 'X'),
                         static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(args, void*))));
            break;
        }
        case u'c':
        case u'C': {
            // "%c" is a UTF-16 unit; "%hc" and "%C" an 8-bit character ("%lC" a UTF-16 unit again).
            char16_t unit = static_cast<char16_t>(va_arg(args, int));
            bool narrow = conversion == u'c' ? field.size == Size::Short : field.size != Size::Long;
            // The byte value becomes the unit directly, with no UTF-8 decoding as the 8-bit texts
            // get.
            if (narrow) unit = static_cast<unsigned char>(unit);
            PutField(sink, field, &unit, 1);
            break;
        }
        case u's':
        case u'S': {
            // "%s" is a UTF-16 text; "%hs" and "%S" an 8-bit one ("%lS" a UTF-16 text again).
            bool narrow = conversion == u's' ? field.size == Size::Short : field.size != Size::Long;
            if (narrow)
                PutNarrowText(sink, field, va_arg(args, const char*));
            else
                PutWideText(sink, field, va_arg(args, const char16_t*));
            break;
        }
        // The argument has to be consumed, or every later directive would read the wrong one.
        case u'n':
            // Never written through: the argument is taken and ignored.
            (void)va_arg(args, void*);
            break;
        default:
            // Not a conversion: printed as it stands.
            for (const char16_t* q = start; q < p; ++q)
                sink.Put(*q);
            break;
        }
    }
    va_end(args);
    // With a capacity of 4, an output of 2 units ends at index 2 and one of 6 units is cut at
    // index 3.
    if (sink.capacity > 0) buffer[sink.length < sink.capacity ? sink.length : sink.capacity - 1] = 0;
    return sink.length > INT_MAX ? INT_MAX : static_cast<int>(sink.length);
}

int WideFormat(char16_t* buffer, size_t capacity, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = WideFormatV(buffer, capacity, format, args);
    va_end(args);
    return n;
}

namespace {

// Rewrites Windows' length modifiers I64, I32 and I into ll, nothing and z: vsnprintf would take
// the I for a flag and the digits after it for a width.
std::string PortableNarrowFormat(const char* format) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string out;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        // Flags, width and precision are copied untouched, so that p reaches the place where a
        // length modifier may stand.
        out += *p++;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
            out += *p++;
        while (*p == '*' || isDigit(*p))
            out += *p++;
        if (*p == '.') {
            out += *p++;
            while (*p == '*' || isDigit(*p))
                out += *p++;
        }
        // "%I64d" becomes "%lld", "%I32u" becomes "%u" and "%Ix" becomes "%zx". An 'I' before
        // anything else stays as it is.
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            out += "ll";
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            p += 3;
        } else if (p[0] == 'I' && p[1] && std::strchr("diouxX", p[1])) {
            out += 'z';
            ++p;
        }
        // Copying one more character here keeps the second '%' of "%%" from being taken as the
        // start of a directive: "%%I64d" stays as it is.
        if (*p) out += *p++;
    }
    return out;
}

} // namespace

// Unlike WideFormatV this hands args straight to vsnprintf, so the caller cannot go on using its
// list afterwards without a copy of its own.
int NarrowFormatV(char* buffer, size_t capacity, const char* format, va_list args) {
    if (!buffer) capacity = 0;
    if (!format) {
        if (capacity > 0) buffer[0] = 0;
        return 0;
    }
    // Declared outside the branch because format may point into it until vsnprintf has returned.
    std::string portable;
    if (std::strchr(format, 'I')) {
        portable = PortableNarrowFormat(format);
        format = portable.c_str();
    }
    int n = std::vsnprintf(buffer, capacity, format, args);
    if (n < 0) {
        // After a formatting error the buffer may hold partial output, so it is reset to match the
        // returned length of 0.
        if (capacity > 0) buffer[0] = 0;
        return 0;
    }
    return n;
}

int NarrowFormat(char* buffer, size_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = NarrowFormatV(buffer, capacity, format, args);
    va_end(args);
    return n;
}

} // namespace vyx::platform
