// The game's sound: twenty synthesised effects and seven looping music tracks, rendered as float
// samples and encoded as Ogg Vorbis. Deterministic: the same samples and bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

constexpr int EffectRate = 44100;
constexpr int MusicRate = 44100;

struct Clip {
    std::u16string Name; // the member or file name
    int Rate = EffectRate;
    int Channels = 1;
    std::vector<float> Samples; // interleaved, -1..1
    double Seconds() const { return Channels && Rate ? double(Samples.size()) / Channels / Rate : 0.0; }
};

// The twenty effects, in the order of the game's sound table.
std::vector<Clip> MakeEffects();
// Music track 1..7: stereo, an exact whole number of bars that loops without a seam.
Clip MakeMusic(int track);

// Ogg Vorbis of the samples (VBR at the given quality, a fixed stream serial number).
std::vector<uint8_t> EncodeOgg(const Clip& clip, float quality, int serial);

// Peak and RMS (whole clip) of samples, for the tool's own report.
double Peak(const std::vector<float>& samples);
double Rms(const std::vector<float>& samples);

} // namespace gamedata
