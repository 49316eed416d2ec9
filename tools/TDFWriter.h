// Builds tree data files: a tree of named nodes, each with a data block and children, written
// field by field (uint32 counts, UTF-16LE names, little-endian values).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace vyx {

class TDFWriter {
public:
    explicit TDFWriter(std::u16string name = {});

    std::u16string Name;
    std::vector<uint8_t> Data;

    // Appends a child (duplicate names are kept, in order) and gives it back.
    TDFWriter& Add(const std::u16string& name);
    // Children holding one value each.
    TDFWriter& AddUInt8(const std::u16string& name, uint8_t value);
    TDFWriter& AddUInt16(const std::u16string& name, uint16_t value);
    TDFWriter& AddUInt32(const std::u16string& name, uint32_t value);
    TDFWriter& AddInt32(const std::u16string& name, int32_t value);
    TDFWriter& AddString(const std::u16string& name, const std::u16string& value);
    TDFWriter& AddData(const std::u16string& name, const void* bytes, size_t size);

    const std::deque<TDFWriter>& Children() const { return children; }

    // The node and its subtree in the stored form.
    std::vector<uint8_t> Bytes() const;
    // Writes Bytes() to a file; false when it cannot be written.
    bool Save(const std::string& fileName) const;

    // Little-endian images of values, as data blocks hold them.
    static void PutUInt16(std::vector<uint8_t>& out, uint16_t value);
    static void PutUInt32(std::vector<uint8_t>& out, uint32_t value);
    // A stream string: uint32 count of UTF-16 units, then the units.
    static void PutString(std::vector<uint8_t>& out, const std::u16string& text);

private:
    void Write(std::vector<uint8_t>& out) const;

    std::deque<TDFWriter> children; // a deque keeps references to earlier children valid
};

} // namespace vyx
