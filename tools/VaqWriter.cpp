/*
 * Collects members in a tree of folders and turns the tree into one package image in memory, which
 * Save then puts on disk. The adding calls resolve a path through FolderOf, which creates missing
 * folders, and append a record to the folder found. Bytes works on a copy of the tree in three
 * passes: sort, write the members' bytes while noting their offsets, then write the directory that
 * quotes those offsets. The passes depend on that order.
 */
#include "VaqWriter.h"

#include "TDFWriter.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace vyx {

namespace {

// Folds A to Z only. Other letters pass unchanged, so names that differ in the case of an accented
// letter count as different here.
std::u16string Lower(const std::u16string& text) {
    std::u16string out = text;
    for (char16_t& unit : out)
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit + (u'a' - u'A'));
    return out;
}

// Offset stays 0 in the tree the writer keeps; Bytes fills it in on its copy. Size and
// CompressSize are written as given and are not checked against the length of Bytes.
struct Member {
    std::u16string Name;
    std::u16string Method;
    std::vector<uint8_t> Bytes;
    uint32_t Size = 0;
    uint32_t CompressSize = 0;
    uint32_t Offset = 0;
};

} // namespace

// Sub-folders are held by pointer, so a Folder pointer from FolderOf stays valid when its parent's
// list grows.
struct VaqWriter::Folder {
    std::u16string Name;
    std::vector<std::unique_ptr<Folder>> Folders;
    std::vector<Member> Files;
};

VaqWriter::VaqWriter() : root(std::make_unique<Folder>()) {}
// Defined here because destroying root needs the complete Folder type, which the header only
// declares.
VaqWriter::~VaqWriter() = default;

bool VaqWriter::StoredBefore(const std::u16string& a, const std::u16string& b) {
    // Descending: a comes first when it compares greater.
    return Lower(b) < Lower(a);
}

// Each part before a separator names a folder and the rest becomes the leaf: "a/b/c.txt" gives
// folder b inside a, and leaf "c.txt". An existing folder matches in any ASCII letter case and
// keeps its first spelling.
VaqWriter::Folder* VaqWriter::FolderOf(const std::u16string& path, std::u16string& leaf) {
    Folder* folder = root.get();
    size_t start = 0;
    for (;;) {
        size_t sep = path.find_first_of(u"\\/", start);
        if (sep == std::u16string::npos) {
            leaf = path.substr(start);
            return folder;
        }
        std::u16string part = path.substr(start, sep - start);
        Folder* next = nullptr;
        for (auto& sub : folder->Folders)
            if (Lower(sub->Name) == Lower(part))
                next = sub.get();
        if (!next) {
            folder->Folders.push_back(std::make_unique<Folder>());
            next = folder->Folders.back().get();
            next->Name = part;
        }
        folder = next;
        start = sep + 1;
    }
}

bool VaqWriter::AddStored(const std::u16string& path, const void* data, size_t size) {
    return AddRaw(path, u"", data, size, static_cast<uint32_t>(size), static_cast<uint32_t>(size));
}

bool VaqWriter::AddPacked(const std::u16string& path, const std::u16string& method, const void* packed,
                          size_t packedSize, uint32_t size) {
    return AddRaw(path, method, packed, packedSize, size, static_cast<uint32_t>(packedSize));
}

bool VaqWriter::AddRaw(const std::u16string& path, const std::u16string& method, const void* bytes, size_t byteCount,
                       uint32_t size, uint32_t compressSize) {
    std::u16string leaf;
    Folder* folder = FolderOf(path, leaf);
    for (const Member& other : folder->Files)
        if (Lower(other.Name) == Lower(leaf)) {
            std::fprintf(stderr,
                         "package writer: \"%s\" is refused: its folder already holds \"%s\", the same name in "
                         "another letter case\n",
                         platform::WideToUtf8(path.c_str()).c_str(), platform::WideToUtf8(other.Name.c_str()).c_str());
            return false;
        }
    Member member;
    member.Name = leaf;
    member.Method = method;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    // A null pointer gives a member without bytes, whatever byteCount says.
    if (p)
        member.Bytes.assign(p, p + byteCount);
    member.Size = size;
    member.CompressSize = compressSize;
    folder->Files.push_back(std::move(member));
    return true;
}

