/*
 * Streams one Vorbis file through a queue of three OpenAL buffers. Load copies the encoded bytes
 * into memory and opens a decoder on them; Play fills and queues the first buffers, and the
 * thread's Execute then refills the ones the source has finished with. Callers and the thread meet
 * in state_, loop_ and the fade fields, which are changed under the player's Lock. That lock is
 * taken before AudioLock, not inside it. Joining the thread from Stop has to happen with the lock
 * released, because the thread needs it to reach its end.
 */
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

// The properties are bound before the first exit, so they can be read even when OpenAL was not
// loaded. A failed source or failed buffers do not stop the file from loading; PlayFromStart
// checks for both before it plays.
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
        // Looping is done by restarting the decoder. With AL_LOOPING set, OpenAL would repeat the
        // queue and report no buffer as processed, so Refill would have nothing to do.
        Source.Loop = false;
        SourceIndex = Source.Index;
    }
    if (alGenBuffers) {
        AudioLock lock;
        alGenBuffers(3, Buffers);
        haveBuffers_ = CheckALError(__FILE__, __LINE__) == nullptr;
    }
    if (fileName) Load(fileName, type);
}

// The thread is joined before anything it uses goes away, also when no file is loaded and Close is
// skipped.
AudioPlayer::~AudioPlayer() {
    if (FileData) Close();
    Thread::Wait(0);
    // The buffers leave the source (which goes with them) before they are deleted.
    Source.Close();
    if (haveBuffers_ && alDeleteBuffers) {
        AudioLock lock;
        alDeleteBuffers(3, Buffers);
        CheckALError(__FILE__, __LINE__);
        haveBuffers_ = false;
    }
    std::free(Chunk);
    Chunk = nullptr;
}

bool AudioPlayer::Load(Stream* stream, int32_t type) {
    if (!alGenBuffers || !stream) return false;
    // Close takes the lock itself and joins the thread, so it runs before Lock. It also runs
    // before the checks: a refused type or size still leaves the player without its former file.
    Close();
    if (type != AudioFileVorbisOGG) {
        PutError(u"未支持的音频文件类型！AudioFileType:%d", type);
        return false;
    }
    const int64_t size = stream->Size;
    if (!AudioFileSizeFits(size)) return false;
    Lock();
    FileData = static_cast<uint8_t*>(std::malloc(size_t(size)));
    int got = FileData ? stream->Read(FileData, int(size)) : 0;
    // The decoder sees only the bytes that arrived.
    FileSize = got > 0 ? got : 0;
    bool ok = FileSize > 0 && InitDecoder();
    // InitDecoder closes its own handle when it fails, so only the copied file is left to free
    // here.
    if (!ok) {
        std::free(FileData);
        FileData = nullptr;
        FileSize = 0;
    }
    Unlock();
    return ok;
}

bool AudioPlayer::Load(const char16_t* fileName, int32_t type) {
    if (!alGenBuffers) return false;
    // Type 0 with "theme.ogg" passes by its extension, and type 0 with "theme.wav" is refused
    // here. An explicit 1 passes this test and is handed on unchanged, so the stream overload
    // refuses it.
    if (AudioFileTypeOf(fileName, type) != AudioFileVorbisOGG && (type < AudioFileWav || type > AudioFileVorbisOGG)) {
        PutError(u"未支持的音频文件类型！AudioFileType:%d", type);
        return false;
    }
    const int32_t streamType = type >= AudioFileWav && type <= AudioFileVorbisOGG ? type : AudioFileVorbisOGG;
    MemStream file;
    file.LoadFromFile(fileName, AudioFileLimitBytes);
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
    // The member stream belongs to this call. It can go at once because Load has copied the
    // encoded bytes into FileData.
    delete member;
    return ok;
}

