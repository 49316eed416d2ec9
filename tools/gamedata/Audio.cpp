/*
 * Synthesizes sound effects and music loops from formulas and seeded noise, and encodes clips as
 * Ogg Vorbis. Instruments are functions of time that Mix::Voice samples and adds into a stereo
 * buffer; drums, pads and plucked strings carry state from sample to sample and render themselves
 * into the mix. MakeEffects and MakeMusic place the notes, apply reverb where wanted, set the
 * loudness and return Clip objects, which EncodeOgg can turn into file bytes. Random choices come
 * from fixed seeds, so the order in which numbers are drawn is part of the result.
 */
#include "Audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace gamedata {

namespace {

constexpr double Tau = 2 * M_PI;

// A linear congruential generator whose state wraps modulo 2^32. The helpers drop the lowest 8
// bits, which repeat with short periods in such a generator. Adding or removing a draw changes
// everything drawn later from the same object.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed) {}
    uint32_t Next() { return s = s * 1664525u + 1013904223u; }
    // 24 bits divided by 2^24, so the result lies in 0 up to but not including 1.
    double Uniform() { return (Next() >> 8) / 16777216.0; }
    double Signed() { return Uniform() * 2 - 1; }
    // Gives 0 to n - 1; n must be positive, since it is the divisor.
    int Below(int n) { return int((Next() >> 8) % uint32_t(n)); }
};

// Equal temperament with note 69 at 440 Hz: 12 notes up doubles the frequency, so 81 gives 880 and
// 57 gives 220.
double Hz(double midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// A stereo (or mono) mix buffer; in a looping buffer whatever runs past the end comes in at the start.
struct Mix {
    int Rate;
    bool Loop;
    std::vector<float> L, R;
    Mix(int rate, double seconds, bool loop) : Rate(rate), Loop(loop) {
        L.assign(size_t(std::llround(seconds * rate)), 0.0f);
        R.assign(L.size(), 0.0f);
    }
    Mix(int rate, size_t samples, bool loop) : Rate(rate), Loop(loop), L(samples), R(samples) {}
    size_t Size() const { return L.size(); }
    // Adds to what is already there, so voices may overlap freely. In a looping mix the double
    // modulo also brings negative positions into range: with n = 10, i = -1 becomes 9 and i = 12
    // becomes 2. Such a mix must not be empty, as n is the divisor.
    void Put(int64_t i, double v, double pan) {
        const int64_t n = int64_t(L.size());
        if (Loop)
            i = ((i % n) + n) % n;
        else if (i < 0 || i >= n)
            return;
        // Constant-power panning, with pan from -1 (left) to 1 (right). At 0 the angle is 45
        // degrees and both factors come to 1, so a centred voice reaches both sides at full value;
        // at -1 the left side gets about 1.41 times the value and the right side nothing.
        const double a = (pan + 1) * M_PI / 4;
        L[size_t(i)] += float(v * std::cos(a) * M_SQRT2);
        R[size_t(i)] += float(v * std::sin(a) * M_SQRT2);
    }
    // Renders a voice (seconds since its start -> sample) from start for length seconds.
    void Voice(double start, double length, double pan, const std::function<double(double t)>& f) {
        // f is called once per sample in rising time order, even for samples that Put discards.
        // Pad, Pluck and the other stateful voices rely on this, because each call advances their
        // phase, filter or delay line.
        const int64_t first = int64_t(std::llround(start * Rate)), count = int64_t(std::llround(length * Rate));
        for (int64_t k = 0; k < count; ++k)
            Put(first + k, f(double(k) / Rate), pan);
    }
};

// Envelopes.
double Attack(double t, double a) {
    // A straight ramp from 0 to 1 over a seconds. The test for a <= 0 gives an immediate start and
    // avoids a division by zero.
    return a <= 0 ? 1.0 : std::min(1.0, t / a);
}
// After tau seconds the level is down to about 37 percent, after three times tau to about 5
// percent.
double Decay(double t, double tau) {
    return std::exp(-t / tau);
}
// Attack, hold at 1 until length - release, then a linear release to 0.
double Gate(double t, double attack, double length, double release) {
    // With length 0.3 and release 0.1, t = 0.25 gives (0.3 - 0.25) / 0.1 = 0.5. Outside the note
    // the value is 0, so a voice may be rendered longer than its gate and simply ends in silence.
    // A release of 0 never divides, as t cannot then exceed the limit.
    if (t < 0 || t > length) return 0;
    const double a = Attack(t, attack);
    const double r = t > length - release ? (length - t) / release : 1.0;
    return a * std::max(0.0, r);
}

// Naive saw and square with polyBLEP corrections against aliasing.
double PolyBlep(double phase, double dt) {
    // Phase runs from 0 to 1 and dt is its step per sample, so only the samples next to the wrap
    // are corrected. At phase 0 this gives -1; subtracted from the naive saw's -1 it yields 0, the
    // middle of the jump.
    if (phase < dt) {
        const double x = phase / dt;
        return x + x - x * x - 1;
    }
    if (phase > 1 - dt) {
        const double x = (phase - 1) / dt;
        return x * x + x + x + 1;
    }
    return 0;
}

// Instruments: each returns a function of time for one note.
std::function<double(double)> Bell(double f, double decay = 1.0) {
    // The captures are copies, so the returned function can outlive this call. Most partials are
    // not whole multiples of f, which makes the tone metallic, and the higher ones fade sooner.
    // Partials at 16000 Hz or above are left out, which keeps high notes from folding back as
    // false tones.
    return [=](double t) {
        static const double ratio[] = {1.0, 2.0, 2.76, 4.07, 5.43};
        static const double amp[] = {1.0, 0.45, 0.3, 0.16, 0.1};
        static const double tau[] = {1.2, 0.7, 0.45, 0.25, 0.15};
        double v = 0;
        for (int k = 0; k < 5; ++k)
            if (f * ratio[k] < 16000) v += amp[k] * std::sin(Tau * f * ratio[k] * t) * Decay(t, tau[k] * decay);
        return v * Attack(t, 0.002) * 0.5;
    };
}

std::function<double(double)> Marimba(double f, double decay = 0.35) {
    return [=](double t) {
        // The partial at 3.93 times the pitch fades with a time constant of 0.05 s, so it is heard
        // as the knock of the stroke while the fundamental rings on.
        const double v = std::sin(Tau * f * t) * Decay(t, decay) + 0.3 * std::sin(Tau * f * 3.93 * t) * Decay(t, 0.05);
        return v * Attack(t, 0.001) * 0.6;
    };
}

// Electric piano: two-operator FM whose index falls as the note sounds.
std::function<double(double)> Piano(double f, double length) {
    return [=](double t) {
        // The index starts at 1.8 and sinks towards 0.2, so the note begins bright and settles
        // close to a plain sine.
        const double index = 1.6 * Decay(t, 0.4) + 0.2;
        const double v = std::sin(Tau * f * t + index * std::sin(Tau * f * t));
        return v * Gate(t, 0.004, length, 0.12) * (0.55 * Decay(t, 1.4) + 0.15) * 0.8;
    };
}

// A soft lead: sine with a little second and third harmonic and a slow vibrato.
std::function<double(double)> Flute(double f, double length) {
    return [=](double t) {
        // The vibrato depth grows from nothing to 0.4 percent over the first 0.3 s, so short notes
        // stay almost straight.
        const double vib = 1 + 0.004 * std::sin(Tau * 5.2 * t) * std::min(1.0, t / 0.3);
        const double p = Tau * f * vib * t;
        const double v = std::sin(p) + 0.22 * std::sin(2 * p) + 0.08 * std::sin(3 * p);
        return v * Gate(t, 0.04, length, 0.08) * 0.45;
    };
}

std::function<double(double)> Bass(double f, double length) {
    return [=](double t) {
        const double p = Tau * f * t;
        // The sine bends its own phase by an amount that fades with a time constant of 0.15 s,
        // giving the start of the note an edge. The added second harmonic stays for the whole
        // note.
        const double v = std::sin(p + 0.6 * std::sin(p) * Decay(t, 0.15)) + 0.25 * std::sin(2 * p);
        return v * Gate(t, 0.005, length, 0.06) * (0.6 + 0.4 * Decay(t, 0.3)) * 0.6;
    };
}

// A warm pad: detuned saws through a one-pole low-pass, slow in and out. Stateful, so rendered whole.
void Pad(Mix& mix, double start, double length, double f, double amp, double pan) {
    // The three saws start at different phases so that their jumps do not coincide. These
    // variables are captured by reference, which is sound because Voice finishes before Pad
    // returns.
    double ph[3] = {0.0, 0.33, 0.67}, lp = 0, lp2 = 0;
    const double detune[3] = {-0.006, 0.0, 0.0065};
    // Converts a 1400 Hz cut-off into the filter's step per sample. At a rate of 44100, for
    // example, it is about 0.18: each sample moves the filter 18 percent of the way to its input.
    const double cutoff = std::min(0.99, 1 - std::exp(-Tau * 1400.0 / mix.Rate));
    // The voice and its gate both last length + 0.6 with a release of 0.6, so the fade begins at
    // length and overlaps whatever follows.
    mix.Voice(start, length + 0.6, pan, [&](double t) {
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            const double dt = f * (1 + detune[k]) / mix.Rate;
            v += 2 * ph[k] - 1 - PolyBlep(ph[k], dt);
            ph[k] += dt;
            if (ph[k] >= 1) ph[k] -= 1;
        }
        lp += cutoff * (v / 3 - lp);
        lp2 += cutoff * (lp - lp2);
        return lp2 * Gate(t, 0.35, length + 0.6, 0.6) * amp;
    });
}

