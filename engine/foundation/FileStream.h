// A file on disk as a stream, opened with the engine's numbered modes.
#pragma once

#include <cstdint>

#include "foundation/Stream.h"

namespace vyx {

class FileStream : public Stream {
public:
    // Open modes: access, sharing and what happens to an existing or missing file.
    enum Mode : int {
        CreateReadWrite = 1, // read and write, no sharing, emptied or created
        OpenRead = 2,        // read, shared read, must exist
        OpenWrite = 4,       // write, no sharing, opened or created
        OpenReadWrite = 6,   // read and write, no sharing, opened or created
    };

    FileStream();
    ~FileStream() override;

    // Closes first, then opens name by mode. False (with a log line) for an unknown mode or when the
    // system refuses, e.g. because another stream holds the file without sharing.
    bool Open(const char16_t* name, int mode);
    void Close();
    bool IsOpen() const { return handle >= 0; }
    // The name given to Open, null when closed.
    const char16_t* FileName() const { return fileName; }

    // -1 when closed, for fewer than 1 byte or on failure; 0 at the end of the file.
    int Read(void* buffer, int bytes) override;
    // 0 for 0 bytes; -1 when closed, for a negative count or on failure.
    int Write(const void* buffer, int bytes) override;
    // Origins 0, 1, 2 from the beginning, the current position and the end; -1 for another origin or when
    // the system refuses.
    int64_t Seek(int64_t offset, int origin) override;

private:
    int64_t GetPosition();
    void SetPosition(int64_t value);
    int64_t GetSize();
    void SetSize(int64_t value);

    char16_t* fileName = nullptr;
    int handle = -1;
    uint32_t lastCount = 0;
    int64_t position = 0;
};

} // namespace vyx
