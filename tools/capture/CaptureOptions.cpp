#include "CaptureOptions.h"

#include "Utils/OptionParser.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace
{
// Used twice: for the number before the dot or a whole rate, and for the finished fraction in
// parseFrameRate. The message in takeRate spells out 1000 by hand, so change both together.
constexpr unsigned int MAX_FPS = 1000;
constexpr unsigned int MAX_PARTS = 100000;

// Digits only (no sign, no spaces), within `max`.
bool parseWhole(const std::string& text, std::uint64_t max, std::uint64_t& value)
{
    // Nineteen digits stay below 2^64 (about 1.8e19), so strtoull cannot overflow and errno needs
    // no check. Leading zeros count towards the 19.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // `value` is written even when it then proves larger than `max`, so callers must not use it
    // after a false.
    value = std::strtoull(text.c_str(), nullptr, 10);
    return value <= max;
}

// Reads a plain decimal number of seconds. The character test keeps out what strtod would
// otherwise take: signs, spaces, exponents, hexadecimal, "inf" and "nan".
bool parseSeconds(const std::string& text, double& seconds)
{
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    seconds = std::strtod(text.c_str(), &end);
    // The end test refuses what the character test lets through: "1.2.3" stops at the second dot,
    // and "." converts nothing, leaving `end` at the start. A number too large for a double sets
    // errno.
    return errno == 0 && end && *end == '\0' && std::isfinite(seconds);
}

// Keeps empty pieces: "1,,2" gives three parts and an empty text gives one empty part. takeStills
// relies on this to refuse a stray comma, since parseSeconds rejects an empty text.
std::vector<std::string> splitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;)
    {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

// "A/B" as two whole numbers, each within `max`.
bool parseRatio(const std::string& text, std::uint64_t max, std::uint64_t& top, std::uint64_t& bottom)
{
    // Splits at the first slash; a second one stays in the lower number, where parseWhole refuses
    // it. Zero passes here, so callers must test for it.
    const std::size_t slash = text.find('/');
    return slash != std::string::npos && parseWhole(text.substr(0, slash), max, top) &&
           parseWhole(text.substr(slash + 1), max, bottom);
}

// A decimal such as "29.97": the exact decimal fraction, or the 1000/1001 rate it rounds.
bool parseDecimalRate(const std::string& text, FrameRate& rate)
{
    // The caller must have found a dot already. Both sides need digits, so ".5" and "5." are
    // refused. With at most 6 decimals, `scale` stays within 1000000 and the products below are
    // far from overflowing.
    const std::size_t dot = text.find('.');
    std::uint64_t whole = 0, fraction = 0;
    const std::string decimals = text.substr(dot + 1);
    if (!parseWhole(text.substr(0, dot), MAX_FPS, whole) || decimals.size() > 6 ||
        !parseWhole(decimals, 999999, fraction))
        return false;
    std::uint64_t scale = 1;
    for (std::size_t k = 0; k < decimals.size(); ++k)
        scale *= 10;
    const double value = whole + static_cast<double>(fraction) / scale;
    // 29.97 * 1.001 = 29.99997, within 0.001 of 30, so the rate becomes 30000/1001. 12.5 * 1.001 =
    // 12.5125 is far from a whole number and stays 125/10, reduced later by parseFrameRate. 23.98
    // gives 24.00398, too far off, and stays 2398/100.
    const double ntsc = std::round(value * 1.001);
    // A zero fraction keeps the whole rate exact: 1.0 * 1.001 lies right at the tolerance from 1
    // and must not depend on rounding.
    if (fraction != 0 && std::fabs(value * 1.001 - ntsc) < 0.001)
        rate = FrameRate{static_cast<std::uint64_t>(ntsc) * 1000, 1001};
    else
        rate = FrameRate{whole * scale + fraction, scale};
    return true;
}

using Handler = bool (*)(const std::string& value, CaptureOptions& options, std::string& error);

// Shared by the path options. An empty path is refused because checkCombination reads an empty
// `video` as no video asked for.
bool takePath(const std::string& value, std::string& into, const char* name, std::string& error)
{
    if (value.empty())
    {
        error = std::string(name) + " needs a non-empty path";
        return false;
    }
    into = value;
    return true;
}

// parseSize writes the width and height only on success, so a bad value leaves the earlier ones in
// place.
bool takeSize(const std::string& value, CaptureOptions& options, std::string& error)
{
    if (parseSize(value, options.width, options.height))
        return true;
    error = "bad size '" + value + "': expected WIDTHxHEIGHT, the width from 1 to " +
            std::to_string(CaptureOptions::MAX_WIDTH) + ", the height from 1 to " +
            std::to_string(CaptureOptions::MAX_SIDE) + " (e.g. 1920x1080)";
    return false;
}

bool takeRate(const std::string& value, CaptureOptions& options, std::string& error)
{
    if (parseFrameRate(value, options.fps))
        return true;
    error = "bad frame rate '" + value + "': expected frames per second from 1 to 1000, whole (60), a fraction "
            "(60000/1001) or a decimal (59.94)";
    return false;
}

// The bound is the largest 32-bit number, so the cast below loses nothing.
bool takeSeed(const std::string& value, CaptureOptions& options, std::string& error)
{
    std::uint64_t number = 0;
    if (!parseWhole(value, 0xffffffffu, number))
    {
        error = "bad seed '" + value + "': expected a whole number from 0 to 4294967295";
        return false;
    }
    options.seed = static_cast<unsigned int>(number);
    return true;
}

bool takeJobs(const std::string& value, CaptureOptions& options, std::string& error)
{
    std::uint64_t number = 0;
    if (!parseWhole(value, CaptureOptions::MAX_JOBS, number) || number == 0)
    {
        error = "bad number of jobs '" + value + "': expected a whole number from 1 to " +
                std::to_string(CaptureOptions::MAX_JOBS);
        return false;
    }
    options.jobs = static_cast<unsigned int>(number);
    return true;
}

// With 1 <= K <= N the count cannot be 0, which lets checkCombination take a non-zero count as the
// sign that --part was given. 3/3 is the last share; 0/3 and 4/3 are refused.
bool takePart(const std::string& value, CaptureOptions& options, std::string& error)
{
    std::uint64_t index = 0, count = 0;
    if (!parseRatio(value, MAX_PARTS, index, count) || index == 0 || index > count)
    {
        error = "bad part '" + value + "': expected K/N, the K-th of N equal shares (1 <= K <= N)";
        return false;
    }
    options.part = PartChoice{static_cast<unsigned int>(index), static_cast<unsigned int>(count)};
    return true;
}

bool takeProgressFd(const std::string& value, CaptureOptions& options, std::string& error)
{
    std::uint64_t number = 0;
    // Descriptors 0 to 2 are standard input, output and error, so progress bytes cannot be sent
    // into them.
    if (!parseWhole(value, 1023, number) || number < 3)
    {
        error = "bad descriptor '" + value + "' for --progress-fd: expected 3 to 1023";
        return false;
    }
    options.progressFd = static_cast<int>(number);
    return true;
}

bool takeRange(const std::string& value, CaptureOptions& options, std::string& error)
{
    const std::size_t dash = value.find('-');
    std::uint64_t a = 0, b = 0;
    // A dash at the very end leaves the range open: "100-" sets `first` to 100 and `last` to no
    // value. "-100" fails because the text before the dash is empty, and "7" because it has no
    // dash; one frame is written "7-7".
    const bool open = dash != std::string::npos && dash + 1 == value.size();
    if (dash == std::string::npos || !parseWhole(value.substr(0, dash), UINT32_MAX, a) ||
        (!open && (!parseWhole(value.substr(dash + 1), UINT32_MAX, b) || b < a)))
    {
        error = "bad range '" + value + "': expected FIRST-LAST (frame numbers, FIRST <= LAST) or FIRST-";
        return false;
    }
    options.first = a;
    // Assigned in both cases, so a later "--frames 100-" also clears the end set by an earlier
    // "--frames 0-50".
    options.last = open ? std::optional<std::uint64_t>() : b;
    return true;
}

// Appends in the order given, without sorting or dropping duplicates, so repeated --at options add
// up. Times before a bad one are already stored when it fails.
bool takeStills(const std::string& value, CaptureOptions& options, std::string& error)
{
    for (const std::string& part : splitOn(value, ','))
    {
        double seconds = 0.0;
        if (!parseSeconds(part, seconds) || seconds > 86400.0)
        {
            error = "bad time '" + part + "' in --at: expected seconds from the start, e.g. 12.5";
            return false;
        }
        options.stills.push_back(seconds);
    }
    return true;
}

bool takeQuality(const std::string& value, CaptureOptions& options, std::string& error)
{
    std::uint64_t number = 0;
    if (!parseWhole(value, CaptureOptions::WORST_QUALITY, number))
    {
        error = "bad quality '" + value + "': expected x264's constant rate factor, a whole number from 0 "
                "(lossless) to 51 (the smallest file); default " + std::to_string(CaptureOptions::VIDEO_QUALITY);
        return false;
    }
    options.quality = static_cast<unsigned int>(number);
    return true;
}

bool takePreset(const std::string& value, CaptureOptions& options, std::string& error)
{
    const std::vector<std::string>& presets = x264Presets();
    if (std::find(presets.begin(), presets.end(), value) != presets.end())
    {
        options.preset = value;
        return true;
    }
    error = "bad preset '" + value + "': expected one of x264's:";
    for (const std::string& preset : presets)
        error += " " + preset;
    return false;
}

bool takeSoundRate(const std::string& value, CaptureOptions& options, std::string& error)
{
    std::uint64_t number = 0;
    const std::string digits = !value.empty() && value.back() == 'k' ? value.substr(0, value.size() - 1) : value;
    if (!parseWhole(digits, CaptureOptions::MAX_SOUND_KBPS, number) || number < CaptureOptions::MIN_SOUND_KBPS)
    {
        error = "bad sound bit rate '" + value + "': expected kbit/s from " +
                std::to_string(CaptureOptions::MIN_SOUND_KBPS) + " to " + std::to_string(CaptureOptions::MAX_SOUND_KBPS) +
                " (e.g. 384)";
        return false;
    }
    options.soundKbps = static_cast<unsigned int>(number);
    return true;
}

struct OptionWithValue
{
    const char* name;
    Handler take;
};

const OptionWithValue OPTIONS_WITH_VALUE[] = {
    {"--out", [](const std::string& v, CaptureOptions& o, std::string& e) { return takePath(v, o.outDir, "--out", e); }},
    {"--video", [](const std::string& v, CaptureOptions& o, std::string& e) { return takePath(v, o.video, "--video", e); }},
    {"--root", [](const std::string& v, CaptureOptions& o, std::string& e) { return takePath(v, o.root, "--root", e); }},
    {"--sound", [](const std::string& v, CaptureOptions& o, std::string& e) { return takePath(v, o.sound, "--sound", e); }},
    {"--quality", takeQuality},
    {"--preset", takePreset},
    {"--sound-bitrate", takeSoundRate},
    {"--size", takeSize},
    {"--fps", takeRate},
    {"--frames", takeRange},
    {"--at", takeStills},
    {"--seed", takeSeed},
    {"--jobs", takeJobs},
    {"--part", takePart},
    {"--progress-fd", takeProgressFd},
};

// The flags, each with the option it sets: one list for the parser and for taking them.
struct Flag
{
    const char* name;
    bool CaptureOptions::*member;
};
const Flag FLAGS[] = {{"help", &CaptureOptions::help},
                      {"version", &CaptureOptions::version},
                      {"scenes", &CaptureOptions::listScenes},
                      {"join", &CaptureOptions::join},
                      {"stretch", &CaptureOptions::stretch}};

// Sets the flag `name` ("--help"); false when it is none of them.
bool takeFlag(const std::string& name, CaptureOptions& options)
{
    for (const Flag& flag : FLAGS)
        if (name == std::string("--") + flag.name)
        {
            options.*flag.member = true;
            return true;
        }
    return false;
}

std::vector<KnownOption> knownOptions()
{
    std::vector<KnownOption> known;
    for (const Flag& flag : FLAGS)
        known.push_back({flag.name, false, flag.name[0] == 'h' ? 'h' : '\0'});
    for (const OptionWithValue& option : OPTIONS_WITH_VALUE)
        known.push_back({option.name + 2, true});
    return known;
}

// Mistakes that only show in the options taken together.
bool checkCombination(const CaptureOptions& options, std::string& error)
{
    const bool video = !options.video.empty();
    if (options.first && !options.stills.empty())
        error = "--frames and --at cannot be combined";
    else if (video && !options.stills.empty())
        error = "--video makes a film: use --frames for a part of the timeline, not --at";
    else if (video && (options.width % 2 != 0 || options.height % 2 != 0))
        error = "--video needs an even width and height (H.264 in yuv420p halves both for its colour): " +
                std::to_string(options.width) + "x" + std::to_string(options.height) + " is refused";
    else if (options.part.count && (!options.stills.empty() || options.join))
        error = "--part renders a share of a range of frames: not with --at or --join";
    else if (options.join && (!video || options.parts.empty()))
        error = "--join needs --video and the parts to join, in order (e.g. --join --video film.mp4 part-*.mp4)";
    else if (!options.sound.empty() && (!video || options.part.count))
        error = "--sound is the sound of a --video: not for PNG frames or a silent --part";
    else if (!options.join && !options.parts.empty())
        error = "unexpected argument '" + options.parts.front() + "' (see --help)";
    else
        return true;
    return false;
}
}