// A plucked string (Karplus-Strong), stateful.
void Pluck(Mix& mix, double start, double length, double f, double amp, double pan, uint32_t seed) {
    // One period of the note fits in the delay line, so its length sets the pitch: at a rate of
    // 44100 and 441 Hz it holds 100 samples. The minimum of 2 keeps the two averaged cells
    // distinct.
    const size_t period = std::max<size_t>(2, size_t(std::lround(mix.Rate / f)));
    std::vector<double> line(period);
    Rng rng(seed);
    for (double& v : line)
        v = rng.Signed();
    size_t i = 0;
    mix.Voice(start, length, pan, [&](double t) {
        const size_t j = (i + 1) % period;
        const double out = line[i];
        // Averaging neighbours damps the high partials first. The factor 0.4985, slightly below
        // one half, takes a further 0.3 percent on each trip round the line, so the low ones die
        // away too.
        line[i] = 0.4985 * (line[i] + line[j]);
        i = j;
        return out * amp * Gate(t, 0.0, length, 0.05);
    });
}

void Kick(Mix& mix, double start, double amp) {
    double phase = 0;
    mix.Voice(start, 0.35, 0, [&](double t) {
        // The pitch drops from 155 Hz towards 45 Hz. Because it changes, the phase is summed step
        // by step; multiplying the current frequency by t would give a different pitch curve.
        const double f = 45 + 110 * Decay(t, 0.04);
        phase += Tau * f / mix.Rate;
        return std::sin(phase) * Decay(t, 0.12) * amp;
    });
}

