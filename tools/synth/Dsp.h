// The synthesiser's building blocks: a seeded noise source, envelopes, band-limited oscillators,
// a resonant state-variable filter and the delay lines the effects are made of. Everything runs
// in double precision at one fixed rate; nothing reads the clock or the C library's rand(), so a
// render is the same bytes every time.
#ifndef VURKEL_SYNTH_DSP_H
#define VURKEL_SYNTH_DSP_H

#include <algorithm>
#include <cmath>
#include "Utils/DemoRates.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace synth
{
constexpr double SAMPLE_RATE = DEMO_SAMPLE_RATE; // the rate the demo plays its music at
constexpr double PI = 3.14159265358979323846;

inline double midiToHz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

inline double dbToGain(double db)
{
    return std::pow(10.0, db / 20.0);
}

// SplitMix64: tiny, fast, and the same sequence on every machine for a given seed.
class Random
{
public:
    explicit Random(std::uint64_t seed) : state(seed) {}

    std::uint64_t next()
    {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1)
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // [-1, 1)
    double bipolar() { return 2.0 * uniform() - 1.0; }

private:
    std::uint64_t state;
};

// Noise with equal power per octave (power per hertz falling 3 dB an octave), as cymbals and
// hats sound in a room; white noise is as loud per hertz at 16 kHz as at 2 kHz and hisses.
// Paul Kellet's sum of one-pole filters, within 0.5 dB of -3 dB per octave above 10 Hz.
class PinkNoise
{
public:
    explicit PinkNoise(Random& source) : random(source) {}

    // About -1..1.
    double next()
    {
        const double white = random.bipolar();
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        b6 = white * 0.115926;
        return pink * 0.11;
    }

private:
    Random& random;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0, b4 = 0.0, b5 = 0.0, b6 = 0.0;
};

// Attack and release are linear, decay is exponential towards the sustain level. `gate` is how
// long the note is held; the level reaches exactly 0 at gate + release.
struct Adsr
{
    double attack;
    double decay;   // time constant, seconds
    double sustain; // 0..1
    double release;

    double held(double t) const
    {
        if (t < attack)
            return t / attack;
        return sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
    }
    double at(double t, double gate) const
    {
        if (t < 0.0)
            return 0.0;
        if (t < gate)
            return held(t);
        const double r = (t - gate) / release;
        if (r >= 1.0)
            return 0.0;
        return held(gate) * (1.0 - r) * (1.0 - r);
    }
};

// Piecewise-linear curve over song time (seconds): filter sweeps, fades, send levels.
class Curve
{
public:
    Curve() = default;
    Curve(std::vector<std::pair<double, double>> pointList) : points(std::move(pointList)) {}

    double at(double t) const
    {
        if (points.empty())
            return 1.0;
        if (t <= points.front().first)
            return points.front().second;
        for (std::size_t i = 1; i < points.size(); ++i)
        {
            if (t < points[i].first)
            {
                const auto& a = points[i - 1];
                const auto& b = points[i];
                return a.second + (b.second - a.second) * (t - a.first) / (b.first - a.first);
            }
        }
        return points.back().second;
    }

private:
    std::vector<std::pair<double, double>> points; // (time, value), times increasing
};

// PolyBLEP residual: removes most of the aliasing of a naive sawtooth's jump.
inline double polyBlep(double phase, double step)
{
    if (phase < step)
    {
        const double x = phase / step;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - step)
    {
        const double x = (phase - 1.0) / step;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

class Oscillator
{
public:
    explicit Oscillator(double startPhase = 0.0) : phase(startPhase) {}

    double saw(double hz)
    {
        const double step = hz / SAMPLE_RATE;
        const double value = 2.0 * phase - 1.0 - polyBlep(phase, step);
        advance(step);
        return value;
    }
    double square(double hz)
    {
        const double step = hz / SAMPLE_RATE;
        double shifted = phase + 0.5;
        if (shifted >= 1.0)
            shifted -= 1.0;
        double value = phase < 0.5 ? 1.0 : -1.0;
        value += polyBlep(phase, step) - polyBlep(shifted, step);
        advance(step);
        return value;
    }
    double sine(double hz)
    {
        const double value = std::sin(2.0 * PI * phase);
        advance(hz / SAMPLE_RATE);
        return value;
    }

private:
    void advance(double step)
    {
        phase += step;
        phase -= std::floor(phase);
    }
    double phase;
};

// Trapezoidal state-variable filter: stays stable while its cutoff is swept every sample.
// resonance 0 is gentle, towards 1 it rings.
class Svf
{
public:
    struct Outputs
    {
        double low;
        double band;
        double high;
    };

    Outputs process(double x, double cutoffHz, double resonance)
    {
        const double hz = std::clamp(cutoffHz, 20.0, 0.45 * SAMPLE_RATE);
        const double g = std::tan(PI * hz / SAMPLE_RATE);
        const double k = 2.0 - 1.96 * std::clamp(resonance, 0.0, 1.0);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return {v2, v1, x - k * v1 - v2};
    }
    double lowPass(double x, double cutoffHz, double resonance) { return process(x, cutoffHz, resonance).low; }
    double highPass(double x, double cutoffHz) { return process(x, cutoffHz, 0.0).high; }
    double bandPass(double x, double cutoffHz, double resonance) { return process(x, cutoffHz, resonance).band; }

private:
    double ic1 = 0.0;
    double ic2 = 0.0;
};

class OnePoleLowPass
{
public:
    explicit OnePoleLowPass(double cutoffHz) : coefficient(1.0 - std::exp(-2.0 * PI * cutoffHz / SAMPLE_RATE)) {}
    double process(double x)
    {
        state += coefficient * (x - state);
        return state;
    }

private:
    double coefficient;
    double state = 0.0;
};

// Fixed-length circular delay line; read() gives the sample written `length` samples ago.
class DelayLine
{
public:
    explicit DelayLine(std::size_t length) : buffer(length, 0.0) {}
    double read() const { return buffer[position]; }
    void write(double x)
    {
        buffer[position] = x;
        position = (position + 1) % buffer.size();
    }

private:
    std::vector<double> buffer;
    std::size_t position = 0;
};

// Feedback comb with a damped loop, the body of the reverb.
class Comb
{
public:
    explicit Comb(std::size_t length) : line(length) {}
    double process(double x, double feedback, double damping)
    {
        const double out = line.read();
        filtered = out * (1.0 - damping) + filtered * damping;
        line.write(x + filtered * feedback);
        return out;
    }

private:
    DelayLine line;
    double filtered = 0.0;
};

class AllPass
{
public:
    explicit AllPass(std::size_t length) : line(length) {}
    double process(double x)
    {
        const double delayed = line.read();
        line.write(x + delayed * 0.5);
        return delayed - x;
    }

private:
    DelayLine line;
};

// Parallel combs into series all-passes per side; the right side's lines are a little longer,
// which decorrelates the two sides and makes the tail wide.
class Reverb
{
public:
    Reverb(double roomSize, double damping) : feedback(roomSize), damp(damping)
    {
        static const std::size_t COMBS[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const std::size_t ALLPASSES[] = {556, 441, 341, 225};
        const std::size_t STEREO_SPREAD = 23;
        for (std::size_t length : COMBS)
        {
            combsLeft.emplace_back(length);
            combsRight.emplace_back(length + STEREO_SPREAD);
        }
        for (std::size_t length : ALLPASSES)
        {
            allPassesLeft.emplace_back(length);
            allPassesRight.emplace_back(length + STEREO_SPREAD);
        }
    }

    void process(double inLeft, double inRight, double& outLeft, double& outRight)
    {
        const double input = (inLeft + inRight) * 0.015;
        double left = 0.0;
        double right = 0.0;
        for (std::size_t i = 0; i < combsLeft.size(); ++i)
        {
            left += combsLeft[i].process(input, feedback, damp);
            right += combsRight[i].process(input, feedback, damp);
        }
        for (std::size_t i = 0; i < allPassesLeft.size(); ++i)
        {
            left = allPassesLeft[i].process(left);
            right = allPassesRight[i].process(right);
        }
        outLeft = left;
        outRight = right;
    }

private:
    double feedback;
    double damp;
    std::vector<Comb> combsLeft, combsRight;
    std::vector<AllPass> allPassesLeft, allPassesRight;
};

// Echoes that alternate between the sides, each one darker than the last.
class PingPongDelay
{
public:
    PingPongDelay(double seconds, double feedbackAmount)
        : left(static_cast<std::size_t>(seconds * SAMPLE_RATE)),
          right(static_cast<std::size_t>(seconds * SAMPLE_RATE)),
          feedback(feedbackAmount), toneLeft(3200.0), toneRight(3200.0)
    {
    }

    void process(double inLeft, double inRight, double& outLeft, double& outRight)
    {
        outLeft = left.read();
        outRight = right.read();
        // Mono input enters on the left only; the feedback crosses sides.
        left.write((inLeft + inRight) * 0.5 + toneLeft.process(outRight) * feedback);
        right.write(toneRight.process(outLeft) * feedback);
    }

private:
    DelayLine left, right;
    double feedback;
    OnePoleLowPass toneLeft, toneRight;
};

// Balance pan: the centre keeps both sides at full level, so a centred mono voice reads the same
// on the left channel as it was rendered.
inline void panGains(double pan, double& left, double& right)
{
    left = std::min(1.0, 1.0 - pan);
    right = std::min(1.0, 1.0 + pan);
}
}

#endif
