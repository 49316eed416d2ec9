// The Compress.ZOL plug-in: the exports and the image entries of the compression table.
#include "ZolCodec.h"
#include "foundation/CompressInterface.h"
#include "foundation/PlugInInterface.h"

#include <cstring>

// Offers the codec to a host program through C-named exports. The host passes its interface
// version and a table, and gets the two image functions copied in, or false with the table left
// untouched.
#define ZOL_EXPORT extern "C" __attribute__((visibility("default")))

ZOL_EXPORT int32_t GetPlugInVersion() {
    return 3;
}

ZOL_EXPORT const char16_t* GetPlugInIntro() {
    return u"ZOL算法压缩解压(2008-11-19)";
}

ZOL_EXPORT bool GetPlugInInterface(int32_t version, void* table) {
    if (version != vyx::CompressPlugInInterfaceVersion || !table) return false;
    // Value-initialised, so no entry left unset holds garbage.
    vyx::CompressPlugInInterface entries{};
    entries.CompressImage = &zol::CompressImage;
    entries.DecompressImage = &zol::DecompressImage;
    std::memcpy(table, &entries, sizeof entries);
    return true;
}

ZOL_EXPORT void SetPlugInInterface(vyx::GetPlugInInterfaceByNameFunc, vyx::GetPlugInInterfaceByKindFunc) {}

ZOL_EXPORT void InitPlugIn() {
    zol::BuildColorTables();
}
