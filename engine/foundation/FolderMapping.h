// The folders and entries of a mapped folder, as scanned once on first use.
#pragma once

#include <cstdint>

#include "foundation/ObjectList.h"
#include "foundation/String.h"

namespace vyx {

class FolderMapping;

// One entry of a scanned folder: a file, or a sub-folder with size 0.
class FileMapping {
public:
    FolderMapping* Owner = nullptr;
    String Name;       // the bare entry name, lower-cased
    int32_t Size = 0;  // the low 32 bits of the file size; 0 for a sub-folder
    String DiskName;   // the name as the system listed it
};

class FolderMapping {
public:
    String Path;                    // the folder's full path, lower-cased: the folder's key
    ObjectList<FileMapping> Files;  // in the order the system listed them
    String DiskPath;                // the path the folder was scanned at
};

} // namespace vyx
