// Functions on plain zero-terminated UTF-16 texts. A null text is accepted everywhere and
// behaves as an empty one.
#pragma once

#include <cstdint>

namespace vyx {

// Units before the terminator; 0 for null.
int StrLen(const char16_t* text);

// Null dst: nothing. Null or empty src: dst becomes empty. Otherwise src with its terminator.
void StrCopy(char16_t* dst, const char16_t* src);

// Copies until the terminator has been copied or n units were copied; in the second case a
// terminator follows them, so dst must hold n + 1 units. n < 1 or an empty src: dst becomes empty.
void StrCopyN(char16_t* dst, const char16_t* src, int n);

// Appends ch (nothing for a null dst or ch 0).
void StrAppendChar(char16_t* dst, char16_t ch);

// Appends src with its terminator (nothing for a null dst or a null or empty src).
void StrAppend(char16_t* dst, const char16_t* src);

// First / last unit equal to ch; null when absent, for a null or empty text, and for ch 0.
// As strchr, the pointer into the text is not const, so that callers may cut a buffer there.
char16_t* StrFindChar(const char16_t* text, char16_t ch);
char16_t* StrFindLastChar(const char16_t* text, char16_t ch);

// Difference of the first unequal code units (unsigned 16-bit), not only its sign.
// Both null 0, null a -1, null b 1.
int StrCompare(const char16_t* a, const char16_t* b);

// As StrCompare over n unit pairs, without looking for a terminator: the difference at the first
// unequal pair among the first n - 1, else at position n - 1. n < 1 gives 0.
int StrCompareN(const char16_t* a, const char16_t* b, int n);

// Wide formatted print ("%s" a UTF-16 text, "%c" a UTF-16 unit). Gives the units written; a null
// buffer writes nothing and gives 0. This form has no size limit: the buffer must hold the output.
int StrPrintf(char16_t* buffer, const char16_t* format, ...);
// The bounded form: at most units - 1 units and a terminator; gives the units written.
int StrPrintf(char16_t* buffer, int units, const char16_t* format, ...);

// A new heap array (free() it) of length + 1 units copied from text; length -1 measures.
// Null for a null text or a length of 0.
char16_t* StrDuplicate(const char16_t* text, int length = -1);

// A-Z to a-z in place; gives its argument back.
char16_t* StrLowerCase(char16_t* text);

// ASCII lower-case copy of src into dst with a terminator (null dst: nothing; null src: empty).
void StrLowerCaseCopy(const char16_t* src, char16_t* dst);

// Decimal digits of value, at most maxUnits of them (the leading ones), then a terminator, so the
// buffer holds maxUnits + 1 units. Null buffer or maxUnits < 1 gives null; otherwise the buffer.
char16_t* UInt64ToStr(char16_t* buffer, int maxUnits, uint64_t value);

// One multibyte-to-wide conversion (srcBytes -1: up to and including the terminator).
// True when it converted anything.
bool ToWideChar(int codePage, char16_t* dst, int dstUnits, const char* src, int srcBytes);

} // namespace vyx
