#include "CaptureOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Digits only (no sign, no spaces), within `max`.
bool parseWhole(const std::string& text, std::uint64_t max, std::uint64_t& value)
{
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return value <= max;
}

bool parseSeconds(const std::string& text, double& seconds)
{
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    seconds = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(seconds);
}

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
}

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

bool parseCaptureOptions(const std::vector<std::string>& args, CaptureOptions& options, std::string& error)
{
    options = CaptureOptions();
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h")
        {
            options.help = true;
            continue;
        }
        if (name == "--scenes")
        {
            options.listScenes = true;
            continue;
        }
        const bool takesValue = name == "--out" || name == "--video" || name == "--root" || name == "--size" ||
                                name == "--fps" || name == "--frames" || name == "--at" || name == "--seed";
        if (!takesValue)
        {
            error = "unknown option '" + name + "' (see --help)";
            return false;
        }
        if (i + 1 >= args.size())
        {
            error = name + " needs a value (see --help)";
            return false;
        }
        const std::string& value = args[++i];
        std::uint64_t number = 0;
        if (name == "--out" || name == "--video" || name == "--root")
        {
            if (value.empty())
            {
                error = name + " needs a non-empty path";
                return false;
            }
            (name == "--out" ? options.outDir : name == "--video" ? options.video : options.root) = value;
        }
        else if (name == "--size")
        {
            if (!parseSize(value, options.width, options.height))
            {
                error = "bad size '" + value + "': expected WIDTHxHEIGHT, the width from 1 to " +
                        std::to_string(CaptureOptions::MAX_WIDTH) + ", the height from 1 to " +
                        std::to_string(CaptureOptions::MAX_SIDE) + " (e.g. 1920x1080)";
                return false;
            }
        }
        else if (name == "--fps")
        {
            if (!parseWhole(value, 1000, number) || number == 0)
            {
                error = "bad frame rate '" + value + "': expected a whole number from 1 to 1000";
                return false;
            }
            options.fps = static_cast<unsigned int>(number);
        }
        else if (name == "--seed")
        {
            if (!parseWhole(value, 0xffffffffu, number))
            {
                error = "bad seed '" + value + "': expected a whole number from 0 to 4294967295";
                return false;
            }
            options.seed = static_cast<unsigned int>(number);
        }
        else if (name == "--frames")
        {
            const std::size_t dash = value.find('-');
            std::uint64_t a = 0, b = 0;
            const bool open = dash != std::string::npos && dash + 1 == value.size();
            if (dash == std::string::npos || !parseWhole(value.substr(0, dash), UINT32_MAX, a) ||
                (!open && (!parseWhole(value.substr(dash + 1), UINT32_MAX, b) || b < a)))
            {
                error = "bad range '" + value + "': expected FIRST-LAST (frame numbers, FIRST <= LAST) or FIRST-";
                return false;
            }
            options.first = a;
            options.last = open ? std::optional<std::uint64_t>() : b;
        }
        else // --at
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
        }
    }
    if (options.first && !options.stills.empty())
    {
        error = "--frames and --at cannot be combined";
        return false;
    }
    if (!options.video.empty() && !options.stills.empty())
    {
        error = "--video makes a film: use --frames for a part of the timeline, not --at";
        return false;
    }
    return true;
}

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
           "Renders the demo's timeline frame by frame on a virtual clock, with the demo's own\n"
           "composition, into PNG frames and a WAV soundtrack (or one video through ffmpeg).\n"
           "It finds data/ as the demo does (in the working folder, then beside the program,\n"
           "then in the installed data folder), or takes --root; it needs an X display\n"
           "(e.g. xvfb-run -a -s \"-screen 0 1920x1080x24\" vurkel-capture ...).\n"
           "\n"
           "  --out DIR       folder for frame_NNNNNN.png and soundtrack.wav (default: capture)\n"
           "  --video FILE    an H.264/AAC video through ffmpeg instead of PNG frames\n"
           "  --size WxH      picture size (default: 1920x1080)\n"
           "  --fps N         frames per second (default: the demo's 15 ms step, 66.67 per second)\n"
           "  --frames A-B    only frames A to B, both included (A- : from A to the end)\n"
           "  --at S[,S...]   stills at these times, in seconds from the start (no soundtrack)\n"
           "  --seed N        random seed (default: 'seed' of data/settings.ini, else 42)\n"
           "  --root DIR      folder holding data/ (default: found as above)\n"
           "  --scenes        print the frames and times of each scene at this rate, render nothing\n"
           "  --help          this text\n"
           "\n"
           "Frame k shows the timeline after k updates of the scenes, at k steps after the start;\n"
           "frame numbers count from the start of the timeline whatever part is rendered. The WAV\n"
           "starts at the first frame written. Exit status: 0 done, 1 failure, 2 bad command line.\n";
}

std::string frameName(std::uint64_t frame)
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame_%06llu.png", static_cast<unsigned long long>(frame));
    return name;
}
