// Member lookups in a 10,000-member package: one of 100 folders of 100 members, one with a single
// folder of 10,000. Also a tree file of 100,000 nodes read from a file and from memory.
// Paths are asked for in mixed ASCII case, as callers do; the directory is held in memory. Opening
// the package is measured from memory and from a file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileStream.h"
#include "foundation/MemStream.h"
#include "foundation/TDFNode.h"
#include "foundation/VAQ3.h"
#include "tools/TDFWriter.h"
#include "tools/VaqWriter.h"

namespace {

constexpr int Folders = 100, PerFolder = 100, Members = Folders * PerFolder;

std::u16string Wide(const char* text) {
    std::u16string out;
    for (const char* p = text; *p; ++p)
        out += char16_t(*p);
    return out;
}

std::u16string NestedPath(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "Pictures%02d\\Member%05d.TEX", i / PerFolder, i);
    return Wide(name);
}

std::u16string FlatPath(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "All\\Sound%05d.Wav", i);
    return Wide(name);
}

std::vector<uint8_t> BuildPackage(std::u16string (*path)(int)) {
    vyx::VaqWriter writer;
    for (int i = 0; i < Members; ++i)
        writer.AddStored(path(i), "data", 4);
    return writer.Bytes();
}

const std::vector<uint8_t>& PackageBytes(bool flat) {
    static const std::vector<uint8_t> nested = BuildPackage(NestedPath);
    static const std::vector<uint8_t> single = BuildPackage(FlatPath);
    return flat ? single : nested;
}

std::unique_ptr<vyx::VAQ3> OpenPackage(bool flat = false) {
    const std::vector<uint8_t>& bytes = PackageBytes(flat);
    auto* stream = new vyx::MemStream(int64_t(bytes.size()), false);
    std::memcpy(stream->Data, bytes.data(), bytes.size());
    return std::make_unique<vyx::VAQ3>(stream);
}

// 4096 paths spread over the package, in an order that does not follow the directory.
std::vector<std::u16string> Lookups(std::u16string (*path)(int), bool lowerCase) {
    std::vector<std::u16string> out;
    uint32_t x = 1;
    for (int i = 0; i < 4096; ++i) {
        x = x * 22695477u + 1;
        std::u16string p = path(int((x >> 8) % Members));
        if (lowerCase)
            for (char16_t& c : p)
                if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        out.push_back(p);
    }
    return out;
}

// Asks found(path) for the paths in turn; a path that is not found fails the run.
template <typename Found>
void LookUpAll(benchmark::State& state, const std::vector<std::u16string>& paths, Found found) {
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        hits += found(paths[i++ & 4095].c_str());
    }
    if (hits != size_t(state.iterations())) state.SkipWithError("a member was not found");
    state.SetItemsProcessed(state.iterations());
}

void FileExistNested(benchmark::State& state) {
    auto package = OpenPackage();
    LookUpAll(state, Lookups(NestedPath, false), [&](const char16_t* path) { return package->FileExist(path); });
}
BENCHMARK(FileExistNested);

void FileExistFlat(benchmark::State& state) {
    auto package = OpenPackage(true);
    LookUpAll(state, Lookups(FlatPath, false), [&](const char16_t* path) { return package->FileExist(path); });
}
BENCHMARK(FileExistFlat);

// FindFile takes lower-case paths as they are, without the copy into the path buffer.
void FindFileNested(benchmark::State& state) {
    auto package = OpenPackage();
    LookUpAll(state, Lookups(NestedPath, true),
              [&](const char16_t* path) { return package->FindFile(path, nullptr) != nullptr; });
}
BENCHMARK(FindFileNested);

