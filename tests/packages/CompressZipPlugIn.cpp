// A stand-in "Compress" plug-in for tests: method "Zip" packed as a zlib stream. It fills only the
// generic slots 0 and 1, so it also shows how pixel blocks are unpacked by a plug-in without slot 9.
#include "foundation/CompressInterface.h"
#include "foundation/PlugInInterface.h"

#include <zlib.h>

namespace {

int32_t Compress(const void* src, int32_t srcSize, void* dst, int32_t dstCapacity) {
    if (!src || !dst || srcSize < 0 || dstCapacity < 1)
        return 0;
    uLongf written = uLongf(dstCapacity);
    if (compress2(static_cast<Bytef*>(dst), &written, static_cast<const Bytef*>(src), uLong(srcSize), 9) != Z_OK)
        return 0;
    return int32_t(written);
}

int32_t Decompress(const void* src, int32_t srcSize, void* dst, int32_t dstSize) {
    if (!src || !dst || srcSize < 1 || dstSize < 1)
        return 0;
    uLongf written = uLongf(dstSize);
    if (uncompress(static_cast<Bytef*>(dst), &written, static_cast<const Bytef*>(src), uLong(srcSize)) != Z_OK)
        return 0;
    return int32_t(written);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t GetPlugInVersion() { return 3; }

__attribute__((visibility("default"))) const char16_t* GetPlugInIntro() { return u"Zip stand-in for tests"; }

__attribute__((visibility("default"))) bool GetPlugInInterface(int32_t version, void* table) {
    if (version != vyx::CompressPlugInInterfaceVersion || !table)
        return false;
    auto* compress = static_cast<vyx::CompressPlugInInterface*>(table);
    compress->Compress = Compress;
    compress->Decompress = Decompress;
    return true;
}

}
