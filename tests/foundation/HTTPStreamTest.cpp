// One GET against a loopback server in the test with scripted answers. The server binds 127.0.0.1:80 (the
// port the stream always uses); where that port cannot be bound the server cases are skipped.
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/LogCapture.h"
#include "fixtures/LoopbackServer.h"
#include "foundation/HTTPStream.h"

namespace {

using orvex_test::ToU8;
using vyx::HTTPStream;

// The lines end in a bare line feed and an empty line closes the request. The server's received
// bytes are compared with this text as a whole, so a change to any header or its order shows up.
const char* const ExpectedRequest = "GET /info.txt HTTP/1.1\nHost: 127.0.0.1\nAccept: */*\n"
                                    "User-Agent: Mozilla/5.0 (ORVEXv18 18.47 for Linux(X86-64Bit))\n"
                                    "Connection: Keep-Alive\n\n";

using orvex_test::CloseConnection;
using orvex_test::LoopbackServer;
using orvex_test::Send;
using orvex_test::WaitGo;
using Step = LoopbackServer::Step;

// The stream is polled as the main loop polls it. Reads until one gives a non-zero result or until
// `done` holds; fails the test when neither happens within ten seconds.
int PollRead(HTTPStream& s, char* buffer, int size, const std::function<bool()>& done = {}) {
    // A steady clock keeps the limit valid when the system time is changed during the run.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
        int r = s.Read(buffer, size);
        // A result of 0 means that nothing is ready yet, so both a byte count and -1 end the loop.
        // The condition is checked after the read, so it sees the state which that read left
        // behind.
        if (r != 0 || (done && done())) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the stream never answered";
    return 0;
}

// The log of one test, opened in a temporary folder and read back as UTF-8 text.
class ScopedLog {
public:
    // Converted to UTF-8 so that it can be searched with the narrow string literals of the tests.
    std::string Text() { return ToU8(log.Text()); }

private:
    orvex_test::LogCapture log{u"http"};
};

class HTTPStreamServer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        // Skipping in SetUp also keeps the test body from running, so no test goes on with a
        // server that does not listen.
        if (!server.Listen(&reason)) GTEST_SKIP() << reason;
    }
    bool OpenStream(HTTPStream& s) { return s.Open("127.0.0.1", "/info.txt"); }

    LoopbackServer server;
};

