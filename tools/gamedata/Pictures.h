// Every picture the game loads from "images.Vaq", drawn in memory: member name, size and layers.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace gamedata {

struct Layer {
    std::u16string Name;
    int Left = 0, Top = 0;
    Canvas Image;
    bool Rgb = false;           // stored without alpha (an opaque picture)
    std::string Blend = "norm"; // "lite" adds light
};

struct Picture {
    std::u16string Member;
    bool Texture = false; // a TEX texture (one layer) instead of a KRP picture
    int Width = 0, Height = 0;
    std::vector<Layer> Layers;
};

// The gem colours of the game's colour table (score popups and fragments take these tints).
Color GemColor(int colour);

// Gems, items and effects of the board.
void AddBoardPictures(std::vector<Picture>& out);
// Screens, panels, buttons, banners and dialogs.
void AddScreenPictures(std::vector<Picture>& out);

std::vector<Picture> MakePictures();

// Helpers shared by the two drawing files.
Picture Single(const std::u16string& member, Canvas image, bool rgb = false, const std::string& blend = "norm");
Layer MakeLayer(Canvas image, const std::u16string& name = u"", const std::string& blend = "norm");
// A gem of colour 0..6 in animation frame 0..19 on a 64 x 64 canvas.
Canvas DrawGem(int colour, int frame, int size = 64);

} // namespace gamedata
