/*
 * Reads packages whose last four bytes hold the offset of a directory of nested folder and file
 * records. The constructor parses that directory once into the tree under Root. The load methods
 * then take a file record, check its range against the package size, and either copy stored bytes
 * or unpack a compressed block. These reads share Package and its position, so each one seeks
 * before it reads.
 */
#include "foundation/VAQ3.h"

#include <cstdlib>
#include <vector>

#include "foundation/BufferedReadStream.h"
#include "foundation/CompressManager.h"
#include "foundation/Log.h"
#include "foundation/MemStream.h"
#include "foundation/PartStream.h"

namespace vyx {

namespace {

// The smallest folder record (three counts) and file record (two counts, four uint32, 16 bytes).
constexpr int64_t MinFolderBytes = 12;
// An empty name and method take 4 + 4 bytes, Size, CompressSize and Offset 12, and Reserved 16: 36
// in all.
constexpr int64_t MinFileBytes = 36;

bool ReadUInt32(Stream* stream, uint32_t& out) {
    uint8_t bytes[4];
    if (!ReadExact(stream, bytes, 4))
        return false;
    out = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

// True when count records of at least recordBytes each can still follow in the stream.
bool Fits(Stream* stream, uint64_t count, int64_t recordBytes) {
    const int64_t left = BytesLeft(stream);
    // Dividing the bytes left avoids an overflowing product: with 100 bytes left and 36 per
    // record, 2 records pass and 3 are refused. A stream that cannot tell its size is refused
    // outright.
    return left >= 0 && count <= uint64_t(left / recordBytes);
}

// A uint32 count and that many UTF-16LE units into buffer (max + 1 units); false when the count is
// above max or the units cannot all be read.
bool ReadUnits(Stream* stream, std::vector<char16_t>& buffer, uint32_t max) {
    uint32_t count = 0;
    if (!ReadUInt32(stream, count) || count > max || !Fits(stream, count, 2))
        return false;
    std::vector<uint8_t> bytes(size_t(count) * 2);
    if (count > 0 && !ReadExact(stream, bytes.data(), int64_t(bytes.size())))
        return false;
    // The extra zero unit ends the text, so even a count of 0 leaves a valid empty string in the
    // buffer.
    buffer.assign(size_t(count) + 1, 0);
    for (uint32_t i = 0; i < count; ++i)
        buffer[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return true;
}

bool ReadName(Stream* stream, String& out) {
    std::vector<char16_t> units;
    if (!ReadUnits(stream, units, VAQ3::MaxNameUnits))
        return false;
    out.Set(units.data(), -1);
    out.LowerCase();
    return true;
}

// Builds count objects, loading each with load; the objects are handed to the list in one step (the
// list grows exactly, so appending one at a time would copy it once per record).
template <typename T, typename Load>
bool LoadRecords(ObjectList<T>& list, uint32_t count, Load load) {
    std::vector<T*> loaded;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        auto* item = new T;
        // Gathered before it is loaded, so a record that fails halfway is still owned by the list
        // and freed with the tree.
        loaded.push_back(item);
        ok = load(item);
    }
    // A negative result means that the list did not take the objects, so they are deleted here.
    if (!loaded.empty() && list.Add(loaded.data(), int(loaded.size())) < 0) {
        for (T* item : loaded)
            delete item;
        return false;
    }
    return ok;
}

} // namespace

VAQ3::VAQ3(Stream* package) : Package(package) {
    // Stands only until LoadFolder reads the root record, whose stored name replaces it.
    Root->Name = u"root";
    if (!Package)
        return;
    const int64_t size = Package->Size;
    if (size < 12)
        return;
    // In a package of 1000 bytes the offset is read at 996; a value of 900 gives a directory
    // window of 96 bytes. An offset of 996 itself passes the check, but its window is empty and
    // the root's name cannot be read.
    Package->Position = size - 4;
    uint32_t directory = 0;
    if (!ReadUInt32(Package, directory) || int64_t(directory) > size - 4)
        return;
    // The directory is read through a window that ends before the offset field, so that every count
    // is checked against the directory's own bytes and no record can run into the field.
    PartStream window(Package, int64_t(directory), size - 4 - int64_t(directory), true);
    // Its fields are a few bytes each: they are read through a buffer, not from the package one by one.
    BufferedReadStream buffered(&window);
    complete = LoadFolder(&buffered, Root);
}

VAQ3::~VAQ3() {
    // The loader thread calls this class's overrides and reads Root and Package, so it must have
    // ended before they go. The base destructor would stop it too late.
    StopLoader();
    delete Root;
    Root = nullptr;
    delete Package;
    Package = nullptr;
}

bool VAQ3::LoadFolder(Stream* stream, Folder* folder) { return LoadFolderAt(stream, folder, 0); }

// Parses depth first: name, folder count, subfolders, file count, files. The first failure ends
// the whole parse, because the stream no longer stands at the start of a record.
bool VAQ3::LoadFolderAt(Stream* stream, Folder* folder, int depth) {
    if (depth > MaxDepth || !ReadName(stream, folder->Name))
        return false;
    uint32_t count = 0;
    if (!ReadUInt32(stream, count) || !Fits(stream, count, MinFolderBytes))
        return false;
    if (!LoadRecords(folder->Folders, count, [&](Folder* sub) { return LoadFolderAt(stream, sub, depth + 1); }))
        return false;
    if (!ReadUInt32(stream, count) || !Fits(stream, count, MinFileBytes))
        return false;
    return LoadRecords(folder->Files, count, [&](Vaq3File* file) { return LoadFileRecord(stream, file); });
}

bool VAQ3::LoadFileRecord(Stream* stream, Vaq3File* file) {
    if (!ReadName(stream, file->Name))
        return false;
    // The method name must fit its 32-unit field; a longer one means a damaged record.
    std::vector<char16_t> method;
    if (!ReadUnits(stream, method, MaxMethodUnits))
        return false;
    // Index 0 is handled below as stored uncompressed; any other index goes through Unpack.
    file->Method = GetCompressMethodIndex(String(method.data()));
    // The chain stops at the first failed read, and its order is the stored field order, so it
    // must not be rearranged.
    return ReadUInt32(stream, file->Size) && ReadUInt32(stream, file->CompressSize) &&
           ReadExact(stream, file->Reserved, 16) && ReadUInt32(stream, file->Offset);
}

bool VAQ3::InPackage(const Vaq3File* file, const char16_t* name) {
    const int64_t packageSize = Package ? int64_t(Package->Size) : -1;
    // An uncompressed member occupies Size bytes and its CompressSize is ignored. The sum below is
    // made in 64 bits: offset 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32.
    const uint64_t stored = file->Method == 0 ? file->Size : file->CompressSize;
    bool ok = packageSize >= 0 && uint64_t(file->Offset) + stored <= uint64_t(packageSize);
    // An unpacked size is only a claim that the package's length cannot confirm, so it gets a
    // limit of its own before buffers are allocated from it.
    if (file->Method != 0 && file->Size > MaxUnpackedSize)
        ok = false;
    if (!ok)
        PutError(u"读取文件<%s>失败，包裹中的数据不完整！", name);
    return ok;
}

bool VAQ3::ReadStored(const char16_t* name, int64_t offset, void* buffer, int64_t count) {
    if (count == 0)
        return true;
    Package->Position = offset;
    // The position is read back so that a seek that did not land fails instead of reading other
    // bytes.
    if (Package->Position != offset || !ReadExact(Package, buffer, count)) {
        PutError(u"读取文件<%s>失败，包裹中的数据不完整！", name);
        return false;
    }
    return true;
}

// Expects a record that passed InPackage and a buffer of at least Size bytes. The packed block is
// held in a temporary copy, freed on each path.
bool VAQ3::Unpack(const Vaq3File* file, const char16_t* name, void* buffer) {
    void* packed = std::malloc(file->CompressSize > 0 ? file->CompressSize : 1);
    if (!packed)
        return false;
    if (!ReadStored(name, file->Offset, packed, file->CompressSize)) {
        std::free(packed);
        return false;
    }
    const String method = GetCompressMethodName(file->Method);
    const int32_t result = DecompressData(method, packed, int(file->CompressSize), buffer, int(file->Size));
    std::free(packed);
    // Output shorter than the recorded Size counts as a failure too, not just a negative result.
    if (result < 0 || uint32_t(result) != file->Size) {
        PutError(u"解压文件<%s>失败，使用的是<%s>压缩算法！", name, method.Text());
        return false;
    }
    return true;
}

bool VAQ3::CanLoadPart(VaqFileHandle handle, int32_t start, int32_t size) {
    auto* file = static_cast<Vaq3File*>(handle);
    if (!file || start < 0 || size < 0)
        return false;
    const int64_t count = start == 0 && size == 0 ? int64_t(file->Size) : size;
    // For a member of 100 bytes, start 90 with size 20 reaches 110 and is refused.
    if (uint64_t(start) + uint64_t(count) > file->Size)
        return false;
    return InPackage(file, file->Name.Text());
}

bool VAQ3::LoadFilePart(VaqFileHandle handle, int32_t start, int32_t size, void* buffer) {
    auto* file = static_cast<Vaq3File*>(handle);
    if (!file || !buffer || start < 0 || size < 0)
        return false;
    int64_t count = size;
    if (start == 0 && size == 0)
        count = file->Size;
    if (uint64_t(start) + uint64_t(count) > file->Size)
        return false;
    if (!InPackage(file, file->Name.Text()))
        return false;
    if (file->Method == 0)
        return ReadStored(file->Name.Text(), int64_t(file->Offset) + start, buffer, count);
    // A compressed block can only be unpacked from its beginning, so just whole-member requests
    // pass, whether given as size 0 or as the full size.
    if (start == 0 && uint64_t(count) == file->Size)
        return Unpack(file, file->Name.Text(), buffer);
    PutError(u"压缩的文件不能只读取一部分<%s>,<%d,%d>", file->Name.Text(), start, size);
    return false;
}

Stream* VAQ3::LoadFile(VaqFolderHandle folder, const char16_t* path, bool toMemory) {
    Vaq3File* file = path ? LookUpFile(FolderOf(folder), path) : nullptr;
    if (!file) {
        PutInfo(u"没有查到所需的文件<%s>", path);
        return nullptr;
    }
    if (!InPackage(file, path))
        return nullptr;
    // Nothing is copied here: the window reads from Package, which the destructor deletes, so the
    // stream must be gone before the archive is.
    if (file->Method == 0 && !toMemory)
        return new PartStream(Package, file->Offset, file->Size, true);

    auto* stream = new MemStream(int64_t(file->Size), true);
    // A stream that did not get its full size has no room for the member, so it is dropped before
    // anything is written to it.
    if (int64_t(stream->Size) != int64_t(file->Size)) {
        delete stream;
        return nullptr;
    }
    const bool ok = file->Method == 0 ? ReadStored(path, file->Offset, stream->Data, file->Size)
                                      : Unpack(file, path, stream->Data);
    if (!ok) {
        delete stream;
        return nullptr;
    }
    stream->Position = 0;
    return stream;
}

bool VAQ3::LoadFile(VaqFolderHandle folder, const char16_t* path, void** data, int32_t* size) {
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    Vaq3File* file = path ? LookUpFile(FolderOf(folder), path) : nullptr;
    if (!file) {
        PutInfo(u"没有查到所需的文件<%s>", path);
        return false;
    }
    // Given as soon as the record is found, so a call that then returns false, for null data or a
    // failed read, still reports the size.
    if (size)
        *size = int32_t(file->Size);
    if (!data || !InPackage(file, path) || file->Size > uint32_t(INT32_MAX))
        return false;
    // At least one byte is requested, since malloc(0) may return null and an empty member would
    // then look like a failed allocation.
    void* buffer = std::malloc(file->Size > 0 ? file->Size : 1);
    if (!buffer)
        return false;
    const bool ok =
        file->Method == 0 ? ReadStored(path, file->Offset, buffer, file->Size) : Unpack(file, path, buffer);
    if (!ok) {
        std::free(buffer);
        return false;
    }
    *data = buffer;
    return true;
}

} // namespace vyx
