// A node of a tree data file: a name, a block of bytes and any number of child nodes. Stored as
// name (uint32 count + UTF-16LE units), data (uint32 length + bytes), uint32 child count, children.
#pragma once

#include <cstdint>

#include "foundation/MemStream.h"
#include "foundation/ObjectList.h"
#include "foundation/String.h"

namespace vyx {

class VAQ;

class TDFNode {
public:
    TDFNode() = default;
    virtual ~TDFNode() = default;
    TDFNode(const TDFNode&) = delete;
    TDFNode& operator=(const TDFNode&) = delete;

    String Name;
    MemStream Data;
    ObjectList<TDFNode> Children;

    // Limits on what a stored tree may claim, checked before anything is allocated.
    static constexpr int MaxDepth = 64;
    static constexpr uint32_t MaxNameUnits = 32768;

    // Empties the name and the data block and deletes every child.
    void Clear();
    // Reads one node and its subtree at the stream's position, appending children to those already
    // there. False for a null stream, for a name, block or child count that cannot be read whole (a
    // name or block longer than the bytes left is refused before it is allocated), for a tree nested
    // deeper than MaxDepth, or when any child fails; the nodes read so far stay in the tree. The node's
    // name and block from an earlier load are dropped first, whether or not this one succeeds.
    bool LoadFromStream(Stream* stream);
    // Clear, then the file (shared reading of an existing file): false when it cannot be opened,
    // otherwise true whatever the parse gave.
    bool LoadFromFile(const char16_t* fileName);
    // Clear, then the package member as a stream: false for a null archive, an empty name or a missing
    // member, otherwise true whatever the parse gave.
    bool LoadFromArchive(VAQ* archive, const char16_t* name);

    // The last child whose name equals name exactly; null when there is none.
    TDFNode* FindChild(const String& name) const;

    // The child's block from its start, read as a value of the type's width; false (out unchanged)
    // when the child is missing or its block is shorter than the width.
    bool GetValue(const char16_t* childName, bool& out) const;
    bool GetValue(const char16_t* childName, uint8_t& out) const;
    bool GetValue(const char16_t* childName, uint16_t& out) const;
    bool GetValue(const char16_t* childName, int32_t& out) const;
    bool GetValue(const char16_t* childName, uint32_t& out) const;
    // A stream string from the start of the child's block.
    bool GetString(const char16_t* childName, String& out) const;
    // Up to bytes bytes of the child's block; true whenever the child exists.
    bool GetData(const char16_t* childName, void* out, int bytes) const;

    // The child's block, unpacked by the method that the key child names (copied when it names none):
    // the bytes produced, 0 when unpacking fails, -1 when the child is missing or outSize is negative.
    int32_t GetCompressedData(const String& key, const String& childName, void* out, int outSize) const;
    int32_t GetCompressedData(const String& childName, void* out, int outSize) const;
    // A pixel block of width * height * channels bytes, unpacked or copied the same way: that size
    // whatever the unpacking produced; -1 when the child is missing or the size is impossible.
    int32_t GetCompressedImage(const String& key, const String& childName, void* out, int width, int height,
                               int channels) const;
    int32_t GetCompressedImage(const String& childName, void* out, int width, int height, int channels) const;

    // The name of the child that names a block's compression method.
    static const char16_t* const CompressKey;

private:
    bool LoadNode(Stream* stream, int depth);
    // The child's block, rewound, with its size; null when the child is missing.
    MemStream* ChildBlock(const char16_t* childName) const;
    bool ReadValue(const char16_t* childName, void* out, int width) const;
};

} // namespace vyx
