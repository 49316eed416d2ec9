/*
 * Wraps finished canvases into layers and one-layer pictures, and builds the full set by letting
 * the screen and board functions append to one vector, screens first.
 */
#include "Pictures.h"

#include <utility>

namespace gamedata {

Layer MakeLayer(Canvas image, const std::u16string& name, const std::string& blend) {
    Layer l;
    l.Name = name;
    l.Image = std::move(image);
    l.Blend = blend;
    return l;
}

Picture Single(const std::u16string& member, Canvas image, bool rgb, const std::string& blend) {
    Picture p;
    p.Member = member;
    // Read the size before the canvas is moved into the layer.
    p.Width = image.Width();
    p.Height = image.Height();
    p.Layers.push_back(MakeLayer(std::move(image), u"", blend));
    p.Layers.back().Rgb = rgb;
    return p;
}

std::vector<Picture> MakePictures() {
    std::vector<Picture> out;
    AddScreenPictures(out);
    AddBoardPictures(out);
    return out;
}

} // namespace gamedata
