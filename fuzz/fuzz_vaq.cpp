// The package directory reader and member reads on arbitrary input: the input is a whole package
// file, read once from memory and once as a file through the package opener (header check, file
// streams, the loader thread). Every member of a directory that reads completely is then read in each
// way the archive offers. Built with VAQ_SEED_WRITER it is instead the program that writes the seeds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "foundation/CompressManager.h"
#include "foundation/MemStream.h"
#include "foundation/Thread.h"
#include "foundation/VAQ3.h"
#include "tools/VaqWriter.h"

#ifndef VAQ_SEED_WRITER

namespace {

using vyx::VAQ3;
using Folder = VAQ3::Folder;

void Drain(vyx::Stream* stream, int64_t expected) {
    if (!stream)
        return;
    char buffer[512];
    int64_t total = 0;
    for (int got; (got = stream->Read(buffer, sizeof buffer)) > 0;)
        total += got;
    if (total > expected)
        __builtin_trap();
    delete stream;
}

void Walk(VAQ3& package, Folder* folder, int depth) {
    if (depth > VAQ3::MaxDepth + 1)
        __builtin_trap();
    for (int i = 0; i < folder->Folders.GetCount(); ++i)
        Walk(package, folder->Folders.GetItems()[i], depth + 1);
    for (int i = 0; i < folder->Files.GetCount(); ++i) {
        vyx::Vaq3File* file = folder->Files.GetItems()[i];
        const char16_t* name = file->Name.Text() ? file->Name.Text() : u"";
        // Reads by name reach the record the binary search finds, which in an unordered directory or
        // one with duplicate names need not be this one.
        auto* target = static_cast<vyx::Vaq3File*>(package.FindFile(folder, name, nullptr));
        const int64_t expected = target ? int64_t(target->Size) : 0;
        Drain(package.LoadFile(folder, name, false), expected);
        Drain(package.LoadFile(folder, name, true), expected);
        void* data = nullptr;
        int32_t size = 0;
        if (package.LoadFile(folder, name, &data, &size) && (!target || size != int32_t(target->Size)))
            __builtin_trap();
        std::free(data);
        // Reads into a buffer of exactly the member's size, and a part of it.
        if (file->Size <= (1u << 20)) {
            std::vector<uint8_t> exact(file->Size);
            uint8_t one;
            package.LoadFilePart(file, 0, 0, file->Size ? exact.data() : &one);
            if (file->Size >= 3)
                package.LoadFilePart(file, 1, int32_t(file->Size - 2), exact.data());
        }
    }
    int32_t count = package.GetFileCount(folder);
    vyx::String name;
    int32_t size = 0;
    for (int32_t i = -1; i <= count; ++i)
        package.GetFileInfo(folder, i, name, size);
}

// Two requests for the loader thread, the first member by name and a part of it by handle, waited
// for a bounded time.
void UseLoader(vyx::VAQ& archive, const uint8_t* data, size_t size) {
    auto* package = dynamic_cast<VAQ3*>(&archive);
    if (!package || !archive.RequestSemaphore)
        return;
    Folder* folder = package->Root;
    while (folder && folder->Files.GetCount() == 0 && folder->Folders.GetCount() > 0)
        folder = folder->Folders.GetItems()[0];
    if (!folder || folder->Files.GetCount() == 0)
        return;
    vyx::Vaq3File* file = folder->Files.GetItems()[0];
    auto* byName = new vyx::VAQ::VaqLoadItem;
    byName->Folder = folder;
    byName->Name = file->Name;
    auto* part = new vyx::VAQ::VaqLoadItem;
    part->File = file;
    part->Start = size > 1 ? data[size - 1] : 0;
    part->Size = size > 2 ? data[size - 2] * 5 : 1;
    archive.Lock();
    archive.Requests.Add(byName);
    archive.Requests.Add(part);
    archive.Unlock();
    archive.RequestSemaphore->Release(2);
    for (int i = 0; i < 2000; ++i) {
        archive.Lock();
        const int finished = archive.Finished.GetCount();
        archive.Unlock();
        if (finished == 2)
            break;
        vyx::Thread::Sleep(1);
    }
}

void FromFile(const uint8_t* data, size_t size) {
    static const std::string path = fuzz_support::Folder() + "/input.vaq";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    const bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written)
        return;
    vyx::VAQ* archive = vyx::OpenVaq(fuzz_support::Wide(path).c_str());
    if (!archive)
        return;
    if (auto* package = dynamic_cast<VAQ3*>(archive))
        Walk(*package, package->Root, 0);
    UseLoader(*archive, data, size);
    delete archive;  // stops the loader and frees the requests
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24))
        return 0;
    fuzz_support::SetUp();
    FromFile(data, size);
    auto* stream = new vyx::MemStream(int64_t(size), false);
    if (size > 0)
        std::memcpy(stream->Data, data, size);
    VAQ3 package(stream);  // owns the stream
    if (!package.IsComplete())
        return 0;
    Walk(package, package.Root, 0);
    // Path lookups over names taken from the input.
    std::u16string path;
    for (size_t i = 0; i < size && i < 64; ++i)
        path += char16_t(data[i] % 3 == 0 ? '\\' : 'a' + data[i] % 26);
    package.FileExist(path.c_str());
    package.GetFolder(path.c_str());
    package.FindFile(path.c_str(), nullptr);
    Drain(package.LoadFile(path.c_str(), true), INT64_MAX);
    if (vyx::CompressPlugInIndex().GetCount() > 64)
        vyx::ReleaseCompressPlugIns();
    fuzz_support::KeepLogSmall();
    return 0;
}

#else

// Writes generated packages into the folder argv[1]: nested folders, stored and packed members, an
// empty directory, and many members in one folder.
int main(int argc, char** argv) {
    if (argc < 2)
        return 1;
    const std::string folder = argv[1];
    int index = 0;
    const auto nextSeed = [&] { return folder + "/seed_" + std::to_string(index++); };
    bool ok = true;

    vyx::VaqWriter empty;
    ok &= empty.Save(nextSeed());

    vyx::VaqWriter nested;
    nested.AddStored(u"ReadMe.txt", "hello", 5);
    nested.AddStored(u"Data\\Level.bin", "\x01\x02\x03\x04\x05\x06", 6);
    nested.AddStored(u"Data\\Sub\\Deep\\Note.TXT", "note", 4);
    nested.AddPacked(u"Data\\Packed.dat", u"Zip", "\x78\x9c\x03\x00\x00\x00\x00\x01", 8, 0);
    nested.AddPacked(u"Images\\Layer.krp", u"ZOL", "\x05\x00\x41", 3, 5);
    nested.AddRaw(u"Odd\\Method.bin", u"zol", "abc", 3, 3, 99);
    nested.AddFolder(u"Empty\\Folder");
    ok &= nested.Save(nextSeed());

    vyx::VaqWriter many;
    for (int i = 0; i < 64; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "many\\f%02d.txt", i);
        std::u16string path;
        for (const char* p = name; *p; ++p)
            path += char16_t(*p);
        many.AddStored(path, name, std::strlen(name));
    }
    ok &= many.Save(nextSeed());

    vyx::VaqWriter unordered;
    unordered.Sorted = false;
    unordered.AddStored(u"a", "1", 1);
    unordered.AddStored(u"b", "2", 1);
    unordered.AddStored(u"x\\c", "3", 1);
    ok &= unordered.Save(nextSeed());
    return ok ? 0 : 1;
}

#endif
