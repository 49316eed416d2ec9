// "Audio.VorbisOGG": decodes Ogg Vorbis held in memory through libvorbisfile's callbacks,
// into 16-bit little-endian PCM, mono or stereo.
#include "audio/AudioDecoderInterface.h"
#include "foundation/LogInterface.h"
#include "foundation/PlugInInterface.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The engine's log, fetched when the plug-in is loaded; empty entries when there is none.
vyx::LogInterface logTable{};

struct MemoryFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

size_t MemoryRead(void* target, size_t size, size_t count, void* source) {
    MemoryFile* file = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    size_t items = (file->size - file->position) / size;
    if (items > count) items = count;
    std::memcpy(target, file->data + file->position, items * size);
    file->position += items * size;
    return items;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    MemoryFile* file = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = ogg_int64_t(file->position);
    else if (whence == SEEK_END)
        base = ogg_int64_t(file->size);
    else if (whence != SEEK_SET)
        return -1;
    ogg_int64_t target = base + offset;
    if (target < 0 || target > ogg_int64_t(file->size)) return -1;
    file->position = size_t(target);
    return 0;
}

long MemoryTell(void* source) {
    return long(static_cast<MemoryFile*>(source)->position);
}

struct VorbisStream {
    MemoryFile file;
    OggVorbis_File vorbis;
    int32_t frameBytes = 0;
    long rate = 0;
};

// Opens the stream on the caller's bytes; only mono and stereo map onto an OpenAL format.
VorbisStream* OpenStream(const void* data, int32_t size, int32_t* format, int32_t* frequency) {
    if (!data || size <= 0) return nullptr;
    VorbisStream* stream = new (std::nothrow) VorbisStream;
    if (!stream) return nullptr;
    stream->file.data = static_cast<const uint8_t*>(data);
    stream->file.size = size_t(size);
    ov_callbacks callbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};
    if (ov_open_callbacks(&stream->file, &stream->vorbis, nullptr, 0, callbacks) != 0) {
        delete stream;
        return nullptr;
    }
    // Opening a chained file may leave the reader at a later link: decoding starts at the first.
    if (ov_pcm_tell(&stream->vorbis) != 0) ov_pcm_seek(&stream->vorbis, 0);
    vorbis_info* info = ov_info(&stream->vorbis, -1);
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate <= 0 || info->rate > 0x7FFFFFFF) {
        ov_clear(&stream->vorbis);
        delete stream;
        return nullptr;
    }
    stream->frameBytes = info->channels * 2;
    stream->rate = info->rate;
    *format = info->channels == 1 ? vyx::AudioFormatMono16 : vyx::AudioFormatStereo16;
    *frequency = int32_t(info->rate);
    return stream;
}

void CloseStream(VorbisStream* stream) {
    ov_clear(&stream->vorbis);
    delete stream;
}

// Fills as much of the buffer as the stream gives, in whole frames; holes in the data are skipped,
// any other decoding error ends the data.
int32_t ReadStream(VorbisStream* stream, uint8_t* buffer, int32_t size) {
    int32_t wanted = size - size % stream->frameBytes;
    int32_t done = 0;
    while (done < wanted) {
        int section = 0;
        long n = ov_read(&stream->vorbis, reinterpret_cast<char*>(buffer + done), wanted - done, 0, 2, 1, &section);
        if (n == OV_HOLE) continue;
        if (n <= 0) break;
        vorbis_info* info = ov_info(&stream->vorbis, section);
        if (!info || info->channels * 2 != stream->frameBytes || info->rate != stream->rate)
            break; // a chained stream that changes its layout or rate cannot go on in one buffer format
        done += int32_t(n);
    }
    return done;
}

