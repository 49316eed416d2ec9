// A window [offset, offset + size) onto another stream. Every read and write re-positions the base, so
// several windows may share one base and be used in any interleaving (from one thread).
#pragma once

#include <cstdint>

#include "foundation/Stream.h"

namespace vyx {

class PartStream : public Stream {
public:
    // The base is not owned. Position 0; nothing is read yet.
    PartStream(Stream* base, int64_t offset, int64_t size, bool readOnly);
    ~PartStream() override = default;

    // Reads through the base, cut at the window's end; 0 at the end.
    int Read(void* buffer, int bytes) override;
    // -1 when read only; otherwise as Read, writing through the base.
    int Write(const void* buffer, int bytes) override;

private:
    int64_t GetPosition();
    void SetPosition(int64_t value);
    int64_t GetSize();
    void SetSize(int64_t value);
    // The bytes of a request that lie inside the window; -1 for a negative request.
    int CutToWindow(int bytes) const;

    Stream* base;
    int64_t offset;
    int64_t size;
    int64_t position = 0;
    bool readOnly;
};

} // namespace vyx
