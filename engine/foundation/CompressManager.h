// The compression manager: the table of method names, the process-wide index of loaded compression
// plug-ins (kind "Compress", interface version 3) and the two entry points that unpack generic blocks
// and pixel blocks through them. The engine has no decompressor of its own. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/CompressInterface.h"
#include "foundation/IndexData.h"
#include "foundation/String.h"

namespace vyx {

// Method names by index: 0 and 9 are empty (0 = stored); 1 to 8 name the methods. A method name is
// also its plug-in's name: "ZOL" is served by Compress.ZOL.
constexpr int CompressMethodCount = 10;
constexpr int CompressMethodNameUnits = 32;
extern const char16_t CompressMethodTable[CompressMethodCount][CompressMethodNameUnits + 1];

// The most bytes a pixel block handed to DecompressImageData may have (width * height * channels).
constexpr int64_t MaxImageDataBytes = int64_t(1) << 28;

using CompressPlugInIndexType = _IndexObject<String, CompressPlugInInterface, PlugInFlagData<CompressPlugInInterface*>>;
// The index of compression plug-ins by method name; a null table marks a remembered failure.
CompressPlugInIndexType& CompressPlugInIndex();

// 0 for an empty name and for any name that is not exactly (case-sensitive) one of entries 1 to 8.
int32_t GetCompressMethodIndex(const String& name);
// The table name for 1 to 9 (9 is empty); "未知算法" for any other index.
String GetCompressMethodName(int index);

// The table of the method's plug-in (Compress.<method>, version 3 or more), null when it cannot be had.
// A failure is reported once and remembered. Only the table's method names are accepted: any other
// name (from a data file, say) never becomes part of a file name and fails as a plug-in that cannot
// be loaded.
CompressPlugInInterface* GetCompressInterface(const String& method);

// Unpacks through slot 1; the bytes written, 0 for empty or negative sizes, null pointers, or when the
// plug-in or its slot 1 is missing. Callers compare the result with the size they expect.
int32_t DecompressData(const String& method, const void* src, int srcSize, void* dst, int dstSize);
// Unpacks a pixel block of width * height * channels bytes into dst through slot 9, else slot 1 with that
// destination size; 0 when neither is there, for bad sizes (channels 1 to 4, the product in 64 bits and at
// most MaxImageDataBytes) or null pointers.
int32_t DecompressImageData(const String& method, void* dst, const void* src, int srcSize, int width, int height,
                            int channels);

// The exit callback: unloads the plug-in of every entry, last to first, then clears the index.
void ReleaseCompressPlugIns();

} // namespace vyx