void Hat(Mix& mix, double start, double amp, uint32_t seed) {
    Rng rng(seed);
    double prev = 0;
    mix.Voice(start, 0.06, 0.25, [&](double t) {
        const double n = rng.Signed();
        const double hp = n - prev; // a first difference keeps the hiss high
        prev = n;
        return hp * Decay(t, 0.015) * amp * 0.5;
    });
}

void Snare(Mix& mix, double start, double amp, uint32_t seed) {
    Rng rng(seed);
    double lp = 0;
    mix.Voice(start, 0.2, -0.1, [&](double t) {
        // Smoothed noise makes the rattle and a 190 Hz tone with a shorter decay makes the drum
        // head under it.
        lp += 0.5 * (rng.Signed() - lp);
        return (lp * Decay(t, 0.05) + 0.5 * std::sin(Tau * 190 * t) * Decay(t, 0.03)) * amp;
    });
}

// A small room reverb (four combs and two all-passes per side). In a looping mix it runs twice
// round the loop so its tail at the start is the tail of the loop's own end.
void Reverb(Mix& mix, double wet) {
    // Delay lengths in samples. The right side adds 23 to each, so both sides get different echoes
    // from the same mono input and the tail sounds wide.
    const int combs[4] = {1116, 1188, 1277, 1356}, passes[2] = {556, 441};
    const size_t n = mix.Size();
    std::vector<float> outL(n), outR(n);
    for (int side = 0; side < 2; ++side) {
        const int spread = side ? 23 : 0;
        std::vector<std::vector<double>> cb(4), ap(2);
        std::vector<size_t> ci(4, 0), ai(2, 0);
        std::vector<double> store(4, 0);
        for (int k = 0; k < 4; ++k)
            cb[size_t(k)].assign(size_t(combs[k] + spread), 0);
        for (int k = 0; k < 2; ++k)
            ap[size_t(k)].assign(size_t(passes[k] + spread), 0);
        const int rounds = mix.Loop ? 2 : 1;
        for (int round = 0; round < rounds; ++round)
            for (size_t i = 0; i < n; ++i) {
                const double in = (mix.L[i] + mix.R[i]) * 0.015;
                double out = 0;
                for (size_t k = 0; k < 4; ++k) {
                    double& slot = cb[k][ci[k]];
                    // A comb filter: the delayed value is smoothed into store, and 0.84 of that is
                    // fed back with the new input. The smoothing makes high frequencies fade
                    // sooner on each trip, and a feedback below 1 makes the tail die out.
                    store[k] = slot * 0.8 + store[k] * 0.2;
                    slot = in + store[k] * 0.84;
                    out += store[k];
                    ci[k] = (ci[k] + 1) % cb[k].size();
                }
                for (size_t k = 0; k < 2; ++k) {
                    // The all-pass stages run one after the other on the summed combs, spreading
                    // single echoes into a dense tail without adding a strong pitch of their own.
                    double& slot = ap[k][ai[k]];
                    const double b = slot;
                    slot = out + b * 0.5;
                    out = b - out;
                    ai[k] = (ai[k] + 1) % ap[k].size();
                }
                // In a loop the first round only fills the delay lines; just the last round is
                // kept.
                if (round == rounds - 1) (side ? outR : outL)[i] = float(out);
            }
    }
    // The wet signal is added only after both sides are computed, since each side reads both
    // channels. Adding it earlier would feed the left tail into the right side's input.
    for (size_t i = 0; i < n; ++i) {
        mix.L[i] += float(outL[i] * wet);
        mix.R[i] += float(outR[i] * wet);
    }
}

// Scales to the loudness target, then lowers further if the peak would pass the ceiling.
void Level(std::vector<float>& s, double targetRms, double ceiling) {
    // Silence is left alone, as it would divide by zero. With rms 0.1, peak 0.8, target 0.14 and
    // ceiling 0.84 the candidates are 1.4 and 1.05; the smaller wins, so the clip ends at the
    // ceiling and below the target.
    const double rms = Rms(s), peak = Peak(s);
    if (rms <= 0 || peak <= 0) return;
    const double k = std::min(targetRms / rms, ceiling / peak);
    for (float& v : s)
        v = float(v * k);
}

// The loudness of an effect is taken over its sounding part (where it is within 30 dB of its peak).
double ActiveRms(const std::vector<float>& s) {
    const double peak = Peak(s);
    // The clip is measured in blocks of 441 samples, and only blocks louder than 3 percent of the
    // peak count. Long silent tails therefore do not make a short effect seem quiet. A remainder
    // shorter than a block is ignored, and a clip shorter than one block gives 0.
    const size_t window = 441;
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i + window <= s.size(); i += window) {
        double w = 0;
        for (size_t j = i; j < i + window; ++j)
            w += double(s[j]) * s[j];
        if (std::sqrt(w / window) > peak * 0.03) {
            sum += w;
            count += window;
        }
    }
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

// A voice at pan 0 has the same value on both sides, so averaging them returns it at its original
// level.
Clip MonoClip(const char16_t* name, const Mix& mix) {
    Clip c;
    c.Name = name;
    c.Rate = mix.Rate;
    c.Channels = 1;
    c.Samples.resize(mix.Size());
    for (size_t i = 0; i < mix.Size(); ++i)
        c.Samples[i] = float((mix.L[i] + mix.R[i]) * 0.5);
    // Short fade at both ends so that no effect starts or stops with a step.
    const size_t edge = std::min<size_t>(c.Samples.size() / 4, 44);
    // The first and last samples become exactly 0. Limiting edge to a quarter of the clip keeps
    // the two fades from overlapping.
    for (size_t i = 0; i < edge; ++i) {
        const float k = float(i) / float(edge);
        c.Samples[i] *= k;
        c.Samples[c.Samples.size() - 1 - i] *= k;
    }
    return c;
}