void MissingMember(benchmark::State& state) {
    auto package = OpenPackage();
    size_t found = 0;
    for (auto _ : state) {
        found += package->FileExist(u"Pictures42\\NoSuchMember.tex");
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MissingMember);

// Looking a member up and opening it as a window stream onto the package.
void OpenMemberStream(benchmark::State& state) {
    auto package = OpenPackage();
    const auto paths = Lookups(NestedPath, false);
    size_t i = 0;
    for (auto _ : state) {
        vyx::Stream* stream = package->LoadFile(paths[i++ & 4095].c_str(), false);
        benchmark::DoNotOptimize(stream);
        delete stream;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(OpenMemberStream);

// Reading the whole directory of 10,000 records when the package opens.
void ReadDirectory(benchmark::State& state) {
    PackageBytes(false);
    for (auto _ : state) {
        auto package = OpenPackage();
        if (!package->IsComplete()) state.SkipWithError("directory not read");
    }
}
BENCHMARK(ReadDirectory)->Unit(benchmark::kMillisecond);

// Opening the same package from a file and from memory, one after the other in every iteration;
// open_file_ratio is the file's time divided by memory's.
void OpenFromFileAndMemory(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = PackageBytes(false);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("bench_Vaq_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".vaq");
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const std::u16string name = Wide(path.string().c_str());
    using Clock = std::chrono::steady_clock;
    Clock::duration fromFile{}, fromMemory{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            auto* file = new vyx::FileStream;
            if (!file->Open(name.c_str(), vyx::FileStream::OpenRead)) {
                delete file;
                state.SkipWithError("the package file cannot be opened");
                break;
            }
            vyx::VAQ3 package(file);
            if (!package.IsComplete()) state.SkipWithError("directory not read from the file");
        }
        const auto between = Clock::now();
        {
            auto package = OpenPackage();
            if (!package->IsComplete()) state.SkipWithError("directory not read from memory");
        }
        fromFile += between - start;
        fromMemory += Clock::now() - between;
    }
    std::filesystem::remove(path);
    const double n = double(state.iterations() ? state.iterations() : 1);
    state.counters["file_ms"] = std::chrono::duration<double, std::milli>(fromFile).count() / n;
    state.counters["memory_ms"] = std::chrono::duration<double, std::milli>(fromMemory).count() / n;
    state.counters["open_file_ratio"] =
        fromMemory.count() > 0 ? double(fromFile.count()) / double(fromMemory.count()) : 0.0;
}
BENCHMARK(OpenFromFileAndMemory)->Unit(benchmark::kMillisecond);

// A tree of 1,000 nodes of 100 small children each (as picture keys are), read from a file and from
// the same bytes in memory; tree_file_ratio is the file's time divided by memory's.
void ReadTreeFromFileAndMemory(benchmark::State& state) {
    static const std::vector<uint8_t> bytes = [] {
        vyx::TDFWriter root(u"root");
        for (int i = 0; i < 1000; ++i) {
            vyx::TDFWriter& node = root.Add(u"node");
            for (int k = 0; k < 100; ++k)
                node.AddUInt32(u"key", uint32_t(k));
        }
        return root.Bytes();
    }();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("bench_Tree_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".tex");
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const std::u16string name = Wide(path.string().c_str());
    using Clock = std::chrono::steady_clock;
    Clock::duration fromFile{}, fromMemory{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            vyx::TDFNode tree;
            if (!tree.LoadFromFile(name.c_str()) || tree.Children.GetCount() != 1000)
                state.SkipWithError("the tree was not read from the file");
        }
        const auto between = Clock::now();
        {
            vyx::MemStream stream(int64_t(bytes.size()), false);
            std::memcpy(stream.Data, bytes.data(), bytes.size());
            vyx::TDFNode tree;
            tree.LoadFromStream(&stream);
            if (tree.Children.GetCount() != 1000) state.SkipWithError("the tree was not read from memory");
        }
        fromFile += between - start;
        fromMemory += Clock::now() - between;
    }
    std::filesystem::remove(path);
    const double n = double(state.iterations() ? state.iterations() : 1);
    state.counters["file_ms"] = std::chrono::duration<double, std::milli>(fromFile).count() / n;
    state.counters["memory_ms"] = std::chrono::duration<double, std::milli>(fromMemory).count() / n;
    state.counters["tree_file_ratio"] =
        fromMemory.count() > 0 ? double(fromFile.count()) / double(fromMemory.count()) : 0.0;
}
BENCHMARK(ReadTreeFromFileAndMemory)->Unit(benchmark::kMillisecond);

} // namespace
