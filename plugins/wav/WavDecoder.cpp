// "Audio.Wav": decodes RIFF/WAVE files with 8- or 16-bit PCM, mono or stereo, held in memory.
#include "audio/AudioDecoderInterface.h"
#include "foundation/LogInterface.h"
#include "foundation/PlugInInterface.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The engine's log, fetched when the plug-in is loaded; empty entries when there is none.
vyx::LogInterface logTable{};

// What ParseWav found. pcm points into the caller's file bytes and owns nothing, so it is valid
// only as long as they are.
struct WavData {
    int32_t format = 0;
    int32_t frequency = 0;
    uint32_t frameBytes = 0;
    const uint8_t* pcm = nullptr;
    uint32_t pcmSize = 0;
};

// Little-endian, assembled from bytes so that neither the alignment of p nor the host's byte order
// matters. The casts come before the shifts because a top byte of 0x80 or more would overflow a
// signed int at << 24.
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Read16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Walks the chunks field by field; a chunk that claims more than the file holds is cut to what is there.
bool ParseWav(const void* data, int32_t size, WavData& out) {
    // 12 bytes are the RIFF tag, its size and the WAVE tag; the size field is not looked at.
    if (!data || size < 12) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint32_t total = uint32_t(size);
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    uint32_t pos = 12;
    // The subtraction is unsigned and relies on pos <= total, which the check at the end of the
    // loop keeps.
    while (total - pos >= 8) {
        const uint8_t* chunk = bytes + pos;
        uint32_t chunkSize = Read32(chunk + 4);
        uint32_t available = total - pos - 8;
        if (chunkSize > available) chunkSize = available;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at chunk + 23, which is 16 bytes of body after the 8-byte
            // header.
            if (chunkSize < 16) return false;
            uint16_t tag = Read16(chunk + 8);
            channels = Read16(chunk + 10);
            rate = Read32(chunk + 12);
            bits = Read16(chunk + 22);
            // The sub-format tag lies at body bytes 24 and 25, hence at least 26.
            if (tag == 0xFFFE && chunkSize >= 26)
                tag = Read16(chunk + 32); // extensible: the sub-format's first field is the tag
            if (tag != 1) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The samples cannot be interpreted without a format, so a data chunk ahead of it
            // fails the file.
            if (!haveFormat) return false;
            break;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a chunk at 12
        // with size 5 leads to 12 + 8 + 5 + 1 = 26. The sum cannot wrap, since chunkSize was cut
        // to the bytes left.
        pos += 8 + chunkSize + (chunkSize & 1);
        // Only a missing pad byte at the very end of the file gets here, with pos one past total.
        if (pos > total) return false;
    }
    // The loop also ends when fewer than 8 bytes remain, without a data chunk; the length test
    // must come before the memcmp that reads there.
    if (!haveFormat || total - pos < 8 || std::memcmp(bytes + pos, "data", 4) != 0) return false;
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0 || rate > 0x7FFFFFFF) return false;
    uint32_t dataSize = Read32(bytes + pos + 4);
    uint32_t available = total - pos - 8;
    if (dataSize > available) dataSize = available;
    out.frameBytes = channels * (bits / 8u);
    // Only whole frames count: 10 bytes of 16-bit stereo, 4 bytes a frame, become 8.
    out.pcmSize = dataSize - dataSize % out.frameBytes;
    out.pcm = bytes + pos + 8;
    out.frequency = int32_t(rate);
    if (channels == 1)
        out.format = bits == 8 ? vyx::AudioFormatMono8 : vyx::AudioFormatMono16;
    else
        out.format = bits == 8 ? vyx::AudioFormatStereo8 : vyx::AudioFormatStereo16;
    // Less than one full frame is treated as a failure, so a successful parse has sound to play.
    return out.pcmSize > 0;
}

