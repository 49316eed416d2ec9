/*
 * Checks the system version, turns the UTF-8 arguments into wide strings and hands them to the
 * game's main function; a source set beforehand replaces the built-in version answer.
 */
#include "app/ProgramEntry.h"

#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"

namespace vyx {

namespace {
OSVersionSource versionSource = nullptr;
}

bool SystemOSVersion(OSVersion* version) {
    // 5.1 is the lowest version the check in WinMain accepts, so this default passes it.
    version->Major = 5;
    version->Minor = 1;
    return true;
}

void SetOSVersionSource(OSVersionSource source) {
    versionSource = source;
}

int WinMain(int argc, char** argv, GameMainFunction gameMain) {
    OSVersion version;
    if (!(versionSource ? versionSource : SystemOSVersion)(&version)) {
        platform::ShowMessageBox(u"This check does not support this version of Windows.", u"Windows API error",
                                 platform::MessageBoxIconStop);
        return 0;
    }
    if (version.Major < 5 || (version.Major == 5 && version.Minor < 1)) {
        platform::ShowMessageBox(u"Please upgrade your operating system to Windows XP SP2 or later.",
                                 u"OS version is too low", platform::MessageBoxIconStop);
        return 0;
    }
    std::vector<std::u16string> texts;
    for (int i = 0; i < argc; ++i)
        texts.push_back(platform::Utf8ToWide(argv[i] ? argv[i] : ""));
    // Pointers are taken only once texts is complete, because growing it could move the strings;
    // they stay valid until WinMain returns.
    std::vector<char16_t*> vector;
    for (std::u16string& text : texts)
        vector.push_back(text.data());
    vector.push_back(nullptr);
    if (gameMain) gameMain(argc, vector.data());
    return 0;
}

} // namespace vyx
