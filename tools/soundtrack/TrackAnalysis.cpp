/*
 * Measures a decoded track: loudness and peaks, power per frequency band, kick times, and the
 * moments where the music changes section. The loudness path filters each channel, squares it into
 * overlapping blocks and gates those blocks. The kick path correlates a low-passed, decimated mono
 * mix with templates and returns ascending times in seconds. findSectionEvents needs those times
 * to locate the break, then uses findBrightOnset near two hints for the crashes. No filter state
 * outlives a call, so the public functions can run in any order.
 */
#include "TrackAnalysis.h"

#include "Utils/Percentile.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace soundtrack
{
namespace
{
const double PI = 3.14159265358979323846;

// Direct-form biquad; coefficients normalised so that a0 = 1.
struct Biquad
{
    // The makers below fill these five by position, so their order is part of the contract, and
    // the history starts at zero.
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    // Each output depends on the samples before it, so a filter must see one channel in order and
    // without gaps. Sharing one between channels would mix their histories.
    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Butterworth sections (Q 0.7071), the usual bilinear designs.
Biquad lowPass(double hz, double rate)
{
    const double w = 2.0 * PI * hz / rate;
    const double alpha = std::sin(w) / (2.0 * std::sqrt(0.5));
    const double a0 = 1.0 + alpha;
    const double c = std::cos(w);
    return {(1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

Biquad highPass(double hz, double rate)
{
    const double w = 2.0 * PI * hz / rate;
    const double alpha = std::sin(w) / (2.0 * std::sqrt(0.5));
    const double a0 = 1.0 + alpha;
    const double c = std::cos(w);
    return {(1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

// The two stages of the K-weighting of ITU-R BS.1770 (a high shelf for the head, a high-pass),
// designed for any rate the way the recommendation's 48 kHz coefficients were.
Biquad kShelf(double rate)
{
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(PI * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad kHighPass(double rate)
{
    // The numerator stays 1, -2, 1 and is not divided by a0, so the gain at the top of the band is
    // a0 itself, about 1.005 at 48 kHz.
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(PI * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double channelSample(const Pcm& pcm, std::size_t frame, unsigned int channel)
{
    return pcm.samples[frame * pcm.channels + channel];
}

// Takes a power, hence the factor 10. The floor turns zero into -300 dB instead of minus infinity.
double toDb(double power)
{
    return 10.0 * std::log10(std::max(power, 1e-30));
}

// Averages block powers in two passes. The first drops blocks at or below -70 LUFS; the second
// also drops those more than relativeGate dB below the mean of the survivors, so pauses don't pull
// the figure down. If `kept` is given, it receives the loudness of each block that passed both.
double gatedLoudness(const std::vector<double>& powers, double relativeGate, std::vector<double>* kept)
{
    // The gate is compared with raw powers, so the -0.691 offset that is added when a power
    // becomes a loudness is taken out here.
    const double absoluteGate = std::pow(10.0, (-70.0 + 0.691) / 10.0);
    double sum = 0.0;
    std::size_t count = 0;
    for (double p : powers)
        if (p > absoluteGate)
        {
            sum += p;
            ++count;
        }
    // Silence, or a track shorter than one block, ends here at the gate's own level and avoids a
    // division by zero.
    if (!count)
        return -70.0;
    // The mean is taken over powers, not decibels: a gate of -10 keeps blocks above a tenth of it,
    // and -20 those above a hundredth.
    const double relative = sum / count * std::pow(10.0, relativeGate / 10.0);
    sum = 0.0;
    count = 0;
    for (double p : powers)
        if (p > absoluteGate && p > relative)
        {
            sum += p;
            ++count;
            if (kept)
                kept->push_back(-0.691 + toDb(p));
        }
    return count ? -0.691 + toDb(sum / count) : -70.0;
}

// Mean K-weighted power over blocks of `blockSeconds` every `hopSeconds`, channels summed.
std::vector<double> blockPowers(const std::vector<std::vector<double>>& weighted, double rate, double blockSeconds,
                                double hopSeconds)
{
    const std::size_t frames = weighted.front().size();
    const std::size_t block = static_cast<std::size_t>(blockSeconds * rate);
    const std::size_t hop = static_cast<std::size_t>(hopSeconds * rate);
    // Running sums of squares make each block one subtraction, however much the blocks overlap.
    // The extra leading zero lets a block start at frame 0.
    std::vector<std::vector<double>> cumulative(weighted.size(), std::vector<double>(frames + 1, 0.0));
    for (std::size_t c = 0; c < weighted.size(); ++c)
        for (std::size_t i = 0; i < frames; ++i)
            cumulative[c][i + 1] = cumulative[c][i] + weighted[c][i] * weighted[c][i];
    std::vector<double> powers;
    // Only whole blocks count. At 44100 Hz a 0.4 s block is 17640 frames and a 0.1 s hop 4410, so
    // neighbours share three quarters of their samples.
    for (std::size_t start = 0; start + block <= frames; start += hop)
    {
        double power = 0.0;
        for (const auto& channel : cumulative)
            power += (channel[start + block] - channel[start]) / block;
        powers.push_back(power);
    }
    return powers;
}

// Largest magnitude of the band-limited signal through the samples, read at four points per
// sample period (windowed-sinc interpolation, 32 taps).
double truePeak(const Pcm& pcm)
{
    const int taps = 32;
    const int phases = 4;
    double kernel[phases][taps];
    for (int p = 0; p < phases; ++p)
    {
        double sum = 0.0;
        for (int k = 0; k < taps; ++k)
        {
            // With 32 taps the point for phase 0 falls on tap 15, where x is 0, and phase 2 lies
            // halfway between taps 15 and 16.
            const double x = (k - taps / 2 + 1) - static_cast<double>(p) / phases; // distance to the point
            const double sinc = x == 0.0 ? 1.0 : std::sin(PI * x) / (PI * x);
            const double r = x / (taps / 2.0);
            const double window = std::fabs(r) < 1.0 ? std::cos(0.5 * PI * r) * std::cos(0.5 * PI * r) : 0.0;
            kernel[p][k] = sinc * window;
            sum += kernel[p][k];
        }
        // Scales each phase to a sum of 1, so a constant signal keeps its level at all four
        // points; the cut-off sinc alone would give each phase a slightly different gain.
        for (int k = 0; k < taps; ++k)
            kernel[p][k] /= sum;
    }
    const std::size_t frames = pcm.frames();
    double peak = 0.0;
    for (unsigned int c = 0; c < pcm.channels; ++c)
    {
        // Half a kernel of zeros on either side lets the points near the first and last samples be
        // read without leaving the buffer.
        std::vector<float> x(frames + taps, 0.0f);
        for (std::size_t i = 0; i < frames; ++i)
            x[i + taps / 2] = pcm.samples[i * pcm.channels + c];
        for (std::size_t n = 0; n + taps <= x.size(); ++n)
        {
            // The point between x[n + taps/2 - 1] and x[n + taps/2].
            for (int p = 0; p < phases; ++p)
            {
                double y = 0.0;
                for (int k = 0; k < taps; ++k)
                    y += kernel[p][k] * x[n + k];
                peak = std::max(peak, std::fabs(y));
            }
        }
    }
    return peak;
}

// Mean over the half-open range from..to, clipped to the values that exist; an empty range gives
// 0.
double meanOf(const std::vector<double>& values, long from, long to)
{
    from = std::max(0L, from);
    to = std::min(static_cast<long>(values.size()), to);
    if (to <= from)
        return 0.0;
    return std::accumulate(values.begin() + from, values.begin() + to, 0.0) / (to - from);
}

// Low band of channel 0 + 1, low-passed at 1 kHz and kept at a quarter of the rate.
const int DECIMATION = 4;
// The two filters in series weaken what lies above the new, lower Nyquist frequency, which would
// otherwise fold into the kept band. They must run on every sample although one in four is kept,
// because their state depends on all of them. Up to three samples at the end are dropped.
std::vector<float> lowBand(const std::vector<float>& mono, double rate)
{
    Biquad first = lowPass(1000.0, rate), second = lowPass(1000.0, rate);
    std::vector<float> out(mono.size() / DECIMATION);
    for (std::size_t i = 0; i < out.size() * DECIMATION; ++i)
    {
        const double y = second.process(first.process(mono[i]));
        if (i % DECIMATION == 0)
            out[i / DECIMATION] = static_cast<float>(y);
    }
    return out;
}
}

LoudnessFigures measureLoudness(const Pcm& pcm)
{
    std::vector<std::vector<double>> weighted(pcm.channels, std::vector<double>(pcm.frames()));
    double samplePeak = 0.0;
    for (unsigned int c = 0; c < pcm.channels; ++c)
    {
        // Made anew for each channel, so that none starts with the tail of the one before.
        Biquad shelf = kShelf(pcm.rate), highPassStage = kHighPass(pcm.rate);
        for (std::size_t i = 0; i < pcm.frames(); ++i)
        {
            const double x = channelSample(pcm, i, c);
            samplePeak = std::max(samplePeak, std::fabs(x));
            weighted[c][i] = highPassStage.process(shelf.process(x));
        }
    }
    LoudnessFigures figures{};
    figures.integrated = gatedLoudness(blockPowers(weighted, pcm.rate, 0.4, 0.1), -10.0, nullptr);
    std::vector<double> shortTerm;
    // Called for the list it fills, not for its result: the range is the spread of the 3 s
    // loudness values that pass the gates, from the 10th to the 95th percentile, so brief extremes
    // don't set it.
    gatedLoudness(blockPowers(weighted, pcm.rate, 3.0, 0.1), -20.0, &shortTerm);
    figures.range = interpolatedPercentile(shortTerm, 0.95) - interpolatedPercentile(shortTerm, 0.10);
    figures.samplePeakDb = 20.0 * std::log10(std::max(samplePeak, 1e-15));
    figures.truePeakDb = 20.0 * std::log10(std::max(truePeak(pcm), 1e-15));
    return figures;
}

// Averages the power of the FFT bins in each band, giving one value per pair of neighbouring
// edges. The sums are not scaled by the window or the number of frames, so only differences
// between bands mean anything.
std::vector<double> bandDensityDb(const Pcm& pcm, const std::vector<double>& edgesHz)
{
    const int size = 4096;
    kiss_fftr_cfg config = kiss_fftr_alloc(size, 0, nullptr, nullptr);
    std::vector<float> window(size), frame(size);
    // A Hann window keeps strong low notes from leaking into the weak high bands. Frames overlap
    // by half, so what one fades out at its edge is near full weight in the next.
    for (int n = 0; n < size; ++n)
        window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * PI * n / size));
    std::vector<kiss_fft_cpx> out(size / 2 + 1);
    std::vector<double> power(size / 2 + 1, 0.0);
    for (unsigned int c = 0; c < pcm.channels; ++c)
        for (std::size_t start = 0; start + size <= pcm.frames(); start += size / 2)
        {
            for (int n = 0; n < size; ++n)
                frame[n] = static_cast<float>(channelSample(pcm, start + n, c)) * window[n];
            kiss_fftr(config, frame.data(), out.data());
            for (int k = 0; k <= size / 2; ++k)
                power[k] += static_cast<double>(out[k].r) * out[k].r + static_cast<double>(out[k].i) * out[k].i;
        }
    kiss_fftr_free(config);
    std::vector<double> bands;
    for (std::size_t b = 0; b + 1 < edgesHz.size(); ++b)
    {
        double sum = 0.0;
        int count = 0;
        for (int k = 0; k <= size / 2; ++k)
        {
            const double hz = static_cast<double>(k) * pcm.rate / size;
            // The upper edge is excluded, so a bin on a shared edge counts once. At 44100 Hz the
            // bins are 10.8 Hz apart and 1-2 kHz takes bins 93 to 185. Dividing by their number
            // makes wide and narrow bands comparable.
            if (hz >= edgesHz[b] && hz < edgesHz[b + 1])
            {
                sum += power[k];
                ++count;
            }
        }
        bands.push_back(count ? toDb(sum / count) : -300.0);
    }
    return bands;
}

// Slides each template over the low band and keeps the best match at each position, then picks the
// peaks. The result is ascending, as findSectionEvents needs.
std::vector<double> findKicks(const Pcm& pcm, const std::vector<std::vector<float>>& templates)
{
    const double rate = static_cast<double>(pcm.rate) / DECIMATION;
    std::vector<float> mono(pcm.frames());
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = pcm.channels == 2 ? 0.5f * (pcm.samples[2 * i] + pcm.samples[2 * i + 1]) : pcm.samples[i];
    const std::vector<float> x = lowBand(mono, pcm.rate);
    std::vector<double> cumulative(x.size() + 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        cumulative[i + 1] = cumulative[i] + static_cast<double>(x[i]) * x[i];

    // Best normalised correlation over the templates at each position.
    std::vector<float> best(x.size(), 0.0f);
    for (const std::vector<float>& kick : templates)
    {
        // The template goes through the same filters as the track, so both are delayed and
        // coloured alike and the match still falls on the kick's start.
        std::vector<float> h = lowBand(kick, pcm.rate);
        double norm = 0.0;
        for (float v : h)
            norm += static_cast<double>(v) * v;
        norm = std::sqrt(norm);
        // With the template at unit length, dividing the dot product by the root of the local
        // energy gives at most 1 whatever the kick's volume, so one threshold serves loud and
        // quiet passages.
        for (float& v : h)
            v = static_cast<float>(v / norm);
        const std::size_t m = h.size();
        for (std::size_t n = 0; n + m <= x.size(); ++n)
        {
            const double energy = cumulative[n + m] - cumulative[n];
            if (energy < 1e-4 * m) // quieter than a kick 30 dB down: not worth a look
                continue;
            float dot = 0.0f;
            for (std::size_t k = 0; k < m; ++k)
                dot += x[n + k] * h[k];
            best[n] = std::max(best[n], static_cast<float>(dot / std::sqrt(energy)));
        }
    }

    // Onsets: correlation peaks of 0.8 or more that are the largest within 100 ms; the position
    // refined between samples by a parabola through the peak and its neighbours.
    const float threshold = 0.8f;
    const long guard = static_cast<long>(0.1 * rate);
    std::vector<double> kicks;
    // The first and last positions are left out because the parabola reads a neighbour on each
    // side.
    for (long n = 1; n + 1 < static_cast<long>(best.size()); ++n)
    {
        if (best[n] < threshold)
            continue;
        bool largest = true;
        // Of equal values within the guard the earliest wins; without that rule a flat top would
        // report either no kick or several.
        for (long k = std::max(0L, n - guard); k <= std::min<long>(best.size() - 1, n + guard) && largest; ++k)
            largest = best[k] < best[n] || (best[k] == best[n] && k >= n);
        if (!largest)
            continue;
        const double left = best[n - 1], centre = best[n], right = best[n + 1];
        const double curvature = left - 2.0 * centre + right;
        // Neighbours 0.80 and 0.85 around 0.90 give a curvature of -0.15 and an offset of +0.17,
        // towards the higher side. A flat top has no curvature to divide by and keeps the whole
        // position.
        const double offset = curvature < 0.0 ? 0.5 * (left - right) / curvature : 0.0;
        kicks.push_back((n + offset) / rate);
    }
    return kicks;
}

// Sums the power above 4 kHz in short hops and returns the moment within `window` seconds of
// `around` where the mean after it most exceeds the mean before it. `strength` receives the ratio
// of the two.
double findBrightOnset(const Pcm& pcm, double around, double window, double& strength)
{
    // Whole samples only: 44100 Hz gives 22, not 22.05. Times are therefore converted with
    // framesPerSecond, here 2004.5; using a flat 2000 would drift by about 2 ms per second.
    const std::size_t hop = pcm.rate / 2000; // half a millisecond
    const std::size_t frames = pcm.frames();
    std::vector<double> energy(frames / hop + 1, 0.0);
    for (unsigned int c = 0; c < pcm.channels; ++c)
    {
        Biquad first = highPass(4000.0, pcm.rate), second = highPass(4000.0, pcm.rate);
        for (std::size_t i = 0; i < frames; ++i)
        {
            const double y = second.process(first.process(channelSample(pcm, i, c)));
            energy[i / hop] += y * y;
        }
    }
    const double framesPerSecond = static_cast<double>(pcm.rate) / hop;
    const long before = std::lround(BRIGHT_BEFORE * framesPerSecond);
    const long after = std::lround(BRIGHT_AFTER * framesPerSecond);
    const long first = std::lround((around - window) * framesPerSecond);
    const long last = std::lround((around + window) * framesPerSecond);
    // The largest rise of power, not of its ratio: a hat that rings into a quiet moment makes a
    // steep ratio too, but only the crash adds that much power for that long.
    double rise = -1.0;
    long onset = first;
    // Starts late enough for a full stretch before the onset and stops while a full stretch after
    // it still fits. If no position qualifies, the onset stays at the start of the search.
    for (long i = std::max(first, before); i <= last && i + after < static_cast<long>(energy.size()); ++i)
    {
        const double gain = meanOf(energy, i, i + after) - meanOf(energy, i - before, i);
        if (gain > rise)
        {
            rise = gain;
            onset = i;
        }
    }
    // The small constant keeps the ratio finite when the crash follows complete silence.
    strength = meanOf(energy, onset, onset + after) / (meanOf(energy, onset - before, onset) + 1e-12);
    return onset / framesPerSecond;
}

// Returns zeros for fewer than five kicks, too few to tell a break from the beat. The kicks must
// be ascending.
SectionEvents findSectionEvents(const Pcm& pcm, const std::vector<double>& kicks, double peakHint, double finaleHint)
{
    SectionEvents events{};
    if (kicks.size() < 5)
        return events;
    events.drumsIn = kicks.front();
    // The breakdown is the longest stretch without a kick before the peak.
    std::size_t gapEnd = 1;
    // Strictly longer, so the first of equal gaps is kept. The search stops at the peak, so a
    // later pause can't pass for the breakdown.
    for (std::size_t i = 1; i < kicks.size() && kicks[i] < peakHint; ++i)
        if (kicks[i] - kicks[i - 1] > kicks[gapEnd] - kicks[gapEnd - 1])
            gapEnd = i;
    events.drop = kicks[gapEnd];
    const std::size_t lastKick = gapEnd - 1;
    std::vector<double> spacings;
    for (std::size_t i = lastKick >= 4 ? lastKick - 4 : 0; i < lastKick; ++i)
        spacings.push_back(kicks[i + 1] - kicks[i]);
    // The drums stop where the next kick was due, not at the last one heard. With kicks 0.5 s
    // apart and the last at 30.0 s, this gives 30.5 s. The median of up to four spacings before it
    // ignores a single odd one.
    events.drumsOut = kicks[lastKick] + interpolatedPercentile(spacings, 0.5);

    double strength = 0.0;
    events.peak = findBrightOnset(pcm, peakHint, CRASH_SEARCH, strength);
    events.finale = findBrightOnset(pcm, finaleHint, CRASH_SEARCH, strength);
    return events;
}
}
