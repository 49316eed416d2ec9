/*
 * Builds a tree of named nodes in memory and stores it depth first. The Add functions append a
 * child and return it, so callers can nest further; values go into the child's Data as
 * little-endian bytes. Bytes walks the finished tree through Write, and Save puts the same bytes
 * in a file.
 */
#include "TDFWriter.h"

#include <fstream>
#include <utility>

namespace vyx {

TDFWriter::TDFWriter(std::u16string name) : Name(std::move(name)) {}

// Names aren't checked for duplicates; a repeated name is stored as a second child.
TDFWriter& TDFWriter::Add(const std::u16string& name) {
    children.emplace_back(name);
    return children.back();
}

TDFWriter& TDFWriter::AddUInt8(const std::u16string& name, uint8_t value) {
    TDFWriter& child = Add(name);
    child.Data.push_back(value);
    return child;
}

TDFWriter& TDFWriter::AddUInt16(const std::u16string& name, uint16_t value) {
    TDFWriter& child = Add(name);
    PutUInt16(child.Data, value);
    return child;
}

TDFWriter& TDFWriter::AddUInt32(const std::u16string& name, uint32_t value) {
    TDFWriter& child = Add(name);
    PutUInt32(child.Data, value);
    return child;
}

TDFWriter& TDFWriter::AddInt32(const std::u16string& name, int32_t value) {
    return AddUInt32(name, static_cast<uint32_t>(value));
}

// The value carries its own length inside Data: "ZOL" takes 4 + 6 = 10 bytes, and an empty string
// still takes 4.
TDFWriter& TDFWriter::AddString(const std::u16string& name, const std::u16string& value) {
    TDFWriter& child = Add(name);
    PutString(child.Data, value);
    return child;
}

TDFWriter& TDFWriter::AddData(const std::u16string& name, const void* bytes, size_t size) {
    TDFWriter& child = Add(name);
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    child.Data.assign(p, p + size);
    return child;
}

// Low byte first: 0x190A is stored as 0A 19.
void TDFWriter::PutUInt16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void TDFWriter::PutUInt32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts UTF-16 units, not bytes, and no terminator follows.
void TDFWriter::PutString(std::vector<uint8_t>& out, const std::u16string& text) {
    PutUInt32(out, static_cast<uint32_t>(text.size()));
    for (char16_t unit : text)
        PutUInt16(out, unit);
}

// Each size comes before its content, so a reader knows how much to take. A leaf "宽" holding an
// Int32 takes 6 + 4 + 4 + 4 = 18 bytes: name, data size, data, child count.
void TDFWriter::Write(std::vector<uint8_t>& out) const {
    PutString(out, Name);
    PutUInt32(out, static_cast<uint32_t>(Data.size()));
    out.insert(out.end(), Data.begin(), Data.end());
    PutUInt32(out, static_cast<uint32_t>(children.size()));
    for (const TDFWriter& child : children)
        child.Write(out);
}

std::vector<uint8_t> TDFWriter::Bytes() const {
    std::vector<uint8_t> out;
    Write(out);
    return out;
}

// If the file can't be opened the stream is already in a failed state, the write does nothing and
// the result is false.
bool TDFWriter::Save(const std::string& fileName) const {
    std::vector<uint8_t> bytes = Bytes();
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace vyx
