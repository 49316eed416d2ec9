/*
 * Finds decoder plug-ins by name and vets files before they reach one. GetAudioInterface loads a
 * decoder through the shared index and arranges for ReleaseAudioPlugIns to unload them all at
 * exit. The other functions check a file's size and work out its type.
 */
#include "audio/AudioPlugIns.h"

#include "foundation/Log.h"
#include "foundation/PlugInManager.h"

namespace vyx {

const char16_t AudioPlugInNameTable[3][AudioPlugInNameUnits] = {u"", u"Wav", u"VorbisOGG"};

AudioPlugInIndexType& AudioPlugInIndex() {
    // Built on the first call, so it does not depend on the order in which other globals are
    // constructed.
    static AudioPlugInIndexType index;
    return index;
}

namespace {
// Set while ReleaseAudioPlugIns is registered; the plug-in manager empties its callback list when it
// runs them, so a later first use registers it again.
bool releaseRegistered = false;
} // namespace

AudioPlugInInterface* GetAudioInterface(const String& name) {
    if (!releaseRegistered) {
        releaseRegistered = true;
        AddPlugInExitCallback(ReleaseAudioPlugIns);
    }
    return LoadPlugInInterface<AudioPlugInInterface>(AudioPlugInIndex(), String(u"Audio"), AudioPlugInInterfaceVersion,
                                                     name);
}

void ReleaseAudioPlugIns() {
    AudioPlugInIndexType& index = AudioPlugInIndex();
    for (int i = index.GetCount() - 1; i >= 0; --i) {
        PlugInFlagData<AudioPlugInInterface*>* entry = index.GetEntry(i);
        if (entry && entry->PlugInObject) UnloadPlugIn(entry->PlugInObject);
    }
    index.Clear();
    // Lets the next GetAudioInterface register the callback again along with its newly filled
    // index.
    releaseRegistered = false;
}

bool AudioFileSizeFits(int64_t size) {
    if (size > AudioFileLimitBytes) {
        PutError(u"音频数据有%lld字节，超过可整个读入的%lld字节，不读入！", (long long)size,
                 (long long)AudioFileLimitBytes);
        return false;
    }
    return size > 0;
}

// An explicit type 1 or 2 wins over the name.
AudioFileType AudioFileTypeOf(const char16_t* fileName, int32_t type) {
    if (type == AudioFileWav || type == AudioFileVorbisOGG) return AudioFileType(type);
    if (!fileName) return AudioFileNone;
    const char16_t* dot = nullptr;
    for (const char16_t* p = fileName; *p; ++p) {
        if (*p == u'.')
            dot = p;
        else if (*p == u'/' || *p == u'\\')
            dot = nullptr;
    }
    if (!dot) return AudioFileNone;
    String extension(dot);
    extension.LowerCase();
    if (extension.Compare(u".ogg") == 0) return AudioFileVorbisOGG;
    if (extension.Compare(u".wav") == 0) return AudioFileWav;
    return AudioFileNone;
}

} // namespace vyx
