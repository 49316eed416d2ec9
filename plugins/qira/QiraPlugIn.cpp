// The Image.QIRA plug-in: its exports and the five entries of the image table. Every picture is one
// layer named "Monolayer".
#include "QiraDecoder.h"
#include "foundation/PlugInInterface.h"
#include "render/ImagePlugInInterface.h"

#include <cstdio>
#include <cstring>
#include <string>

// C linkage keeps the export names unmangled and default visibility keeps them in the library's
// symbol table, so the host can look them up by name.
#define QIRA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// UTF-16 to the UTF-8 the system's file names are in; '\' separators become '/'.
std::string SystemPath(const char16_t* path) {
    std::string out;
    for (const char16_t* p = path; *p; ++p) {
        uint32_t c = *p;
        // Reading p[1] stays inside the string: at the last unit it is the terminator, which fails
        // the range test. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and the
        // extra ++p steps over its second half.
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c < 0xE000) {
            // A surrogate without its partner has no UTF-8 form, so the replacement character
            // stands in for it.
            c = 0xFFFD;
        }
        if (c == u'\\') c = u'/';
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 + 6 bits: 0xE9 becomes C3 A9.
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The whole file, or false when it cannot be opened or read to its end.
bool ReadWholeFile(const char16_t* path, std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(SystemPath(path).c_str(), "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    // A failed seek gives -1 here, so the length test below rejects it together with a failing
    // ftell.
    const long length = ok ? std::ftell(file) : -1;
    ok = length >= 0 && length <= 0x7FFFFFFF && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(length));
        // An empty file passes, as 0 bytes read equals 0 wanted; refusing it is left to
        // DecodeQira.
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

// The returned handle owns the picture and the file bytes moved into it, until CloseImage deletes
// it.
void* OpenImage(const char16_t* path) {
    if (!path) return nullptr;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return nullptr;
    return qira::DecodeQira(std::move(bytes));
}

void CloseImage(void* handle) {
    delete static_cast<qira::QiraImage*>(handle);
}

// A null handle leaves the outputs untouched; each output may be null when the caller does not
// want it.
void GetImageInfo(void* handle, int32_t* width, int32_t* height, int32_t* layers) {
    const auto* image = static_cast<const qira::QiraImage*>(handle);
    if (!image) return;
    if (width) *width = image->Width;
    if (height) *height = image->Height;
    if (layers) *layers = 1;
}

// The layer index is ignored. The pixel pointer is borrowed from the handle and dies with
// CloseImage, while the name is a fresh array that the caller hands back to FreeLayerName.
bool GetImageLayer(void* handle, int32_t, char16_t** name, int32_t* left, int32_t* top, int32_t* width, int32_t* height,
                   int32_t* channels, int32_t* opacity, bool* visible, uint32_t* blend, void** pixels) {
    auto* image = static_cast<qira::QiraImage*>(handle);
    if (!image) return false;
    if (name) {
        static constexpr char16_t LayerName[] = u"Monolayer";
        *name = new char16_t[sizeof LayerName / sizeof(char16_t)];
        // The size includes the terminator: 10 units, 20 bytes.
        std::memcpy(*name, LayerName, sizeof LayerName);
    }
    if (left) *left = 0;
    if (top) *top = 0;
    if (width) *width = image->Width;
    if (height) *height = image->Height;
    if (channels) *channels = image->Channels;
    if (opacity) *opacity = 255;
    if (visible) *visible = true;
    if (blend) *blend = vyx::ImageBlendNormal;
    if (pixels) *pixels = image->Pixels.data();
    return true;
}

// Must stay delete[] to match the new[] in GetImageLayer.
void FreeLayerName(char16_t* name) {
    delete[] name;
}

} // namespace

QIRA_EXPORT int32_t GetPlugInVersion() {
    return 2;
}

QIRA_EXPORT const char16_t* GetPlugInIntro() {
    return u"QIRA图片文件解码器(2008-11-18)";
}

QIRA_EXPORT bool GetPlugInInterface(int32_t version, void* table) {
    if (version != vyx::ImagePlugInInterfaceVersion || !table) return false;
    // Value-initialised, so an entry not set below reaches the host as null.
    vyx::ImagePlugInInterface entries{};
    entries.OpenImage = &OpenImage;
    entries.CloseImage = &CloseImage;
    entries.GetImageInfo = &GetImageInfo;
    entries.GetImageLayer = &GetImageLayer;
    entries.FreeLayerName = &FreeLayerName;
    std::memcpy(table, &entries, sizeof entries);
    return true;
}

QIRA_EXPORT void SetPlugInInterface(vyx::GetPlugInInterfaceByNameFunc, vyx::GetPlugInInterfaceByKindFunc) {}