// Expects FileData and FileSize to be set and the lock to be held. On failure Handle is null
// again, so Close will not close it twice.
bool AudioPlayer::InitDecoder() {
    Decoder = GetAudioInterface(String(AudioPlugInNameTable[AudioFileVorbisOGG]));
    if (!Decoder || !Decoder->Open || !Decoder->Read || !Decoder->Restart) return false;
    Format = 0;
    Frequency = 0;
    totalTime_ = 0;
    Handle = Decoder->Open(FileData, FileSize, &Format, &Frequency, &totalTime_);
    if (!Handle) return false;
    // A tenth of a second, rounded up: 176400 bytes per second give chunks of 17640, and 11025
    // give 1103. The range check below is needed because Read takes a 32-bit size, and a format
    // without a usable data rate must not lead to an empty chunk.
    const int64_t chunk = (AudioDataSize(Format, Frequency) + 9) / 10;
    if (chunk <= 0 || chunk > std::numeric_limits<int32_t>::max()) {
        if (Decoder->Close) Decoder->Close(Handle);
        Handle = nullptr;
        return false;
    }
    ChunkSize = uint32_t(chunk);
    std::free(Chunk);
    Chunk = static_cast<uint8_t*>(std::malloc(ChunkSize));
    if (!Chunk) {
        if (Decoder->Close) Decoder->Close(Handle);
        Handle = nullptr;
        return false;
    }
    // A tenth of a second, or a tenth of a very short stream; an unknown, zero or negative length
    // gets the default, and the interval never leaves [MinRefillInterval, DefaultRefillInterval].
    RefillInterval = DefaultRefillInterval;
    // A stream of 0.2 s gets an interval of 0.02 s, so its three short buffers are looked at in
    // time. One of 0.03 s would get 0.003 s and is raised to 0.005 s on the next line.
    if (std::isfinite(totalTime_) && totalTime_ > 0 && totalTime_ / 3 < 0.1) RefillInterval = totalTime_ * 0.1;
    if (!(RefillInterval >= MinRefillInterval)) RefillInterval = MinRefillInterval;
    if (RefillInterval > DefaultRefillInterval) RefillInterval = DefaultRefillInterval;
    return true;
}

// Decodes the next chunk into a buffer that must not be on the queue. False means the stream has
// ended, the decoder failed or OpenAL refused the data. Chunk can be reused straight away, since
// alBufferData copies it.
bool AudioPlayer::FillBuffer(uint32_t buffer) {
    const int32_t n = Decoder->Read(Handle, Chunk, int32_t(ChunkSize));
    if (n <= 0) return false;
    AudioLock lock;
    alBufferData(buffer, Format, Chunk, n > int32_t(ChunkSize) ? int32_t(ChunkSize) : n, Frequency);
    return CheckALError(__FILE__, __LINE__) == nullptr;
}

// The source must be stopped first: OpenAL hands back only processed buffers, and stopping marks
// the whole queue as processed.
void AudioPlayer::ClearQueue() {
    AudioLock lock;
    ALint queued = 0;
    alGetSourcei(SourceIndex, AL_BUFFERS_QUEUED, &queued);
    for (ALint i = 0; i < queued; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(SourceIndex, 1, &buffer);
    }
    alGetError();
}

void AudioPlayer::EmptySource() {
    if (SourceIndex == AudioSource::NoSource || !alSourceStop) return;
    // ClearQueue takes AudioLock again while it is held here, so that lock has to stay re-entrant.
    AudioLock lock;
    alSourceStop(SourceIndex);
    ClearQueue();
    alSourcei(SourceIndex, AL_BUFFER, 0);
    alGetError();
}

// Runs with the lock held, from Play or from the thread. One filled buffer is enough to start:
// with chunks of 17640 bytes, a stream of 26460 fills two buffers and the third read finds the
// end, so count is 2.
bool AudioPlayer::PlayFromStart() {
    if (!FileData) return false;
    // Without a source or buffers nothing can ever play: the thread ends at its next pass, as for a
    // stream without data, so Stop still returns.
    if (SourceIndex == AudioSource::NoSource || !haveBuffers_) {
        state_ = AudioPlayerStopRequested;
        return false;
    }
    EmptySource();
    Decoder->Restart(Handle);
    PlayedBytes = 0;
    loopBytes_ = 0;
    if (!FillBuffer(Buffers[0])) {
        state_ = AudioPlayerStopRequested;
        return false;
    }
    ALsizei count = 1;
    if (FillBuffer(Buffers[1])) {
        count = 2;
        if (FillBuffer(Buffers[2])) count = 3;
    }
    {
        AudioLock lock;
        alSourceQueueBuffers(SourceIndex, count, Buffers);
        CheckALError(__FILE__, __LINE__);
        alSourcePlay(SourceIndex);
        CheckALError(__FILE__, __LINE__);
    }
    state_ = AudioPlayerPlaying;
    return true;
}

