/*
 * Looks up environment values, paths and well-known folders as UTF-8 and hands them out as UTF-16
 * in a buffer the caller owns. Each public function empties that buffer first, so an early return
 * leaves it empty, and succeeds only through Store, which writes the whole text or none of it.
 * Folder lookups go through XdgBase and UserFolder, where an empty string means that no path can
 * be given; GetSpecialFolder turns that into false.
 */
#include "platform/Environment.h"

#include "platform/CodePage.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vyx::platform {

namespace {

// UTF-8 to UTF-16 and back through the code-page layer (malformed bytes are replaced, never fatal).
std::u16string FromUtf8(const std::string& s) {
    return Utf8ToWide(s.data(), static_cast<int>(s.size()));
}

// Takes a count, so text needs no terminator after it; ExpandEnvironmentText passes a name that is
// followed by '%'.
std::string ToUtf8(const char16_t* text, size_t units) {
    return WideToUtf8(text, static_cast<int>(units));
}

void Clear(char16_t* out, int maxUnits) {
    if (out && maxUnits > 0) out[0] = 0;
}

// Stores text with its terminator when it fits in maxUnits; otherwise out becomes empty.
bool Store(const std::u16string& text, char16_t* out, int maxUnits) {
    if (!out || maxUnits < 1) return false;
    // The extra unit is the terminator: "abc" fits when maxUnits is 4, while 3 gives an empty out
    // and false.
    if (text.size() + 1 > static_cast<size_t>(maxUnits)) {
        out[0] = 0;
        return false;
    }
    std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
    out[text.size()] = 0;
    return true;
}

bool StoreUtf8(const std::string& text, char16_t* out, int maxUnits) {
    return Store(FromUtf8(text), out, maxUnits);
}

// A variable set to nothing counts as unset here, so callers fall back to their defaults and may
// call back() on the value. The pointer belongs to the environment and must not be freed.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An absolute environment value (XDG rules ignore relative ones), else home + fallback.
std::string XdgBase(const char* variable, const char* homeRelative) {
    const char* v = Env(variable);
    if (v && v[0] == '/') return v;
    const char* home = Env("HOME");
    if (!home) return {};
    std::string path = home;
    // HOME as "/home/u" or "/home/u/" gives the same "/home/u/.config".
    if (path.back() != '/') path += '/';
    return path + homeRelative;
}

// Reads XDG_<key>_DIR from user-dirs.dirs: lines of the form XDG_DOCUMENTS_DIR="$HOME/Documents" or
// XDG_DOCUMENTS_DIR="/absolute/path". Missing file or key: the default folder under $HOME.
std::string UserFolder(const char* key, const char* fallback) {
    const char* home = Env("HOME");
    std::string config = XdgBase("XDG_CONFIG_HOME", ".config");
    std::string result;
    if (!config.empty()) {
        std::string file = config + "/user-dirs.dirs";
        if (FILE* f = std::fopen(file.c_str(), "re")) {
            std::string wanted = std::string("XDG_") + key + "_DIR";
            char line[4096];
            // The loop does not stop at a match, so the last usable line for the key wins. A line
            // that fails a check is skipped and leaves an earlier result in place.
            while (std::fgets(line, sizeof line, f)) {
                std::string s = line;
                while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
                    s.pop_back();
                size_t p = s.find_first_not_of(" \t");
                if (p == std::string::npos || s[p] == '#') continue;
                if (s.compare(p, wanted.size(), wanted) != 0) continue;
                p += wanted.size();
                p = s.find_first_not_of(" \t", p);
                // Requiring '=' after the key rejects longer names that merely start with it, such
                // as XDG_MUSIC_DIRS for XDG_MUSIC_DIR.
                if (p == std::string::npos || s[p] != '=') continue;
                p = s.find_first_not_of(" \t", p + 1);
                if (p == std::string::npos || s[p] != '"') continue;
                size_t end = s.find('"', p + 1);
                if (end == std::string::npos) continue;
                std::string value = s.substr(p + 1, end - p - 1);
                std::string unescaped;
                for (size_t i = 0; i < value.size(); ++i) {
                    // A backslash is dropped and the character after it kept as it is, so "a\$b"
                    // becomes "a$b". A backslash at the very end stays.
                    if (value[i] == '\\' && i + 1 < value.size()) ++i;
                    unescaped.push_back(value[i]);
                }
                // "$HOME" must end the value or be followed by '/'; "$HOMES/x" fails this test
                // and, not being absolute, is skipped.
                if (unescaped.compare(0, 5, "$HOME") == 0 && (unescaped.size() == 5 || unescaped[5] == '/')) {
                    if (!home) continue;
                    std::string h = home;
                    // The rest begins with '/', so a slash ending HOME is dropped: "/home/u/" and
                    // "$HOME/Music" give "/home/u/Music".
                    if (unescaped.size() > 5 && !h.empty() && h.back() == '/') h.pop_back();
                    result = h + unescaped.substr(5);
                } else if (!unescaped.empty() && unescaped[0] == '/') {
                    result = unescaped;
                } else {
                    continue;
                }
            }
            std::fclose(f);
        }
    }
    if (!result.empty()) return result;
    if (!home) return {};
    std::string path = home;
    if (path.back() != '/') path += '/';
    return path + fallback;
}

std::string SystemLibraryFolder() {
#if defined(__x86_64__)
    const char* candidates[] = {"/usr/lib/x86_64-linux-gnu", "/usr/lib64", "/usr/lib"};
#elif defined(__aarch64__)
    const char* candidates[] = {"/usr/lib/aarch64-linux-gnu", "/usr/lib64", "/usr/lib"};
#else
    const char* candidates[] = {"/usr/lib"};
#endif
    // The first candidate that is a folder wins, so the order matters. The last resort is returned
    // without a check.
    for (const char* c : candidates)
        if (IsFolder(c)) return c;
    return "/usr/lib";
}

} // namespace

