#include "foundation/CompressManager.h"

#include "foundation/Log.h"
#include "foundation/PlugInManager.h"

namespace vyx {

const char16_t CompressMethodTable[CompressMethodCount][CompressMethodNameUnits + 1] = {
    u"", u"Bzip2", u"Lzo", u"Lzma", u"Zip", u"RLE", u"ZOL", u"RSC", u"Jpeg2000VSRLE", u"",
};

namespace {

// Set when ReleaseCompressPlugIns is registered; cleared again when it has run, because the manager
// empties its callback list when it runs them.
bool releaseRegistered = false;

// A name outside the method table is not looked for as a plug-in file: it fails like a plug-in that
// cannot be loaded, once, with its failure remembered. The name may come from a data file, so it is
// kept and logged cut to a field's length and with control characters (line breaks) replaced.
CompressPlugInInterface* RefuseMethod(const String& method) {
    char16_t shown[CompressMethodNameUnits + 1] = {};
    const char16_t* text = method.Text();
    for (int i = 0; text && text[i] && i < CompressMethodNameUnits; ++i)
        shown[i] = text[i] < 0x20 ? u'?' : text[i];
    const String key(shown);
    CompressPlugInIndexType& index = CompressPlugInIndex();
    if (index.Find(key) >= 0) return nullptr;
    index.Add(key, nullptr);
    PutError(u"加载插件<%s>失败!", shown);
    return nullptr;
}

bool ValidImageSize(int width, int height, int channels) {
    if (width < 1 || height < 1 || channels < 1 || channels > 4) return false;
    // In steps, so that the product itself cannot overflow.
    const int64_t pixels = int64_t(width) * int64_t(height);
    return pixels <= MaxImageDataBytes && pixels * channels <= MaxImageDataBytes;
}

} // namespace

CompressPlugInIndexType& CompressPlugInIndex() {
    // Lives as long as the plug-in list it points into.
    static auto* index = new CompressPlugInIndexType;
    return *index;
}

int32_t GetCompressMethodIndex(const String& name) {
    if (name.Length == 0) return 0;
    for (int i = 1; i <= 8; ++i)
        if (name.Compare(CompressMethodTable[i]) == 0) return i;
    return 0;
}

String GetCompressMethodName(int index) {
    if (index >= 1 && index <= 9) return String(CompressMethodTable[index]);
    return String(u"未知算法");
}

CompressPlugInInterface* GetCompressInterface(const String& method) {
    if (!releaseRegistered) {
        releaseRegistered = true;
        AddPlugInExitCallback(ReleaseCompressPlugIns);
    }
    // A name outside the table is never turned into a plug-in file name.
    if (GetCompressMethodIndex(method) == 0) return RefuseMethod(method);
    return LoadPlugInInterface<CompressPlugInInterface>(CompressPlugInIndex(), String(u"Compress"),
                                                        CompressPlugInInterfaceVersion, method);
}

int32_t DecompressData(const String& method, const void* src, int srcSize, void* dst, int dstSize) {
    if (!dst || srcSize <= 0 || !src || dstSize <= 0) return 0;
    CompressPlugInInterface* table = GetCompressInterface(method);
    if (!table || !table->Decompress) return 0;
    return table->Decompress(src, srcSize, dst, dstSize);
}

int32_t DecompressImageData(const String& method, void* dst, const void* src, int srcSize, int width, int height,
                            int channels) {
    if (!src || srcSize <= 0 || !dst) return 0;
    if (!ValidImageSize(width, height, channels)) return 0;
    CompressPlugInInterface* table = GetCompressInterface(method);
    if (!table) return 0;
    if (table->DecompressImage) return table->DecompressImage(dst, src, srcSize, width, height, channels);
    if (table->Decompress) return table->Decompress(src, srcSize, dst, width * height * channels);
    return 0;
}

void ReleaseCompressPlugIns() {
    CompressPlugInIndexType& index = CompressPlugInIndex();
    for (int i = index.GetCount() - 1; i >= 0; --i) {
        PlugIn* plugIn = index.GetEntry(i)->PlugInObject;
        index.GetEntry(i)->PlugInObject = nullptr;
        if (plugIn) UnloadPlugIn(plugIn);
    }
    index.Clear();
    releaseRegistered = false;
}

} // namespace vyx
