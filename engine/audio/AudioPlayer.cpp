#include "audio/AudioPlayer.h"

#include "audio/OpenALDevice.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/MemStream.h"
#include "foundation/Stream.h"
#include "foundation/VAQ.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace vyx {

namespace {
// A refill interval stays within these bounds whatever length the decoder reports.
constexpr double DefaultRefillInterval = 0.1;
constexpr double MinRefillInterval = 0.005;

double EngineSeconds() {
    return double(GetDoubleTime());
}
} // namespace

AudioPlayer::AudioPlayer(const char16_t* fileName, int32_t type) : Source(false) {
    Index.Bind(this, &AudioPlayer::GetIndex);
    TotalTime.Bind(this, &AudioPlayer::GetTotalTime);
    State.Bind(this, &AudioPlayer::GetSourceState);
    MinGain.Bind(this, &AudioPlayer::GetMinGain);
    MaxGain.Bind(this, &AudioPlayer::GetMaxGain);
    Loop.Bind(this, &AudioPlayer::GetLoop, &AudioPlayer::SetLoop);
    Pitch.Bind(this, &AudioPlayer::GetPitch, &AudioPlayer::SetPitch);
    Gain.Bind(this, &AudioPlayer::GetGain, &AudioPlayer::SetGain);
    ConeGain.Bind(this, &AudioPlayer::GetConeGain, &AudioPlayer::SetConeGain);
    RolloffFactor.Bind(this, &AudioPlayer::GetRolloffFactor, &AudioPlayer::SetRolloffFactor);

    if (!alGenSources) {
        PutInfo(u"VezuZA/VE 还未初始化!");
        return;
    }
    if (Source.Create()) {
        Source.Loop = false;
        sourceIndex_ = Source.Index;
    }
    if (alGenBuffers) {
        AudioLock lock;
        alGenBuffers(3, buffers_);
        haveBuffers_ = CheckALError(__FILE__, __LINE__) == nullptr;
    }
    if (fileName) Load(fileName, type);
}

AudioPlayer::~AudioPlayer() {
    if (fileData_) Close();
    Thread::Wait(0);
    // The buffers leave the source (which goes with them) before they are deleted.
    Source.Close();
    if (haveBuffers_ && alDeleteBuffers) {
        AudioLock lock;
        alDeleteBuffers(3, buffers_);
        CheckALError(__FILE__, __LINE__);
        haveBuffers_ = false;
    }
    std::free(chunk_);
    chunk_ = nullptr;
}

bool AudioPlayer::Load(Stream* stream, int32_t type) {
    if (!alGenBuffers || !stream) return false;
    Close();
    if (type != AudioFileVorbisOGG) {
        PutError(u"未支持的音频文件类型！AudioFileType:%d", type);
        return false;
    }
    const int64_t size = stream->Size;
    if (size <= 0 || size > std::numeric_limits<int32_t>::max()) return false;
    Lock();
    fileData_ = static_cast<uint8_t*>(std::malloc(size_t(size)));
    int got = fileData_ ? stream->Read(fileData_, int(size)) : 0;
    // The decoder sees only the bytes that arrived.
    fileSize_ = got > 0 ? got : 0;
    bool ok = fileSize_ > 0 && InitDecoder();
    if (!ok) {
        std::free(fileData_);
        fileData_ = nullptr;
        fileSize_ = 0;
    }
    Unlock();
    return ok;
}

bool AudioPlayer::Load(const char16_t* fileName, int32_t type) {
    if (!alGenBuffers) return false;
    if (AudioFileTypeOf(fileName, type) != AudioFileVorbisOGG && (type < AudioFileWav || type > AudioFileVorbisOGG)) {
        PutError(u"未支持的音频文件类型！AudioFileType:%d", type);
        return false;
    }
    const int32_t streamType = type >= AudioFileWav && type <= AudioFileVorbisOGG ? type : AudioFileVorbisOGG;
    MemStream file;
    file.LoadFromFile(fileName);
    file.Position = 0;
    return Load(&file, streamType);
}

bool AudioPlayer::Load(VAQ* archive, const char16_t* memberName, int32_t type) {
    if (!alGenBuffers || !archive) return false;
    if (AudioFileTypeOf(memberName, type) != AudioFileVorbisOGG && (type < AudioFileWav || type > AudioFileVorbisOGG)) {
        PutError(u"未支持的音频文件类型！AudioFileType:%d", type);
        return false;
    }
    const int32_t streamType = type >= AudioFileWav && type <= AudioFileVorbisOGG ? type : AudioFileVorbisOGG;
    Stream* member = archive->LoadFile(memberName, false);
    if (!member) return false;
    const bool ok = Load(member, streamType);
    delete member;
    return ok;
}

