// A small TCP client over POSIX sockets: IPv4 name look-up, a connect that gives up after a time-out,
// sends that never raise SIGPIPE, and receives that wait at most a given time.
#pragma once

#include <cstdint>

namespace vyx::platform {

constexpr int InvalidSocket = -1;
constexpr int DefaultConnectTimeoutMs = 5000;

// The host as a dotted IPv4 address, else the first IPv4 address of the system's name look-up.
// *address is in network byte order. False when neither gives one.
bool ResolveIPv4(const char* host, uint32_t* address);

// The port of a service entry ("http" over "tcp"), else fallback.
uint16_t ServicePort(const char* service, const char* protocol, uint16_t fallback);

// A new IPv4 stream socket (close-on-exec), or InvalidSocket; *error receives errno on failure.
int TcpCreate(int* error);

// Connects without blocking for longer than timeoutMs. The socket is left in non-blocking mode.
// False on refusal, failure or time-out; *error receives the error number (ETIMEDOUT for the time-out).
bool TcpConnect(int socket, uint32_t address, uint16_t port, int timeoutMs, int* error);

// Sends all bytes, waiting at most timeoutMs for room when the socket is non-blocking. Never raises SIGPIPE.
// The bytes sent, or -1 with *error set.
int TcpSend(int socket, const void* data, int bytes, int timeoutMs, int* error);

enum class ReceiveResult { Data, WouldBlock, Closed, Error };

// Receives at most bytes, waiting at most timeoutMs (0: do not wait). *received gets the count for Data;
// *error the error number for Error.
ReceiveResult TcpReceive(int socket, void* buffer, int bytes, int timeoutMs, int* received, int* error);

// Closes the socket; InvalidSocket does nothing.
void TcpClose(int socket);

// What the socket layer reports of itself when it starts: the most sockets a process may hold (its open-file
// limit), the largest UDP payload, a description and a status text.
struct SocketSystemInfo {
    int maxSockets;
    int maxUdpDatagram;
    const char* description;
    const char* status;
};
SocketSystemInfo GetSocketSystemInfo();

} // namespace vyx::platform
