#include "audio/AudioBuffer.h"

#include "audio/OpenALDevice.h"
#include "foundation/Log.h"
#include "foundation/MemStream.h"
#include "foundation/Stream.h"

#include <atomic>
#include <cstdlib>

namespace vyx {

namespace {

// Decoded bytes held by every Ok buffer; buffers may be loaded on any thread.
std::atomic<int64_t> totalBytes{0};

// Takes bytes from what the buffers may still hold; false, nothing taken, when they do not fit.
bool Reserve(int64_t bytes) {
    int64_t held = totalBytes.load();
    do {
        if (bytes > AudioBufferTotalLimitBytes - held) return false;
    } while (!totalBytes.compare_exchange_weak(held, held + bytes));
    return true;
}

void DeleteBuffer(uint32_t& index) {
    if (alDeleteBuffers) {
        AudioLock lock;
        alDeleteBuffers(1, &index);
        CheckALError(__FILE__, __LINE__);
    }
    index = 0;
}

// Decodes the file through its type's plug-in into the buffer; the seconds of sound, 0 on failure.
// *pcmBytes gets the decoded bytes now counted in totalBytes.
double Decode(uint32_t buffer, int32_t type, const void* data, int size, int64_t* pcmBytes) {
    *pcmBytes = 0;
    AudioPlugInInterface* table = GetAudioInterface(String(AudioPlugInNameTable[type]));
    if (!table || !table->Load) return 0;
    int32_t format = 0, pcmSize = 0, frequency = 0;
    void* pcm = nullptr;
    bool loop = false;
    table->Load(data, size, &format, &pcm, &pcmSize, &frequency, &loop);
    // A decoder reports a failure by giving no sound; such a block never reaches OpenAL.
    if (!pcm || pcmSize <= 0) {
        if (table->Unload) table->Unload(format, pcm, pcmSize, frequency);
        return 0;
    }
    if (!Reserve(pcmSize)) {
        PutError(u"声音解码后有%d字节，已载入的声音合计将超过%lld字节，不载入！", pcmSize,
                 (long long)AudioBufferTotalLimitBytes);
        if (table->Unload) table->Unload(format, pcm, pcmSize, frequency);
        return 0;
    }
    const char16_t* error;
    {
        AudioLock lock;
        alBufferData(buffer, format, pcm, pcmSize, frequency);
        error = CheckALError(__FILE__, __LINE__);
    }
    if (table->Unload) table->Unload(format, pcm, pcmSize, frequency);
    if (error) {
        totalBytes -= pcmSize;
        return 0;
    }
    *pcmBytes = pcmSize;
    return double(AudioTime(uint32_t(pcmSize), format, frequency));
}

} // namespace

AudioBuffer::AudioBuffer(const char16_t* fileName, int32_t type) {
    if (fileName) Load(fileName, type);
}

AudioBuffer::~AudioBuffer() {
    Clear();
}

void AudioBuffer::Clear() {
    if (Ok) DeleteBuffer(Index);
    Ok = false;
    Length = 0;
    totalBytes -= pcmBytes_;
    pcmBytes_ = 0;
}

int64_t AudioBuffer::TotalBytes() {
    return totalBytes.load();
}

bool AudioBuffer::Load(const void* data, int size, int32_t type) {
    if (!alGenBuffers) return false;
    Clear();
    {
        AudioLock lock;
        alGenBuffers(1, &Index);
        if (CheckALError(__FILE__, __LINE__)) {
            Ok = false;
            return false;
        }
    }
    if (type != AudioFileWav && type != AudioFileVorbisOGG) {
        PutError(u"未知的音频文件类型！AudioFileType:%d", type);
        DeleteBuffer(Index);
        return false;
    }
    Length = Decode(Index, type, data, size, &pcmBytes_);
    Size = size;
    if (Length == 0) {
        totalBytes -= pcmBytes_;
        pcmBytes_ = 0;
        DeleteBuffer(Index);
        return false;
    }
    Ok = true;
    return true;
}

bool AudioBuffer::Load(Stream* stream, int32_t type) {
    if (!alGenBuffers) return false;
    if (type != AudioFileWav && type != AudioFileVorbisOGG) {
        PutError(u"未知的音频文件类型！AudioFileType:%d", type);
        Clear(); // the sound held so far goes with its OpenAL buffer
        return false;
    }
    if (!stream) return false;
    const int64_t size = stream->Size;
    if (!AudioFileSizeFits(size)) {
        Clear();
        return false;
    }
    void* block = std::malloc(size_t(size));
    if (!block) {
        Clear();
        return false;
    }
    int got = stream->Read(block, int(size));
    if (got < 0) got = 0;
    Ok = Load(block, got, type);
    std::free(block);
    return Ok;
}

bool AudioBuffer::Load(const char16_t* fileName, int32_t type) {
    if (!alGenBuffers) return false;
    const AudioFileType fileType = AudioFileTypeOf(fileName, type);
    if (fileType == AudioFileNone) {
        PutError(u"未知的音频文件类型！AudioFileType:%d", type);
        return false;
    }
    MemStream file;
    file.LoadFromFile(fileName, AudioFileLimitBytes);
    file.Position = 0;
    return Load(&file, fileType);
}

} // namespace vyx
