// The GUI theme loader on arbitrary packages: the input is the theme package, opened as the GUI opens
// it, and every member the theme loads is read as its texture reads it, up to the pixels that would be
// uploaded (the upload needs a display, which fuzzing runs without; the textures' own upload is tested
// under the display fixture). Built with THEME_SEED_WRITER it is instead the program that writes the seeds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "tools/theme/ThemeImages.h"

#ifndef THEME_SEED_WRITER

#include <GL/glew.h>

#include "foundation/PlugInManager.h"
#include "foundation/TDFNode.h"
#include "foundation/VAQ.h"
#include "render/ColorType.h"
#include "render/PictureReader.h"

namespace {

// The package members of the theme in the order the GUI loads them, with the internal format each is
// asked for (0: the picture's own).
struct Member {
    const char16_t* name;
    uint32_t format;
};
const Member Members[] = {
    {u"Rounded.TEX", 0},
    {u"RoundedBox.TEX", 0},
    {u"RoundedShadow.TEX", 0},
    {u"RectangleShadow.TEX", 0},
    {u"CheckBox.TEX", 0},
    {u"CheckTrue.TEX", 0},
    {u"RadioButton.TEX", 0},
    {u"RadioSelect.TEX", 0},
    {u"EditBox.TEX", 0},
    {u"Slot.TEX", 0},
    {u"RilieviPanel.TEX", 0},
    {u"IntaglioPanel.TEX", 0},
    {u"ScrollSlot.TEX", GL_LUMINANCE8},
    {u"ScrollBall.TEX", 0},
    {u"TrackBarSlot.TEX", 0},
    {u"TrackBar.TEX", 0},
    {u"RightArrow.TEX", 0},
    {u"UpDown.TEX", 0},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    static const std::string path = fuzz_support::Folder() + "/AquaGUI.VAQ";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) return 0;

    vyx::VAQ* archive = vyx::OpenVaq(fuzz_support::Wide(path).c_str());
    if (archive) {
        for (const Member& member : Members) {
            // As Texture2D::LoadFromArchive: the member as a stream, its tree, the picture of its root.
            vyx::Stream* stream = archive->LoadFile(member.name, false);
            if (!stream) continue;
            vyx::TDFNode root;
            if (root.LoadFromStream(stream)) {
                uint32_t format = member.format;
                int width = 0, height = 0, type = 0;
                uint8_t* pixels = vyx::LoadTDFPicture(&root, format, width, height, type);
                if (pixels && (!vyx::IsColorType(type) || width < 1 || height < 1 || format == 0 ||
                               (member.format && format != member.format)))
                    __builtin_trap();
                std::free(pixels);
            }
            delete stream;
        }
        delete archive;
    }
    vyx::ClearAllPlugIn();
    fuzz_support::KeepLogSmall();
    return 0;
}

#else

// Writes the stand-in theme package into the folder argv[1].
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::vector<uint8_t> package = vyx::MakeThemePackage();
    std::ofstream out(std::string(argv[1]) + "/seed_0", std::ios::binary);
    out.write(reinterpret_cast<const char*>(package.data()), std::streamsize(package.size()));
    return out ? 0 : 1;
}

#endif
