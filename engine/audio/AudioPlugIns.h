// The audio file types and the process-wide index of "Audio" decoder plug-ins (interface version 2).
#pragma once

#include "audio/AudioDecoderInterface.h"
#include "foundation/IndexData.h"
#include "foundation/String.h"

#include <cstdint>

namespace vyx {

enum AudioFileType : int32_t {
    AudioFileNone = 0,
    AudioFileWav = 1,
    AudioFileVorbisOGG = 2,
};

constexpr int AudioPlugInNameUnits = 32;
// Decoder names by type: empty for 0, then "Wav" and "VorbisOGG".
extern const char16_t AudioPlugInNameTable[3][AudioPlugInNameUnits];

using AudioPlugInIndexType = _IndexObject<String, AudioPlugInInterface, PlugInFlagData<AudioPlugInInterface*>>;
AudioPlugInIndexType& AudioPlugInIndex();

// The table of decoder "Audio.<name>", loaded on first use; a failure is reported once and remembered.
AudioPlugInInterface* GetAudioInterface(const String& name);
// The exit callback: unloads every entry's plug-in, last first, then clears the index.
void ReleaseAudioPlugIns();

// An encoded sound or music file reaches a decoder whole, with a 32-bit size: a larger one is refused
// before anything of it is read.
constexpr int64_t AudioFileLimitBytes = INT32_MAX;
// True for 1..AudioFileLimitBytes bytes; a larger size is refused with a log line, an empty one quietly.
bool AudioFileSizeFits(int64_t size);

// A type outside 1..2 taken from the file name's extension (".ogg" 2, ".wav" 1, after lower-casing);
// 0 when the extension is neither.
AudioFileType AudioFileTypeOf(const char16_t* fileName, int32_t type);

} // namespace vyx
