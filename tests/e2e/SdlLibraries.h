// What the end-to-end tests that run the demo against both SDL 1.2 libraries share: where the
// compatibility layer over SDL 2 was extracted (scripts/fetch-sdl12-compat.sh), the options that
// run the demo against a library with its sound through the disk driver, and the check that the
// disk file holds the music.
#ifndef VURKEL_TESTS_E2E_SDLLIBRARIES_H
#define VURKEL_TESTS_E2E_SDLLIBRARIES_H

#include "Harness.h"

#include "Music/Mp3Decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace sdllibs
{
namespace fs = std::filesystem;

constexpr double RATE = 44100.0;
const char* const FETCH_HINT = "SDL's compatibility layer over SDL 2 is not there: run "
                               "scripts/fetch-sdl12-compat.sh to extract it into build/sdl12-compat/";

struct Library
{
    const char* name;
    std::optional<fs::path> dir; // none: the system's classic library
    // What the library's disk audio driver writes on stderr, which tells the two apart.
    const char* diskBanner;
};

inline Library classicLibrary()
{
    return {"classic", std::nullopt, "You are using the SDL disk writer audio driver!"};
}

// The layer's folder of libSDL-1.2.so.0, if it has been extracted.
inline std::optional<Library> compatLibrary()
{
    const char* const subdir = "usr/lib/x86_64-linux-gnu/sdl12-compat";
    for (const fs::path& root :
         {fs::path(VURKEL_BINARY_DIR) / "sdl12-compat", harness::sourceDir() / "build" / "sdl12-compat"})
        if (fs::exists(root / subdir / "libSDL-1.2.so.0"))
            return Library{"compat", root / subdir, "You are using the SDL disk i/o audio driver!"};
    return std::nullopt;
}

// The demo against `library`, its sound written to `raw` by the disk driver at about real time
// (a 512-frame buffer lasts 11.6 ms; the driver sleeps whole milliseconds after each).
inline harness::Options optionsFor(const Library& library, const fs::path& raw)
{
    harness::Options options;
    options.env["SDL_AUDIODRIVER"] = "disk";
    options.env["SDL_DISKAUDIOFILE"] = raw.string();
    options.env["SDL_DISKAUDIODELAY"] = "11";
    if (library.dir)
        options.env["LD_LIBRARY_PATH"] = library.dir->string();
    else
        options.unsetEnv.push_back("LD_LIBRARY_PATH");
    return options;
}

// Interleaved stereo S16 as the disk driver wrote it.
inline std::vector<std::int16_t> readSound(const fs::path& raw)
{
    std::ifstream in(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::copy(bytes.data(), bytes.data() + samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

// The demo's music as the device receives it: decoded, then rounded to 16 bits. Empty if the
// file cannot be decoded or is not 44.1 kHz stereo.
inline std::vector<std::int16_t> musicAsS16()
{
    Pcm pcm;
    std::string error;
    if (!decodeMp3File((harness::sourceDir() / "data/music/vurkel.mp3").string(), pcm, error) || pcm.channels != 2 ||
        pcm.rate != 44100)
        return {};
    std::vector<std::int16_t> s16(pcm.samples.size());
    for (std::size_t i = 0; i < s16.size(); ++i)
        s16[i] = static_cast<std::int16_t>(std::lrint(std::min(1.0f, std::max(-1.0f, pcm.samples[i])) * 32767.0f));
    return s16;
}

inline std::size_t firstNonZeroFrame(const std::vector<std::int16_t>& stereo)
{
    const auto loud = std::find_if(stereo.begin(), stereo.end(), [](std::int16_t s) { return s != 0; });
    return static_cast<std::size_t>(loud - stereo.begin()) / 2;
}

// The disk file against the music: silence, then the music from its first frame (looping) without
// a sample lost, repeated or changed, then silence again once the music is stopped.
struct SoundCheck
{
    bool hasMusic = false;
    std::size_t leadingFrames = 0; // of silence before the music
    std::size_t musicFrames = 0;   // matching the music, from its start
    std::size_t strayFrames = 0;   // after those, neither music nor silence
};

inline SoundCheck checkSound(const std::vector<std::int16_t>& stream, const std::vector<std::int16_t>& music)
{
    SoundCheck check;
    const std::size_t streamLoud = firstNonZeroFrame(stream);
    const std::size_t musicLoud = firstNonZeroFrame(music);
    if (stream.empty() || music.empty() || streamLoud * 2 >= stream.size() || streamLoud < musicLoud)
        return check;
    check.hasMusic = true;
    check.leadingFrames = streamLoud - musicLoud;
    const std::size_t frames = stream.size() / 2;
    auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    std::size_t f = check.leadingFrames;
    for (; f < frames; ++f)
    {
        const std::size_t m = (f - check.leadingFrames) % (music.size() / 2);
        if (!near(stream[2 * f], music[2 * m]) || !near(stream[2 * f + 1], music[2 * m + 1]))
            break;
    }
    check.musicFrames = f - check.leadingFrames;
    for (; f < frames; ++f)
        check.strayFrames += stream[2 * f] != 0 || stream[2 * f + 1] != 0;
    return check;
}
}

#endif
