// vurkel-spectrum-stats [MP3]: how the scenes will see the music. Decodes the track with the
// demo's own decoder, reads its spectrum the way the demo does (every 15 ms, the 1024 samples of
// the left channel that end at that moment) and prints per scene the figures the scenes react
// to, then the levels and the loop point. The kick onsets come from the synthesiser's score.
#include "Music/Mp3Decoder.h"
#include "Music/SpectrumAnalyser.h"
#include "Score.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const double FRAME_STEP = 0.015;
const float PULSE_THRESHOLD = 0.25f; // bin 2, glow pulse
const float IMPULSE_THRESHOLD = 0.2f; // bins 0-7 (or 0-9), impulse waves
const double KICK_RESPONSE = 0.060;   // a kick counts as seen if the pulse fires this soon after it
const double KICK_AFTERGLOW = 0.150;  // a pulse frame this soon after a kick belongs to the beat

struct SceneSpan
{
    const char* name;
    double start;
    double end;
};

// The picture's timeline, seconds from the start: the cameras' durations plus one 15 ms frame
// for each camera change.
const SceneSpan SCENES[] = {
    {"1 titles", 0.0, 11.340},       {"2 spectrum", 11.340, 33.432}, {"3 greetings", 33.432, 52.977},
    {"4 particles", 52.977, 63.007}, {"5 impulses", 63.007, 78.022}, {"6 world", 78.022, 103.037},
};

struct FrameFigures
{
    double time;
    float bin2;
    bool anyLow8;  // one of bins 0-7 above the impulse threshold
    bool anyLow10; // one of bins 0-9 above it
    double mean16; // mean of bins 0-15
    float bins[16];
};

std::vector<FrameFigures> analyseFrames(const std::vector<float>& left, unsigned int rate)
{
    SpectrumAnalyser analyser;
    std::vector<float> window(SpectrumAnalyser::WINDOW_SIZE);
    std::vector<float> spectrum(16);
    std::vector<FrameFigures> frames;
    const double length = static_cast<double>(left.size()) / rate;
    for (long k = 1; k * FRAME_STEP <= length; ++k)
    {
        const double t = k * FRAME_STEP;
        const long end = static_cast<long>(std::floor(t * rate));
        for (long n = 0; n < static_cast<long>(window.size()); ++n)
        {
            const long index = end - static_cast<long>(window.size()) + n;
            window[n] = (index >= 0 && index < static_cast<long>(left.size())) ? left[index] : 0.0f;
        }
        analyser.analyse(window.data(), spectrum.data(), 16);
        FrameFigures figures{t, spectrum[2], false, false, 0.0, {}};
        std::copy(spectrum.begin(), spectrum.end(), figures.bins);
        for (int bin = 0; bin < 16; ++bin)
        {
            if (bin < 8 && spectrum[bin] > IMPULSE_THRESHOLD)
                figures.anyLow8 = true;
            if (bin < 10 && spectrum[bin] > IMPULSE_THRESHOLD)
                figures.anyLow10 = true;
            figures.mean16 += spectrum[bin] / 16.0;
        }
        frames.push_back(figures);
    }
    return frames;
}

bool nearKickBefore(const std::vector<double>& kicks, double t, double window)
{
    const auto after = std::upper_bound(kicks.begin(), kicks.end(), t);
    return after != kicks.begin() && t - *(after - 1) <= window;
}

double percent(long part, long whole)
{
    return whole ? 100.0 * part / whole : 0.0;
}

double toDb(double linear)
{
    return linear > 0.0 ? 20.0 * std::log10(linear) : -999.0;
}

