// What the game leaves to its installation (the update server's host and the maker's home page) and
// the update answer, polled from the non-blocking request once a frame until it is complete.
#pragma once

#include <cstdint>
#include <string>

namespace vyx {
class HTTPStream;
}

// From the environment (GLIMMORA_UPDATE_HOST, GLIMMORA_HOME_PAGE) or else the settings file
// "Glimmora.cfg" in folder (lines "UpdateHost=<host>" and "HomePage=<address>"; '#' starts a comment).
// Both are empty when neither names them.
struct GameSettings {
    std::string UpdateHost;
    std::u16string HomePage;
    static GameSettings Load(const char16_t* folder);
};

// The download page on the home page's site ("/games/glimmora/index.htm"); empty without a home page.
std::u16string DownloadPage(const std::u16string& homePage);

// Sends the GET for the update answer when a host is set and answers whether it went out. Without a host
// one information line says so and nothing is sent, so the game never waits on a network it may not have.
bool OpenUpdateRequest(vyx::HTTPStream& request, const std::string& host);

// One look at the answer. Nothing new: false, failed unchanged. The 4 bytes are gathered over as many
// looks as they take; once they are all in, or the read fails, failed becomes true (the answer is taken
// only once) and the result says whether the number is larger than the game's.
bool PollUpdateAnswer(vyx::HTTPStream& request, bool& failed, uint8_t answer[4], int32_t& have);
