#include "foundation/HTTPStream.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Core.h"
#include "foundation/Log.h"
#include "platform/CodePage.h"
#include "platform/Sockets.h"

namespace vyx {

int SocketUseCount = 0;

namespace {

constexpr int CodePage936 = 936;

// The engine's own 8-bit log texts are CP936 bytes at run time, converted once from their UTF-16 form.
std::string ToCodePage(int codePage, const char16_t* text) {
    int n = platform::WideToMultiByte(codePage, text, -1, nullptr, 0);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    n = platform::WideToMultiByte(codePage, text, -1, out.data(), n);
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return out;
}

const std::string& Cp936(const char16_t* text, std::string& cache) {
    if (cache.empty()) cache = ToCodePage(CodePage936, text);
    return cache;
}

// Server text goes into the log as one line: each run of CR and LF becomes one space, so that the
// header lines stay apart.
std::string WithoutLineBreaks(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != '\r' && *p != '\n') {
            out.push_back(*p);
        } else if (p == text || (p[-1] != '\r' && p[-1] != '\n')) {
            out.push_back(' ');
        }
    }
    return out;
}

// A line break in the host or the path would end the request line early and let the rest pass as headers
// of its own.
bool HasLineBreak(const char* text) {
    return text && std::strpbrk(text, "\r\n") != nullptr;
}

const char* FindBytes(const char* data, int size, const char* what, int whatSize) {
    for (int i = 0; i + whatSize <= size; ++i)
        if (std::memcmp(data + i, what, static_cast<size_t>(whatSize)) == 0) return data + i;
    return nullptr;
}

// The decimal digits at text, stopping at the first other character; saturates instead of overflowing.
int64_t ReadDecimal(const char* text) {
    int64_t value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        if (value > (INT64_MAX - 9) / 10) return INT64_MAX;
        value = value * 10 + (*p - '0');
    }
    return value;
}

// What Read gives for a receive that brought no data: 0 while more may come; after a receive error, or a
// close that cut the answer short, the log line, the stream closed and -1.
int NoData(HTTPStream& stream, platform::ReceiveResult result, int error, bool cutShort) {
    switch (result) {
    case platform::ReceiveResult::Error:
        PutInfo(u"网络错误编号:%d", error);
        stream.Close();
        return -1;
    case platform::ReceiveResult::Closed:
        if (!cutShort) return 0;
        PutInfo(u"HTTP服务器在应答完成前关闭了连接!");
        stream.Close();
        return -1;
    case platform::ReceiveResult::WouldBlock:
    case platform::ReceiveResult::Data:
        break;
    }
    return 0;
}

} // namespace

Socket::Socket() {
    // The POSIX socket layer needs no start-up; the count and the start-up lines are kept so that the log
    // reads as it does elsewhere: the first live user reports the layer.
    if (SocketUseCount == 0) {
        platform::SocketSystemInfo system = platform::GetSocketSystemInfo();
        static std::string description, status;
        PutInfo(u"初始化WinSocket成功！");
        PutInfo(u"　　　　最大Socket数:%d", system.maxSockets);
        PutInfo(u"　　 最大UDP封包大小:%d", system.maxUdpDatagram);
        PutInfoA(CodePage936, Cp936(u"　　　　　　设备描述:%s", description).c_str(), system.description);
        PutInfoA(CodePage936, Cp936(u"　　　　　　系统状态:%s", status).c_str(), system.status);
    }
    counted = true;
    ++SocketUseCount;
}

Socket::~Socket() {
    if (Handle >= 0) {
        platform::TcpClose(Handle);
        Handle = -1;
    }
    if (counted) --SocketUseCount;
}

HTTPStream::HTTPStream() {
    Position.Bind(this, &HTTPStream::GetPosition, &HTTPStream::SetIgnored);
    Size.Bind(this, &HTTPStream::GetSize, &HTTPStream::SetIgnored);
}

HTTPStream::~HTTPStream() {
    Close();
}

void HTTPStream::Close() {
    if (Handle < 0) return;
    platform::TcpClose(Handle);
    Handle = -1;
    Received = -1;
    ContentLength = -1;
    HeaderFill = 0;
    pendingStart = pendingEnd = 0;
}

