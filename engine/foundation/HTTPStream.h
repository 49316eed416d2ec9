// One HTTP/1.1 GET over a non-blocking TCP connection, its answer's body read as a stream. Made for polling
// from the main loop: after Open every Read returns at once, 0 while nothing new has arrived.
#pragma once

#include <cstdint>

#include "foundation/Stream.h"

namespace vyx {

// Keeps the process-wide count of live socket users; the first one logs the socket layer's start.
class Socket {
public:
    Socket();
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int Handle = -1; // never opened by the engine; closed by the destructor when it is
private:
    bool counted = false;
};

// Live Socket objects whose start-up succeeded. Main thread only.
extern int SocketUseCount;

class HTTPStream : public Stream {
public:
    static constexpr int HeaderCapacity = 1024;
    static constexpr int RequestCapacity = 1024;

    HTTPStream();
    ~HTTPStream() override;

    // Connects to host (a dotted IPv4 address or a name) on the http port and sends the GET for path.
    // False, with an error line, when the socket, the connection or the request fails.
    bool Open(const char* host, const char* path);
    void Close();

    // Body bytes delivered; 0 when nothing is available yet (or after the whole announced body); -1 on a
    // refused answer, a network error, a connection closed before the announced length, or when closed.
    int Read(void* buffer, int size) override;
    // Sends nothing.
    int Write(const void* buffer, int bytes) override;

    Socket Winsock;
    int Handle = -1;
    int64_t Received = -1;      // body bytes delivered so far; -1 until the header is parsed
    int64_t ContentLength = -1; // announced body length; -1 until known
    char Header[HeaderCapacity + 1] = {};
    int32_t HeaderFill = 0;

private:
    int ParseHeader();
    int64_t GetPosition() const { return Received; }
    int64_t GetSize() const { return ContentLength; }
    void SetIgnored(int64_t) {}
    int Deliver(void* buffer, int size);

    // Body bytes that came in with the header and were not delivered yet: Header[pendingStart, pendingEnd).
    int pendingStart = 0;
    int pendingEnd = 0;
};

} // namespace vyx
