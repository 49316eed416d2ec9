// Writes the game's data into its folder: "images.Vaq" (every picture), "Sound.Vaq" (the effects),
// "Music/MainLoop1.ogg" to "MainLoop7.ogg" and "glimmora.ico". The same bytes on every run.
//   glimmora_data <folder> [--sheet <file.png>] [--preview <file.png>] [--effects <folder>]
// --sheet writes a contact sheet of every picture, --preview the screens put together from them;
// --effects writes the effects as loose files too, for listening to them and measuring them, into a
// folder made when it is missing.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "Audio.h"
#include "Files.h"
#include "Pictures.h"
#include "Text.h"
#include "tools/PictureWriter.h"
#include "tools/VaqWriter.h"

using namespace gamedata;

namespace {

// Layers of this many pixels or more are packed with the ZOL codec; smaller ones stay raw.
constexpr int LargeLayerPixels = 256 * 256;

std::vector<uint8_t> PictureBytes(const Picture& p) {
    if (p.Texture) {
        vyx::TexPicture tex;
        const Layer& l = p.Layers.front();
        tex.Width = l.Image.Width(), tex.Height = l.Image.Height();
        tex.ColorType = l.Rgb ? 3 : 4;
        tex.Pixels = l.Rgb ? l.Image.RgbOpaque() : l.Image.Rgba();
        if (tex.Width * tex.Height >= LargeLayerPixels) tex.Compression = u"ZOL";
        return vyx::TexBytes(tex);
    }
    vyx::KrpPicture krp;
    krp.Width = p.Width, krp.Height = p.Height;
    for (const Layer& l : p.Layers) {
        vyx::KrpLayerPicture k; // every layer visible: the game picks its layers itself
        k.Name = l.Name;
        k.Left = l.Left, k.Top = l.Top;
        k.Width = l.Image.Width(), k.Height = l.Image.Height();
        k.ColorType = l.Rgb ? 3 : 4;
        k.Blend = l.Blend;
        k.Pixels = l.Rgb ? l.Image.RgbOpaque() : l.Image.Rgba();
        if (k.Width * k.Height >= LargeLayerPixels) k.Compression = u"ZOL";
        krp.Layers.push_back(std::move(k));
    }
    return vyx::KrpBytes(krp);
}

std::string Utf8Path(const std::u16string& name) {
    std::string out;
    for (char16_t c : name)
        out += c == u'\\' ? '/' : char(c); // music file names are ASCII
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [--sheet <file.png>] [--preview <file.png>] [--effects <folder>]\n",
                     argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::string sheet, preview, loose;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--sheet") == 0) sheet = argv[i + 1];
        if (std::strcmp(argv[i], "--preview") == 0) preview = argv[i + 1];
        if (std::strcmp(argv[i], "--effects") == 0) loose = argv[i + 1];
    }
    std::error_code error;
    std::filesystem::create_directories(folder / "Music", error);
    // The folder for the loose effects is made as the sheet's and the preview's files are; one that
    // cannot be made ends the tool before anything is drawn.
    if (!loose.empty()) {
        std::filesystem::create_directories(loose, error);
        if (!std::filesystem::is_directory(loose, error)) {
            std::fprintf(stderr, "gamedata: the effects folder %s cannot be made\n", loose.c_str());
            return 1;
        }
    }
    if (!OpenFonts()) return 1;

    // The music takes longest: each track on a thread of its own while the pictures are drawn.
    std::vector<std::future<std::vector<uint8_t>>> music;
    for (int track = 1; track <= 7; ++track)
        music.push_back(
            std::async(std::launch::async, [track] { return EncodeOgg(MakeMusic(track), 0.3f, 7000 + track); }));
    bool looseWritten = true;
    auto effects = std::async(std::launch::async, [loose, &looseWritten] {
        vyx::VaqWriter package;
        int serial = 100;
        for (const Clip& clip : MakeEffects()) {
            const std::vector<uint8_t> ogg = EncodeOgg(clip, 0.4f, serial++);
            package.AddStored(clip.Name, ogg.data(), ogg.size());
            if (!loose.empty())
                looseWritten =
                    WriteFile((std::filesystem::path(loose) / Utf8Path(clip.Name)).string(), ogg) && looseWritten;
        }
        return package.Bytes();
    });

    const std::vector<Picture> pictures = MakePictures();
    vyx::VaqWriter images;
    bool ok = true;
    for (const Picture& p : pictures) {
        const std::vector<uint8_t> bytes = PictureBytes(p);
        if (bytes.empty()) {
            std::fprintf(stderr, "gamedata: picture %zu could not be written\n", size_t(&p - pictures.data()));
            ok = false;
        }
        images.AddStored(p.Member, bytes.data(), bytes.size());
    }
    ok = WriteFile((folder / "images.Vaq").string(), images.Bytes()) && ok;
    ok = WriteFile((folder / "glimmora.ico").string(), IconFile({DrawGem(2, 0, 32), DrawGem(2, 0, 48)})) && ok;
    if (!sheet.empty()) ok = WriteFile(sheet, PngFile(ContactSheet(pictures))) && ok;
    if (!preview.empty()) ok = WriteFile(preview, PngFile(ScreenPreview(pictures))) && ok;
    CloseFonts();

    ok = WriteFile((folder / "Sound.Vaq").string(), effects.get()) && ok;
    if (!looseWritten) {
        std::fprintf(stderr, "gamedata: not every effect could be written into %s\n", loose.c_str());
        ok = false;
    }
    for (int track = 1; track <= 7; ++track) {
        const std::u16string name = u"Music\\MainLoop" + std::u16string(1, char16_t(u'0' + track)) + u".ogg";
        ok = WriteFile((folder / Utf8Path(name)).string(), music[size_t(track - 1)].get()) && ok;
    }
    if (!ok) std::fprintf(stderr, "gamedata: not every file could be written into %s\n", folder.string().c_str());
    return ok ? 0 : 1;
}