void VaqWriter::AddFolder(const std::u16string& path) {
    std::u16string leaf;
    // The added separator turns the last part into a folder name, leaving an empty leaf that is
    // not used.
    Folder* folder = FolderOf(path + u"\\", leaf);
    (void)folder;
}

std::vector<uint8_t> VaqWriter::Bytes() const {
    std::vector<uint8_t> out = {'V', 'A', 'Q', '-', '3', 0x1A, 0, 0};

    // Member bytes first, in the order the directory lists them; each record keeps its offset.
    struct Writer {
        const VaqWriter& owner;
        std::vector<uint8_t>& out;

        void Order(Folder& folder) {
            if (owner.Sorted) {
                std::stable_sort(folder.Folders.begin(), folder.Folders.end(),
                                 [](const auto& a, const auto& b) { return StoredBefore(a->Name, b->Name); });
                std::stable_sort(folder.Files.begin(), folder.Files.end(),
                                 [](const Member& a, const Member& b) { return StoredBefore(a.Name, b.Name); });
            }
            for (auto& sub : folder.Folders)
                Order(*sub);
        }
        // Sub-folders go before the folder's own files, as in Directory. The header takes 8 bytes,
        // so a first member of 5 bytes gets offset 8 and the next one 13.
        void Data(Folder& folder) {
            for (auto& sub : folder.Folders)
                Data(*sub);
            for (Member& member : folder.Files) {
                member.Offset = static_cast<uint32_t>(out.size());
                out.insert(out.end(), member.Bytes.begin(), member.Bytes.end());
            }
        }
        // The name comes as a parameter because the root folder's own Name is empty and RootName
        // is written in its place.
        void Directory(const Folder& folder, const std::u16string& name) {
            TDFWriter::PutString(out, name);
            TDFWriter::PutUInt32(out, static_cast<uint32_t>(folder.Folders.size()));
            for (const auto& sub : folder.Folders)
                Directory(*sub, sub->Name);
            TDFWriter::PutUInt32(out, static_cast<uint32_t>(folder.Files.size()));
            for (const Member& member : folder.Files) {
                TDFWriter::PutString(out, member.Name);
                TDFWriter::PutString(out, member.Method);
                TDFWriter::PutUInt32(out, member.Size);
                TDFWriter::PutUInt32(out, member.CompressSize);
                out.insert(out.end(), 16, 0);
                TDFWriter::PutUInt32(out, member.Offset);
            }
        }
    };

    // The writer orders and places a copy, so Bytes() can be called again after more members.
    Folder copy;
    // Folder holds unique_ptr children and cannot be copied by assignment, so the tree is cloned
    // level by level.
    struct Copier {
        static void Copy(const Folder& from, Folder& to) {
            to.Name = from.Name;
            to.Files = from.Files;
            for (const auto& sub : from.Folders) {
                to.Folders.push_back(std::make_unique<Folder>());
                Copy(*sub, *to.Folders.back());
            }
        }
    };
    Copier::Copy(*root, copy);

    Writer writer{*this, out};
    writer.Order(copy);
    writer.Data(copy);
    // Taken after the data and before the directory, when the size of out is exactly where the
    // directory begins.
    uint32_t directory = static_cast<uint32_t>(out.size());
    writer.Directory(copy, RootName);
    TDFWriter::PutUInt32(out, directory);
    return out;
}

bool VaqWriter::Save(const std::string& fileName) const {
    std::vector<uint8_t> bytes = Bytes();
    // If the file cannot be opened the stream is already in a failed state, the write does nothing
    // and the result is false.
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace vyx
