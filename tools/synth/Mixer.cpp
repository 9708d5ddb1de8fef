#include "Mixer.h"

#include "Instruments.h"
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace synth
{
namespace
{
enum BusId
{
    KICK_BUS,
    DRUM_BUS,
    BASS_BUS,
    PAD_BUS,
    LEAD_BUS,
    ARP_BUS,
    BELL_BUS,
    BUS_COUNT,
};

struct BusSettings
{
    double gain;
    double reverbSend;
    double delaySend;
    double sidechain; // how deep the kick ducks the bus, 0..1
};

const BusSettings BUS_SETTINGS[BUS_COUNT] = {
    {1.0, 0.0, 0.0, 0.0},    // kick
    {0.8, 0.15, 0.0, 0.0},   // drums
    {0.9, 0.0, 0.0, 0.75},   // bass
    {0.8, 0.35, 0.0, 0.55},  // pad
    {0.9, 0.25, 0.3, 0.2},   // lead
    {1.0, 0.15, 0.35, 0.35}, // arp
    {0.8, 0.5, 0.45, 0.0},   // bell
};

const char* const BUS_NAMES[BUS_COUNT] = {"kick", "drums", "bass", "pad", "lead", "arp", "bell"};

const double REVERB_ROOM = 0.84;
const double REVERB_DAMPING = 0.35;
const double REVERB_RETURN = 0.6;
const double DELAY_SECONDS = 0.75 * NOMINAL_SECONDS_PER_BEAT; // dotted eighth
const double DELAY_FEEDBACK = 0.38;
const double DELAY_RETURN = 0.6;
const double DELAY_TO_REVERB = 0.3;
const double LIMITER_CEILING = 1.1; // in units of the raw mix, where a lone kick peaks near 1
const std::size_t LIMITER_LOOKAHEAD = 132; // 3 ms
const double LIMITER_RELEASE = 0.08;      // seconds
const double FADE_IN_SECONDS = 0.005;
const double FADE_OUT_SECONDS = 1.0;

BusId busOf(Instrument instrument)
{
    switch (instrument)
    {
    case Instrument::Kick:
        return KICK_BUS;
    case Instrument::Bass:
        return BASS_BUS;
    case Instrument::Pad:
        return PAD_BUS;
    case Instrument::Lead:
        return LEAD_BUS;
    case Instrument::Arp:
        return ARP_BUS;
    case Instrument::Bell:
        return BELL_BUS;
    default:
        return DRUM_BUS;
    }
}

// Ducking gain reduction after a kick: a 5 ms dip, then a release of about a tenth of a second.
double duckShape(double sinceKick)
{
    if (sinceKick < 0.0)
        return 0.0;
    if (sinceKick < 0.005)
        return sinceKick / 0.005;
    return std::exp(-(sinceKick - 0.005) / 0.11);
}

// Follows the kicks in time order and gives the current ducking amount.
class Sidechain
{
public:
    explicit Sidechain(std::vector<double> kickTimeList) : kicks(std::move(kickTimeList)) {}

    double at(double t)
    {
        while (next < kicks.size() && kicks[next] <= t)
            ++next;
        double amount = 0.0;
        // The previous kick's tail is still there at the next onset; taking the larger keeps it smooth.
        for (std::size_t back = 1; back <= 2 && back <= next; ++back)
            amount = std::max(amount, duckShape(t - kicks[next - back]));
        return amount;
    }

private:
    std::vector<double> kicks;
    std::size_t next = 0;
};

// Look-ahead peak limiter over the finished mix: the gain is at most what each sample needs to
// stay under `ceiling`, taken as the minimum over the next LIMITER_LOOKAHEAD samples and then
// averaged over as many, so it glides down before a peak instead of jumping, and recovers with
// LIMITER_RELEASE. Only the stacked peaks (kick, clap and a chord on the same downbeat) touch it.
struct LimiterReport
{
    double deepest;      // lowest gain applied, linear
    double busyFraction; // share of the samples turned down by more than 1 dB
};

LimiterReport limit(std::vector<double>& left, std::vector<double>& right, double ceiling)
{
    const std::size_t frames = left.size();
    const std::size_t lookahead = LIMITER_LOOKAHEAD;
    std::vector<double> need(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double level = std::max(std::fabs(left[i]), std::fabs(right[i]));
        need[i] = level > ceiling ? ceiling / level : 1.0;
    }
    const double release = 1.0 - std::exp(-1.0 / (LIMITER_RELEASE * SAMPLE_RATE));
    std::vector<double> gain(frames);
    std::deque<std::size_t> candidates; // indices into need, their values increasing: front is the minimum
    const auto admit = [&](std::size_t index) {
        while (!candidates.empty() && need[candidates.back()] >= need[index])
            candidates.pop_back();
        candidates.push_back(index);
    };
    for (std::size_t i = 0; i + 1 < lookahead && i < frames; ++i)
        admit(i);
    double held = 1.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        // Window [i, i + lookahead): take in its newest sample, drop those that left.
        if (i + lookahead - 1 < frames)
            admit(i + lookahead - 1);
        while (candidates.front() < i)
            candidates.pop_front();
        held = std::min(need[candidates.front()], held + (1.0 - held) * release);
        gain[i] = held;
    }
    std::vector<double> window(lookahead, 1.0);
    double windowSum = static_cast<double>(lookahead);
    double deepest = 1.0;
    std::size_t busy = 0;
    const double oneDb = dbToGain(-1.0);
    for (std::size_t i = 0; i < frames; ++i)
    {
        windowSum += gain[i] - window[i % lookahead];
        window[i % lookahead] = gain[i];
        const double smoothed = windowSum / lookahead;
        deepest = std::min(deepest, smoothed);
        busy += smoothed < oneDb;
        left[i] *= smoothed;
        right[i] *= smoothed;
    }
    return {deepest, frames ? static_cast<double>(busy) / frames : 0.0};
}

// Raised-cosine edges: silence at both ends of the file, so the loop point is continuous.
double edgeGain(double t, double length)
{
    if (t < FADE_IN_SECONDS)
        return 0.5 - 0.5 * std::cos(PI * t / FADE_IN_SECONDS);
    const double untilEnd = length - t;
    if (untilEnd < FADE_OUT_SECONDS)
        return std::max(0.0, 0.5 - 0.5 * std::cos(PI * untilEnd / FADE_OUT_SECONDS));
    return 1.0;
}

// Every note into the bus of its instrument. Each note gets its own seed from its position in the
// score: the result does not depend on the order in which notes are rendered.
std::vector<Bus> renderBuses(const Score& score, std::size_t frames)
{
    std::vector<Bus> buses;
    for (int bus = 0; bus < BUS_COUNT; ++bus)
        buses.emplace_back(frames);
    for (std::size_t i = 0; i < score.notes.size(); ++i)
    {
        const NoteEvent& note = score.notes[i];
        renderNote(note, score, 0x5EEDull * 1000003ull + i, buses[busOf(note.instrument)]);
    }
    return buses;
}

// The buses through their gains, the sidechain, the delay and the reverb into one stereo mix;
// each bus's peak after its gain goes into `busPeaks`.
void mixBuses(const Score& score, const std::vector<Bus>& buses, std::vector<double>& mixLeft,
              std::vector<double>& mixRight, std::vector<double>& busPeaks)
{
    Reverb reverb(REVERB_ROOM, REVERB_DAMPING);
    PingPongDelay delay(DELAY_SECONDS, DELAY_FEEDBACK);
    Sidechain sidechain(kickTimes(score));
    for (std::size_t i = 0; i < mixLeft.size(); ++i)
    {
        const double t = i / SAMPLE_RATE;
        const double duck = sidechain.at(t);
        const double fade = score.masterFade.at(t);
        const double kickFade = score.kickFade.at(t);
        double dryLeft = 0.0, dryRight = 0.0;
        double reverbLeft = 0.0, reverbRight = 0.0;
        double delayLeft = 0.0, delayRight = 0.0;
        for (int b = 0; b < BUS_COUNT; ++b)
        {
            const BusSettings& settings = BUS_SETTINGS[b];
            const double gain = settings.gain * (b == KICK_BUS ? kickFade : fade) * (1.0 - settings.sidechain * duck);
            const double l = buses[b].left[i] * gain;
            const double r = buses[b].right[i] * gain;
            busPeaks[b] = std::max(busPeaks[b], std::max(std::fabs(l), std::fabs(r)));
            dryLeft += l;
            dryRight += r;
            reverbLeft += l * settings.reverbSend;
            reverbRight += r * settings.reverbSend;
            delayLeft += l * settings.delaySend;
            delayRight += r * settings.delaySend;
        }
        double echoLeft = 0.0, echoRight = 0.0;
        delay.process(delayLeft, delayRight, echoLeft, echoRight);
        double wetLeft = 0.0, wetRight = 0.0;
        reverb.process(reverbLeft + echoLeft * DELAY_TO_REVERB, reverbRight + echoRight * DELAY_TO_REVERB, wetLeft,
                       wetRight);
        const double edge = edgeGain(t, RENDER_LENGTH);
        mixLeft[i] = (dryLeft + echoLeft * DELAY_RETURN + wetLeft * REVERB_RETURN) * edge;
        mixRight[i] = (dryRight + echoRight * DELAY_RETURN + wetRight * REVERB_RETURN) * edge;
    }
}

// The loudest sample of the mix and its moment in seconds.
double findPeak(const std::vector<double>& mixLeft, const std::vector<double>& mixRight, double& peakTime)
{
    double peak = 0.0;
    peakTime = 0.0;
    for (std::size_t i = 0; i < mixLeft.size(); ++i)
    {
        const double level = std::max(std::fabs(mixLeft[i]), std::fabs(mixRight[i]));
        if (level > peak)
        {
            peak = level;
            peakTime = i / SAMPLE_RATE;
        }
    }
    return peak;
}
}