bool HTTPStream::Open(const char* host, const char* path) {
    Close();

    // The request is formatted first: one that does not fit in its 1024 bytes, or whose host or path holds a
    // line break, fails before anything is sent.
    if (HasLineBreak(host) || HasLineBreak(path)) {
        PutError(u"发送HTTP下载信息失败！\n");
        return false;
    }
    std::string version = ToCodePage(platform::CodePageAnsi, GetString(GlobalStringId::EngineVersion));
    char request[RequestCapacity];
    int length = std::snprintf(request, sizeof request,
                               "GET %s HTTP/1.1\nHost: %s\nAccept: */*\nUser-Agent: Mozilla/5.0 (ORVEXv18 %s)\n"
                               "Connection: Keep-Alive\n\n",
                               path ? path : "", host ? host : "", version.c_str());
    if (length <= 0 || length >= RequestCapacity) {
        PutError(u"发送HTTP下载信息失败！\n");
        return false;
    }

    uint32_t address = 0;
    bool resolved = platform::ResolveIPv4(host, &address);

    int error = 0;
    int socket = platform::TcpCreate(&error);
    if (socket == platform::InvalidSocket) {
        PutError(u"创建socket失败！\n");
        return false;
    }
    uint16_t port = platform::ServicePort("http", "tcp", 80);
    if (!resolved || !platform::TcpConnect(socket, address, port, platform::DefaultConnectTimeoutMs, &error)) {
        PutError(u"连接HTTP服务器失败！\n");
        platform::TcpClose(socket);
        return false;
    }
    if (platform::TcpSend(socket, request, length, platform::DefaultConnectTimeoutMs, &error) != length) {
        PutError(u"发送HTTP下载信息失败！\n");
        platform::TcpClose(socket);
        return false;
    }
    Handle = socket;
    std::memset(Header, 0, sizeof Header);
    HeaderFill = 0;
    pendingStart = pendingEnd = 0;
    Received = -1;
    ContentLength = -1;
    return true;
}

int HTTPStream::ParseHeader() {
    const char* end = FindBytes(Header, HeaderFill, "\r\n\r\n", 4);
    if (!end) return 0;
    int headerLength = static_cast<int>(end - Header);
    Header[headerLength] = 0;
    int body = HeaderFill - headerLength - 4;

    if (!std::strstr(Header, "200 OK")) {
        static std::string format;
        PutInfoA(CodePage936, Cp936(u"HTTP服务器返回错误信息：\n%s", format).c_str(),
                 WithoutLineBreaks(Header).c_str());
        return -1;
    }
    const char* field = std::strstr(Header, "Content-Length:");
    if (!field) return 0;
    // The number starts 16 characters after the field name (after the colon and one space).
    int offset = static_cast<int>(field - Header) + 16;
    ContentLength = offset <= headerLength ? ReadDecimal(Header + offset) : 0;
    Received = 0;
    pendingStart = headerLength + 4;
    pendingEnd = HeaderFill;
    return body;
}

int HTTPStream::Deliver(void* buffer, int size) {
    int n = pendingEnd - pendingStart;
    if (n > size) n = size;
    if (n <= 0) return 0;
    std::memcpy(buffer, Header + pendingStart, static_cast<size_t>(n));
    pendingStart += n;
    Received += n;
    return n;
}

int HTTPStream::Read(void* buffer, int size) {
    if (Handle < 0) return -1;
    if (!buffer && size > 0) return -1;
    if (size < 0) size = 0;

    int received = 0;
    int error = 0;
    if (ContentLength == -1) {
        // A header that fills the whole buffer without ending never completes.
        if (HeaderFill >= HeaderCapacity) return 0;
        platform::ReceiveResult r =
            platform::TcpReceive(Handle, Header + HeaderFill, HeaderCapacity - HeaderFill, 0, &received, &error);
        // A close before the header was complete (or before it announced a length): nothing more will come.
        if (r != platform::ReceiveResult::Data) return NoData(*this, r, error, true);
        HeaderFill += received;
        int parsed = ParseHeader();
        if (parsed < 0) {
            Close();
            return -1;
        }
        if (parsed == 0 || !buffer) return 0;
        return Deliver(buffer, size);
    }

    // Body bytes that came with the header go first.
    if (pendingStart < pendingEnd) return Deliver(buffer, size);
    if (size == 0) return 0;

    platform::ReceiveResult r = platform::TcpReceive(Handle, buffer, size, 0, &received, &error);
    if (r != platform::ReceiveResult::Data) return NoData(*this, r, error, Received < ContentLength);
    Received += received;
    return received;
}

int HTTPStream::Write(const void*, int) {
    return 0;
}

} // namespace vyx
