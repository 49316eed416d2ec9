#include "platform/CodePage.h"

namespace vyx::platform {

bool IsValidCodePage(int codePage)
{
    return codePage == CodePageUtf8;
}

bool CodePageSupported(int codePage)
{
    return codePage == CodePageUtf8;
}

int MultiByteToWide(int, const char*, int, char16_t*, int)
{
    return 0;
}

int WideToMultiByte(int, const char16_t*, int, char*, int)
{
    return 0;
}

} // namespace vyx::platform