// White noise through a one-pole low-pass. A smooth value near 1 leaves it hissing; a small one
// such as 0.08 leaves a low rumble that is also much quieter, so its envelope needs a larger gain.
void Noise(Mix& mix, double start, double length, double pan, uint32_t seed, double smooth,
           const std::function<double(double)>& env) {
    Rng rng(seed);
    double lp = 0;
    mix.Voice(start, length, pan, [&](double t) {
        lp += smooth * (rng.Signed() - lp);
        return lp * env(t);
    });
}

// A tone gliding from f0 to f1 (exponentially) over its length.
void Sweep(Mix& mix, double start, double length, double f0, double f1, double pan,
           const std::function<double(double phase)>& wave, const std::function<double(double)>& env) {
    double phase = 0;
    mix.Voice(start, length, pan, [&](double t) {
        // Equal times give equal pitch ratios: from 120 to 30 Hz the half-way point is 60, not 75.
        // Both frequencies must be positive.
        const double f = f0 * std::pow(f1 / f0, std::min(1.0, t / length));
        phase += f / mix.Rate;
        // Phase counts cycles and is wrapped to 0..1, so wave must repeat with period 1.
        phase -= std::floor(phase);
        return wave(phase) * env(t);
    });
}

double SineWave(double phase) {
    return std::sin(Tau * phase);
}
double SoftSaw(double phase) {
    return std::sin(Tau * phase) + 0.4 * std::sin(2 * Tau * phase) + 0.2 * std::sin(3 * Tau * phase);
}
double SoftSquare(double phase) {
    // The first three odd harmonics of a square wave. Stopping there keeps the corners round and
    // needs no correction against aliasing at low pitches.
    return std::sin(Tau * phase) + std::sin(3 * Tau * phase) / 3 + std::sin(5 * Tau * phase) / 5;
}

// Brass-like note: soft saw whose brightness rises in the attack.
std::function<double(double)> Brass(double f, double length) {
    return [=](double t) {
        // Harmonics 2 to 6 fade in over the first 0.08 s while the fundamental is there from the
        // start.
        const double bright = std::min(1.0, t / 0.08);
        const double p = Tau * f * t * (1 + 0.003 * std::sin(Tau * 5 * t));
        double v = std::sin(p);
        for (int k = 2; k <= 6; ++k)
            v += bright * std::sin(k * p) / (k * 1.3);
        return v * Gate(t, 0.03, length, 0.15) * 0.35;
    };
}

} // namespace

// The largest absolute value; 0 for an empty clip, which callers use to detect silence.
double Peak(const std::vector<float>& samples) {
    double p = 0;
    for (float v : samples)
        p = std::max(p, double(std::fabs(v)));
    return p;
}

double Rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0;
    double s = 0;
    for (float v : samples)
        s += double(v) * v;
    return std::sqrt(s / double(samples.size()));
}

