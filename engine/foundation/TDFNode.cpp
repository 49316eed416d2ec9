#include "foundation/TDFNode.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/BufferedReadStream.h"
#include "foundation/CompressManager.h"
#include "foundation/FileStream.h"
#include "foundation/VAQ.h"

namespace vyx {

const char16_t* const TDFNode::CompressKey = u"压缩算法";

namespace {

// What a block may claim on a stream that cannot tell its size.
constexpr int64_t MaxBlockBytes = int64_t(1) << 28;

bool ReadUInt32(Stream* stream, uint32_t& out) {
    uint8_t bytes[4];
    if (!ReadExact(stream, bytes, 4)) return false;
    out = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

// True when count items of itemBytes each can still be in the stream (always, when it cannot tell).
bool Fits(Stream* stream, uint64_t count, int64_t itemBytes, int64_t unsizedLimit) {
    const int64_t left = BytesLeft(stream);
    if (left < 0) return count <= uint64_t(unsizedLimit);
    return count <= uint64_t(left / itemBytes);
}

// The name: a uint32 count and that many UTF-16LE units; a stored 0 unit ends the text.
bool ReadName(Stream* stream, String& out) {
    uint32_t count = 0;
    if (!ReadUInt32(stream, count)) return false;
    if (count > TDFNode::MaxNameUnits || !Fits(stream, count, 2, TDFNode::MaxNameUnits)) return false;
    if (count == 0) {
        out.Clear();
        return true;
    }
    std::vector<uint8_t> bytes(size_t(count) * 2);
    if (!ReadExact(stream, bytes.data(), int64_t(bytes.size()))) return false;
    std::vector<char16_t> units(size_t(count) + 1, 0);
    for (uint32_t i = 0; i < count; ++i)
        units[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    out.Set(units.data(), -1);
    return true;
}

} // namespace

void TDFNode::Clear() {
    Name.Clear();
    Data.Clear();
    Children.DeleteAll();
}

bool TDFNode::LoadFromStream(Stream* stream) {
    if (!stream) return false;
    return LoadNode(stream, 0);
}

bool TDFNode::LoadNode(Stream* stream, int depth) {
    if (depth > MaxDepth) return false;
    // The name and the block of an earlier load go first, so a load that fails part way leaves none
    // of them behind (the children are appended, as they always are).
    Name.Clear();
    Data.Clear();
    if (!ReadName(stream, Name)) return false;

    uint32_t length = 0;
    if (!ReadUInt32(stream, length)) return false;
    // A block that cannot be all there is refused before it is allocated; it leaves no earlier block.
    if (!Fits(stream, length, 1, MaxBlockBytes)) return false;
    if (!Data.Create(int64_t(length), false)) return false;
    if (length > 0 && !ReadExact(stream, Data.Data, int64_t(length))) {
        Data.Clear();
        return false;
    }

    uint32_t count = 0;
    if (!ReadUInt32(stream, count)) return false;

    // Nothing is allocated from the count: each child is made as it is read, so a count larger than
    // the bytes left ends at the first child that cannot be read, and the children before it stay.
    // They are gathered first and handed to the list in one step (the list grows exactly, so
    // appending one at a time would copy it once per child); a child that fails stays in the tree.
    std::vector<TDFNode*> loaded;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        auto* child = new TDFNode;
        loaded.push_back(child);
        ok = child->LoadNode(stream, depth + 1);
    }
    if (!loaded.empty() && Children.Add(loaded.data(), int(loaded.size())) < 0) {
        for (TDFNode* child : loaded)
            delete child;
        return false;
    }
    return ok;
}

bool TDFNode::LoadFromFile(const char16_t* fileName) {
    Clear();
    FileStream file;
    if (!fileName || !file.Open(fileName, FileStream::OpenRead)) return false;
    // A node's fields are a few bytes each: read through a buffer rather than one system call each.
    BufferedReadStream buffered(&file);
    LoadFromStream(&buffered);
    return true;
}

bool TDFNode::LoadFromArchive(VAQ* archive, const char16_t* name) {
    Clear();
    if (!archive || !name || !name[0]) return false;
    Stream* stream = archive->LoadFile(name, false);
    if (!stream) return false;
    // A member held in memory is read as it is; a window onto the package file through a buffer.
    if (dynamic_cast<MemStream*>(stream)) {
        LoadFromStream(stream);
    } else {
        BufferedReadStream buffered(stream);
        LoadFromStream(&buffered);
    }
    delete stream;
    return true;
}

TDFNode* TDFNode::FindChild(const String& name) const {
    TDFNode* const* items = Children.GetItems();
    for (int i = Children.GetCount() - 1; i >= 0; --i)
        if (items[i] && items[i]->Name.Compare(name) == 0 && items[i]->Name.Length == name.Length) return items[i];
    return nullptr;
}

MemStream* TDFNode::ChildBlock(const char16_t* childName) const {
    TDFNode* child = FindChild(String(childName));
    if (!child) return nullptr;
    child->Data.Position = 0;
    return &child->Data;
}

bool TDFNode::ReadValue(const char16_t* childName, void* out, int width) const {
    MemStream* block = ChildBlock(childName);
    if (!block) return false;
    uint8_t bytes[4];
    if (block->Read(bytes, width) != width) return false;
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    if (width == 1)
        *static_cast<uint8_t*>(out) = uint8_t(value);
    else if (width == 2)
        *static_cast<uint16_t*>(out) = uint16_t(value);
    else
        *static_cast<uint32_t*>(out) = value;
    return true;
}

bool TDFNode::GetValue(const char16_t* childName, bool& out) const {
    // A stored byte other than 0 or 1 still gives a valid bool.
    uint8_t byte = 0;
    if (!ReadValue(childName, &byte, 1)) return false;
    out = byte != 0;
    return true;
}

bool TDFNode::GetValue(const char16_t* childName, uint8_t& out) const {
    return ReadValue(childName, &out, 1);
}
bool TDFNode::GetValue(const char16_t* childName, uint16_t& out) const {
    return ReadValue(childName, &out, 2);
}
bool TDFNode::GetValue(const char16_t* childName, uint32_t& out) const {
    return ReadValue(childName, &out, 4);
}

bool TDFNode::GetValue(const char16_t* childName, int32_t& out) const {
    uint32_t value = 0;
    if (!ReadValue(childName, &value, 4)) return false;
    out = int32_t(value);
    return true;
}

bool TDFNode::GetString(const char16_t* childName, String& out) const {
    MemStream* block = ChildBlock(childName);
    return block && ReadString(block, out);
}

bool TDFNode::GetData(const char16_t* childName, void* out, int bytes) const {
    MemStream* block = ChildBlock(childName);
    if (!block) return false;
    if (out && bytes > 0) block->Read(out, bytes);
    return true;
}

int32_t TDFNode::GetCompressedData(const String& key, const String& childName, void* out, int outSize) const {
    String method;
    GetString(key.Text(), method);
    TDFNode* child = FindChild(childName);
    if (!child || outSize < 0) return -1;
    const int64_t blockSize = child->Data.Size;
    if (method.Length == 0) {
        int64_t count = blockSize < outSize ? blockSize : outSize;
        if (!out || !child->Data.Data) count = 0;
        if (count > 0) std::memcpy(out, child->Data.Data, size_t(count));
        return int32_t(count);
    }
    if (blockSize > INT32_MAX) return 0;
    return DecompressData(method, child->Data.Data, int(blockSize), out, outSize);
}

int32_t TDFNode::GetCompressedData(const String& childName, void* out, int outSize) const {
    return GetCompressedData(String(CompressKey), childName, out, outSize);
}

int32_t TDFNode::GetCompressedImage(const String& key, const String& childName, void* out, int width, int height,
                                    int channels) const {
    String method;
    GetString(key.Text(), method);
    TDFNode* child = FindChild(childName);
    if (!child) return -1;
    if (width < 1 || height < 1 || channels < 1) return -1;
    // In steps, so that the product itself cannot overflow.
    const int64_t pixels = int64_t(width) * int64_t(height);
    if (pixels > MaxImageDataBytes || pixels * channels > MaxImageDataBytes) return -1;
    const int64_t total = pixels * channels;
    const int64_t blockSize = child->Data.Size;
    if (method.Length == 0) {
        const int64_t count = blockSize < total ? blockSize : total;
        if (out && child->Data.Data && count > 0) std::memcpy(out, child->Data.Data, size_t(count));
    } else if (blockSize <= INT32_MAX) {
        DecompressImageData(method, out, child->Data.Data, int(blockSize), width, height, channels);
    }
    return int32_t(total);
}

int32_t TDFNode::GetCompressedImage(const String& childName, void* out, int width, int height, int channels) const {
    return GetCompressedImage(String(CompressKey), childName, out, width, height, channels);
}

} // namespace vyx