// Returns false only when a buffer came back and could not be filled again, which for a looping
// stream includes the try after the restart. No processed buffer, or a failed unqueue, counts as
// success.
bool AudioPlayer::Refill() {
    ALint processed = 0;
    {
        AudioLock lock;
        alGetSourcei(SourceIndex, AL_BUFFERS_PROCESSED, &processed);
        alGetError();
    }
    if (processed <= 0) return true;
    if (Fading) {
        const double now = EngineSeconds();
        if (now < FadeEndTime && FadeDuration > 0) {
            // Fading from 1.0 to 0 over 2 s, a refill 0.5 s after the start sets 0.5 / 2 * -1 + 1
            // = 0.75. Past the end, or with a duration of zero, the exact target is set instead.
            Gain = float((now - FadeStartTime) / FadeDuration * FadeDelta + FadeStartGain);
        } else {
            Fading = false;
            Gain = FadeTarget;
        }
    }
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        {
            AudioLock lock;
            alSourceUnqueueBuffers(SourceIndex, 1, &buffer);
            if (CheckALError(__FILE__, __LINE__)) return true; // nothing came off the queue: try again on the next pass
        }
        PlayedBytes += int32_t(ChunkSize);
        bool filled = FillBuffer(buffer);
        if (!filled && loop_) {
            // A looping stream goes on from its start in the same buffer, behind the end still queued,
            // so the loop neither cuts the end off nor leaves a gap. The play time starts again where
            // the new pass begins: the buffers ahead still count towards the pass that ends.
            ALint ahead = 0;
            {
                AudioLock lock;
                alGetSourcei(SourceIndex, AL_BUFFERS_QUEUED, &ahead);
                alGetError();
            }
            Decoder->Restart(Handle);
            // With chunks of 17640, PlayedBytes at 176400 and two buffers ahead, loopBytes_
            // becomes 211680 and PlayedBytes -35280. Once those two buffers are done PlayedBytes
            // is back at 0, where the new pass begins.
            loopBytes_ = PlayedBytes + int64_t(ahead) * ChunkSize;
            PlayedBytes = -int32_t(int64_t(ahead) * ChunkSize);
            filled = FillBuffer(buffer);
        }
        if (!filled) return false;
        AudioLock lock;
        alSourceQueueBuffers(SourceIndex, 1, &buffer);
        CheckALError(__FILE__, __LINE__);
    }
    return true;
}

