/*
 * Sends text lines to a duplicate of standard output; a negative handle turns writing and closing
 * into no-ops.
 */
#include "platform/Console.h"

#include "platform/CodePage.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace vyx::platform {

int OpenConsole() {
    return fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
}

void ConsoleWriteLine(int console, const char16_t* text) {
    if (console < 0) return;
    std::string line = WideToUtf8(text);
    line += '\n';
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        // write may accept only part of the line, so the loop resumes after the n bytes taken.
        ssize_t n = write(console, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void CloseConsole(int console) {
    if (console >= 0) close(console);
}

} // namespace vyx::platform
