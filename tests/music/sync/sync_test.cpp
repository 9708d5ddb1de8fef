// How far the spectrum the scenes read is behind the sound that is played, measured on the real
// path: the decoded MP3, the device callback, SDL's disk driver paced at about real time, and
// getSpectrum polled from the main thread as a scene would.
//
// The disk driver has no queue of its own: a buffer is written the moment the callback has filled
// it and then lasts its duration, so the sample "heard" at a given moment is taken to be the one
// as far into the latest handed buffer as time has run since it was handed. A sound card adds its
// own queue after that, which makes the sound come later (the spectrum then runs ahead by that
// much minus the lag measured here).
#include "../MusicTestSupport.h"

#include "Music/Mp3Decoder.h"
#include "Music/Music.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace musictest;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr unsigned int RATE = 44100;
// Bin 32 of the 1024-sample analysis is centred on 32 x 44100 / 1024 Hz.
constexpr unsigned int TONE_BIN = 32;
constexpr double TONE_HZ = TONE_BIN * RATE / 1024.0;
constexpr double TONE_AMPLITUDE = 0.5;
constexpr double FIRST_EDGE_S = 0.5, BURST_S = 0.3, GAP_S = 0.3;
constexpr int BURSTS = 9;
constexpr double TRACK_S = FIRST_EDGE_S + BURSTS * (BURST_S + GAP_S) + 0.4;
constexpr double FRAME_MS = 15.0; // one frame of the demo

// Silence with bursts of a tone; every switch on and off is an edge to time.
std::vector<float> toneBursts()
{
    const std::size_t frames = static_cast<std::size_t>(TRACK_S * RATE);
    std::vector<float> stereo(frames * 2, 0.0f);
    const double pi = std::acos(-1.0);
    for (int b = 0; b < BURSTS; ++b)
    {
        const std::size_t on = static_cast<std::size_t>((FIRST_EDGE_S + b * (BURST_S + GAP_S)) * RATE);
        const std::size_t off = on + static_cast<std::size_t>(BURST_S * RATE);
        for (std::size_t f = on; f < off; ++f)
            stereo[2 * f] = stereo[2 * f + 1] =
                static_cast<float>(TONE_AMPLITUDE * std::cos(2.0 * pi * TONE_HZ * (f - on) / RATE));
    }
    return stereo;
}

struct Edge
{
    std::size_t frame; // first frame of the new state, as decoded
    bool rising;
};

// The edges as the decoder gives them (the encoder may smear them a little): a rise is the first
// loud sample after a quiet stretch, a fall the first sample after the last loud one of a burst.
std::vector<Edge> edgesOf(const Pcm& pcm)
{
    const float loud = static_cast<float>(TONE_AMPLITUDE / 2);
    const std::size_t quietStretch = RATE / 10;
    std::vector<Edge> edges;
    std::size_t lastLoud = 0;
    bool inBurst = false;
    for (std::size_t f = 0; f < pcm.frames(); ++f)
    {
        if (std::fabs(pcm.samples[2 * f]) >= loud)
        {
            if (!inBurst)
                edges.push_back({f, true});
            inBurst = true;
            lastLoud = f;
        }
        else if (inBurst && f - lastLoud > quietStretch)
        {
            edges.push_back({lastLoud + 1, false});
            inBurst = false;
        }
    }
    return edges;
}

// One look by the main thread: the play position before and after reading the spectrum, so that
// a reading is kept only when no buffer was handed in between.
struct Look
{
    Clock::time_point when;
    unsigned int msBefore, msAfter;
    float tone;
};

// When the position (ms) first showed each new value: the moment its buffer was handed over.
struct Handing
{
    Clock::time_point when;
    std::size_t endFrame; // frames handed so far
};

std::size_t msToFrames(unsigned int ms)
{
    return static_cast<std::size_t>(ms) * RATE / 1000;
}

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}
}

