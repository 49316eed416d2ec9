/*
 * Blocking-style TCP calls with time-outs, built from non-blocking socket operations and poll. A
 * caller resolves a host, creates a socket, connects it, then sends and receives on the same
 * descriptor until it closes it. TcpConnect leaves the descriptor non-blocking, which is what lets
 * TcpSend run into a full buffer and wait in WaitFor instead of stalling in the kernel. Failures
 * come back as errno values through an optional error pointer that is left untouched on success.
 * No call here closes the socket on failure, so the caller still owns it and must pass it to
 * TcpClose.
 */
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace vyx::platform {

namespace {

void SetError(int* error, int value) {
    if (error) *error = value;
}

// poll for one event, retrying on EINTR. 1 ready, 0 time-out, -1 failure.
int WaitFor(int socket, short events, int timeoutMs) {
    pollfd p{};
    p.fd = socket;
    p.events = events;
    for (;;) {
        int r = ::poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        // Ready also covers POLLERR and POLLHUP, which poll reports unasked, so callers must learn
        // the real outcome from the next socket call. On -1 errno is still poll's.
        return r > 0 ? 1 : r;
    }
}

} // namespace

bool ResolveIPv4(const char* host, uint32_t* address) {
    if (!host || !*host || !address) return false;
    in_addr a{};
    if (::inet_pton(AF_INET, host, &a) == 1) {
        *address = a.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &list) != 0 || !list) return false;
    bool found = false;
    for (addrinfo* p = list; p; p = p->ai_next) {
        if (p->ai_family == AF_INET && p->ai_addr) {
            *address = reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
            found = true;
            break;
        }
    }
    ::freeaddrinfo(list);
    return found;
}

// The entry holds the port in network byte order: port 80 reads as 20480 on a little-endian
// machine until ntohs swaps it.
uint16_t ServicePort(const char* service, const char* protocol, uint16_t fallback) {
    // getservbyname is not reentrant; the engine asks from the main thread only.
    if (const servent* s = ::getservbyname(service, protocol)) return ntohs(static_cast<uint16_t>(s->s_port));
    return fallback;
}

int TcpCreate(int* error) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        SetError(error, errno);
        return InvalidSocket;
    }
    return s;
}

bool TcpConnect(int socket, uint32_t address, uint16_t port, int timeoutMs, int* error) {
    int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) {
        SetError(error, errno);
        return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = address;
    int r;
    do {
        r = ::connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return true;
    if (errno != EINPROGRESS) {
        SetError(error, errno);
        return false;
    }
    int w = WaitFor(socket, POLLOUT, timeoutMs);
    if (w == 0) {
        SetError(error, ETIMEDOUT);
        return false;
    }
    if (w < 0) {
        SetError(error, errno);
        return false;
    }
    // Writable only means the attempt has ended; a refused connection wakes poll too. SO_ERROR
    // tells success (0) from the failure's error number.
    int soError = 0;
    socklen_t len = sizeof soError;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &soError, &len) < 0) {
        SetError(error, errno);
        return false;
    }
    if (soError != 0) {
        SetError(error, soError);
        return false;
    }
    return true;
}

// Partial sends are continued from the count so far. timeoutMs bounds each wait for room, not the
// whole call, and after -1 some bytes may already have gone out. Zero bytes returns 0 without
// touching the socket.
int TcpSend(int socket, const void* data, int bytes, int timeoutMs, int* error) {
    if (bytes < 0 || (!data && bytes > 0)) {
        SetError(error, EINVAL);
        return -1;
    }
    const char* p = static_cast<const char*>(data);
    int sent = 0;
    while (sent < bytes) {
        ssize_t n = ::send(socket, p + sent, static_cast<size_t>(bytes - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int w = WaitFor(socket, POLLOUT, timeoutMs);
            if (w > 0) continue;
            SetError(error, w == 0 ? ETIMEDOUT : errno);
            return -1;
        }
        SetError(error, n < 0 ? errno : EIO);
        return -1;
    }
    return sent;
}

ReceiveResult TcpReceive(int socket, void* buffer, int bytes, int timeoutMs, int* received, int* error) {
    if (received) *received = 0;
    // A zero-length recv could return 0, which would be mistaken below for the peer closing.
    if (!buffer || bytes < 1) {
        SetError(error, EINVAL);
        return ReceiveResult::Error;
    }
    if (timeoutMs > 0) {
        int w = WaitFor(socket, POLLIN, timeoutMs);
        if (w == 0) return ReceiveResult::WouldBlock;
        if (w < 0) {
            SetError(error, errno);
            return ReceiveResult::Error;
        }
    }
    for (;;) {
        // MSG_DONTWAIT keeps this from blocking even on a blocking socket, for instance when
        // timeoutMs is 0 and the wait was skipped.
        ssize_t n = ::recv(socket, buffer, static_cast<size_t>(bytes), MSG_DONTWAIT);
        if (n > 0) {
            if (received) *received = static_cast<int>(n);
            return ReceiveResult::Data;
        }
        if (n == 0) return ReceiveResult::Closed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return ReceiveResult::WouldBlock;
        SetError(error, errno);
        return ReceiveResult::Error;
    }
}

void TcpClose(int socket) {
    if (socket >= 0) ::close(socket);
}

SocketSystemInfo GetSocketSystemInfo() {
    // 65507 is 65535 less a 20-byte IPv4 header and an 8-byte UDP header. maxSockets stays 0 if
    // the limit cannot be read, and an unlimited or larger limit is capped to fit an int.
    SocketSystemInfo info{0, 65507, "POSIX sockets (IPv4 TCP)", "Running"};
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0)
        info.maxSockets = limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 0x7FFFFFFF
                              ? 0x7FFFFFFF
                              : static_cast<int>(limit.rlim_cur);
    return info;
}

} // namespace vyx::platform