bool AudioPlayer::InitDecoder() {
    decoder_ = GetAudioInterface(String(AudioPlugInNameTable[AudioFileVorbisOGG]));
    if (!decoder_ || !decoder_->Open || !decoder_->Read || !decoder_->Restart) return false;
    format_ = 0;
    frequency_ = 0;
    totalTime_ = 0;
    handle_ = decoder_->Open(fileData_, fileSize_, &format_, &frequency_, &totalTime_);
    if (!handle_) return false;
    const int64_t chunk = (AudioDataSize(format_, frequency_) + 9) / 10;
    if (chunk <= 0 || chunk > std::numeric_limits<int32_t>::max()) {
        if (decoder_->Close) decoder_->Close(handle_);
        handle_ = nullptr;
        return false;
    }
    chunkSize_ = uint32_t(chunk);
    std::free(chunk_);
    chunk_ = static_cast<uint8_t*>(std::malloc(chunkSize_));
    if (!chunk_) {
        if (decoder_->Close) decoder_->Close(handle_);
        handle_ = nullptr;
        return false;
    }
    // A tenth of a second, or a tenth of a very short stream; an unknown, zero or negative length
    // gets the default, and the interval never leaves [MinRefillInterval, DefaultRefillInterval].
    refillInterval_ = DefaultRefillInterval;
    if (std::isfinite(totalTime_) && totalTime_ > 0 && totalTime_ / 3 < 0.1) refillInterval_ = totalTime_ * 0.1;
    if (!(refillInterval_ >= MinRefillInterval)) refillInterval_ = MinRefillInterval;
    if (refillInterval_ > DefaultRefillInterval) refillInterval_ = DefaultRefillInterval;
    return true;
}

bool AudioPlayer::FillBuffer(uint32_t buffer) {
    const int32_t n = decoder_->Read(handle_, chunk_, int32_t(chunkSize_));
    if (n <= 0) return false;
    AudioLock lock;
    alBufferData(buffer, format_, chunk_, n > int32_t(chunkSize_) ? int32_t(chunkSize_) : n, frequency_);
    return CheckALError(__FILE__, __LINE__) == nullptr;
}

void AudioPlayer::ClearQueue() {
    AudioLock lock;
    ALint queued = 0;
    alGetSourcei(sourceIndex_, AL_BUFFERS_QUEUED, &queued);
    for (ALint i = 0; i < queued; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(sourceIndex_, 1, &buffer);
    }
    alGetError();
}

void AudioPlayer::EmptySource() {
    if (sourceIndex_ == AudioSource::NoSource || !alSourceStop) return;
    AudioLock lock;
    alSourceStop(sourceIndex_);
    ClearQueue();
    alSourcei(sourceIndex_, AL_BUFFER, 0);
    alGetError();
}

bool AudioPlayer::PlayFromStart() {
    if (!fileData_) return false;
    // Without a source or buffers nothing can ever play: the thread ends at its next pass, as for a
    // stream without data, so Stop still returns.
    if (sourceIndex_ == AudioSource::NoSource || !haveBuffers_) {
        state_ = AudioPlayerStopRequested;
        return false;
    }
    EmptySource();
    decoder_->Restart(handle_);
    playedBytes_ = 0;
    loopBytes_ = 0;
    if (!FillBuffer(buffers_[0])) {
        state_ = AudioPlayerStopRequested;
        return false;
    }
    ALsizei count = 1;
    if (FillBuffer(buffers_[1])) {
        count = 2;
        if (FillBuffer(buffers_[2])) count = 3;
    }
    {
        AudioLock lock;
        alSourceQueueBuffers(sourceIndex_, count, buffers_);
        CheckALError(__FILE__, __LINE__);
        alSourcePlay(sourceIndex_);
        CheckALError(__FILE__, __LINE__);
    }
    state_ = AudioPlayerPlaying;
    return true;
}

bool AudioPlayer::Refill() {
    ALint processed = 0;
    {
        AudioLock lock;
        alGetSourcei(sourceIndex_, AL_BUFFERS_PROCESSED, &processed);
        alGetError();
    }
    if (processed <= 0) return true;
    if (fading_) {
        const double now = EngineSeconds();
        if (now < fadeEndTime_ && fadeDuration_ > 0) {
            Gain = float((now - fadeStartTime_) / fadeDuration_ * fadeDelta_ + fadeStartGain_);
        } else {
            fading_ = false;
            Gain = fadeTarget_;
        }
    }
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        {
            AudioLock lock;
            alSourceUnqueueBuffers(sourceIndex_, 1, &buffer);
            if (CheckALError(__FILE__, __LINE__)) return true; // nothing came off the queue: try again on the next pass
        }
        playedBytes_ += int32_t(chunkSize_);
        bool filled = FillBuffer(buffer);
        if (!filled && loop_) {
            // A looping stream goes on from its start in the same buffer, behind the end still queued,
            // so the loop neither cuts the end off nor leaves a gap. The play time starts again where
            // the new pass begins: the buffers ahead still count towards the pass that ends.
            ALint ahead = 0;
            {
                AudioLock lock;
                alGetSourcei(sourceIndex_, AL_BUFFERS_QUEUED, &ahead);
                alGetError();
            }
            decoder_->Restart(handle_);
            loopBytes_ = playedBytes_ + int64_t(ahead) * chunkSize_;
            playedBytes_ = -int32_t(int64_t(ahead) * chunkSize_);
            filled = FillBuffer(buffer);
        }
        if (!filled) return false;
        AudioLock lock;
        alSourceQueueBuffers(sourceIndex_, 1, &buffer);
        CheckALError(__FILE__, __LINE__);
    }
    return true;
}

