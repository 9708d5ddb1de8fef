#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace synth
{
namespace
{
// Where one note lands in its bus: sample offsets relative to the note's start.
class NoteOutput
{
public:
    NoteOutput(Bus& target, double startTime)
        : bus(target), start(static_cast<std::size_t>(std::llround(startTime * SAMPLE_RATE)))
    {
    }

    // False once past the end of the bus, so that a voice can stop early.
    bool add(std::size_t i, double left, double right)
    {
        const std::size_t index = start + i;
        if (index >= bus.frames())
            return false;
        bus.left[index] += static_cast<float>(left);
        bus.right[index] += static_cast<float>(right);
        return true;
    }
    bool addPanned(std::size_t i, double mono, double pan)
    {
        double left = 0.0;
        double right = 0.0;
        panGains(pan, left, right);
        return add(i, mono * left, mono * right);
    }
    // Song time of sample i, for the automation curves.
    double songTime(std::size_t i) const { return static_cast<double>(start + i) / SAMPLE_RATE; }

private:
    Bus& bus;
    std::size_t start;
};

// How fast the kick's tail dies away, seconds: sets how long each kick holds the picture's pulse.
const double KICK_DECAY = 0.115;
// Levels of the noise voices. Pink noise holds much less power up high than white noise of the
// same peak (15 dB less at 8 kHz), so these are larger than a white-noise voice would need.
const double SNARE_WIRES = 1.6;
const double CLOSED_HAT_LEVEL = 2.2;
const double OPEN_HAT_LEVEL = 1.5;
const double CRASH_LEVEL = 3.2;
const double RISER_LEVEL = 1.0;
// Above these the noise falls a further 12 dB an octave (hats, clap and snare wires; crash; kick click).
const double HAT_TOP_HZ = 10000.0;
const double CRASH_TOP_HZ = 9000.0;
const double CLICK_TOP_HZ = 4000.0;
// Where the riser's band ends: below the crash it leads into, so the crash stands out.
const double RISER_TOP_HZ = 5000.0;

// Gentle two-pole low-pass (no resonance) that softens a noise voice's top. A one-pole filter
// would not do: digitally it flattens out towards half the sample rate.
class Top
{
public:
    explicit Top(double cutoffHz) : hz(cutoffHz) {}
    double process(double x) { return filter.lowPass(x, hz, 0.0); }

private:
    Svf filter;
    double hz;
};

std::size_t sampleCount(double seconds)
{
    return static_cast<std::size_t>(seconds * SAMPLE_RATE);
}

// Short linear ramp at the very end of a voice whose envelope has not reached 0 by itself.
double endRamp(double t, double length, double ramp = 0.01)
{
    return std::min(1.0, std::max(0.0, (length - t) / ramp));
}

// Sine whose pitch falls fast from a click into a low thump that rings at the note's pitch (a
// note of the chord above it); lightly saturated.
void kick(const NoteEvent& note, Random& random, NoteOutput& out)
{
    const double length = 0.5;
    const double drive = 1.5;
    const double tail = midiToHz(note.pitch);
    Top clickTone(CLICK_TOP_HZ);
    double phase = 0.0;
    for (std::size_t i = 0; i < sampleCount(length); ++i)
    {
        const double t = i / SAMPLE_RATE;
        const double hz = tail + 120.0 * std::exp(-t / 0.03);
        phase += 2.0 * PI * hz / SAMPLE_RATE;
        const double amplitude = std::min(1.0, t / 0.0015) * std::exp(-t / KICK_DECAY) * endRamp(t, length, 0.03);
        const double body = std::tanh(drive * std::sin(phase) * amplitude) / std::tanh(drive);
        const double click = clickTone.process(random.bipolar()) * std::exp(-t / 0.0015) * 0.3;
        const double x = (body + click) * note.velocity;
        if (!out.add(i, x, x))
            return;
    }
}

// Three quick noise bursts and a tail through a band-pass: a hand clap.
void clap(const NoteEvent& note, Random& random, NoteOutput& out)
{
    const double length = 0.4;
    const double bursts[] = {0.0, 0.010, 0.021};
    Svf left, right;
    Top leftTop(HAT_TOP_HZ), rightTop(HAT_TOP_HZ);
    for (std::size_t i = 0; i < sampleCount(length); ++i)
    {
        const double t = i / SAMPLE_RATE;
        double envelope = 0.0;
        for (double burst : bursts)
            if (t >= burst)
                envelope += std::exp(-(t - burst) / 0.004);
        if (t >= bursts[2])
            envelope += 0.7 * std::exp(-(t - bursts[2]) / 0.12);
        envelope *= endRamp(t, length);
        const double common = random.bipolar();
        const double l = leftTop.process(left.bandPass(0.8 * common + 0.2 * random.bipolar(), 1200.0, 0.35));
        const double r = rightTop.process(right.bandPass(0.8 * common + 0.2 * random.bipolar(), 1250.0, 0.35));
        const double gain = 0.9 * envelope * note.velocity;
        if (!out.add(i, l * gain, r * gain))
            return;
    }
}

// Tone for the body, pink noise for the wires.
void snare(const NoteEvent& note, Random& random, NoteOutput& out)
{
    const double length = 0.3;
    PinkNoise noise(random);
    Svf noiseFilter;
    Top top(HAT_TOP_HZ);
    double phase = 0.0;
    for (std::size_t i = 0; i < sampleCount(length); ++i)
    {
        const double t = i / SAMPLE_RATE;
        phase += 2.0 * PI * 190.0 / SAMPLE_RATE;
        const double tone = std::sin(phase) * std::exp(-t / 0.045) * 0.5;
        const double wires = top.process(noiseFilter.highPass(noise.next(), 1200.0)) * std::exp(-t / 0.1) * SNARE_WIRES;
        const double x = (tone + wires) * endRamp(t, length) * note.velocity * 0.3;
        if (!out.add(i, x, x))
            return;
    }
}

// High-passed pink noise, softened at the very top; closed and open hats differ only in length
// and level.
void hat(const NoteEvent& note, Random& random, NoteOutput& out, double decay, double length, double cutoff,
         double level)
{
    PinkNoise noise(random);
    Svf filter;
    Top top(HAT_TOP_HZ);
    for (std::size_t i = 0; i < sampleCount(length); ++i)
    {
        const double t = i / SAMPLE_RATE;
        const double x = top.process(filter.highPass(noise.next(), cutoff)) * std::exp(-t / decay) *
                         endRamp(t, length) * level * note.velocity;
        if (!out.addPanned(i, x, note.pan))
            return;
    }
}

// Long bright pink noise, different on each side, softened at the very top.
void crash(const NoteEvent& note, Random& random, NoteOutput& out)
{
    const double length = 3.5;
    PinkNoise leftNoise(random), rightNoise(random);
    Svf left, right;
    Top leftTop(CRASH_TOP_HZ), rightTop(CRASH_TOP_HZ);
    for (std::size_t i = 0; i < sampleCount(length); ++i)
    {
        const double t = i / SAMPLE_RATE;
        const double envelope = std::exp(-t / 1.1) * endRamp(t, length, 0.3) * CRASH_LEVEL * note.velocity;
        const double l = leftTop.process(left.highPass(leftNoise.next(), 3000.0)) * envelope;
        const double r = rightTop.process(right.highPass(rightNoise.next(), 3000.0)) * envelope;
        if (!out.add(i, l, r))
            return;
    }
}

// Pink noise through a band-pass sweeping up, swelling to the next downbeat.
void riser(const NoteEvent& note, Random& random, NoteOutput& out)
{
    const double length = note.length;
    PinkNoise leftNoise(random), rightNoise(random);
    Svf left, right;
    for (std::size_t i = 0; i < sampleCount(length); ++i)
    {
        const double t = i / SAMPLE_RATE;
        const double x = t / length;
        const double cutoff = 300.0 * std::pow(RISER_TOP_HZ / 300.0, x);
        const double envelope = x * x * endRamp(t, length) * 1.2 * note.velocity;
        const double l = left.bandPass(leftNoise.next(), cutoff, 0.5) * envelope * RISER_LEVEL;
        const double r = right.bandPass(rightNoise.next(), cutoff * 1.03, 0.5) * envelope * RISER_LEVEL;
        if (!out.add(i, l, r))
            return;
    }
}

// Saw and square through a resonant low-pass that snaps shut after each note's attack.
void bass(const NoteEvent& note, NoteOutput& out)
{
    const Adsr envelope = {0.003, 0.12, 0.7, 0.04};
    const double hz = midiToHz(note.pitch);
    Oscillator saw(0.0), square(0.25);
    Svf filter;
    const double total = note.length + envelope.release;
    for (std::size_t i = 0; i < sampleCount(total); ++i)
    {
        const double t = i / SAMPLE_RATE;
        const double raw = 0.6 * saw.saw(hz) + 0.4 * square.square(hz);
        const double cutoff = 150.0 + 1500.0 * note.velocity * std::exp(-t / 0.08);
        const double x = filter.lowPass(raw, cutoff, 0.55) * envelope.at(t, note.length) * note.velocity * 0.45;
        if (!out.add(i, x, x))
            return;
    }
}

// Three detuned saws spread across the sides, low-passed along the song's pad curve.
void pad(const NoteEvent& note, const Score& score, Random& random, NoteOutput& out)
{
    const double attack = std::min(1.2, 0.25 * note.length);
    const Adsr envelope = {attack, 1.0, 0.75, 0.9};
    const double hz = midiToHz(note.pitch);
    const double detune[3] = {std::pow(2.0, -9.0 / 1200.0), 1.0, std::pow(2.0, 9.0 / 1200.0)};
    Oscillator voices[3] = {Oscillator(random.uniform()), Oscillator(random.uniform()),
                            Oscillator(random.uniform())};
    Svf left, right;
    const double total = note.length + envelope.release;
    for (std::size_t i = 0; i < sampleCount(total); ++i)
    {
        const double t = i / SAMPLE_RATE;
        const double s0 = voices[0].saw(hz * detune[0]);
        const double s1 = voices[1].saw(hz * detune[1]);
        const double s2 = voices[2].saw(hz * detune[2]);
        const double cutoff = score.padCutoff.at(out.songTime(i));
        const double gain = envelope.at(t, note.length) * note.velocity * 0.17;
        const double l = left.lowPass(s0 + 0.6 * s1 + 0.2 * s2, cutoff, 0.3) * gain;
        const double r = right.lowPass(0.2 * s0 + 0.6 * s1 + s2, cutoff, 0.3) * gain;
        if (!out.add(i, l, r))
            return;
    }
}

// Two detuned saws and a sub square, delayed vibrato, filter closing a little after the attack.
void lead(const NoteEvent& note, const Score& score, NoteOutput& out)
{
    const Adsr envelope = {0.008, 0.35, 0.65, 0.2};
    const double hz = midiToHz(note.pitch);
    Oscillator a(0.0), b(0.37), sub(0.0);
    Svf filter;
    const double total = note.length + envelope.release;
    for (std::size_t i = 0; i < sampleCount(total); ++i)
    {
        const double t = i / SAMPLE_RATE;
        const double vibratoDepth = 0.12 * std::clamp((t - 0.2) / 0.3, 0.0, 1.0);
        const double bend = std::pow(2.0, vibratoDepth * std::sin(2.0 * PI * 5.2 * t) / 12.0);
        const double f = hz * bend;
        const double raw = a.saw(f * 1.004) + b.saw(f * 0.996) + 0.25 * sub.square(f * 0.5);
        const double cutoff = score.leadCutoff.at(out.songTime(i)) * (0.55 + 0.45 * std::exp(-t / 0.3));
        const double x = filter.lowPass(raw, cutoff, 0.35) * envelope.at(t, note.length) * note.velocity * 0.22;
        if (!out.add(i, x, x))
            return;
    }
}

// Plucked square-saw: a fast filter envelope over a decaying tone.
void arp(const NoteEvent& note, const Score& score, NoteOutput& out)
{
    const Adsr envelope = {0.002, 0.09, 0.0, 0.05};
    const double hz = midiToHz(note.pitch);
    Oscillator square(0.0), saw(0.5);
    Svf filter;
    const double total = note.length + envelope.release;
    for (std::size_t i = 0; i < sampleCount(total); ++i)
    {
        const double t = i / SAMPLE_RATE;
        const double raw = square.square(hz) + 0.5 * saw.saw(hz * 1.005);
        const double cutoff = 250.0 + score.arpCutoff.at(out.songTime(i)) * std::exp(-t / 0.06);
        const double x = filter.lowPass(raw, cutoff, 0.55) * envelope.at(t, note.length) * note.velocity * 0.3;
        if (!out.addPanned(i, x, note.pan))
            return;
    }
}

// Two-operator FM at an inharmonic ratio: a soft bell.
void bell(const NoteEvent& note, NoteOutput& out)
{
    const double length = 4.0;
    const double hz = midiToHz(note.pitch);
    double carrier = 0.0;
    double modulator = 0.0;
    for (std::size_t i = 0; i < sampleCount(length); ++i)
    {
        const double t = i / SAMPLE_RATE;
        carrier += 2.0 * PI * hz / SAMPLE_RATE;
        modulator += 2.0 * PI * hz * 3.5 / SAMPLE_RATE;
        const double index = 1.3 * std::exp(-t / 0.35);
        const double envelope = std::min(1.0, t / 0.002) * std::exp(-t / 1.3) * endRamp(t, length, 0.2);
        const double x = std::sin(carrier + index * std::sin(modulator)) * envelope * note.velocity * 0.25;
        if (!out.addPanned(i, x, note.pan))
            return;
    }
}
}

void renderNote(const NoteEvent& note, const Score& score, std::uint64_t seed, Bus& bus)
{
    Random random(seed);
    NoteOutput out(bus, note.time);
    switch (note.instrument)
    {
    case Instrument::Kick:
        kick(note, random, out);
        break;
    case Instrument::Clap:
        clap(note, random, out);
        break;
    case Instrument::Snare:
        snare(note, random, out);
        break;
    case Instrument::ClosedHat:
        hat(note, random, out, 0.02, 0.1, 7500.0, CLOSED_HAT_LEVEL);
        break;
    case Instrument::OpenHat:
        hat(note, random, out, 0.16, 0.45, 6500.0, OPEN_HAT_LEVEL);
        break;
    case Instrument::Crash:
        crash(note, random, out);
        break;
    case Instrument::Riser:
        riser(note, random, out);
        break;
    case Instrument::Bass:
        bass(note, out);
        break;
    case Instrument::Pad:
        pad(note, score, random, out);
        break;
    case Instrument::Lead:
        lead(note, score, out);
        break;
    case Instrument::Arp:
        arp(note, score, out);
        break;
    case Instrument::Bell:
        bell(note, out);
        break;
    }
}
}

namespace synth
{
std::vector<std::vector<float>> kickTemplates(const Score& score, double seconds)
{
    std::vector<int> pitches;
    for (const NoteEvent& note : score.notes)
        if (note.instrument == Instrument::Kick &&
            std::find(pitches.begin(), pitches.end(), note.pitch) == pitches.end())
            pitches.push_back(note.pitch);
    std::vector<std::vector<float>> templates;
    for (int pitch : pitches)
    {
        Bus bus(static_cast<std::size_t>(seconds * SAMPLE_RATE));
        renderNote({Instrument::Kick, 0.0, 0.0, pitch, 1.0, 0.0}, score, 1, bus);
        templates.push_back(bus.left);
    }
    return templates;
}
}
