// Writes the stand-in GUI theme package: theme_writer <package file>.
#include <cstdio>
#include <fstream>

#include "tools/theme/ThemeImages.h"

// Returns 2 for wrong arguments, 1 when writing fails and 0 on success. An existing file is
// replaced.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <package file>\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> bytes = vyx::MakeThemePackage();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the check below also catches errors that surface only
    // then.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
