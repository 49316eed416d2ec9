// The TEX and KRP readers on arbitrary trees: a 2-D and a 1-D texture picture from the root, then the
// picture's layers with their pixel blocks cut into piece images, all without a display. The layers
// share one picture's budget, as a picture reads them. Built with
// PICTURE_SEED_WRITER it is instead the program that writes the seeds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "foundation/MemStream.h"
#include "foundation/PlugInManager.h"
#include "foundation/TDFNode.h"
#include "tools/PictureWriter.h"

#ifndef PICTURE_SEED_WRITER

#include "render/ColorType.h"
#include "render/PictureReader.h"

namespace {

// Walks the layer in 64 by 64 tiles, row by row; tiles at the right and bottom edges are smaller.
// A 70 by 40 layer gives two: left 0 with w 64 and h 40, then left 64 with w 6 and h 40.
void CutIntoPieces(const vyx::KRPLayerData& layer) {
    if (!layer.Pixels) return;
    const int bytes = vyx::ColorTypeBytes[layer.ColorType];
    const int piece = 64;
    // One block serves all tiles, so it has room for a full piece even when w and h are smaller.
    std::vector<uint8_t> scratch(size_t(piece) * piece * size_t(bytes));
    for (int top = 0; top < layer.Height; top += piece)
        for (int left = 0; left < layer.Width; left += piece) {
            const int w = layer.Width - left < piece ? layer.Width - left : piece;
            const int h = layer.Height - top < piece ? layer.Height - top : piece;
            vyx::FillKRPPiece(scratch.data(), layer.Pixels, layer.Width, bytes, left, top, piece, piece, w, h);
            vyx::KRPPieceTransparent(scratch.data(), piece, bytes, w, h);
        }
}

} // namespace

// The tree is parsed once and handed to all three readers in turn, so each also meets trees meant
// for the others. A refused picture is a normal result; only a broken promise traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    fuzz_support::SetUp();
    vyx::MemStream stream(int64_t(size), false);
    // An empty input may come with a null pointer, which memcpy must not get even for zero bytes.
    if (size > 0) std::memcpy(stream.Data, data, size);
    vyx::TDFNode root;
    root.LoadFromStream(&stream);

    uint32_t format = 0;
    int width = 0, height = 0, type = 0;
    uint8_t* pixels = vyx::LoadTDFPicture(&root, format, width, height, type);
    if (pixels && (!vyx::IsColorType(type) || width < 1 || height < 1)) __builtin_trap();
    // The pixel block belongs to the caller; after a refusal it is null, which free accepts.
    std::free(pixels);
    format = 0;
    int length = 0;
    std::free(vyx::LoadTDFPicture1D(&root, format, length, type));

    int layers = 0;
    if (vyx::ReadKRPHeader(&root, width, height, layers)) {
        // The count ends at a layer node (or at the number of children).
        if (layers < 0 || layers > root.Children.GetCount()) __builtin_trap();
        // With a count of 3, the node 第2层 must exist. A count equal to the number of children is
        // left out, since it may have ended at that limit instead of at a layer.
        if (layers > 0 && layers < root.Children.GetCount()) {
            const std::string last = std::to_string(layers - 1);
            if (!root.FindChild(vyx::String((u"第" + std::u16string(last.begin(), last.end()) + u"层").c_str())))
                __builtin_trap();
        }
        // Each layer's bytes move from budget to made, so their sum must stay at MaxPictureBytes;
        // a layer without pixels must leave the budget as it was. A 70 by 40 layer of 3-byte
        // pixels moves 8400.
        int64_t budget = vyx::MaxPictureBytes, made = 0;
        for (int i = layers - 1; i >= 0; --i) {
            const std::string digits = std::to_string(i);
            const std::u16string name = u"第" + std::u16string(digits.begin(), digits.end()) + u"层";
            vyx::KRPLayerData layer;
            vyx::ReadKRPLayer(root.FindChild(vyx::String(name.c_str())), 0, layer, &budget);
            if (layer.Opacity < 0 || layer.Opacity > 255) __builtin_trap();
            if (layer.Pixels) made += int64_t(layer.Width) * layer.Height * vyx::ColorTypeBytes[layer.ColorType];
            if (made > vyx::MaxPictureBytes || made + budget != vyx::MaxPictureBytes) __builtin_trap();
            CutIntoPieces(layer);
        }
    }
    vyx::ClearAllPlugIn();
    fuzz_support::KeepLogSmall();
    return 0;
}

#else

// Writes pictures into the folder argv[1]: textures with and without a colour key, a 1-D texture and
// layered pictures of raw and ZOL layers.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string folder = argv[1];
    std::vector<std::vector<uint8_t>> seeds;

    vyx::TexPicture tex;
    tex.Width = 5;
    tex.Height = 3;
    tex.ColorType = 3;
    tex.Pixels.resize(45);
    for (size_t i = 0; i < tex.Pixels.size(); ++i)
        tex.Pixels[i] = uint8_t(i * 7);
    seeds.push_back(vyx::TexBytes(tex));
    // The picture is reused at 5 by 3, now with one byte per pixel, so 15 bytes replace the 45.
    tex.HasColorKey = true;
    tex.ColorType = 1;
    tex.Pixels.resize(15);
    seeds.push_back(vyx::TexBytes(tex));

    vyx::TexPicture1D line;
    line.Length = 4;
    line.ColorType = 4;
    line.Pixels.assign(16, 200);
    vyx::TDFWriter lineTree;
    vyx::WriteTex1D(line, lineTree);
    seeds.push_back(lineTree.Bytes());

    vyx::KrpPicture krp;
    krp.Width = 70;
    krp.Height = 40;
    for (int i = 0; i < 3; ++i) {
        vyx::KrpLayerPicture layer;
        layer.Name = u"层";
        layer.Left = i * 3;
        // The right edge stays at 70 while the widths are 70, 67 and 64, so the last layer fills
        // exactly one piece across and the others leave a narrow second one.
        layer.Width = 70 - i * 3;
        layer.Height = 40;
        layer.ColorType = uint8_t(i == 0 ? 3 : i == 1 ? 4 : 2);
        layer.Opacity = int16_t(255 - i * 50);
        layer.Blend = i == 2 ? "dark" : "norm";
        layer.Compression = i == 1 ? u"ZOL" : u"";
        layer.Pixels.resize(size_t(layer.Width) * layer.Height * vyx::PictureColorTypeBytes(layer.ColorType));
        // Each 97 bytes start with 50 zeros, then hold the low byte of k: k = 100 gives 0, k = 350
        // gives 94.
        for (size_t k = 0; k < layer.Pixels.size(); ++k)
            layer.Pixels[k] = uint8_t(k % 97 < 50 ? 0 : k);
        krp.Layers.push_back(layer);
    }
    seeds.push_back(vyx::KrpBytes(krp));

    int index = 0;
    for (const std::vector<uint8_t>& seed : seeds) {
        FILE* file = std::fopen((folder + "/seed_" + std::to_string(index++)).c_str(), "wb");
        if (!file) return 1;
        std::fwrite(seed.data(), 1, seed.size(), file);
        std::fclose(file);
    }
    return 0;
}

#endif
