// The VAQ-3 package reader: the directory is read once when the package is opened and kept in memory;
// stored members are read as windows onto the package, packed ones unpacked whole by the compression
// plug-in their record names.
#pragma once

#include <cstdint>

#include "foundation/Vaq3File.h"
#include "foundation/VaqTemplate.h"

namespace vyx {

class VAQ3 : public VaqTemplate<Vaq3File> {
public:
    // Limits on what a directory may claim, checked before anything is allocated.
    static constexpr int MaxDepth = 64;
    static constexpr uint32_t MaxNameUnits = 32768;
    static constexpr uint32_t MaxMethodUnits = 32;
    // The largest unpacked size of a packed member.
    static constexpr uint32_t MaxUnpackedSize = 1u << 28;

    // Takes ownership of the package stream and reads its directory.
    explicit VAQ3(Stream* package);
    // Stops the loader, deletes the folder tree, then the package stream.
    ~VAQ3() override;

    Stream* Package;

    // The whole directory was read: every record complete and every count possible for the bytes left.
    bool IsComplete() const { return complete; }

    using VaqTemplate<Vaq3File>::LoadFile;

    bool LoadFilePart(VaqFileHandle file, int32_t start, int32_t size, void* buffer) override;
    bool CanLoadPart(VaqFileHandle file, int32_t start, int32_t size) override;
    Stream* LoadFile(VaqFolderHandle folder, const char16_t* path, bool toMemory) override;
    bool LoadFile(VaqFolderHandle folder, const char16_t* path, void** data, int32_t* size) override;
    bool LoadFolder(Stream* stream, Folder* folder) override;

private:
    bool LoadFolderAt(Stream* stream, Folder* folder, int depth);
    bool LoadFileRecord(Stream* stream, Vaq3File* file);
    // The member's stored bytes lie inside the package (an error line names it when they do not).
    bool InPackage(const Vaq3File* file, const char16_t* name);
    // Reads count stored bytes from offset into buffer; an error line names the member when they do not
    // all arrive.
    bool ReadStored(const char16_t* name, int64_t offset, void* buffer, int64_t count);
    // Unpacks a packed member whole into buffer (Size bytes), with the error lines of a failure.
    bool Unpack(const Vaq3File* file, const char16_t* name, void* buffer);

    bool complete = false;
};

} // namespace vyx
