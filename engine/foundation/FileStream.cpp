/*
 * Turns a numbered mode into access, sharing and creation choices, opens a descriptor with them
 * and moves bytes through it. A handle of -1 marks the closed state, which seeks, size queries and
 * transfers of one or more bytes check before reaching the system. The constructor ties the
 * Position and Size properties to the private getters and setters, so reading Position asks the
 * system for the offset.
 */
#include "foundation/FileStream.h"

#include <cstdlib>

#include "foundation/Log.h"
#include "foundation/StringFunctions.h"
#include "platform/Files.h"

namespace vyx {

FileStream::FileStream() {
    Position.Bind(this, &FileStream::GetPosition, &FileStream::SetPosition);
    Size.Bind(this, &FileStream::GetSize, &FileStream::SetSize);
}

FileStream::~FileStream() {
    Close();
}

bool FileStream::Open(const char16_t* name, int mode) {
    // Closing comes before the mode is checked, so an unknown mode or a refused open also leaves
    // the stream closed and without a name.
    Close();
    platform::FileAccess access;
    platform::FileShare share = platform::FileShare::None;
    platform::FileCreate create;
    switch (mode) {
    case CreateReadWrite:
        access = platform::FileAccess::ReadWrite;
        create = platform::FileCreate::CreateAlways;
        break;
    case OpenRead:
        access = platform::FileAccess::Read;
        share = platform::FileShare::Read;
        create = platform::FileCreate::OpenExisting;
        break;
    case OpenWrite:
        access = platform::FileAccess::Write;
        create = platform::FileCreate::OpenAlways;
        break;
    case OpenReadWrite:
        access = platform::FileAccess::ReadWrite;
        create = platform::FileCreate::OpenAlways;
        break;
    default:
        PutError(u"打开文件<%s>使用了未知的打开方式:%d", name, mode);
        return false;
    }
    int error = 0;
    const int fd = platform::OpenFile(name, access, share, create, &error);
    if (fd < 0) {
        PutInfo(u"打开文件<%d><%s>失败！Windows错误代码:%u", mode, name, unsigned(error));
        return false;
    }
    handle = fd;
    fileName = StrDuplicate(name);
    position = 0;
    lastCount = 0;
    return true;
}

void FileStream::Close() {
    if (handle >= 0) {
        platform::CloseFile(handle);
        handle = -1;
    }
    std::free(fileName);
    fileName = nullptr;
}

int FileStream::Read(void* buffer, int bytes) {
    if (handle < 0 || bytes < 1 || !buffer) return -1;
    const int got = platform::ReadFile(handle, buffer, bytes);
    if (got < 0) return -1;
    lastCount = uint32_t(got);
    position += got;
    return got;
}

int FileStream::Write(const void* buffer, int bytes) {
    // Tested ahead of the handle and buffer, so writing nothing succeeds even on a closed stream
    // or with a null buffer.
    if (bytes == 0) return 0;
    if (handle < 0 || bytes < 0 || !buffer) return -1;
    const int put = platform::WriteFile(handle, buffer, bytes);
    if (put < 0) return -1;
    lastCount = uint32_t(put);
    // Advances by what was really written: at 100, a request for 50 bytes that stores 30 gives
    // 130.
    position += put;
    return put;
}

int64_t FileStream::Seek(int64_t offset, int origin) {
    if (handle < 0 || origin < 0 || origin > 2) return -1;
    return platform::SeekFile(handle, offset, origin);
}

int64_t FileStream::GetPosition() {
    if (handle < 0) return -1;
    // Moving by 0 from the current position changes nothing and returns the offset, which also
    // picks up moves made through Seek.
    const int64_t now = platform::SeekFile(handle, 0, 1);
    if (now < 0) return -1;
    position = now;
    return position;
}

void FileStream::SetPosition(int64_t value) {
    if (handle >= 0 && platform::SeekFile(handle, value, 0) >= 0) position = value;
}

int64_t FileStream::GetSize() {
    return handle < 0 ? -1 : platform::FileSize(handle);
}

void FileStream::SetSize(int64_t) {}

} // namespace vyx