// The thread's body. Each pass handles state_ under the lock and then sleeps without it, so Play,
// Stop and the others can get in between.
void AudioPlayer::Execute() {
    if (!FileData) return;
    for (;;) {
        // Called without the lock: Resume and Stop need it to wake a suspended thread.
        const bool goOn = WaitIfSuspended();
        Lock();
        if (!goOn) state_ = AudioPlayerStopRequested;
        if (state_ == AudioPlayerPlaying) {
            if (Refill()) {
                // A source that has used up its queue stops by itself, and queueing more buffers
                // does not start it again.
                if (Source.State != AL_PLAYING) {
                    AudioLock lock;
                    alSourcePlay(SourceIndex); // it ran dry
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
        // Tested after the playing branch, so a failed restart ends the thread in the same pass as
        // it happens.
        if (state_ == AudioPlayerStopRequested) {
            EmptySource();
            state_ = AudioPlayerIdle;
            Unlock();
            return;
        }
        const double interval = RefillInterval;
        Unlock();
        // Sleeps the refill interval (whole milliseconds), unless Stop wakes it first.
        wake_.Acquire(interval);
    }
}

// Play calls this with the lock held and state_ idle. The join cannot block on that lock, because
// the thread sets idle in its last locked section.
void AudioPlayer::StartThread() {
    // A body that has ended is joined before the thread starts again; a wake it left unused would
    // cut the new thread's first wait short.
    Thread::Wait(0);
    while (wake_.TryAcquire()) {
    }
    Start(ThreadPriorityNormal);
}

// The lock is held from the start of the thread until PlayFromStart has set state_, so the new
// thread's first pass sees the result. If nothing could be filled, that is a stop request and the
// thread ends itself.
void AudioPlayer::Play(bool loop) {
    if (!FileData) return;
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
    if (!FileData) return;
    Lock();
    if (state_ != AudioPlayerIdle) {
        // A suspended thread would not come round to see the request, and the Wait below would not
        // return.
        if (state_ == AudioPlayerPaused) Thread::Resume();
        state_ = AudioPlayerStopRequested;
        wake_.Release();
    }
    Unlock();
    Thread::Wait(0);
    Lock();
    state_ = AudioPlayerIdle;
    Unlock();
}

// Acts only while playing, and Resume only while paused, so repeated calls do not pile up
// suspensions that one Resume could not undo.
uint32_t AudioPlayer::Suspend() {
    if (!FileData) return 0;
    uint32_t count = 0;
    Lock();
    if (state_ == AudioPlayerPlaying) {
        state_ = AudioPlayerPaused;
        {
            AudioLock lock;
            alSourcePause(SourceIndex);
            alGetError(); // unchecked, and never left for another thread's check
        }
        count = Thread::Suspend();
    }
    Unlock();
    return count;
}

uint32_t AudioPlayer::Resume() {
    if (!FileData) return 0;
    uint32_t count = 0;
    Lock();
    if (state_ == AudioPlayerPaused) {
        state_ = AudioPlayerPlaying;
        count = Thread::Resume();
        AudioLock lock;
        alSourcePlay(SourceIndex);
        alGetError();
    }
    Unlock();
    return count;
}

void AudioPlayer::Close() {
    Stop();
    Lock();
    // The decoder was opened on FileData, so its handle is closed before those bytes are freed.
    if (Decoder && Handle && Decoder->Close) Decoder->Close(Handle);
    Handle = nullptr;
    std::free(FileData);
    FileData = nullptr;
    FileSize = 0;
    std::free(Chunk);
    Chunk = nullptr;
    totalTime_ = 0;
    Fading = false;
    Unlock();
}

double AudioPlayer::GetPlayTime() {
    if (!FileData) return 0;
    Lock();
    ALint offset = 0;
    {
        AudioLock lock;
        if (alGetSourcei && SourceIndex != AudioSource::NoSource) {
            alGetSourcei(SourceIndex, AL_BYTE_OFFSET, &offset);
            alGetError();
        }
    }
    // PlayedBytes counts the buffers already taken off, and AL_BYTE_OFFSET counts from the head of
    // those still queued. After a loop, -35280 + 5000 is negative, and adding loopBytes_ of 211680
    // gives 181400, still in the old pass.
    int64_t bytes = int64_t(PlayedBytes) + offset;
    if (bytes < 0) bytes += loopBytes_; // still in the end of the pass before a loop
    Unlock();
    return double(AudioTime(bytes > 0 ? uint32_t(bytes) : 0, Format, Frequency));
}

// Only records the fade; Refill changes the gain as buffers finish. A fade begun during another
// starts from the gain reached so far.
void AudioPlayer::FadeGain(float target, double seconds) {
    if (!FileData) return;
    const float start = Gain;
    const double now = EngineSeconds();
    Lock();
    FadeStartGain = start;
    FadeStartTime = now;
    FadeTarget = target;
    FadeEndTime = now + seconds;
    FadeDuration = seconds;
    FadeDelta = target - start;
    Fading = true;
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

// Takes effect when a read next finds the end of the stream, so it can be changed during play
// without a break.
void AudioPlayer::SetLoop(bool loop) {
    Lock();
    loop_ = loop;
    Unlock();
}

} // namespace vyx