bool WavLoad(const void* data, int32_t size, int32_t* format, void** pcm, int32_t* pcmSize, int32_t* frequency,
             bool* loop) {
    // Cleared before any check, so a failed load leaves a null block and size 0. The format and
    // frequency are written only on success.
    if (pcm) *pcm = nullptr;
    if (pcmSize) *pcmSize = 0;
    if (loop) *loop = false;
    WavData wav;
    if (!format || !pcm || !pcmSize || !frequency || !ParseWav(data, size, wav)) return false;
    if (wav.pcmSize > uint32_t(vyx::AudioLoadLimitBytes)) {
        if (logTable.WriteLine) logTable.WriteLine(u"WAV声音超过64MiB,不能整段读入");
        return false;
    }
    // The caller gets its own copy, independent of the file bytes, to be released through
    // WavUnload; malloc here and free there must stay paired.
    void* copy = std::malloc(wav.pcmSize);
    if (!copy) return false;
    std::memcpy(copy, wav.pcm, wav.pcmSize);
    *format = wav.format;
    *frequency = wav.frequency;
    *pcm = copy;
    *pcmSize = int32_t(wav.pcmSize);
    return true;
}

void WavUnload(int32_t, void* pcm, int32_t, int32_t) {
    std::free(pcm);
}

// A reading position over a parsed file. It counts bytes from wav.pcm, stays a multiple of
// frameBytes and never passes pcmSize.
struct WavStream {
    WavData wav;
    uint32_t position = 0;
};

// Nothing is copied: the stream reads from data, which must stay in place until WavClose.
void* WavOpen(const void* data, int32_t size, int32_t* format, int32_t* frequency, double* totalSeconds) {
    WavData wav;
    if (!ParseWav(data, size, wav)) return nullptr;
    WavStream* stream = new (std::nothrow) WavStream;
    if (!stream) return nullptr;
    stream->wav = wav;
    if (format) *format = wav.format;
    if (frequency) *frequency = wav.frequency;
    // The integer division is exact because pcmSize holds whole frames: 176400 bytes of 4-byte
    // frames at 44100 Hz give 1.0 second.
    if (totalSeconds) *totalSeconds = double(wav.pcmSize / wav.frameBytes) / double(wav.frequency);
    return stream;
}

void WavClose(void* handle) {
    delete static_cast<WavStream*>(handle);
}

// Returns the bytes copied, in whole frames: with 4-byte frames a buffer of 1023 gets 1020. The
// result is 0 at the end of the sound, and also when the buffer is smaller than one frame.
int32_t WavRead(void* handle, void* buffer, int32_t size) {
    WavStream* stream = static_cast<WavStream*>(handle);
    if (!stream || !buffer || size <= 0) return 0;
    uint32_t count = stream->wav.pcmSize - stream->position;
    if (count > uint32_t(size)) count = uint32_t(size);
    count -= count % stream->wav.frameBytes;
    std::memcpy(buffer, stream->wav.pcm + stream->position, count);
    stream->position += count;
    return int32_t(count);
}

void WavRestart(void* handle) {
    if (handle) static_cast<WavStream*>(handle)->position = 0;
}

} // namespace

#define ORVEX_EXPORT extern "C" __attribute__((visibility("default")))

ORVEX_EXPORT int32_t GetPlugInVersion() {
    return vyx::AudioPlugInInterfaceVersion;
}

ORVEX_EXPORT const char16_t* GetPlugInIntro() {
    return u"Audio.Wav: PCM wave file decoder, 2026-12";
}

// On a version mismatch or a null table nothing is written.
ORVEX_EXPORT bool GetPlugInInterface(int32_t version, void* table) {
    if (version != vyx::AudioPlugInInterfaceVersion || !table) return false;
    vyx::AudioPlugInInterface* decoder = static_cast<vyx::AudioPlugInInterface*>(table);
    decoder->Load = WavLoad;
    decoder->Unload = WavUnload;
    decoder->Open = WavOpen;
    decoder->Close = WavClose;
    decoder->Read = WavRead;
    decoder->Restart = WavRestart;
    return true;
}

// The decoder writes into the engine's log (kind 1, version 2).
ORVEX_EXPORT void SetPlugInInterface(vyx::GetPlugInInterfaceByNameFunc, vyx::GetPlugInInterfaceByKindFunc byKind) {
    // Without a lookup function the table stays zeroed, and WavLoad's test of WriteLine then skips
    // the message.
    if (byKind) byKind(vyx::LogPlugInKind, vyx::LogInterfaceVersion, &logTable);
}
ORVEX_EXPORT void InitPlugIn() {}
ORVEX_EXPORT void ClosePlugIn() {}