bool VorbisLoad(const void* data, int32_t size, int32_t* format, void** pcm, int32_t* pcmSize, int32_t* frequency,
                bool* loop) {
    if (pcm) *pcm = nullptr;
    if (pcmSize) *pcmSize = 0;
    if (loop) *loop = false;
    if (!format || !pcm || !pcmSize || !frequency) return false;
    int32_t streamFormat = 0, streamFrequency = 0;
    VorbisStream* stream = OpenStream(data, size, &streamFormat, &streamFrequency);
    if (!stream) return false;
    // Decode into a block that grows by halves, up to the limit of a whole-file load: a small file
    // of tiny packets can decode to gigabytes.
    const int32_t limit = vyx::AudioLoadLimitBytes;
    int32_t capacity = 1 << 16, used = 0;
    uint8_t* block = static_cast<uint8_t*>(std::malloc(size_t(capacity)));
    while (block) {
        if (capacity - used < 4096 && capacity < limit) {
            int32_t grown = capacity > limit - capacity / 2 ? limit : capacity + capacity / 2;
            uint8_t* larger = static_cast<uint8_t*>(std::realloc(block, size_t(grown)));
            if (!larger) {
                std::free(block);
                block = nullptr;
                break;
            }
            block = larger;
            capacity = grown;
        }
        int32_t n = ReadStream(stream, block + used, capacity - used);
        if (n <= 0) break;
        used += n;
    }
    // A full block with more to come is a sound too long to load whole.
    if (block && capacity == limit) {
        uint8_t probe[4096];
        if (ReadStream(stream, probe, int32_t(sizeof probe)) > 0) {
            std::free(block);
            block = nullptr;
            if (logTable.WriteLine) logTable.WriteLine(u"Ogg Vorbis声音解码后超过64MiB,不能整段读入");
        }
    }
    CloseStream(stream);
    if (!block || used == 0) {
        std::free(block);
        return false;
    }
    *format = streamFormat;
    *frequency = streamFrequency;
    *pcm = block;
    *pcmSize = used;
    return true;
}

void VorbisUnload(int32_t, void* pcm, int32_t, int32_t) {
    std::free(pcm);
}

void* VorbisOpen(const void* data, int32_t size, int32_t* format, int32_t* frequency, double* totalSeconds) {
    int32_t streamFormat = 0, streamFrequency = 0;
    VorbisStream* stream = OpenStream(data, size, &streamFormat, &streamFrequency);
    if (!stream) return nullptr;
    if (format) *format = streamFormat;
    if (frequency) *frequency = streamFrequency;
    if (totalSeconds) *totalSeconds = ov_time_total(&stream->vorbis, -1); // negative when the length is unknown
    return stream;
}

void VorbisClose(void* handle) {
    if (handle) CloseStream(static_cast<VorbisStream*>(handle));
}

int32_t VorbisRead(void* handle, void* buffer, int32_t size) {
    if (!handle || !buffer || size <= 0) return 0;
    return ReadStream(static_cast<VorbisStream*>(handle), static_cast<uint8_t*>(buffer), size);
}

void VorbisRestart(void* handle) {
    if (handle) ov_pcm_seek(&static_cast<VorbisStream*>(handle)->vorbis, 0);
}

} // namespace

#define ORVEX_EXPORT extern "C" __attribute__((visibility("default")))

ORVEX_EXPORT int32_t GetPlugInVersion() {
    return vyx::AudioPlugInInterfaceVersion;
}

ORVEX_EXPORT const char16_t* GetPlugInIntro() {
    return u"Audio.VorbisOGG: Ogg Vorbis decoder, 2026-12";
}

ORVEX_EXPORT bool GetPlugInInterface(int32_t version, void* table) {
    if (version != vyx::AudioPlugInInterfaceVersion || !table) return false;
    vyx::AudioPlugInInterface* decoder = static_cast<vyx::AudioPlugInInterface*>(table);
    decoder->Load = VorbisLoad;
    decoder->Unload = VorbisUnload;
    decoder->Open = VorbisOpen;
    decoder->Close = VorbisClose;
    decoder->Read = VorbisRead;
    decoder->Restart = VorbisRestart;
    return true;
}

// The decoder writes into the engine's log (kind 1, version 2).
ORVEX_EXPORT void SetPlugInInterface(vyx::GetPlugInInterfaceByNameFunc, vyx::GetPlugInInterfaceByKindFunc byKind) {
    if (byKind) byKind(vyx::LogPlugInKind, vyx::LogInterfaceVersion, &logTable);
}
ORVEX_EXPORT void InitPlugIn() {}
ORVEX_EXPORT void ClosePlugIn() {}