// Splits at the first lower-case "x"; "1920x" and "800x600x2" fail because the text after it is
// not a plain number. The outputs are untouched on failure.
bool parseSize(const std::string& text, unsigned int& width, unsigned int& height)
{
    const std::size_t x = text.find('x');
    std::uint64_t w = 0, h = 0;
    if (x == std::string::npos || !parseWhole(text.substr(0, x), CaptureOptions::MAX_WIDTH, w) ||
        !parseWhole(text.substr(x + 1), CaptureOptions::MAX_SIDE, h) || w == 0 || h == 0)
        return false;
    width = static_cast<unsigned int>(w);
    height = static_cast<unsigned int>(h);
    return true;
}

// Accepts three spellings and brings them to one reduced fraction: "120/2" and "60.00" both end as
// 60/1. `rate` is written only on success. A whole number sets `frames` alone and leaves `seconds`
// as FrameRate starts it.
bool parseFrameRate(const std::string& text, FrameRate& rate)
{
    FrameRate parsed;
    if (text.find('/') != std::string::npos)
    {
        if (!parseRatio(text, 1000000, parsed.frames, parsed.seconds) || parsed.seconds == 0)
            return false;
    }
    else if (text.find('.') != std::string::npos)
    {
        if (!parseDecimalRate(text, parsed))
            return false;
    }
    else if (!parseWhole(text, MAX_FPS, parsed.frames))
        return false;
    const std::uint64_t common = std::gcd(parsed.frames, parsed.seconds);
    // Compares by multiplying instead of dividing, so the limits 1 and 1000 are exact. "0.999"
    // becomes 1000/1001 and is refused as below 1, "1000.5" as above 1000.
    if (common == 0 || parsed.frames < parsed.seconds || parsed.frames > MAX_FPS * parsed.seconds)
        return false;
    rate = FrameRate{parsed.frames / common, parsed.seconds / common};
    return true;
}

