/*
 * Wraps one OpenAL source and offers its settings as properties. Create makes the source and
 * copies its starting values into cached fields; setters then write both the cache and OpenAL, and
 * the matching getters read the cache alone. State, gain limits and play time are asked from
 * OpenAL on each call. Calls without a source, or without the OpenAL function they need, do
 * nothing or return a neutral value. AudioLock guards the calls and the cache, and is taken again
 * by nested methods, so it must be re-entrant.
 */
#include "audio/AudioSource.h"

#include "audio/AudioBuffer.h"
#include "audio/OpenALDevice.h"
#include "foundation/Log.h"

namespace vyx {

AudioSource::AudioSource(bool create) {
    Index.Bind(this, &AudioSource::GetIndex);
    PlayTime.Bind(this, &AudioSource::GetPlayTime);
    State.Bind(this, &AudioSource::GetState);
    MinGain.Bind(this, &AudioSource::GetMinGain);
    MaxGain.Bind(this, &AudioSource::GetMaxGain);
    Loop.Bind(this, &AudioSource::GetLoop, &AudioSource::StoreLoop);
    Pitch.Bind(this, &AudioSource::GetPitch, &AudioSource::SetPitch);
    Gain.Bind(this, &AudioSource::GetGain, &AudioSource::SetGain);
    ConeGain.Bind(this, &AudioSource::GetConeGain, &AudioSource::SetConeGain);
    RolloffFactor.Bind(this, &AudioSource::GetRolloffFactor, &AudioSource::SetRolloffFactor);
    if (create) Create();
}

AudioSource::~AudioSource() {
    Close();
}

bool AudioSource::Create() {
    if (!alGenSources) {
        PutInfo(u"VezuZA/VE 还未初始化!");
        return false;
    }
    if (HasSource()) Close();
    AudioLock lock;
    // Drops an error left by an earlier call, which the check below would otherwise take for a
    // failed alGenSources.
    if (alGetError) alGetError();
    alGenSources(1, &index_);
    if (CheckALError(__FILE__, __LINE__)) {
        // Later calls must not use a name that OpenAL did not hand out.
        index_ = NoSource;
        PutInfo(u"无法再创建音频播放源了！");
        return false;
    }
    loop_ = false;
    // Fills the caches with OpenAL's own defaults, so a getter gives the real value before
    // anything has been set.
    if (alGetSourcef && alGetSourcefv) {
        alGetSourcef(index_, AL_PITCH, &pitch_);
        alGetSourcef(index_, AL_GAIN, &gain_);
        alGetSourcef(index_, AL_CONE_OUTER_GAIN, &coneGain_);
        alGetSourcefv(index_, AL_POSITION, position_);
        alGetSourcefv(index_, AL_VELOCITY, velocity_);
        alGetSourcefv(index_, AL_DIRECTION, direction_);
        alGetSourcef(index_, AL_MAX_DISTANCE, &maxDistance_);
        alGetSourcef(index_, AL_REFERENCE_DISTANCE, &referenceDistance_);
        alGetSourcef(index_, AL_ROLLOFF_FACTOR, &rolloffFactor_);
        alGetSourcef(index_, AL_CONE_INNER_ANGLE, &coneInnerAngle_);
        alGetSourcef(index_, AL_CONE_OUTER_ANGLE, &coneOuterAngle_);
        if (alGetError) alGetError();
    }
    return true;
}

void AudioSource::Close() {
    if (!alDeleteSources || !HasSource()) return;
    AudioLock lock;
    if (alSourceStop) alSourceStop(index_);
    // Taking the buffer off lets its owner delete it; OpenAL refuses to delete a buffer that is
    // still attached to a source.
    if (alSourcei) alSourcei(index_, AL_BUFFER, 0);
    alDeleteSources(1, &index_);
    CheckALError(__FILE__, __LINE__);
    index_ = NoSource;
    Paused = false;
}

// Makes the source on first use. An existing one is stopped first, since OpenAL does not change
// the buffer of a source that is playing or paused. A buffer of length 0 holds no sound and is
// refused. Only the pointer is kept, so the buffer has to outlive the link.
bool AudioSource::Link(AudioBuffer* buffer) {
    if (!buffer || buffer->Length == 0 || !alSourcei) return false;
    if (!HasSource()) {
        if (!Create()) return false;
    } else {
        Stop();
    }
    AudioLock lock;
    alSourcei(index_, AL_BUFFER, ALint(buffer->Index));
    Buffer = buffer;
    return CheckALError(__FILE__, __LINE__) == nullptr;
}

void AudioSource::Unlink() {
    if (!HasSource() || !alSourcei) return;
    AudioLock lock;
    // A buffer cannot be taken from a source that plays or is paused: stop it first.
    if (alSourceStop) alSourceStop(index_);
    alSourcei(index_, AL_BUFFER, 0);
    CheckALError(__FILE__, __LINE__);
    Paused = false;
    Buffer = nullptr;
}

bool AudioSource::Play(bool loop) {
    if (!alSourcePlay || !HasSource()) return false;
    AudioLock lock;
    // A playing source starts over from the beginning. A paused one is not stopped here, so
    // alSourcePlay carries on from where it was paused.
    if (GetState() == AL_PLAYING && alSourceStop) alSourceStop(index_);
    alSourcePlay(index_);
    loop_ = loop;
    if (alSourcei) alSourcei(index_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    Paused = false;
    return CheckALError(__FILE__, __LINE__) == nullptr;
}

void AudioSource::Pause() {
    if (!alSourcePlay || !alSourcePause || !HasSource() || Paused) return;
    AudioLock lock;
    alSourcePause(index_);
    Paused = true;
}

// Acts only after Pause: alSourcePlay on a stopped source would start it from the beginning.
void AudioSource::Resume() {
    if (!alSourcePlay || !alSourcePause || !HasSource() || !Paused) return;
    AudioLock lock;
    alSourcePlay(index_);
    Paused = false;
}

void AudioSource::Stop() {
    if (!alSourceStop || !HasSource()) return;
    AudioLock lock;
    alSourceStop(index_);
}

void AudioSource::Rewind() {
    if (!alSourceRewind || !HasSource()) return;
    AudioLock lock;
    alSourceRewind(index_);
}

void AudioSource::SetLoop(bool loop) {
    StoreLoop(loop);
}

// Without a source the value is dropped, not kept for later, and Create sets looping back to off.
void AudioSource::StoreLoop(bool loop) {
    if (!alSourcei || !HasSource()) return;
    AudioLock lock;
    loop_ = loop;
    alSourcei(index_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool AudioSource::GetLoop() const {
    AudioLock lock;
    return loop_;
}

// Takes the field by reference so that it is read after the lock is held; passed by value, it
// would be copied before.
float AudioSource::GetFloat(const float& cache) const {
    AudioLock lock;
    return cache;
}

// Cache and source change under one lock, so a getter on another thread does not see the new value
// before a setter is at work on the source.
void AudioSource::SetFloat(int param, float value, float& cache) {
    if (!alSourcef || !HasSource()) return;
    AudioLock lock;
    cache = value;
    alSourcef(index_, param, value);
}

void AudioSource::SetPitch(float value) {
    SetFloat(AL_PITCH, value, pitch_);
}
void AudioSource::SetGain(float value) {
    SetFloat(AL_GAIN, value, gain_);
}
void AudioSource::SetConeGain(float value) {
    SetFloat(AL_CONE_OUTER_GAIN, value, coneGain_);
}
void AudioSource::SetRolloffFactor(float value) {
    SetFloat(AL_ROLLOFF_FACTOR, value, rolloffFactor_);
}

int AudioSource::GetState() const {
    // 0 is none of the OpenAL source states, so comparing with AL_PLAYING is false when there is
    // no source.
    if (!alGetSourcei || !HasSource()) return 0;
    AudioLock lock;
    ALint state = 0;
    alGetSourcei(index_, AL_SOURCE_STATE, &state);
    return state;
}

float AudioSource::GetMinGain() const {
    if (!alGetSourcef || !HasSource()) return 0.0f;
    AudioLock lock;
    float value = 0;
    alGetSourcef(index_, AL_MIN_GAIN, &value);
    return value;
}

float AudioSource::GetMaxGain() const {
    if (!alGetSourcef || !HasSource()) return 0.0f;
    AudioLock lock;
    float value = 0;
    alGetSourcef(index_, AL_MAX_GAIN, &value);
    return value;
}

// The seconds played of the linked buffer, from the source's own offset.
double AudioSource::GetPlayTime() const {
    if (!alGetSourcef || !HasSource() || !Buffer) return 0;
    AudioLock lock;
    float seconds = 0;
    // The offset is a position within the buffer, so for a looping sound it starts again from 0
    // with each pass.
    alGetSourcef(index_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

} // namespace vyx