MixReport renderSong(const Score& score, StereoPcm& out)
{
    const std::size_t frames = static_cast<std::size_t>(RENDER_LENGTH * SAMPLE_RATE);
    const std::vector<Bus> buses = renderBuses(score, frames);
    std::vector<double> mixLeft(frames), mixRight(frames);
    std::vector<double> busPeaks(BUS_COUNT, 0.0);
    mixBuses(score, buses, mixLeft, mixRight, busPeaks);

    const LimiterReport limiter = limit(mixLeft, mixRight, LIMITER_CEILING);
    double peakTime = 0.0;
    const double peak = findPeak(mixLeft, mixRight, peakTime);
    const double gain = peak > 0.0 ? dbToGain(TARGET_PEAK_DB) / peak : 1.0;
    out.left.assign(frames, 0.0f);
    out.right.assign(frames, 0.0f);
    for (std::size_t i = 0; i < frames; ++i)
    {
        out.left[i] = static_cast<float>(mixLeft[i] * gain);
        out.right[i] = static_cast<float>(mixRight[i] * gain);
    }
    MixReport report{peak, gain, peakTime, limiter.deepest, limiter.busyFraction, {}};
    for (int b = 0; b < BUS_COUNT; ++b)
        report.busPeaks.emplace_back(BUS_NAMES[b], busPeaks[b]);
    return report;
}

Pcm renderAsWritten(const Score& score)
{
    StereoPcm stereo;
    renderSong(score, stereo);
    Pcm pcm;
    pcm.rate = static_cast<unsigned int>(SAMPLE_RATE);
    pcm.channels = 2;
    pcm.samples.resize(2 * stereo.left.size());
    for (std::size_t i = 0; i < stereo.left.size(); ++i)
    {
        pcm.samples[2 * i] = toPcm16(stereo.left[i]) / 32768.0f;
        pcm.samples[2 * i + 1] = toPcm16(stereo.right[i]) / 32768.0f;
    }
    return pcm;
}
}