bool parseCaptureOptions(const std::vector<std::string>& args, CaptureOptions& options, std::string& error)
{
    options = CaptureOptions();
    std::vector<ParsedOption> parsed;
    if (!parseOptions(args, knownOptions(), parsed, error))
        return false;
    for (const ParsedOption& option : parsed)
    {
        const std::string name = "--" + option.name;
        if (option.name.empty())
            options.parts.push_back(option.value);
        else if (!takeFlag(name, options))
            for (const OptionWithValue& candidate : OPTIONS_WITH_VALUE)
                if (name == candidate.name && !candidate.take(option.value, options, error))
                    return false;
    }
    // --help and --version are answered whatever else the line says.
    return options.help || options.version || checkCombination(options, error);
}

// Separate from parsing because it needs the limits as well as the options; parseSize checks just
// the fixed bounds.
bool checkSizeAgainst(const RenderLimits& limits, const CaptureOptions& options, std::string& error)
{
    if (limits.fits(options.width, options.height))
        return true;
    error = limits.refusal(options.width, options.height);
    return false;
}

const char* captureUsage()
{
    return "Usage: vurkel-capture [options]\n"
           "       vurkel-capture --join --video FILE [options] PART...\n"
           "Renders the demo's timeline frame by frame on a virtual clock, with the demo's\n"
           "own composition, into PNG frames and a WAV soundtrack (or one video through\n"
           "ffmpeg). It finds data/ as the demo does (in the working folder, then beside\n"
           "the program, then in the installed data folder), or takes --root; it needs an\n"
           "X display (e.g. xvfb-run -a -s \"-screen 0 1920x1080x24\" vurkel-capture ...).\n"
           "\n"
           "  --out DIR        folder for frame_NNNNNN.png and soundtrack.wav\n"
           "                   (default: capture)\n"
           "  --video FILE     an H.264/AAC video through ffmpeg instead of PNG frames\n"
           "                   (.mp4, .mkv, .mov): keyframes every half second, 2 B-frames,\n"
           "                   sound AAC at 48 kHz, no edit lists, title, artist and year\n"
           "  --quality CRF    the video's x264 constant rate factor, 0 (lossless) to 51\n"
           "                   (default: 18)\n"
           "  --preset NAME    x264's preset, ultrafast to placebo (default: veryfast)\n"
           "  --sound-bitrate K  the video's sound in kbit/s, 32 to 512 (default: 384)\n"
           "  --sound FILE     the video's sound from this lossless master of the track\n"
           "                   (WAV, FLAC...) of the same length, instead of the MP3\n"
           "  --size WxH       picture size (default: 1920x1080; even for a video); another\n"
           "                   shape than 4:3 shows the 4:3 picture at full height between\n"
           "                   black bars\n"
           "  --stretch        the scene fills a frame of any shape instead (as the demo's\n"
           "                   window)\n"
           "  --fps RATE       frames per second: 60, 60000/1001, 59.94 ... (default: 60\n"
           "                   for a video, the demo's 15 ms step for PNG frames)\n"
           "  --frames A-B     only frames A to B, both included (A- : from A to the end)\n"
           "  --at S[,S...]    stills at these times, in seconds from the start\n"
           "                   (no soundtrack)\n"
           "  --seed N         random seed (default: 'seed' of data/settings.ini, else 42)\n"
           "  --jobs N         worker processes rendering shares of the frames at once\n"
           "                   (default: one per usable core)\n"
           "  --part K/N       render only the K-th of N equal shares of the frames,\n"
           "                   without sound: PNG frames, or with --video a silent video\n"
           "                   part for --join\n"
           "  --join           make --video FILE of the parts given (in order) and the\n"
           "                   soundtrack of the frames they hold (the same --frames,\n"
           "                   --size, --fps, --seed, --quality and --preset as the parts;\n"
           "                   a part of another place, split or run is refused)\n"
           "  --progress-fd N  write one byte to descriptor N for each frame written\n"
           "  --root DIR       folder holding data/ (default: found as above)\n"
           "  --scenes         print the frames and times of each scene at this rate,\n"
           "                   render nothing\n"
           "  --help           this text\n"
           "  --version        the program's name and version\n"
           "\n"
           "Options take their value as --name VALUE or --name=VALUE. Frame k is the\n"
           "picture at k frame periods after the start (k / fps seconds), blended between\n"
           "the timeline's 15 ms steps on either side; frame numbers count from the start\n"
           "of the timeline whatever part is rendered. The WAV and a video's sound start\n"
           "at the first frame written.\n"
           "Exit status: 0 done, 1 failure, 2 bad command line, 128 + N stopped by\n"
           "signal N (130 SIGINT, 143 SIGTERM).\n";
}

const std::vector<std::string>& x264Presets()
{
    static const std::vector<std::string> presets = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                                      "medium",    "slow",      "slower",   "veryslow", "placebo"};
    return presets;
}

std::string videoPreset(const CaptureOptions& options)
{
    // Half the encoding time of x264's default (medium) for about 1.5 times the bytes at the same
    // quality (CRF 18): the encoder costs about as much as the drawing at medium.
    return options.preset.empty() ? "veryfast" : options.preset;
}

std::string frameName(std::uint64_t frame)
{
    // Six digits is a minimum width: frame 42 gives frame_000042.png, while frame 1000000 takes
    // seven digits and no longer sorts by name after 999999. The longest 64-bit number has 20
    // digits, making 31 bytes with the final zero, so 32 are enough.
    char name[32];
    std::snprintf(name, sizeof(name), "frame_%06llu.png", static_cast<unsigned long long>(frame));
    return name;
}
