// Builds VAQ-3 package files: the 8-byte header, the members' bytes, the directory and, in the last
// four bytes, the directory's offset. Within every folder the sub-folder records and the file
// records are each written in descending order of their ASCII lower-cased names, which is the
// order the reader's binary search relies on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vyx {

class VaqWriter {
public:
    VaqWriter();
    ~VaqWriter();

    // A stored member. Folders in the path ('\' or '/' between them) are created as needed. Every Add
    // refuses a name that a member of the same folder already has in any letter case (a lookup, which
    // lower-cases, could reach only one of them): false, with a message on standard error.
    bool AddStored(const std::u16string& path, const void* data, size_t size);
    // A packed member: the bytes as the method's plug-in packed them and the unpacked size.
    bool AddPacked(const std::u16string& path, const std::u16string& method, const void* packed, size_t packedSize,
                   uint32_t size);
    // A member with every field given as it is (for damaged or unusual records).
    bool AddRaw(const std::u16string& path, const std::u16string& method, const void* bytes, size_t byteCount,
                uint32_t size, uint32_t compressSize);
    // An empty folder.
    void AddFolder(const std::u16string& path);

    // False keeps the records in the order they were added instead of the descending order.
    bool Sorted = true;
    // The name of the root record (the reader replaces it by whatever is stored).
    std::u16string RootName = u"root";

    std::vector<uint8_t> Bytes() const;
    bool Save(const std::string& fileName) const;

    // The order of records: descending unit by unit after ASCII lower-casing; a prefix sorts below.
    static bool StoredBefore(const std::u16string& a, const std::u16string& b);

private:
    struct Folder;
    Folder* FolderOf(const std::u16string& path, std::u16string& leaf);

    std::unique_ptr<Folder> root;
};

} // namespace vyx