TEST(SyncTest, TheSpectrumIsWithinOneFrameOfTheSoundPlayed)
{
    VURKEL_REQUIRE_LAME();
    TempFolder dir;
    const std::string mp3 = dir.file("bursts.mp3");
    const std::string raw = dir.file("out.raw");
    ASSERT_TRUE(writeMp3(mp3, RATE, 2, toneBursts(), 320));
    Pcm decoded;
    std::string error;
    ASSERT_TRUE(decodeMp3File(mp3, decoded, error)) << error;
    const std::vector<Edge> edges = edgesOf(decoded);
    ASSERT_EQ(edges.size(), 2u * BURSTS);

    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "11", 1); // a 512-frame buffer lasts 11.6 ms
    std::vector<Look> looks;
    {
        Music music;
        ASSERT_TRUE(music.create());
        ASSERT_TRUE(music.loadFile(mp3));
        music.play();
        std::vector<float> spectrum(512);
        looks.reserve(40000);
        // Up to the last edge and a little more, before the track loops.
        const auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>((TRACK_S - 0.2) * 1000));
        while (Clock::now() < until)
        {
            Look look;
            look.when = Clock::now();
            look.msBefore = music.getMsPosition();
            music.getSpectrum(spectrum.data(), 512);
            look.msAfter = music.getMsPosition();
            look.tone = spectrum[TONE_BIN];
            looks.push_back(look);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        music.stop();
    }
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");

    std::vector<Handing> handings;
    float loudest = 0.0f;
    for (const Look& look : looks)
    {
        if (handings.empty() || msToFrames(look.msBefore) != handings.back().endFrame)
            handings.push_back({look.when, msToFrames(look.msBefore)});
        loudest = std::max(loudest, look.tone);
    }
    ASSERT_GT(handings.size(), 100u) << "the device did not play";
    EXPECT_NEAR(loudest, TONE_AMPLITUDE, 0.1);
    const float half = loudest / 2;

    std::vector<double> lags;
    for (const Edge& edge : edges)
    {
        // The buffer holding the edge, and the moment the edge in it was played.
        const auto holder = std::find_if(handings.begin() + 1, handings.end(),
                                         [&](const Handing& h) { return h.endFrame > edge.frame; });
        ASSERT_NE(holder, handings.end()) << "edge at frame " << edge.frame << " was never played";
        const std::size_t bufferStart = (holder - 1)->endFrame;
        const double played =
            msBetween(handings.front().when, holder->when) + 1000.0 * (edge.frame - bufferStart) / RATE;
        // The first steady reading across half the tone's level, at the moment the buffer that
        // brought it was handed: from then on any scene's read sees the edge.
        const auto seen = std::find_if(looks.begin(), looks.end(), [&](const Look& look) {
            return look.msBefore == look.msAfter && msToFrames(look.msBefore) >= bufferStart &&
                   (edge.rising ? look.tone >= half : look.tone <= half);
        });
        ASSERT_NE(seen, looks.end()) << "the spectrum never showed the edge at frame " << edge.frame;
        const auto handedAt = std::find_if(handings.begin(), handings.end(), [&](const Handing& h) {
            return h.endFrame == msToFrames(seen->msBefore);
        });
        lags.push_back(msBetween(handings.front().when, handedAt->when) - played);
    }

    const auto [shortest, longest] = std::minmax_element(lags.begin(), lags.end());
    double mean = 0.0;
    for (double lag : lags)
        mean += lag / lags.size();
    const SDL_version* linked = SDL_Linked_Version();
    std::printf("[ sync     ] SDL %d.%d.%d, %zu edges: spectrum behind the sound played by %.1f ms on average, "
                "%.1f to %.1f ms\n",
                linked->major, linked->minor, linked->patch, lags.size(), mean, *shortest, *longest);
    RecordProperty("meanLagMs", std::to_string(mean));
    RecordProperty("maxLagMs", std::to_string(*longest));
    EXPECT_LT(*longest, FRAME_MS);
    EXPECT_GT(*shortest, -FRAME_MS);
}
