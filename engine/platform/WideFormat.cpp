#include "platform/WideFormat.h"

#include <cstdio>

namespace vyx::platform {

int WideFormatV(char16_t* buffer, size_t capacity, const char16_t* format, va_list)
{
    size_t n = 0;
    while (format && format[n])
        ++n;
    if (capacity > 0) {
        size_t k = n < capacity ? n : capacity - 1;
        for (size_t i = 0; i < k; ++i)
            buffer[i] = format[i];
        buffer[k] = 0;
    }
    return static_cast<int>(n);
}

int WideFormat(char16_t* buffer, size_t capacity, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = WideFormatV(buffer, capacity, format, args);
    va_end(args);
    return n;
}

int NarrowFormatV(char* buffer, size_t capacity, const char* format, va_list args)
{
    return std::vsnprintf(buffer, capacity, format, args);
}

int NarrowFormat(char* buffer, size_t capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = NarrowFormatV(buffer, capacity, format, args);
    va_end(args);
    return n;
}

} // namespace vyx::platform
