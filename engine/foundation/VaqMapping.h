// A folder on disk standing in for a package: every operation of the archive interface reads loose
// files instead of package members. Folder listings are scanned on first use and kept for the life of
// the mapping, so later changes on disk are not seen by the listing operations.
#pragma once

#include <cstdint>

#include "foundation/FolderMapping.h"
#include "foundation/VAQ.h"

namespace vyx {

class VaqMapping : public VAQ {
public:
    static constexpr int PathUnits = 4096;

    // folder: the folder to map. Null or empty maps the start folder (never the root of the file
    // system). A folder that does not exist is logged, and every later lookup fails.
    explicit VaqMapping(const char16_t* folder);
    // Stops the loader, then deletes the scanned folders.
    ~VaqMapping() override;

    String Root;                      // the folder as given; empty when none or when it did not exist
    char16_t PathBuffer[PathUnits] = {};  // where every path is assembled
    ObjectList<FolderMapping> Folders;    // scanned so far

    bool LoadFilePart(VaqFileHandle file, int32_t start, int32_t size, void* buffer) override;
    bool FileExist(const char16_t* path) override;
    Stream* LoadFile(const char16_t* path, bool toMemory) override;
    bool LoadFile(const char16_t* path, void** data, int32_t* size) override;
    VaqFolderHandle GetFolder(const char16_t* path) override;
    int32_t GetFileCount(VaqFolderHandle folder) override;
    bool GetFileInfo(VaqFolderHandle folder, int32_t index, String& name, int32_t& size) override;
    VaqFileHandle FindFile(VaqFolderHandle folder, const char16_t* name, int32_t* size) override;
    VaqFileHandle FindFile(const char16_t* path, int32_t* size) override;
    bool FileExist(VaqFolderHandle folder, const char16_t* name) override;
    Stream* LoadFile(VaqFolderHandle folder, const char16_t* path, bool toMemory) override;
    bool LoadFile(VaqFolderHandle folder, const char16_t* path, void** data, int32_t* size) override;

private:
    // PathBuffer := folder, a separator unless path begins with one, path; false when it does not fit.
    bool Assemble(const char16_t* folder, const char16_t* path);
    FolderMapping* FolderOf(VaqFolderHandle folder);
    // Opens the file in PathBuffer, as a file stream or read whole into a memory stream.
    Stream* OpenAssembled(bool toMemory);
    bool ReadAssembled(void** data, int32_t* size);

    bool missing = false;  // constructed on a folder that does not exist
    String base;           // the folder every path is joined to
};

} // namespace vyx
