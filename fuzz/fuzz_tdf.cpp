// The tree-file parser on arbitrary input, then every getter on every node of what was read. Built
// with TDF_SEED_WRITER it is instead the program that writes the seeds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "foundation/CompressManager.h"
#include "foundation/MemStream.h"
#include "foundation/PlugInManager.h"
#include "foundation/TDFNode.h"
#include "tools/TDFWriter.h"

#ifndef TDF_SEED_WRITER

namespace {

void Visit(const vyx::TDFNode& node, int depth) {
    if (depth > vyx::TDFNode::MaxDepth + 1) __builtin_trap();
    uint8_t out[256];
    for (int i = 0; i < node.Children.GetCount(); ++i) {
        const vyx::TDFNode* child = node.Children.GetItems()[i];
        const char16_t* name = child->Name.Text() ? child->Name.Text() : u"";
        bool b;
        uint8_t u8;
        uint16_t u16;
        int32_t i32;
        uint32_t u32;
        node.GetValue(name, b);
        node.GetValue(name, u8);
        node.GetValue(name, u16);
        node.GetValue(name, i32);
        node.GetValue(name, u32);
        vyx::String text;
        node.GetString(name, text);
        node.GetData(name, out, sizeof out);
        if (node.GetCompressedData(child->Name, out, sizeof out) > int32_t(sizeof out)) __builtin_trap();
        node.GetCompressedImage(child->Name, out, 8, 8, 4);
        node.GetCompressedImage(child->Name, out, 16, 16, 1);
        Visit(*child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    fuzz_support::SetUp();
    vyx::MemStream stream(int64_t(size), false);
    if (size > 0) std::memcpy(stream.Data, data, size);
    vyx::TDFNode root;
    root.LoadFromStream(&stream);
    Visit(root, 0);
    // The methods named by earlier inputs are forgotten now and then, so they do not pile up in the
    // index; the ZOL plug-in is then loaded again when a tree names it.
    if (vyx::CompressPlugInIndex().GetCount() > 64) vyx::ReleaseCompressPlugIns();
    fuzz_support::KeepLogSmall();
    return 0;
}

#else

// Writes generated trees into the folder argv[1]: a picture-like tree with keys and a packed block,
// duplicates, nesting, and an empty node.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string folder = argv[1];
    std::vector<vyx::TDFWriter> trees;

    trees.emplace_back(u"");

    vyx::TDFWriter& picture = trees.emplace_back(u"纹理");
    picture.AddUInt32(u"宽", 8);
    picture.AddUInt32(u"高", 8);
    picture.AddUInt8(u"颜色类型", 4);
    picture.AddString(u"压缩算法", u"ZOL");
    const uint8_t packed[] = {0x00, 0x01, 0xFF, 0x7F, 0x10};
    picture.AddData(u"数据", packed, sizeof packed);
    picture.AddUInt16(u"宽", 16);

    vyx::TDFWriter& nested = trees.emplace_back(u"root");
    vyx::TDFWriter* level = &nested;
    for (int i = 0; i < 10; ++i) {
        level->AddString(u"name", u"level");
        level = &level->Add(u"child");
    }
    level->AddData(u"raw", "abcdefgh", 8);

    vyx::TDFWriter& plain = trees.emplace_back(u"layer");
    plain.AddString(u"压缩算法", u"");
    std::vector<uint8_t> pixels(64);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 3);
    plain.AddData(u"数据", pixels.data(), pixels.size());
    plain.AddInt32(u"x", -5);

    int index = 0;
    for (const vyx::TDFWriter& tree : trees)
        if (!tree.Save(folder + "/seed_" + std::to_string(index++))) return 1;
    return 0;
}

#endif