void AudioPlayer::Execute() {
    if (!fileData_) return;
    for (;;) {
        const bool goOn = WaitIfSuspended();
        Lock();
        if (!goOn) state_ = AudioPlayerStopRequested;
        if (state_ == AudioPlayerPlaying) {
            if (Refill()) {
                if (Source.State != AL_PLAYING) {
                    AudioLock lock;
                    alSourcePlay(sourceIndex_); // it ran dry
                    alGetError();
                }
            } else if (!loop_) {
                // The buffers still queued play to their end.
                state_ = AudioPlayerIdle;
                Unlock();
                return;
            } else if (!PlayFromStart()) {
                state_ = AudioPlayerStopRequested;
            }
        }
        if (state_ == AudioPlayerStopRequested) {
            EmptySource();
            state_ = AudioPlayerIdle;
            Unlock();
            return;
        }
        const uint32_t sleepMs = uint32_t(refillInterval_ * 1000);
        Unlock();
        Sleep(sleepMs);
    }
}

void AudioPlayer::StartThread() {
    // A body that has ended is joined before the thread starts again.
    Thread::Wait(0);
    Start(ThreadPriorityNormal);
}

void AudioPlayer::Play(bool loop) {
    if (!fileData_) return;
    Lock();
    loop_ = loop;
    if (state_ == AudioPlayerIdle)
        StartThread();
    else if (state_ == AudioPlayerPaused)
        Thread::Resume();
    PlayFromStart();
    Unlock();
}

void AudioPlayer::Stop() {
    if (!fileData_) return;
    Lock();
    if (state_ != AudioPlayerIdle) {
        if (state_ == AudioPlayerPaused) Thread::Resume();
        state_ = AudioPlayerStopRequested;
    }
    Unlock();
    Thread::Wait(0);
    Lock();
    state_ = AudioPlayerIdle;
    Unlock();
}

uint32_t AudioPlayer::Suspend() {
    if (!fileData_) return 0;
    uint32_t count = 0;
    Lock();
    if (state_ == AudioPlayerPlaying) {
        state_ = AudioPlayerPaused;
        {
            AudioLock lock;
            alSourcePause(sourceIndex_);
            alGetError(); // unchecked, and never left for another thread's check
        }
        count = Thread::Suspend();
    }
    Unlock();
    return count;
}

uint32_t AudioPlayer::Resume() {
    if (!fileData_) return 0;
    uint32_t count = 0;
    Lock();
    if (state_ == AudioPlayerPaused) {
        state_ = AudioPlayerPlaying;
        count = Thread::Resume();
        AudioLock lock;
        alSourcePlay(sourceIndex_);
        alGetError();
    }
    Unlock();
    return count;
}

void AudioPlayer::Close() {
    Stop();
    Lock();
    if (decoder_ && handle_ && decoder_->Close) decoder_->Close(handle_);
    handle_ = nullptr;
    std::free(fileData_);
    fileData_ = nullptr;
    fileSize_ = 0;
    std::free(chunk_);
    chunk_ = nullptr;
    totalTime_ = 0;
    fading_ = false;
    Unlock();
}

double AudioPlayer::GetPlayTime() {
    if (!fileData_) return 0;
    Lock();
    ALint offset = 0;
    {
        AudioLock lock;
        if (alGetSourcei && sourceIndex_ != AudioSource::NoSource) {
            alGetSourcei(sourceIndex_, AL_BYTE_OFFSET, &offset);
            alGetError();
        }
    }
    int64_t bytes = int64_t(playedBytes_) + offset;
    if (bytes < 0) bytes += loopBytes_; // still in the end of the pass before a loop
    Unlock();
    return double(AudioTime(bytes > 0 ? uint32_t(bytes) : 0, format_, frequency_));
}

void AudioPlayer::FadeGain(float target, double seconds) {
    if (!fileData_) return;
    const float start = Gain;
    const double now = EngineSeconds();
    Lock();
    fadeStartGain_ = start;
    fadeStartTime_ = now;
    fadeTarget_ = target;
    fadeEndTime_ = now + seconds;
    fadeDuration_ = seconds;
    fadeDelta_ = target - start;
    fading_ = true;
    Unlock();
}

int32_t AudioPlayer::GetPlayerState() {
    Lock();
    const int32_t state = state_;
    Unlock();
    return state;
}

bool AudioPlayer::GetLoop() {
    Lock();
    const bool loop = loop_;
    Unlock();
    return loop;
}

void AudioPlayer::SetLoop(bool loop) {
    Lock();
    loop_ = loop;
    Unlock();
}

} // namespace vyx