void printSpectrumTable(const std::vector<FrameFigures>& frames, const std::vector<double>& kicks)
{
    std::printf("| scene | frames | bin2>=0.25 | of which off the beat | kicks | kicks seen | bins0-7>0.2 | "
                "bins0-9>0.2 | mean bins0-15 | frames mean0-15>=0.05 |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const SceneSpan& scene : SCENES)
    {
        long count = 0, pulse = 0, offBeat = 0, low8 = 0, low10 = 0, visible = 0;
        double meanSum = 0.0;
        for (const FrameFigures& f : frames)
        {
            if (f.time < scene.start || f.time >= scene.end)
                continue;
            ++count;
            if (f.bin2 >= PULSE_THRESHOLD)
            {
                ++pulse;
                if (!nearKickBefore(kicks, f.time, KICK_AFTERGLOW))
                    ++offBeat;
            }
            low8 += f.anyLow8;
            low10 += f.anyLow10;
            meanSum += f.mean16;
            visible += f.mean16 >= 0.05;
        }
        long kickCount = 0, kicksSeen = 0;
        for (double kick : kicks)
        {
            if (kick < scene.start || kick >= scene.end)
                continue;
            ++kickCount;
            const bool seen = std::any_of(frames.begin(), frames.end(), [&](const FrameFigures& f) {
                return f.time >= kick && f.time <= kick + KICK_RESPONSE && f.bin2 >= PULSE_THRESHOLD;
            });
            kicksSeen += seen;
        }
        std::printf("| %s | %ld | %.1f %% | %.1f %% | %ld | %s | %.1f %% | %.1f %% | %.3f | %.1f %% |\n", scene.name,
                    count, percent(pulse, count), percent(offBeat, count), kickCount,
                    kickCount ? (std::to_string(static_cast<int>(std::lround(percent(kicksSeen, kickCount)))) + " %")
                                    .c_str()
                              : "-",
                    percent(low8, count), percent(low10, count), count ? meanSum / count : 0.0,
                    percent(visible, count));
    }
}

// The grid raises group g to 15 x bin g whenever that beats its sinking height: a bin moves the
// picture when it often reads 0.05 (height 0.75) or more.
void printGridBins(const std::vector<FrameFigures>& frames, const SceneSpan& scene)
{
    std::printf("\nscene %s, bins 0-15: mean / %% frames >= 0.05 / %% frames > 0.2 / max\n", scene.name);
    for (int bin = 0; bin < 16; ++bin)
    {
        long count = 0, visible = 0, loud = 0;
        double sum = 0.0, top = 0.0;
        for (const FrameFigures& f : frames)
        {
            if (f.time < scene.start || f.time >= scene.end)
                continue;
            ++count;
            sum += f.bins[bin];
            visible += f.bins[bin] >= 0.05f;
            loud += f.bins[bin] > IMPULSE_THRESHOLD;
            top = std::max(top, static_cast<double>(f.bins[bin]));
        }
        std::printf("%s%d: %.3f / %.0f %% / %.0f %% / %.2f", bin ? "; " : "", bin, count ? sum / count : 0.0,
                    percent(visible, count), percent(loud, count), top);
    }
    std::printf("\n");
}

void printLevels(const Pcm& pcm)
{
    const std::size_t frames = pcm.frames();
    double peak = 0.0;
    for (float s : pcm.samples)
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    std::printf("\nlength %.3f s, peak %.2f dBFS\n\n", static_cast<double>(frames) / pcm.rate, toDb(peak));
    // Width: level of the side signal (L - R) / 2 against the mid (L + R) / 2.
    std::printf("| scene | peak dBFS | RMS dBFS | side/mid dB |\n|---|---|---|---|\n");
    for (const SceneSpan& scene : SCENES)
    {
        const std::size_t first = static_cast<std::size_t>(scene.start * pcm.rate);
        const std::size_t last = std::min(frames, static_cast<std::size_t>(scene.end * pcm.rate));
        double scenePeak = 0.0, squares = 0.0, mids = 0.0, sides = 0.0;
        for (std::size_t i = first * pcm.channels; i < last * pcm.channels; ++i)
        {
            scenePeak = std::max(scenePeak, static_cast<double>(std::fabs(pcm.samples[i])));
            squares += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
        }
        if (pcm.channels == 2)
        {
            for (std::size_t i = first; i < last; ++i)
            {
                const double mid = 0.5 * (pcm.samples[2 * i] + pcm.samples[2 * i + 1]);
                const double side = 0.5 * (pcm.samples[2 * i] - pcm.samples[2 * i + 1]);
                mids += mid * mid;
                sides += side * side;
            }
        }
        const double rms = last > first ? std::sqrt(squares / ((last - first) * pcm.channels)) : 0.0;
        const double width = mids > 0.0 ? 10.0 * std::log10(sides / mids) : 0.0;
        std::printf("| %s | %.2f | %.2f | %.1f |\n", scene.name, toDb(scenePeak), toDb(rms), width);
    }
    std::printf("\nloop point:");
    for (unsigned int c = 0; c < pcm.channels; ++c)
    {
        const float first = pcm.samples[c];
        const float last = pcm.samples[(frames - 1) * pcm.channels + c];
        std::printf(" channel %u first %.6f last %.6f |last-first| %.6f;", c, first, last, std::fabs(last - first));
    }
    std::printf("\n");
}
}

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "data/music/vurkel.mp3";
    Pcm pcm;
    std::string error;
    if (!decodeMp3File(path, pcm, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<float> left(pcm.frames());
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = pcm.samples[i * pcm.channels];

    const std::vector<double> kicks = synth::kickTimes(synth::composeScore());
    std::printf("%s: %u Hz, %u channels\n\n", path.c_str(), pcm.rate, pcm.channels);
    const std::vector<FrameFigures> frames = analyseFrames(left, pcm.rate);
    printSpectrumTable(frames, kicks);
    printGridBins(frames, SCENES[1]);
    printGridBins(frames, SCENES[4]);
    printLevels(pcm);
    return 0;
}