bool GetUserEnvironmentValue(const char* name, char16_t* out, int maxUnits) {
    Clear(out, maxUnits);
    if (!name || !*name) return false;
    // Calls getenv directly rather than Env, so a variable set to nothing succeeds with an empty
    // text and can be told from a missing one.
    const char* v = std::getenv(name);
    if (!v) return false;
    return StoreUtf8(v, out, maxUnits);
}

// Builds the whole result before storing it, so a text that does not fit never leaves a partial
// one. out is cleared before text is read, so the two must not be the same buffer.
bool ExpandEnvironmentText(const char16_t* text, char16_t* out, int maxUnits) {
    Clear(out, maxUnits);
    if (!text) return Store(u"", out, maxUnits);
    std::u16string result;
    const char16_t* p = text;
    while (*p) {
        if (*p == u'%') {
            const char16_t* end = p + 1;
            while (*end && *end != u'%')
                ++end;
            // The name must have at least one unit. In "%%A%" with A set to "x", the first '%' is
            // copied as a plain character and the second opens a reference, giving "%x".
            if (*end == u'%' && end > p + 1) {
                std::string name = ToUtf8(p + 1, static_cast<size_t>(end - p - 1));
                if (const char* v = std::getenv(name.c_str())) {
                    // The value is appended without being scanned again, so references inside it
                    // stay unexpanded and cannot cause endless expansion.
                    result += FromUtf8(v);
                    p = end + 1;
                    continue;
                }
                // An unknown reference stays as it is, and its closing '%' may open the next one.
                result.append(p, static_cast<size_t>(end - p));
                // With X unset and A set to "1", "%X%A%" first copies "%X", then reads "%A%" from
                // the shared '%' and ends as "%X1".
                p = end;
                continue;
            }
        }
        result.push_back(*p++);
    }
    return Store(result, out, maxUnits);
}

bool GetExecutablePath(char16_t* out, int maxUnits) {
    Clear(out, maxUnits);
    char buffer[PATH_MAX + 1];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) return false;
    return StoreUtf8(std::string(buffer, static_cast<size_t>(n)), out, maxUnits);
}

bool GetCurrentFolder(char16_t* out, int maxUnits) {
    Clear(out, maxUnits);
    char buffer[PATH_MAX + 1];
    if (!::getcwd(buffer, sizeof buffer)) return false;
    return StoreUtf8(buffer, out, maxUnits);
}

bool GetSpecialFolder(SpecialFolder folder, char16_t* out, int maxUnits) {
    Clear(out, maxUnits);
    std::string path;
    switch (folder) {
    case SpecialFolder::Windows:
        path = "/";
        break;
    case SpecialFolder::System:
        path = SystemLibraryFolder();
        break;
    case SpecialFolder::Fonts:
        path = "/usr/share/fonts";
        break;
    case SpecialFolder::AppData:
        path = XdgBase("XDG_DATA_HOME", ".local/share");
        break;
    case SpecialFolder::StartMenu: {
        std::string data = XdgBase("XDG_DATA_HOME", ".local/share");
        // XDG_DATA_HOME is used as written and may already end in '/', so the separator is added
        // only when it is missing.
        if (!data.empty()) path = data + (data.back() == '/' ? "" : "/") + "applications";
        break;
    }
    case SpecialFolder::Documents:
        path = UserFolder("DOCUMENTS", "Documents");
        break;
    case SpecialFolder::Pictures:
        path = UserFolder("PICTURES", "Pictures");
        break;
    case SpecialFolder::Music:
        path = UserFolder("MUSIC", "Music");
        break;
    case SpecialFolder::Videos:
        path = UserFolder("VIDEOS", "Videos");
        break;
    case SpecialFolder::Desktop:
        path = UserFolder("DESKTOP", "Desktop");
        break;
    }
    if (path.empty()) return false;
    return StoreUtf8(path, out, maxUnits);
}

} // namespace vyx::platform
