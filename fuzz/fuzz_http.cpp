// The HTTP reply parser on arbitrary replies, as a server sends them: the reply goes through a socket
// pair in pieces of the size the input's first byte picks (1 to 255 bytes, or 0: all at once), with
// reads of the size its second byte picks after every piece, until the sender closes. What the stream
// delivers must be the bytes after the reply's first empty line, in order and never more than asked
// for. Built with HTTP_SEED_WRITER it is instead the program that writes the seeds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"

#ifndef HTTP_SEED_WRITER

#include <sys/socket.h>
#include <unistd.h>

#include "foundation/HTTPStream.h"

namespace {

struct Reader {
    vyx::HTTPStream& stream;
    const uint8_t* body; // the reply after its first CR LF CR LF, or null without one
    size_t bodySize;
    int size;
    std::vector<uint8_t> delivered;

    // Reads until the stream has nothing more for now (at most limit reads); false once it closed.
    bool Drain(size_t limit) {
        uint8_t buffer[256];
        for (size_t i = 0; i < limit; ++i) {
            const int n = stream.Read(buffer, size);
            if (n < 0) {
                if (stream.Handle >= 0 || stream.Read(buffer, size) != -1) __builtin_trap();
                return false;
            }
            if (n > size) __builtin_trap();
            if (n == 0) return true;
            delivered.insert(delivered.end(), buffer, buffer + n);
            if (!body || delivered.size() > bodySize || std::memcmp(delivered.data(), body, delivered.size()) != 0)
                __builtin_trap();
            if (stream.Position.Get() != int64_t(delivered.size())) __builtin_trap();
        }
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz_support::SetUp();
    // A socket user that outlives every input: the socket layer's start-up lines are written once.
    static vyx::Socket keep;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 0;
    const size_t piece = data[0] ? data[0] : size;
    const uint8_t* reply = data + 2;
    const size_t replySize = size - 2;
    const std::string text(reinterpret_cast<const char*>(reply), replySize);
    const size_t end = text.find("\r\n\r\n");
    {
        vyx::HTTPStream stream;
        // As after Open: the connection is the pair's other end, the request already sent.
        stream.Handle = pair[0];
        Reader reader{stream,
                      end == std::string::npos ? nullptr : reply + end + 4,
                      end == std::string::npos ? 0 : replySize - end - 4,
                      data[1],
                      {}};
        bool open = true;
        for (size_t sent = 0; open && sent < replySize;) {
            const size_t n = replySize - sent < piece ? replySize - sent : piece;
            if (send(pair[1], reply + sent, n, MSG_DONTWAIT | MSG_NOSIGNAL) != ssize_t(n)) break;
            sent += n;
            open = reader.Drain(n + 2);
        }
        close(pair[1]);
        if (open) reader.Drain(replySize + 4);
        // The stream closes its end itself, on an error or when it is destroyed.
    }
    fuzz_support::KeepLogSmall();
    return 0;
}

#else

// Writes replies into the folder argv[1], each after its piece and read sizes: a whole answer at once,
// the same in single bytes and read two bytes at a time, a refusal, one without a length and a header
// that overfills its buffer.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string answer = "HTTP/1.1 200 OK\r\nServer: test\r\nContent-Length: 4\r\n\r\n\x1A\x1C\x32\x01";
    const std::string seeds[] = {
        std::string("\x00\x04", 2) + answer,
        std::string("\x01\x02", 2) + answer,
        std::string("\x07\x10", 2) + "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
        std::string("\x05\x04", 2) + "HTTP/1.1 200 OK\r\n\r\nbody",
        std::string("\x00\x04", 2) + "HTTP/1.1 200 OK\r\nX: " + std::string(1100, 'x') + "\r\n\r\nabcd",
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