// Each block builds one effect in a mix of its own and appends it to out. The blocks may stand in
// any order, because the table at the end fixes the order of the result.
std::vector<Clip> MakeEffects() {
    const int r = EffectRate;
    std::vector<Clip> out;
    // The steps depend on their order: fade the ends, raise to the loudness target, then cap the
    // peak. A clip with active loudness 0.1 and peak 0.5 is doubled to 0.2 and 1.0, then reduced
    // by 0.84, ending at loudness 0.168. A clip that measures 0 skips the first scaling.
    auto finish = [&](const char16_t* name, Mix& m) {
        Clip c = MonoClip(name, m);
        const double rms = ActiveRms(c.Samples);
        if (rms > 0)
            for (float& v : c.Samples)
                v = float(v * 0.2 / rms);    // about -14 dBFS while sounding
        const double peak = Peak(c.Samples); // and never above -1.5 dBFS
        if (peak > 0.84)
            for (float& v : c.Samples)
                v = float(v * 0.84 / peak);
        out.push_back(std::move(c));
    };

    { // 0 Bombing: a falling boom under a burst of rumbling noise.
        Mix m(r, 1.0, false);
        Kick(m, 0, 1.0);
        Sweep(m, 0, 0.8, 120, 30, 0, SineWave, [](double t) { return Decay(t, 0.25) * Attack(t, 0.003); });
        Noise(m, 0, 1.0, 0, 11, 0.08, [](double t) { return 2.2 * Decay(t, 0.22) * Attack(t, 0.002); });
        Noise(m, 0, 0.3, 0, 12, 0.6, [](double t) { return 0.5 * Decay(t, 0.05); });
        finish(u"Bombing.ogg", m);
    }
    { // 1 Upgrade: a bright bell arpeggio.
        Mix m(r, 1.3, false);
        const double notes[] = {79, 84, 88, 91};
        // Notes start 0.09 s apart and each lasts to the end of the clip: the fourth starts at
        // 0.27 and gets 1.03 s. The other arpeggios here use the same scheme.
        for (int i = 0; i < 4; ++i)
            m.Voice(i * 0.09, 1.3 - i * 0.09, 0, Bell(Hz(notes[i]), 0.7));
        finish(u"Upgrade.ogg", m);
    }
    { // 2 AddLife: a quick rising major run with a shimmer.
        Mix m(r, 1.0, false);
        const double notes[] = {72, 76, 79, 84, 88};
        for (int i = 0; i < 5; ++i)
            m.Voice(i * 0.06, 1.0 - i * 0.06, 0, Marimba(Hz(notes[i]), 0.3));
        // A steady high tone whose level swings between 0 and 1 fourteen times a second, which
        // gives the shimmer.
        m.Voice(0.3, 0.7, 0, [](double t) {
            return 0.25 * std::sin(Tau * 2637 * t) * (0.5 + 0.5 * std::sin(Tau * 14 * t)) * Decay(t, 0.2);
        });
        finish(u"AddLife.ogg", m);
    }
    { // 3 NoMove: two falling tones, "uh-oh".
        Mix m(r, 0.9, false);
        // Brass is built anew for each sample. That works because it depends on t alone; a
        // stateful voice would restart each time.
        m.Voice(0.0, 0.3, 0, [](double t) { return Brass(Hz(64), 0.28)(t); });
        Sweep(m, 0.3, 0.55, Hz(60), Hz(57), 0, SoftSaw, [](double t) { return 0.3 * Gate(t, 0.02, 0.55, 0.25); });
        finish(u"NoMove.ogg", m);
    }
    { // 4 Sucess: a short fanfare over a major chord.
        Mix m(r, 2.2, false);
        const double run[] = {72, 76, 79};
        for (int i = 0; i < 3; ++i)
            m.Voice(i * 0.13, 0.14, 0, Brass(Hz(run[i]), 0.13));
        m.Voice(0.39, 1.6, 0, Brass(Hz(84), 1.4));
        for (double n : {60.0, 64.0, 67.0})
            m.Voice(0.39, 1.6, 0, Brass(Hz(n), 1.4));
        for (int i = 0; i < 4; ++i)
            m.Voice(0.45 + i * 0.08, 1.2, 0, Bell(Hz(96 + (i % 2) * 3), 0.5));
        finish(u"Sucess.ogg", m);
    }
    { // 5 Error: two short low buzzes.
        Mix m(r, 0.4, false);
        for (int i = 0; i < 2; ++i)
            m.Voice(i * 0.16, 0.12, 0, [](double t) {
                // Two squares 7 Hz apart drift against each other and roughen the buzz.
                return 0.3 * (SoftSquare(150 * t) + SoftSquare(157 * t)) * Gate(t, 0.005, 0.12, 0.03);
            });
        finish(u"Error.ogg", m);
    }
    // 6 Link, 8 Link_Four, 9 Link_Five: chimes that rise with the length of the run.
    auto chime = [&](double root, int notes, double length) {
        Mix m(r, length, false);
        const double steps[] = {0, 7, 12, 16, 19};
        for (int i = 0; i < notes; ++i)
            m.Voice(i * 0.05, length - i * 0.05, 0, Bell(Hz(root + steps[i]), 0.55));
        return m;
    };
    {
        Mix m = chime(84, 2, 0.7);
        finish(u"Link.ogg", m);
    }
    { // 7 Move: a soft wooden landing.
        Mix m(r, 0.16, false);
        Sweep(m, 0, 0.16, 220, 90, 0, SineWave, [](double t) { return Decay(t, 0.04); });
        Noise(m, 0, 0.02, 0, 7, 0.5, [](double t) { return 0.4 * Decay(t, 0.004); });
        finish(u"Move.ogg", m);
    }
    {
        Mix m = chime(88, 3, 0.85);
        finish(u"Link_Four.ogg", m);
    }
    {
        Mix m = chime(91, 5, 1.0);
        m.Voice(0.2, 0.8, 0, [](double t) {
            return 0.15 * std::sin(Tau * 3520 * t) * (0.5 + 0.5 * std::sin(Tau * 18 * t)) * Decay(t, 0.25);
        });
        finish(u"Link_Five.ogg", m);
    }
    { // 10 Click: a high, short tick.
        Mix m(r, 0.06, false);
        m.Voice(0, 0.06, 0, [](double t) { return std::sin(Tau * 2400 * t) * Decay(t, 0.008); });
        Noise(m, 0, 0.004, 0, 3, 0.9, [](double t) { return 0.5 * Decay(t, 0.001); });
        finish(u"Click.ogg", m);
    }
    { // 11 ClickMenu: a rounder pop.
        Mix m(r, 0.1, false);
        Sweep(m, 0, 0.1, 950, 600, 0, SineWave, [](double t) { return Decay(t, 0.025) * Attack(t, 0.001); });
        finish(u"ClickMenu.ogg", m);
    }
    { // 12 ClickMainMenu: a deeper two-note knock.
        Mix m(r, 0.35, false);
        m.Voice(0, 0.35, 0, Marimba(Hz(67), 0.12));
        m.Voice(0.04, 0.31, 0, Marimba(Hz(74), 0.1));
        finish(u"ClickMainMenu.ogg", m);
    }
    { // 13 StartGame: a calm phrase of four bars that loops seamlessly.
        const double beat = 0.6;
        // The length is 16 beats of 0.6 s, or 9.6 s. The last melody bell starts at 9.0 s and
        // rings for 2.5 s, so 1.9 s of it wraps to the beginning and hides the seam.
        Mix m(r, size_t(std::llround(16 * beat * r)), true);
        const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
        const int melody[16] = {76, 79, 84, 83, 81, 79, 76, 72, 77, 76, 74, 72, 74, 79, 74, 71};
        for (int bar = 0; bar < 4; ++bar) {
            for (int n : chords[bar])
                Pad(m, bar * 4 * beat, 4 * beat - 0.1, Hz(n), 0.12, (n % 3 - 1) * 0.3);
            m.Voice(bar * 4 * beat, 4 * beat, 0, Bass(Hz(chords[bar][0] - 24), 4 * beat - 0.05));
        }
        for (int i = 0; i < 16; ++i)
            m.Voice(i * beat, 2.5, (i % 2 ? 0.3 : -0.3), Bell(Hz(melody[i]), 0.8));
        Reverb(m, 0.5);
        // Built here rather than through finish, because the fades in MonoClip would leave a dip
        // where the loop joins.
        Clip c;
        c.Name = u"StartGame.ogg";
        c.Rate = r;
        c.Samples.resize(m.Size());
        for (size_t i = 0; i < m.Size(); ++i)
            c.Samples[i] = float((m.L[i] + m.R[i]) * 0.5);
        Level(c.Samples, 0.14, 0.84);
        out.push_back(std::move(c));
    }
    { // 14 bonus1_2_appear: a rising magic glissando.
        Mix m(r, 0.75, false);
        Sweep(
            m, 0, 0.6, 500, 2500, 0, [](double p) { return std::sin(Tau * p + 0.8 * std::sin(2 * Tau * p)); },
            [](double t) { return 0.5 * Gate(t, 0.02, 0.6, 0.2); });
        for (int i = 0; i < 5; ++i)
            m.Voice(0.1 + i * 0.1, 0.4, 0, Bell(Hz(88 + i * 2), 0.3));
        finish(u"bonus1_2_appear.ogg", m);
    }
    { // 15 bonus1_explode: a laser sweep down through a burst.
        Mix m(r, 0.65, false);
        Sweep(m, 0, 0.5, 2200, 180, 0, SoftSaw, [](double t) { return 0.5 * Decay(t, 0.18) * Attack(t, 0.003); });
        Noise(m, 0, 0.6, 0, 21, 0.3, [](double t) { return 0.9 * Decay(t, 0.12); });
        finish(u"bonus1_explode.ogg", m);
    }
    { // 16 bonus2_explode: two crossing sweeps and a small boom.
        Mix m(r, 0.75, false);
        Sweep(m, 0, 0.5, 2000, 200, 0, SoftSaw, [](double t) { return 0.4 * Decay(t, 0.2); });
        Sweep(m, 0.05, 0.5, 220, 1800, 0, SoftSaw, [](double t) { return 0.3 * Gate(t, 0.01, 0.5, 0.3); });
        Kick(m, 0, 0.6);
        Noise(m, 0, 0.7, 0, 31, 0.2, [](double t) { return 0.8 * Decay(t, 0.15); });
        finish(u"bonus2_explode.ogg", m);
    }
    { // 17 bonus3_appear: a rolled chord of bells, like a flower opening.
        Mix m(r, 1.0, false);
        const double notes[] = {84, 86, 88, 91, 93};
        for (int i = 0; i < 5; ++i)
            m.Voice(i * 0.045, 1.0 - i * 0.045, 0, Bell(Hz(notes[i]), 0.6));
        finish(u"bonus3_appear.ogg", m);
    }
    { // 18 bonus3_explode: a falling cascade of bells over a swirl of noise.
        Mix m(r, 1.1, false);
        const double notes[] = {96, 93, 91, 88, 86, 84, 81, 79};
        for (int i = 0; i < 8; ++i)
            m.Voice(i * 0.06, 1.1 - i * 0.06, 0, Bell(Hz(notes[i]), 0.35));
        Noise(m, 0, 0.9, 0, 41, 0.15, [](double t) { return 0.7 * Decay(t, 0.2) * Attack(t, 0.01); });
        finish(u"bonus3_explode.ogg", m);
    }
    { // 19 GameOver: a slow, falling phrase in minor, well under eight seconds.
        // The mix does not loop, so anything past 5.0 s would be lost. The last sound, the low
        // bell, ends at 2.2 + 2.6 = 4.8 s.
        Mix m(r, 5.0, false);
        const double notes[] = {76, 74, 72, 71, 69};
        const double at[] = {0, 0.5, 1.0, 1.5, 2.2};
        const double len[] = {0.45, 0.45, 0.45, 0.65, 2.0};
        for (int i = 0; i < 5; ++i)
            m.Voice(at[i], len[i] + 0.1, 0, Flute(Hz(notes[i]), len[i]));
        for (double n : {57.0, 60.0, 64.0})
            Pad(m, 0, 3.4, Hz(n), 0.14, 0);
        m.Voice(2.2, 2.6, 0, Bell(Hz(57), 1.5));
        finish(u"GameOver.ogg", m);
    }
    // The table's order: move the chimes and the rest into place by name.
    static const char16_t* const order[20] = {u"Bombing.ogg",        u"Upgrade.ogg",        u"AddLife.ogg",
                                              u"NoMove.ogg",         u"Sucess.ogg",         u"Error.ogg",
                                              u"Link.ogg",           u"Move.ogg",           u"Link_Four.ogg",
                                              u"Link_Five.ogg",      u"Click.ogg",          u"ClickMenu.ogg",
                                              u"ClickMainMenu.ogg",  u"StartGame.ogg",      u"bonus1_2_appear.ogg",
                                              u"bonus1_explode.ogg", u"bonus2_explode.ogg", u"bonus3_appear.ogg",
                                              u"bonus3_explode.ogg", u"GameOver.ogg"};
    // The names must match those given above exactly. A clip that is not in order is dropped, and
    // a name without a clip moves the later ones down one index.
    std::vector<Clip> sorted;
    for (const char16_t* name : order)
        for (Clip& c : out)
            if (c.Name == name) sorted.push_back(std::move(c));
    return sorted;
}

