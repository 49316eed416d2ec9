// Streams one compressed music file on its own thread: the encoded file stays in memory, a tenth of a
// second is decoded at a time and three OpenAL buffers stay queued on the player's source. Between
// refills the thread waits on an event that Stop raises, so a stop never waits out the interval.
#pragma once

#include "audio/AudioPlugIns.h"
#include "audio/AudioSource.h"
#include "foundation/Property.h"
#include "foundation/Semaphore.h"
#include "foundation/Thread.h"

#include <cstdint>

namespace vyx {

class Stream;
class VAQ;

enum AudioPlayerState : int32_t {
    AudioPlayerIdle = 0,
    AudioPlayerPlaying = 1,
    AudioPlayerPaused = 2,
    AudioPlayerStopRequested = 3,
};

class AudioPlayer : public Thread {
public:
    explicit AudioPlayer(const char16_t* fileName = nullptr, int32_t type = AudioFileNone);
    ~AudioPlayer() override;

    void Execute() override;
    // The music's pause and resume; the thread waits at its next check point.
    uint32_t Suspend() override;
    uint32_t Resume() override;

    // Only VorbisOGG music is streamed.
    virtual bool Load(Stream* stream, int32_t type);
    virtual bool Load(const char16_t* fileName, int32_t type);
    virtual bool Load(VAQ* archive, const char16_t* memberName, int32_t type);
    // Starts, or restarts from the beginning.
    virtual void Play(bool loop);
    // Returns once the thread has ended.
    virtual void Stop();
    virtual void Close();
    virtual double GetPlayTime();
    // Moves the gain linearly to target over seconds, one step per refill.
    virtual void FadeGain(float target, double seconds);

    // The AudioPlayerState, read under the lock.
    int32_t GetPlayerState();
    double GetRefillInterval() const { return RefillInterval; }
    uint32_t GetChunkSize() const { return ChunkSize; }

    Property<const unsigned int> Index;
    Property<const double> TotalTime;
    Property<const int> State;
    Property<const float> MinGain;
    Property<const float> MaxGain;
    Property<bool> Loop;
    Property<float> Pitch;
    Property<float> Gain;
    Property<float> ConeGain;
    Property<float> RolloffFactor;

private:
    bool InitDecoder();
    bool FillBuffer(uint32_t buffer);
    void ClearQueue();
    bool PlayFromStart();
    bool Refill();
    // Stops the source and takes every buffer off it.
    void EmptySource();
    void StartThread();

    unsigned int GetIndex() const { return SourceIndex; }
    double GetTotalTime() const { return totalTime_; }
    int GetSourceState() const { return Source.State; }
    float GetMinGain() const { return Source.MinGain; }
    float GetMaxGain() const { return Source.MaxGain; }
    bool GetLoop();
    void SetLoop(bool loop);
    float GetPitch() const { return Source.Pitch; }
    void SetPitch(float value) { Source.Pitch = value; }
    float GetGain() const { return Source.Gain; }
    void SetGain(float value) { Source.Gain = value; }
    float GetConeGain() const { return Source.ConeGain; }
    void SetConeGain(float value) { Source.ConeGain = value; }
    float GetRolloffFactor() const { return Source.RolloffFactor; }
    void SetRolloffFactor(float value) { Source.RolloffFactor = value; }

    uint8_t* FileData = nullptr;
    int32_t FileSize = 0;
    void* Handle = nullptr;
    uint8_t* Chunk = nullptr;
    uint32_t ChunkSize = 0;
    int32_t PlayedBytes = 0;
    // Bytes of the pass a seamless loop left, for the play time while its end is still playing.
    int64_t loopBytes_ = 0;
    AudioPlugInInterface* Decoder = nullptr;
    int32_t Format = 0;
    int32_t Frequency = 0;
    bool Fading = false;
    double FadeDuration = 0;
    float FadeDelta = 0;
    float FadeStartGain = 0;
    double FadeStartTime = 0;
    float FadeTarget = 0;
    double FadeEndTime = 0;
    // Loop, State and TotalTime are also the names of properties; their fields take these names.
    bool loop_ = false;
    int32_t state_ = AudioPlayerIdle; // an AudioPlayerState
    AudioSource Source;
    uint32_t SourceIndex = AudioSource::NoSource;
    uint32_t Buffers[3] = {};
    bool haveBuffers_ = false;
    double totalTime_ = 0;
    double RefillInterval = 0.1;
    // Raised by Stop: ends the thread's wait between two refills at once.
    Semaphore wake_{0, 1};
};

} // namespace vyx
