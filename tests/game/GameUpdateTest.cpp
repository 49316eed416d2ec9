// The update check against the loopback server: answers at, above and below the game's number, a slow
// answer that arrives frames later, an answer in pieces, no host set; and the settings it reads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "GameSaveFile.h"
#include "GameUpdate.h"
#include "fixtures/LogCapture.h"
#include "fixtures/LoopbackServer.h"
#include "fixtures/TempDir.h"
#include "foundation/HTTPStream.h"

using orvex_test::LoopbackServer;
using orvex_test::Send;
using orvex_test::ToU16;
using orvex_test::WaitGo;

namespace {

// A whole HTTP response with the version number as its four-byte body, in the byte order
// VersionToBytes writes. The body's length is given explicitly because a small number has zero
// bytes in it, and a string built from the pointer alone would end at the first of them.
std::string Answer(int32_t version) {
    uint8_t b[4];
    VersionToBytes(version, b);
    return "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n" + std::string(reinterpret_cast<char*>(b), 4);
}

// Polls once a "frame" (1 ms apart) until the check is over or frames run out; the frames it took.
struct Polled {
    bool newer = false;
    bool over = false;
    int frames = 0;
};
// The bytes received and their count belong to the caller, so a second call goes on with a
// half-received number where the first one stopped. The loop ends on failed, which is also set
// once an answer has been taken, so over means finished, not necessarily broken.
Polled PollFrames(vyx::HTTPStream& request, bool& failed, uint8_t answer[4], int32_t& have, int frames) {
    Polled p;
    for (; p.frames < frames && !failed; ++p.frames) {
        // The poll stands left of the || so that it runs in every frame; a true result, once seen,
        // is kept.
        p.newer = PollUpdateAnswer(request, failed, answer, have) || p.newer;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    p.over = failed;
    return p;
}

class UpdateCheckTest : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, so the tests may rely on a listening
    // server.
    void SetUp() override {
        std::string reason;
        if (!server.Listen(&reason)) GTEST_SKIP() << reason;
    }
    orvex_test::LogCapture log{u"update"};
    LoopbackServer server;
};

TEST_F(UpdateCheckTest, OnlyALargerNumberAsksForTheUpgrade) {
    const struct {
        int32_t version;
        bool newer;
    } cases[] = {{GameVersionNumber, false}, {GameVersionNumber + 1, true}, {GameVersionNumber - 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        server.Serve({Send(Answer(c.version)), WaitGo()});
        vyx::HTTPStream request;
        ASSERT_TRUE(OpenUpdateRequest(request, "127.0.0.1"));
        bool failed = false;
        uint8_t answer[4] = {};
        int32_t have = 0;
        // Up to 5000 polls at least 1 ms apart: five seconds or more before the check counts as
        // stuck.
        const Polled p = PollFrames(request, failed, answer, have, 5000);
        EXPECT_TRUE(p.over);
        EXPECT_EQ(p.newer, c.newer);
        // Taken once: later looks change nothing.
        EXPECT_FALSE(PollUpdateAnswer(request, failed, answer, have));
        EXPECT_NE(server.Finish().find("GET /games/glimmora/GlimmoraInfo.Dat HTTP/1.1"), std::string::npos);
    }
}

TEST_F(UpdateCheckTest, ASlowAnswerIsTakenWhenItArrivesFramesLater) {
    const std::string answer = Answer(GameVersionNumber + 5);
    // The header first, the number in two pieces, each only when the test lets it go.
    server.Serve({WaitGo(), Send(answer.substr(0, answer.size() - 4)), Send(answer.substr(answer.size() - 4, 2)),
                  WaitGo(), Send(answer.substr(answer.size() - 2)), WaitGo()});
    vyx::HTTPStream request;
    ASSERT_TRUE(OpenUpdateRequest(request, "127.0.0.1"));
    bool failed = false;
    uint8_t bytes[4] = {};
    int32_t have = 0;
    // The server is still held at its first WaitGo, so these thirty polls can find no byte.
    Polled p = PollFrames(request, failed, bytes, have, 30);
    EXPECT_FALSE(p.over); // thirty frames and nothing yet: still waiting
    EXPECT_FALSE(p.newer);
    server.Go();
    // Stops at two bytes: the server holds back the other two until the next Go.
    for (int frame = 0; frame < 5000 && have < 2; ++frame) {
        EXPECT_FALSE(PollUpdateAnswer(request, failed, bytes, have));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(failed); // half the number is no answer yet
    EXPECT_EQ(have, 2);
    server.Go();
    // Continues with have at 2, so the two bytes still to come complete the four.
    p = PollFrames(request, failed, bytes, have, 5000);
    EXPECT_TRUE(p.over);
    EXPECT_TRUE(p.newer);
}

TEST(UpdateCheckNoHostTest, WithoutAHostNothingIsSentAndOneLineSaysSo) {
    orvex_test::LogCapture log{u"update"};
    vyx::HTTPStream request;
    EXPECT_FALSE(OpenUpdateRequest(request, ""));
    // No connection was opened.
    EXPECT_EQ(request.Handle, -1);
    int lines = 0;
    // Each matching line adds one, however often the phrase occurs in it.
    for (const std::u16string& line : log.Lines())
        lines += line.find(u"升级服务器") != std::u16string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(GameSettingsTest, FromTheFileBesideTheProgramOrTheEnvironmentEmptyByDefault) {
    orvex_test::TempDir dir;
    ::unsetenv("GLIMMORA_UPDATE_HOST");
    ::unsetenv("GLIMMORA_HOME_PAGE");
    // The folder has no settings file yet and both variables are cleared, since a value left in
    // the environment would override the defaults.
    GameSettings none = GameSettings::Load(dir.PathU16().c_str());
    EXPECT_EQ(none.UpdateHost, "");
    EXPECT_EQ(none.HomePage, u"");
    EXPECT_EQ(DownloadPage(none.HomePage), u"");

    ASSERT_TRUE(dir.WriteFile("Glimmora.cfg", "# the game's settings\nUpdateHost = updates.example\n"
                                              "HomePage=https://games.example/glimmora/  # home\n"));
    // The file covers a comment line, spaces around the equals sign and a comment after a value;
    // the // inside the address must survive.
    GameSettings file = GameSettings::Load(dir.PathU16().c_str());
    EXPECT_EQ(file.UpdateHost, "updates.example");
    EXPECT_EQ(file.HomePage, u"https://games.example/glimmora/");
    // Only the scheme and host of the home page are kept: its /glimmora/ gives way to
    // /games/glimmora/index.htm.
    EXPECT_EQ(DownloadPage(file.HomePage), u"https://games.example/games/glimmora/index.htm");

    ::setenv("GLIMMORA_UPDATE_HOST", "127.0.0.1", 1);
    ::setenv("GLIMMORA_HOME_PAGE", "http://home.example", 1);
    // Glimmora.cfg is still in place, so this load shows the environment winning over the file.
    GameSettings env = GameSettings::Load(dir.PathU16().c_str());
    EXPECT_EQ(env.UpdateHost, "127.0.0.1");
    // A home page with no path or closing slash gives the same form of address.
    EXPECT_EQ(DownloadPage(env.HomePage), u"http://home.example/games/glimmora/index.htm");
    ::unsetenv("GLIMMORA_UPDATE_HOST");
    ::unsetenv("GLIMMORA_HOME_PAGE");
}

} // namespace
