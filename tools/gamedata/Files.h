// What the tool writes besides the packages: the icon, the contact sheet and plain files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Pictures.h"

namespace gamedata {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// A Windows icon file holding the images (32-bit colour with an AND mask each), largest last.
std::vector<uint8_t> IconFile(const std::vector<Canvas>& images);
// A PNG of the canvas (8-bit RGBA).
std::vector<uint8_t> PngFile(const Canvas& canvas);
// Every picture and its layers on one sheet, each layer over a checkerboard, with its member name.
Canvas ContactSheet(const std::vector<Picture>& pictures);
// The cover, the game screen and the options dialog put together from the pictures at the places the
// game draws them, side by side, for a look at the whole.
Canvas ScreenPreview(const std::vector<Picture>& pictures);

} // namespace gamedata
