// The function table of an "Image" plug-in (interface version 2), shared by the renderer's image
// plug-in index and the picture decoder plug-ins. Plain data only crosses the border.
#pragma once

#include <cstdint>

namespace vyx {

constexpr int32_t ImagePlugInInterfaceVersion = 2;

// A layer's blend mode as four ASCII letters packed in reading order into a little-endian word.
constexpr uint32_t ImageBlendWord(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t ImageBlendNormal = ImageBlendWord('n', 'o', 'r', 'm');

extern "C" {
// Opens the picture at path; null on failure.
typedef void* (*OpenImageFunc)(const char16_t* path);
// Releases the handle and everything it owns (layer pixels included).
typedef void (*CloseImageFunc)(void* handle);
typedef void (*GetImageInfoFunc)(void* handle, int32_t* width, int32_t* height, int32_t* layers);
// One layer: name (freed with FreeLayerName), position and size in pixels, channels 1 to 4, opacity
// 0 to 255, visibility, blend word and the pixels (rows top to bottom, width * channels bytes each,
// owned by the handle until CloseImage).
typedef bool (*GetImageLayerFunc)(void* handle, int32_t layer, char16_t** name, int32_t* left, int32_t* top,
                                  int32_t* width, int32_t* height, int32_t* channels, int32_t* opacity, bool* visible,
                                  uint32_t* blend, void** pixels);
typedef void (*FreeLayerNameFunc)(char16_t* name);
}

// Five entries; the engine allocates the table zeroed and the plug-in's GetPlugInInterface(2, table) fills it.
struct ImagePlugInInterface {
    OpenImageFunc OpenImage;         // slot 0
    CloseImageFunc CloseImage;       // slot 1
    GetImageInfoFunc GetImageInfo;   // slot 2
    GetImageLayerFunc GetImageLayer; // slot 3
    FreeLayerNameFunc FreeLayerName; // slot 4
};

static_assert(sizeof(ImagePlugInInterface) == 5 * sizeof(void (*)()), "five function pointers");

} // namespace vyx
