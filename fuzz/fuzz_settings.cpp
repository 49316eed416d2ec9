// The settings file "Glimmora.cfg" on arbitrary text: the input is written as the file into a folder
// of its own and read as the game reads it at start (without the environment's overrides), and the
// values that come out are used as the game uses them. Built with SETTINGS_SEED_WRITER it is instead
// the program that writes the seeds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "GameUpdate.h"

#ifndef SETTINGS_SEED_WRITER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    static const std::string folder = [] {
        unsetenv("GLIMMORA_UPDATE_HOST");
        unsetenv("GLIMMORA_HOME_PAGE");
        return fuzz_support::Folder() + "/settings";
    }();
    static const bool made = std::filesystem::create_directories(folder) || true;
    (void)made;
    FILE* file = std::fopen((folder + "/Glimmora.cfg").c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) return 0;

    const GameSettings settings = GameSettings::Load(fuzz_support::Wide(folder).c_str());
    // A host is one trimmed line without its comment.
    const std::string& host = settings.UpdateHost;
    if (host.find_first_of("\n#") != std::string::npos) __builtin_trap();
    if (!host.empty() && (host.front() == ' ' || host.front() == '\t' || host.back() == ' ' || host.back() == '\t' ||
                          host.back() == '\r'))
        __builtin_trap();
    const std::u16string page = DownloadPage(settings.HomePage);
    const std::u16string tail = u"/games/glimmora/index.htm";
    if (settings.HomePage.empty() != page.empty()) __builtin_trap();
    if (!page.empty() && (page.size() < tail.size() || page.compare(page.size() - tail.size(), tail.size(), tail) != 0))
        __builtin_trap();
    fuzz_support::KeepLogSmall();
    return 0;
}

#else

// Writes settings files into the folder argv[1]: both keys with comments and CR LF line ends, a page of
// Chinese text, and keys without values.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string seeds[] = {
        "# Glimmora\r\nUpdateHost = updates.example.org  # the server\r\nHomePage=http://www.example.org/games\r\n",
        "HomePage=https://例子.example/页面\nUpdateHost=127.0.0.1\n",
        "UpdateHost=\nHomePage\n=\n  \t# only comments\n",
    };
    int index = 0;
    for (const std::string& seed : seeds) {
        std::ofstream out(std::string(argv[1]) + "/seed_" + std::to_string(index++), std::ios::binary);
        out.write(seed.data(), std::streamsize(seed.size()));
        if (!out) return 1;
    }
    return 0;
}

#endif
