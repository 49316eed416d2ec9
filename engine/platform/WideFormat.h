// Our own printf for UTF-16 buffers: in a wide format "%s" takes a UTF-16 text and "%c" a UTF-16
// unit, which glibc's swprintf does not do with char16_t.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace vyx::platform {

// Formats into buffer, writing at most capacity - 1 units and always a terminator (nothing at all
// for a capacity of 0). Gives the length the whole output has, as vsnprintf does; the output was
// cut when that is capacity or more. Conversions: d i u o x X c s p f F e E g G %, the flags
// - 0 + space #, width and precision (also *), and the length modifiers hh h l ll z j t L I64 I32 I.
// "%s" and "%ls" take a UTF-16 text, "%hs" and "%S" an 8-bit UTF-8 text; a null text prints as
// nothing, as the text of an empty String. "%c" takes a UTF-16 unit, "%hc" and "%C" an 8-bit one.
// The '0' flag pads texts with zeros too; "%p" gives all the address digits in upper case.
// "%n" writes nothing.
int WideFormatV(char16_t* buffer, size_t capacity, const char16_t* format, va_list args);
int WideFormat(char16_t* buffer, size_t capacity, const char16_t* format, ...);

// The 8-bit counterpart ("%s" an 8-bit text, widths counted in bytes), with the same counting
// rules; the length modifiers I64, I32 and I are understood too.
int NarrowFormatV(char* buffer, size_t capacity, const char* format, va_list args);
int NarrowFormat(char* buffer, size_t capacity, const char* format, ...);

} // namespace vyx::platform