// Builds a 16-bar loop: a composed melody over a fixed four-bar chord pattern, then harmony and
// drums, then reverb and levelling. The style chosen by track decides everything, including the
// seed, so a track number gives the same piece on each call.
Clip MakeMusic(int track) {
    // Each track: tempo, key, mode, progression and the instruments that carry it.
    struct Style {
        double bpm;
        int key; // MIDI note of the tonic
        bool minor;
        int chords[4]; // scale degrees 0..6 of the four bars of a phrase
        int lead;      // 0 piano, 1 flute, 2 bells, 3 marimba
        bool drums;
        bool pluckArp;
        uint32_t seed;
    };
    static const Style styles[7] = {
        {104, 60, false, {0, 5, 3, 4}, 0, true, false, 101}, // bright, C major
        {92, 57, true, {0, 5, 2, 6}, 1, false, true, 202},   // A minor, gentle
        {118, 62, false, {0, 4, 5, 3}, 3, true, true, 303},  // D major, lively
        {84, 64, true, {0, 3, 6, 4}, 2, false, false, 404},  // E minor, calm bells
        {110, 65, false, {0, 3, 4, 0}, 0, true, true, 505},  // F major
        {96, 55, false, {0, 5, 1, 4}, 1, true, false, 606},  // G major, flute
        {100, 59, true, {0, 5, 3, 4}, 3, true, true, 707},   // B minor, marimba
    };
    // Tracks 1 to 7 select entries 0 to 6, and nearby numbers wrap: 0 gives the last entry and 8
    // the first.
    const Style& s = styles[(track - 1 + 7) % 7];
    const int major[7] = {0, 2, 4, 5, 7, 9, 11}, minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = s.minor ? minor : major;
    auto degree = [&](int d) { // scale degree (any integer) to a semitone offset from the tonic
        // Division rounds towards zero, so negative degrees need the shifted form to land in the
        // octave below. In major, degree 9 is octave 1, step 2: 4 + 12 = 16 semitones. Degree -1
        // is octave -1, step 6: 11 - 12 = -1.
        const int octave = (d >= 0 ? d / 7 : (d - 6) / 7);
        return scale[d - octave * 7] + 12 * octave;
    };

    const int beatsPerBar = 4, bars = 16;
    // The beat is rounded to whole samples and then converted back to seconds, so the 64 beats
    // fill the loop exactly and note positions do not drift against its end.
    const size_t beatSamples = size_t(std::llround(60.0 / s.bpm * MusicRate));
    const double beat = double(beatSamples) / MusicRate;
    Mix m(MusicRate, beatSamples * size_t(beatsPerBar * bars), true);
    Rng rng(s.seed);

    // Four phrases of four bars: A, A with a new ending, B, A.
    std::vector<int> phraseA, phraseB; // melody as scale degrees per eighth note, -100 for a rest
    // Fills 32 eighth notes with a random walk over scale degrees, tied to the chords on strong
    // beats. Both phrases draw from the same generator, so the second depends on how many numbers
    // the first used.
    auto compose = [&](std::vector<int>& phrase) {
        phrase.clear();
        // Starts on degree 7, 8 or 9, just above the octave of the tonic.
        int d = 7 + rng.Below(3);
        for (int bar = 0; bar < 4; ++bar) {
            const int root = s.chords[bar];
            for (int e = 0; e < 8; ++e) {
                // Only odd eighths can become rests, with a chance of one in three, so beats keep
                // their notes.
                if (e % 2 == 1 && rng.Below(3) == 0) {
                    phrase.push_back(-100); // a held note or rest on the off-beat
                    continue;
                }
                if (e == 0 || e == 4) {
                    // Strong beats land on a chord tone near the last note.
                    int best = d, bestDist = 100;
                    // Tries the chord's three tones in four octaves and keeps the nearest within 4
                    // to 14. From d = 8 over root 0, tones 7 and 9 are equally near; the strict
                    // comparison keeps 7, which is tried first.
                    for (int k = -1; k <= 2; ++k)
                        for (int tone : {root, root + 2, root + 4}) {
                            const int c = tone + 7 * k;
                            if (c < 4 || c > 14) continue;
                            if (std::abs(c - d) < bestDist) best = c, bestDist = std::abs(c - d);
                        }
                    d = best;
                } else {
                    // Other notes move by at most two degrees up or down and stay inside the same
                    // range.
                    d += rng.Below(5) - 2;
                    d = std::clamp(d, 4, 14);
                }
                phrase.push_back(d);
            }
        }
        phrase[31] = -100;
        // The phrase closes on the last chord's root or third, one octave up. The rest after it
        // makes this note last two eighths.
        phrase[30] = s.chords[3] + 7 + (rng.Below(2) ? 2 : 0);
    };
    compose(phraseA);
    compose(phraseB);
    std::vector<int> phraseA2 = phraseA;
    // Replaces the last bar with degrees 7, 8, 9, 7 on the even eighths and rests between them, so
    // the repeat comes to rest on the tonic.
    for (int e = 24; e < 32; ++e)
        phraseA2[size_t(e)] = e % 2 ? -100 : 7 + (e - 24) / 2 % 3;
    phraseA2[30] = 7, phraseA2[31] = -100, phraseA2[28] = 9;
    const std::vector<int>* phrases[4] = {&phraseA, &phraseA2, &phraseB, &phraseA};

    for (int p = 0; p < 4; ++p) {
        const std::vector<int>& ph = *phrases[p];
        for (int e = 0; e < 32; ++e) {
            const int d = ph[size_t(e)];
            if (d == -100) continue;
            int len = 1;
            // A rest lengthens the note before it instead of making silence. As rests stand only
            // on odd eighths, a note lasts one or two of them.
            while (e + len < 32 && ph[size_t(e + len)] == -100 && len < 4)
                ++len;
            // Positions are in eighths, hence the half beat. Playing 95 percent of the length
            // leaves a small gap between repeated notes.
            const double start = (p * 32 + e) * beat / 2, length = len * beat / 2 * 0.95;
            const double f = Hz(s.key + degree(d));
            switch (s.lead) {
            case 0:
                m.Voice(start, length + 0.3, 0.1, Piano(f, length));
                break;
            case 1:
                m.Voice(start, length + 0.1, 0.1, Flute(f, length));
                break;
            case 2:
                // Bells and marimba ring for a fixed time regardless of the written length, since
                // they have no gate; piano and flute end with it.
                m.Voice(start, 2.0, 0.1, Bell(f, 0.7));
                break;
            default:
                m.Voice(start, 1.0, 0.1, Marimba(f, 0.4));
                break;
            }
        }
    }
    // Harmony: pads on every bar, a walking bass, an arpeggio, light drums.
    for (int bar = 0; bar < bars; ++bar) {
        const int root = s.chords[bar % 4];
        const double start = bar * beatsPerBar * beat, length = beatsPerBar * beat;
        // The chord is stacked in thirds an octave below the key and spread left, centre and
        // right. Each pad fades into the next bar, and the last one fades into the start of the
        // loop.
        for (int k = 0; k < 3; ++k)
            Pad(m, start, length - 0.05, Hz(s.key - 12 + degree(root + 2 * k)), 0.07, (k - 1) * 0.5);
        for (int b = 0; b < beatsPerBar; ++b) {
            // Beats play root, root, fifth, root in even bars; in odd bars the fourth beat takes
            // the sixth degree above the root and leads onward.
            const int step = b == 2 ? root + 4 : (b == 3 && bar % 2) ? root + 5 : root;
            m.Voice(start + b * beat, beat, 0, Bass(Hz(s.key - 24 + degree(step)), beat * 0.9));
        }
        if (s.pluckArp)
            for (int e = 0; e < 8; ++e) {
                // The pattern over four eighths is root, third, fifth, third, as offsets 0, 2, 4,
                // 2, alternating between the sides.
                const int tone = root + (e % 4 == 3 ? 2 : (e % 4) * 2);
                // Each note gets its own seed, so repeated notes do not share the same burst of
                // noise.
                Pluck(m, start + e * beat / 2, beat * 1.5, Hz(s.key + degree(tone)), 0.16, e % 2 ? 0.4 : -0.4,
                      s.seed + uint32_t(bar * 8 + e));
            }
        else
            for (int b = 0; b < beatsPerBar; ++b)
                m.Voice(start + b * beat + beat / 2, beat, -0.4, Marimba(Hz(s.key + degree(root + 2 * (b % 3))), 0.25));
        // Kick on the first and third beats, snare on the second and fourth, and a hat half a beat
        // after each.
        if (s.drums)
            for (int b = 0; b < beatsPerBar; ++b) {
                if (b % 2 == 0)
                    Kick(m, start + b * beat, 0.45);
                else
                    Snare(m, start + b * beat, 0.18, s.seed + uint32_t(bar * 4 + b));
                Hat(m, start + b * beat + beat / 2, 0.25, s.seed * 3 + uint32_t(bar * 4 + b));
            }
    }
    // Must follow the last voice, because it reads the finished mix and carries the tail round the
    // loop.
    Reverb(m, 0.35);

    Clip c;
    // The number is written as a single character, so only one-digit tracks give a sensible name;
    // track 3 gives MainLoop3.
    c.Name = u"Music\\MainLoop" + std::u16string(1, char16_t(u'0' + track)) + u".ogg";
    c.Rate = MusicRate;
    c.Channels = 2;
    c.Samples.resize(m.Size() * 2);
    for (size_t i = 0; i < m.Size(); ++i) {
        c.Samples[i * 2] = m.L[i];
        c.Samples[i * 2 + 1] = m.R[i];
    }
    // One gain is applied to the interleaved samples, so the balance between left and right is
    // kept.
    Level(c.Samples, 0.16, 0.8);
    return c;
}

