// Handing a document or web address to the desktop's default program.
#pragma once

namespace vyx {

// Opens the path or address with the default program; the result is not reported.
void ShellOpen(const char16_t* target);

} // namespace vyx
