/*
 * Looks up where updates are announced, asks that host for its version number and compares the
 * answer with the game's own. The settings are loaded first, since their host is what the request
 * needs; the polling then works on the opened request. Between polls its progress lives in the
 * caller's answer bytes, count and failed flag, so these must stay together from one call to the
 * next.
 */
#include "GameUpdate.h"

#include <cstdlib>
#include <vector>

#include "GameSaveFile.h"
#include "foundation/FileStream.h"
#include "foundation/FileSystem.h"
#include "foundation/HTTPStream.h"
#include "foundation/Log.h"

namespace {

// The lead byte gives the sequence length, and each following byte adds six bits. Values from
// 0x10000 up become a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
std::u16string FromUtf8(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t u = c;
        int n = 1;
        if (c >= 0xF0)
            u = c & 0x07, n = 4;
        else if (c >= 0xE0)
            u = c & 0x0F, n = 3;
        else if (c >= 0xC0)
            u = c & 0x1F, n = 2;
        // The size test keeps a sequence cut off by the end of the string from reading past it.
        for (int k = 1; k < n && i + size_t(k) < s.size(); ++k)
            u = (u << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        i += size_t(n);
        if (u >= 0x10000) {
            u -= 0x10000;
            out += char16_t(0xD800 + (u >> 10));
            out += char16_t(0xDC00 + (u & 0x3FF));
        } else {
            out += char16_t(u);
        }
    }
    return out;
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string ReadSmallFile(const std::u16string& name) {
    std::string text;
    if (!vyx::FileExist(name.c_str())) return text;
    vyx::FileStream file;
    if (!file.Open(name.c_str(), vyx::FileStream::OpenRead)) return text;
    char buffer[1024];
    int n;
    // The limit is tested before each read, so the text can pass 65536 by at most 1023 bytes.
    while (text.size() < 65536 && (n = file.Read(buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    return text;
}

} // namespace

GameSettings GameSettings::Load(const char16_t* folder) {
    GameSettings s;
    std::u16string path = folder ? folder : u"";
    if (!path.empty() && path.back() != u'/' && path.back() != u'\\') path += u'/';
    const std::string text = ReadSmallFile(path + u"Glimmora.cfg");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t hash = line.find('#');
        // The comment goes before '=' is looked for, so a value cannot contain '#'.
        if (hash != std::string::npos) line.erase(hash);
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "UpdateHost")
            s.UpdateHost = value;
        else if (key == "HomePage")
            s.HomePage = FromUtf8(value);
    }
    // Read after the file so that the environment wins; a variable that is set but blank clears
    // the file's value.
    if (const char* host = std::getenv("GLIMMORA_UPDATE_HOST")) s.UpdateHost = Trim(host);
    if (const char* page = std::getenv("GLIMMORA_HOME_PAGE")) s.HomePage = FromUtf8(Trim(page));
    return s;
}

std::u16string DownloadPage(const std::u16string& homePage) {
    if (homePage.empty()) return {};
    // The site: the scheme and the host of the home page, without its path.
    size_t hostStart = homePage.find(u"://");
    hostStart = hostStart == std::u16string::npos ? 0 : hostStart + 3;
    const size_t slash = homePage.find(u'/', hostStart);
    return homePage.substr(0, slash) + u"/games/glimmora/index.htm";
}

bool OpenUpdateRequest(vyx::HTTPStream& request, const std::string& host) {
    if (host.empty()) {
        vyx::PutInfo(u"没有设置升级服务器,不检查新版本");
        return false;
    }
    return request.Open(host.c_str(), "/games/glimmora/GlimmoraInfo.Dat");
}

bool PollUpdateAnswer(vyx::HTTPStream& request, bool& failed, uint8_t answer[4], int32_t& have) {
    // Keeps answer + have inside the four bytes and ends polling once failed is set.
    if (failed || have < 0 || have >= 4) return false;
    const int n = request.Read(answer + have, 4 - have);
    if (n == 0) return false;
    if (n < 0) {
        failed = true;
        return false;
    }
    have += n;
    if (have < 4) {
        // A body that ended short of the four bytes will bring no more.
        if (request.ContentLength >= 0 && request.Received >= request.ContentLength) failed = true;
        return false;
    }
    failed = true;
    // An equal number is no update: 20061209 gives false, 20061210 true.
    return VersionFromBytes(answer) > GameVersionNumber;
}
