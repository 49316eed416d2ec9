// The function table of a "Compress" plug-in (interface version 3), shared by the engine's
// compression manager and the compression plug-ins. Plain data only crosses the border.
#pragma once

#include <cstdint>

namespace vyx {

constexpr int32_t CompressPlugInInterfaceVersion = 3;

extern "C" {
// Generic packer: packs srcSize bytes into dst (dstCapacity bytes); bytes written, 0 on failure.
typedef int32_t (*CompressFunc)(const void* src, int32_t srcSize, void* dst, int32_t dstCapacity);
// Generic unpacker: bytes written into dst (at most dstSize).
typedef int32_t (*DecompressFunc)(const void* src, int32_t srcSize, void* dst, int32_t dstSize);
// Slots 2 to 7 are not defined by the engine; they stay null.
typedef void (*CompressReservedFunc)();
// Packs a pixel block (rows of width * channels bytes, top row first); bytes written, 0 on failure.
typedef int32_t (*CompressImageFunc)(void* dst, int32_t dstCapacity, const uint8_t* pixels, int32_t width,
                                     int32_t height, int32_t channels);
// Unpacks a pixel block into dst, which holds width * height * channels bytes; bytes produced.
typedef int32_t (*DecompressImageFunc)(void* dst, const void* src, int32_t srcSize, int32_t width, int32_t height,
                                       int32_t channels);
}

// Ten entries, filled by the plug-in into a zeroed table; a null entry is an operation not offered.
struct CompressPlugInInterface {
    CompressFunc Compress;               // slot 0
    DecompressFunc Decompress;           // slot 1
    CompressReservedFunc Reserved[6];    // slots 2 to 7
    CompressImageFunc CompressImage;     // slot 8
    DecompressImageFunc DecompressImage; // slot 9
};

static_assert(sizeof(CompressPlugInInterface) == 10 * sizeof(void (*)()), "ten function pointers");

} // namespace vyx