TEST_F(HTTPStreamServer, WholeAnswerAtOnceSendsTheRequestAndDeliversTheBody) {
    // WaitGo stands between the answer and the close, so the connection stays open until the test
    // calls Go. The checks before that call cannot be upset by an early close.
    server.Serve({Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd"), WaitGo(), CloseConnection()});
    HTTPStream s;
    ASSERT_TRUE(OpenStream(s));
    // Open sends the request but does not wait for the answer; the size stays -1 until a read has
    // seen the whole header.
    EXPECT_EQ(s.Size.Get(), -1);
    char buffer[16] = {};
    ASSERT_EQ(PollRead(s, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(s.Position.Get(), 4);
    EXPECT_EQ(s.Size.Get(), 4);
    // Seeking and setting the position change nothing.
    s.Position = 0;
    // Seek returns the current position. It is still 4, which also shows that the write of 0 just
    // before had no effect.
    EXPECT_EQ(s.Seek(0, 0), 4);
    server.Go();
    EXPECT_EQ(server.Finish(), ExpectedRequest);
    // The whole body came: the server's close is the end, not an error.
    EXPECT_EQ(s.Read(buffer, 4), 0);
    // The end of a complete body leaves the handle open, unlike the error cases below, where it
    // becomes -1.
    EXPECT_EQ(s.Handle >= 0, true);
}

TEST_F(HTTPStreamServer, BodyBytesBeyondTheFirstReadAreKeptForTheNext) {
    server.Serve({Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd"), WaitGo(), CloseConnection()});
    HTTPStream s;
    ASSERT_TRUE(OpenStream(s));
    char buffer[16] = {};
    // The caller's buffer takes half of the body. The other two bytes may already have been
    // received with the header, so the stream has to hold them back.
    ASSERT_EQ(PollRead(s, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    EXPECT_EQ(s.Position.Get(), 2);
    // Read directly and not through PollRead: the rest must be there at once, without another
    // round of polling.
    ASSERT_EQ(s.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "cd");
    EXPECT_EQ(s.Position.Get(), 4);
}

TEST_F(HTTPStreamServer, HeaderSplitInTwoReadsNothingUntilItIsComplete) {
    // The cut falls inside the name of the length header, after 27 bytes. A parser that looked at
    // each piece by itself would miss the length.
    const std::string first = "HTTP/1.1 200 OK\r\nContent-Le";
    server.Serve({Send(first), WaitGo(), Send("ngth: 5\r\n\r\nhello"), WaitGo(), CloseConnection()});
    HTTPStream s;
    ASSERT_TRUE(OpenStream(s));
    char buffer[16] = {};
    // Every read of the first half gives 0: the header is not complete.
    EXPECT_EQ(PollRead(s, buffer, 16, [&] { return s.HeaderFill == static_cast<int>(first.size()); }), 0);
    EXPECT_EQ(s.Size.Get(), -1);
    server.Go();
    // The buffer has room for 16 bytes, but the read returns the 5 that the body holds.
    ASSERT_EQ(PollRead(s, buffer, 16), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(s.Size.Get(), 5);
}

TEST_F(HTTPStreamServer, NotFoundIsLoggedOnOneLineAndReadsMinusOne) {
    ScopedLog log;
    // The odd run of line breaks after the length is deliberate input: one line feed and two
    // carriage returns must come out as a single space. The body is sent too, but the expected log
    // text ends after the last header line.
    server.Serve({Send("HTTP/1.1 404 Not Found\r\nContent-Length: 9\n\r\rX-Server: test\r\n\r\nnot found"), WaitGo(),
                  CloseConnection()});
    HTTPStream s;
    ASSERT_TRUE(OpenStream(s));
    char buffer[16];
    EXPECT_EQ(PollRead(s, buffer, 16), -1);
    EXPECT_EQ(s.Handle, -1);
    // The failure closed the stream, so a further read gives -1 again instead of trying the
    // socket.
    EXPECT_EQ(s.Read(buffer, 16), -1);
    server.Go();
    server.Finish();
    std::string text = log.Text();
    // Each run of the server's line breaks becomes one space; the engine's own "\n" in its text stays.
    EXPECT_NE(text.find("HTTP服务器返回错误信息：\nHTTP/1.1 404 Not Found Content-Length: 9 X-Server: test\r\n"),
              std::string::npos)
        << text;
}

TEST_F(HTTPStreamServer, AnswerWithoutContentLengthNeverDeliversAndItsCloseReadsMinusOne) {
    // The header is complete here, but it gives no length. HeaderFill reaches the full 38 bytes of
    // the answer, so the five body bytes are counted in it as well and are not handed out.
    const std::string answer = "HTTP/1.1 200 OK\r\nServer: test\r\n\r\nhello";
    server.Serve({Send(answer), WaitGo(), CloseConnection()});
    HTTPStream s;
    ASSERT_TRUE(OpenStream(s));
    char buffer[16];
    EXPECT_EQ(PollRead(s, buffer, 16, [&] { return s.HeaderFill == static_cast<int>(answer.size()); }), 0);
    EXPECT_EQ(s.Size.Get(), -1);
    server.Go();
    EXPECT_EQ(PollRead(s, buffer, 16), -1);
    EXPECT_EQ(s.Handle, -1);
}

TEST_F(HTTPStreamServer, ConnectionClosedBeforeTheAnnouncedLengthReadsMinusOne) {
    server.Serve({Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"), WaitGo(), CloseConnection()});
    HTTPStream s;
    ASSERT_TRUE(OpenStream(s));
    char buffer[16];
    // Bytes that did arrive are delivered first: 3 of the announced 10. The error comes with a
    // later read, once the close is seen.
    ASSERT_EQ(PollRead(s, buffer, 16), 3);
    server.Go();
    EXPECT_EQ(PollRead(s, buffer, 16), -1);
    EXPECT_EQ(s.Handle, -1);
    // A closed stream reports position -1, not the 3 bytes it had reached.
    EXPECT_EQ(s.Position.Get(), -1);
}

TEST_F(HTTPStreamServer, ConnectionClosedInsideTheHeaderReadsMinusOne) {
    // No WaitGo here: the test checks nothing between the two steps, so the close may follow the
    // data at once.
    server.Serve({Send("HTTP/1.1 200 OK\r\nConte"), CloseConnection()});
    HTTPStream s;
    ASSERT_TRUE(OpenStream(s));
    char buffer[16];
    EXPECT_EQ(PollRead(s, buffer, 16), -1);
    EXPECT_EQ(s.Handle, -1);
}

TEST_F(HTTPStreamServer, ContentLengthWithoutSpaceLosesItsFirstDigit) {
    server.Serve({Send("HTTP/1.1 200 OK\r\nContent-Length:12\r\n\r\nab"), WaitGo(), CloseConnection()});
    HTTPStream s;
    ASSERT_TRUE(OpenStream(s));
    char buffer[16];
    ASSERT_EQ(PollRead(s, buffer, 16), 2);
    EXPECT_EQ(s.Size.Get(), 2);
}

TEST_F(HTTPStreamServer, HeaderLongerThanItsBufferNeverCompletesAndNeverOverruns) {
    // The text has no empty line, so the header cannot end, and its 1125 bytes are more than the
    // header buffer takes.
    const std::string answer = "HTTP/1.1 200 OK\r\nX-Long: " + std::string(1100, 'x');
    server.Serve({Send(answer), WaitGo(), CloseConnection()});
    HTTPStream s;
    ASSERT_TRUE(OpenStream(s));
    char buffer[16];
    EXPECT_EQ(PollRead(s, buffer, 16, [&] { return s.HeaderFill == HTTPStream::HeaderCapacity; }), 0);
    EXPECT_EQ(s.HeaderFill, HTTPStream::HeaderCapacity);
    // A full buffer is not an error by itself: the read goes on giving 0 and the connection is not
    // reported as failed.
    EXPECT_EQ(s.Read(buffer, 16), 0);
    EXPECT_EQ(s.Size.Get(), -1);
    // Header has one element beyond HeaderCapacity. It must stay zero so that the text remains
    // terminated even when the buffer is full.
    EXPECT_EQ(s.Header[HTTPStream::HeaderCapacity], 0);
}

// Nothing listens on 127.0.0.2 (the test server takes 127.0.0.1 only): the connection is refused at once.
TEST(HTTPStream, RefusedConnectionFailsOpenWithTheConnectLine) {
    // Declared before the stream, so the log is open when the stream is constructed and is
    // destroyed after it.
    ScopedLog log;
    HTTPStream s;
    EXPECT_FALSE(s.Open("127.0.0.2", "/info.txt"));
    EXPECT_EQ(s.Handle, -1);
    char buffer[4];
    EXPECT_EQ(s.Read(buffer, 4), -1);
    const std::string text = log.Text();
    EXPECT_NE(text.find("连接HTTP服务器失败！\n"), std::string::npos) << text;
}

TEST(HTTPStream, RequestThatDoesNotFitIn1024BytesFailsBeforeConnecting) {
    ScopedLog log;
    HTTPStream s;
    // The path alone has 1101 characters, so the request is over the limit whatever the other
    // header lines need.
    std::string path = "/" + std::string(1100, 'a');
    EXPECT_FALSE(s.Open("127.0.0.1", path.c_str()));
    EXPECT_EQ(s.Handle, -1);
    char buffer[4];
    EXPECT_EQ(s.Read(buffer, 4), -1);
    EXPECT_NE(log.Text().find("发送HTTP下载信息失败！"), std::string::npos);
}

TEST(HTTPStream, LineBreakInTheHostOrPathIsRefusedBeforeConnecting) {
    // Nothing needs to listen: a request that went as far as connecting would fail with the connect line.
    const struct {
        // The rows cover a path that carries a whole second request, a single line feed in the
        // path, and a lone carriage return at the end of the host. Either character is enough for
        // a refusal, in either argument.
        const char* host;
        const char* path;
    } cases[] = {
        {"127.0.0.1", "/info.txt HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET /other"},
        {"127.0.0.1", "/info.txt\nX-Injected: 1"},
        {"127.0.0.1\r", "/info.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ScopedLog log;
        HTTPStream s;
        EXPECT_FALSE(s.Open(c.host, c.path));
        EXPECT_EQ(s.Handle, -1);
        const std::string text = log.Text();
        EXPECT_NE(text.find("发送HTTP下载信息失败！"), std::string::npos) << text;
        // The missing connect line is what proves the order: the text was refused before a
        // connection was tried.
        EXPECT_EQ(text.find("连接HTTP服务器失败！"), std::string::npos) << text;
    }
}

TEST(HTTPStream, ClosedStreamReadsMinusOneAndWritesNothing) {
    HTTPStream s;
    char buffer[4] = {};
    EXPECT_EQ(s.Read(buffer, 4), -1);
    EXPECT_EQ(s.Write(buffer, 4), 0);
    EXPECT_EQ(s.Position.Get(), -1);
    EXPECT_EQ(s.Size.Get(), -1);
}

TEST(HTTPStream, EveryLiveStreamCountsOnceForTheSocketLayer) {
    ScopedLog log;
    // The count is global to the process, so the test compares with the value it finds instead of
    // assuming 0.
    const int before = vyx::SocketUseCount;
    {
        HTTPStream a;
        EXPECT_EQ(vyx::SocketUseCount, before + 1);
        {
            HTTPStream b;
            EXPECT_EQ(vyx::SocketUseCount, before + 2);
        }
        EXPECT_EQ(vyx::SocketUseCount, before + 1);
    }
    EXPECT_EQ(vyx::SocketUseCount, before);
    // Only the first live user reports the socket layer's start.
    const std::string text = log.Text();
    size_t starts = 0;
    // Each search starts one position after the last hit, so the loop counts the separate
    // occurrences and ends when none is left.
    for (size_t at = text.find("初始化WinSocket成功！"); at != std::string::npos;
         at = text.find("初始化WinSocket成功！", at + 1))
        ++starts;
    // Two streams were alive, but the second found the layer already started, so the line appears
    // once. When something else held the layer before the test, it does not appear at all.
    EXPECT_EQ(starts, before == 0 ? 1u : 0u) << text;
    if (before == 0) {
        EXPECT_NE(text.find("　　　　　　设备描述:POSIX sockets"), std::string::npos) << text;
    }
}

} // namespace
