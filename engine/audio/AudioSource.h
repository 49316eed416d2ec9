// An OpenAL source with its cached settings; plays the buffer linked to it.
#pragma once

#include "foundation/Property.h"

#include <cstdint>

namespace vyx {

class AudioBuffer;

class AudioSource {
public:
    static constexpr uint32_t NoSource = 0xFFFFFFFFu;

    explicit AudioSource(bool create = false);

    virtual void SetLoop(bool loop);
    virtual ~AudioSource();
    virtual bool Play(bool loop);
    virtual void Pause();
    virtual void Resume();
    virtual void Stop();
    virtual void Rewind();
    virtual bool Create();
    virtual void Close();

    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Stops the source and points it at the buffer, creating the source when there is none.
    bool Link(AudioBuffer* buffer);
    // Stops a playing or paused source and takes its buffer away.
    void Unlink();

    AudioBuffer* Buffer = nullptr; // the linked buffer, not owned
    bool Paused = false;

    Property<const unsigned int> Index;
    Property<const double> PlayTime;
    Property<const int> State;
    Property<const float> MinGain;
    Property<const float> MaxGain;
    Property<bool> Loop;
    Property<float> Pitch;
    Property<float> Gain;
    Property<float> ConeGain;
    Property<float> RolloffFactor;

private:
    // The accessor bodies behind the properties. A music player's thread sets the gain while another
    // thread reads it, so the cached values are read and written under the audio lock.
    unsigned int GetIndex() const { return index_; }
    double GetPlayTime() const;
    int GetState() const;
    float GetMinGain() const;
    float GetMaxGain() const;
    bool GetLoop() const;
    // The body of SetLoop: the Loop property keeps it whatever a derived class makes of SetLoop.
    void StoreLoop(bool loop);
    float GetPitch() const { return GetFloat(pitch_); }
    void SetPitch(float value);
    float GetGain() const { return GetFloat(gain_); }
    void SetGain(float value);
    float GetConeGain() const { return GetFloat(coneGain_); }
    void SetConeGain(float value);
    float GetRolloffFactor() const { return GetFloat(rolloffFactor_); }
    void SetRolloffFactor(float value);
    bool HasSource() const { return index_ != NoSource; }
    float GetFloat(const float& cache) const;
    void SetFloat(int param, float value, float& cache);

    uint32_t index_ = NoSource;
    bool loop_ = false;
    float pitch_ = 0;
    float gain_ = 0;
    float coneGain_ = 0;
    float position_[3] = {};
    float velocity_[3] = {};
    float direction_[3] = {};
    float referenceDistance_ = 0;
    float maxDistance_ = 0;
    float rolloffFactor_ = 0;
    float coneInnerAngle_ = 0;
    float coneOuterAngle_ = 0;
};

} // namespace vyx
