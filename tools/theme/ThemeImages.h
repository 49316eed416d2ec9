// The stand-in GUI theme: twenty small procedural pictures, one per member the GUI loads, and the
// package that holds them as TEX trees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

struct ThemeImage {
    std::u16string Member; // the member name in the package, e.g. "Rounded.TEX"
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t ColorType = 0; // 1 luminance, 2 luminance + alpha
    std::vector<uint8_t> Pixels;
};

// The twenty pictures in the order the GUI loads them.
std::vector<ThemeImage> MakeThemeImages();

// The VAQ-3 package bytes with every picture as a TEX tree at the package's root.
std::vector<uint8_t> MakeThemePackage();

} // namespace vyx