// Returns an empty vector when the encoder rejects the rate, channel count or quality. Otherwise
// the clip's interleaved samples pass through analysis into packets, then pages, then bytes.
// Channels must be positive, and serial identifies the logical stream in its pages.
std::vector<uint8_t> EncodeOgg(const Clip& clip, float quality, int serial) {
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, clip.Channels, clip.Rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    auto append = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three header packets out now, because Vorbis audio has to begin on a
    // fresh page.
    while (ogg_stream_flush(&stream, &page))
        append(page);

    const size_t frames = clip.Samples.size() / size_t(clip.Channels);
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        const size_t chunk = std::min<size_t>(4096, frames - done);
        if (chunk == 0) {
            // Writing zero samples tells the encoder that the input has ended. It then releases
            // the remaining blocks and marks the last packet, which is what sets the end flag on
            // the final page. An empty clip comes here at once.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            // The encoder wants one array per channel, so the interleaved samples are separated
            // while being copied.
            float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int ch = 0; ch < clip.Channels; ++ch)
                    buffer[ch][i] = clip.Samples[(done + i) * size_t(clip.Channels) + size_t(ch)];
            vorbis_analysis_wrote(&dsp, int(chunk));
            done += chunk;
        }
        // A chunk may complete no block or several, so each level is drained before more input is
        // given: blocks, then packets, then full pages.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    append(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // After the end of input there is nothing more to feed, so whatever is still buffered is
        // written and the loop is made to stop even if no end page was seen.
        if (chunk == 0 && !eos) {
            while (ogg_stream_flush(&stream, &page))
                append(page);
            eos = true;
        }
    }
    // Released in reverse order of setup; info goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace gamedata
