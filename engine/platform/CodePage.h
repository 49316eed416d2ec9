// Conversions between 8-bit text in a Windows code page and UTF-16. Code pages 0 (the system ANSI
// code page) and 65001 are UTF-8 whatever the locale says; the others go through iconv.
#pragma once

#include <string>

namespace vyx::platform {

constexpr int CodePageAnsi = 0;
constexpr int CodePageUtf8 = 65001;

// Whether the code page number names an 8-bit encoding this system can convert.
bool IsValidCodePage(int codePage);
// Whether both directions of the conversion can be set up for the code page.
bool CodePageSupported(int codePage);

// 8-bit to UTF-16. srcBytes -1 converts up to and including the terminator (which is counted).
// A null dst or dstUnits 0 measures: the result is the units needed. Otherwise the units written,
// or 0 when dst is too small (what fits is written) or the code page is unknown.
// Invalid bytes become U+FFFD; they never stop the conversion.
int MultiByteToWide(int codePage, const char* src, int srcBytes, char16_t* dst, int dstUnits);

// UTF-16 to 8-bit, with the same counting rules. Units the code page cannot express, and unpaired
// surrogates, become '?' (U+FFFD's bytes in UTF-8).
int WideToMultiByte(int codePage, const char16_t* src, int srcUnits, char* dst, int dstBytes);

// The first units of text (all of it up to its terminator for -1) as UTF-8, and the first bytes of text
// as UTF-16, through the conversions above; empty for null or empty text. No terminator is stored.
std::string WideToUtf8(const char16_t* text, int units = -1);
std::u16string Utf8ToWide(const char* text, int bytes = -1);

} // namespace vyx::platform
