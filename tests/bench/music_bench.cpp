// The music player's costs: loading a whole track, one spectrum, one audio callback's mixing.
#include "Music/Mp3Decoder.h"
#include "Music/Music.h"
#include "Music/Playback.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr unsigned int RATE = 44100;
constexpr unsigned int TRACK_SECONDS = 105;

// Something with the texture of music for the encoder: a chord moving every half second over a
// beat, plus a little noise.
void writeSyntheticWav(const std::string& path)
{
    // 105 s at 44100 Hz is 4,630,500 frames. At 4 bytes each (two 16-bit channels) the data chunk
    // holds 18,522,000 bytes.
    const std::size_t frames = static_cast<std::size_t>(RATE) * TRACK_SECONDS;
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes, so of the 44-byte header 36 count on top of the
    // data. The put helpers write the host's byte order, which must be little-endian for WAV.
    put32(static_cast<std::uint32_t>(36 + frames * 4));
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(2);
    put32(RATE);
    put32(RATE * 4);
    put16(4);
    put16(16);
    out.write("data", 4);
    put32(static_cast<std::uint32_t>(frames * 4));
    const double pi = std::acos(-1.0);
    std::uint32_t noise = 12345;
    for (std::size_t n = 0; n < frames; ++n)
    {
        const double t = static_cast<double>(n) / RATE;
        // The root climbs a semitone every half second and starts over after eight: at t = 3.7 the
        // step is 7 (about 165 Hz), at t = 4.0 it is 0 again (110 Hz).
        const int step = static_cast<int>(t * 2.0) % 8;
        const double root = 110.0 * std::pow(2.0, step / 12.0);
        // Falls from 1 to about 0.02 within each half second, so the 55 Hz tone below is struck
        // anew with every chord.
        const double beat = std::exp(-8.0 * std::fmod(t, 0.5));
        double value = 0.0;
        for (double ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
            value += 0.12 * std::sin(2.0 * pi * root * ratio * t) / ratio;
        value += 0.3 * beat * std::sin(2.0 * pi * 55.0 * t);
        // Unsigned wrap-around is intended here, and the fixed seed makes every generated track
        // the same.
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (static_cast<double>(noise >> 8) / (1u << 24) - 0.5) * 0.05;
        // The chord peaks below 0.4, the beat at 0.3 and the hiss at 0.025, so after the 0.8 the
        // sum stays under 0.58 of full scale and the cast to 16 bits cannot overflow.
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint((value + hiss) * 32767.0 * 0.8))));
        // A lower level and the opposite hiss keep the right channel from being a copy of the
        // left.
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint((0.9 * value - hiss) * 32767.0 * 0.8))));
    }
}

// The demo's music when present, otherwise a generated track of the same length (kept between
// runs in the temporary folder).
const std::string& trackPath()
{
    // Worked out once, on the first call. A failed encoding is remembered too, as an empty path,
    // and is not tried again in this run.
    static const std::string path = [] {
        const std::string demoTrack = std::string(VURKEL_SOURCE_DIR) + "/data/music/vurkel.mp3";
        if (fs::exists(demoTrack))
            return demoTrack;
        const std::string generated = (fs::temp_directory_path() / "vurkel-bench-105s.mp3").string();
        // An existing file is taken as it is: after a change to the synthesis, delete it to have a
        // new one made.
        if (!fs::exists(generated))
        {
            const std::string wav = generated + ".wav";
            writeSyntheticWav(wav);
            // Needs the lame program on the PATH.
            const std::string command = "lame --quiet -b 192 '" + wav + "' '" + generated + "'";
            if (std::system(command.c_str()) != 0)
                return std::string();
            fs::remove(wav);
        }
        return generated;
    }();
    return path;
}

void BM_DecodeWholeTrack(benchmark::State& state)
{
    // Fetched before the loop, so that generating the track is not timed.
    const std::string& path = trackPath();
    Pcm pcm;
    std::string error;
    for (auto _ : state)
    {
        if (!decodeMp3File(path, pcm, error))
        {
            state.SkipWithError(("cannot decode the track: " + error).c_str());
            return;
        }
        benchmark::DoNotOptimize(pcm.samples.data());
    }
    state.counters["track_s"] = static_cast<double>(pcm.frames()) / pcm.rate;
}
BENCHMARK(BM_DecodeWholeTrack)->Unit(benchmark::kMillisecond);

// The player as the demo uses it, on SDL's dummy device.
struct PlayingMusic
{
    PlayingMusic()
    {
        // Must come before create(), since SDL reads the variable when its audio starts. The 1
        // overrides a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ready = music.create() && music.loadFile(trackPath());
        music.play();
    }
    Music music;
    // True once the player was created and the track loaded; the benchmarks check it before timing
    // anything.
    bool ready = false;
};

void BM_LoadFile(benchmark::State& state)
{
    PlayingMusic player;
    if (!player.ready)
    {
        state.SkipWithError("no player");
        return;
    }
    // Each pass loads the track again into the same player, on which play() has already been
    // called.
    for (auto _ : state)
        benchmark::DoNotOptimize(player.music.loadFile(trackPath()));
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

void BM_GetSpectrum(benchmark::State& state)
{
    PlayingMusic player;
    if (!player.ready)
    {
        state.SkipWithError("no player");
        return;
    }
    float spectrum[512];
    for (auto _ : state)
    {
        player.music.getSpectrum(spectrum, 512);
        benchmark::DoNotOptimize(spectrum);
    }
}
BENCHMARK(BM_GetSpectrum)->Unit(benchmark::kMicrosecond);

// What the audio callback does for one 1024-frame buffer.
void BM_MixCallback1024(benchmark::State& state)
{
    Pcm pcm;
    std::string error;
    // The output buffer below has two samples per frame, so a mono track is refused.
    if (!decodeMp3File(trackPath(), pcm, error) || pcm.channels != 2)
    {
        state.SkipWithError("cannot decode the track as stereo");
        return;
    }
    // Declared after pcm and so destroyed before it: the samples outlive the playback given a
    // pointer to them. No audio device is opened here; the loop calls mix() itself.
    Playback playback;
    playback.setTrack(pcm.samples.data(), pcm.frames());
    playback.start();
    std::vector<std::int16_t> out(2 * 1024);
    for (auto _ : state)
    {
        playback.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixCallback1024)->Unit(benchmark::kMicrosecond);
}
