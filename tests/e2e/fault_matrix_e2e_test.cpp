// The demo against hostile inputs and stop requests, one row per fault: what it writes on each
// stream, how it ends, and that nothing of it is left behind (no process of its group, no window,
// the X screen at its size, the private X server gone with the harness).
//
// Console expectations are whole streams, line by line, as shell-style patterns: "*" stands for
// any text inside a line (ids, driver logs), and a line "**" for any number of whole lines. The
// driver's compile and link logs are Mesa's; only a word of each is relied on.
#include "Harness.h"
#include "PulseServer.h"
#include "SdlLibraries.h"
#include "XorgDummy.h"
#include "Utils/ExitStatus.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <deque>
#include <fstream>
#include <iterator>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{
// What a shell sees of the demo's failures.
constexpr int OTHER_FAILURE = shellStatus(DEMO_EXIT_OTHER);
constexpr int SHADERS_OR_GL = shellStatus(DEMO_EXIT_SHADERS_OR_GL);

using Lines = std::vector<std::string>;

const std::string ANY_LINES = "**";
const char* const WINDOW_TITLE = "Oxlen- (OpenGL)";
const char* const SCREEN = "1280x1024"; // the harness's X screen; the demo asks for less

// Start-up up to the frame loop, and the normal shutdown after it.
const Lines UNTIL_SHADERS = {"Tarnis initiliased", "Music created", "Scene creation", "Geometry generation"};
const Lines FROM_TEXTURES = {"Texture preparation (R2T)",      "GL Texture ID created: *", "GL Texture ID created: *",
                             "Frame buffer preparation (R2T)", "New FrameBuffer id: *",    "FrameBuffer created",
                             "Start !"};
const Lines NORMAL_END = {"End !", "FrameBuffer '*' deleted", "Music deleted", "Tarnis closed"};
// An exception out of the loop: the objects go in reverse order, without "End !".
const Lines UNWOUND_FROM_LOOP = {"FrameBuffer '*' deleted", "Music deleted", "Tarnis closed"};
// A shader failure: the objects built so far go, the render targets were never made.
const Lines UNWOUND_FROM_SHADERS = {"Music deleted", "Tarnis closed"};
const Lines DISK_AUDIO_BANNER = {"WARNING: You are using the SDL disk writer audio driver!",
                                 " Writing to file [sdlaudio.raw]."};
const Lines COMPAT_DISK_AUDIO_BANNER = {"CRITICAL: You are using the SDL disk i/o audio driver!",
                                        "CRITICAL:  Writing to file [sdlaudio.raw]."};

Lines join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Lines RUN = join({UNTIL_SHADERS, FROM_TEXTURES, NORMAL_END});

// "*" in a pattern stands for any run of characters; nothing else is special.
bool lineMatches(const char* pattern, const char* line)
{
    if (*pattern == '\0')
        return *line == '\0';
    if (*pattern == '*')
        return lineMatches(pattern + 1, line) || (*line != '\0' && lineMatches(pattern, line + 1));
    return *pattern == *line && lineMatches(pattern + 1, line + 1);
}

// Whether every line matches its pattern, ANY_LINES taking as many lines as needed.
bool matches(const Lines& lines, std::size_t line, const Lines& patterns, std::size_t pattern)
{
    if (pattern == patterns.size())
        return line == lines.size();
    if (patterns[pattern] == ANY_LINES)
    {
        for (std::size_t skip = line; skip <= lines.size(); ++skip)
            if (matches(lines, skip, patterns, pattern + 1))
                return true;
        return false;
    }
    return line < lines.size() && lineMatches(patterns[pattern].c_str(), lines[line].c_str()) &&
           matches(lines, line + 1, patterns, pattern + 1);
}

Lines splitLines(const std::string& text)
{
    Lines lines;
    std::size_t begin = 0;
    while (begin < text.size())
    {
        const std::size_t end = text.find('\n', begin);
        lines.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        begin = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Every line whole (ended by a line end), and the lines as the patterns say.
testing::AssertionResult streamMatches(const char* stream, const std::string& text, const Lines& patterns)
{
    if ((text.empty() || text.back() == '\n') && matches(splitLines(text), 0, patterns, 0))
        return testing::AssertionSuccess();
    std::string wanted;
    for (const std::string& pattern : patterns)
        wanted += "  " + pattern + "\n";
    return testing::AssertionFailure() << stream << " was:\n" << text << "\nwanted lines like:\n" << wanted;
}

enum class Sdl
{
    Classic,
    Compat, // the compatibility layer over SDL 2, when scripts/fetch-sdl12-compat.sh has run
};

enum class Ending
{
    ByItself,      // the fault ends it during start-up or in the loop
    Escape,        // it runs: Escape after "Start !"
    Signal,        // it runs: a signal once the loop has been going for a while
    CloseButton,   // it runs: the window manager's close button (WM_DELETE_WINDOW)
    WindowDestroyed, // it runs: its window destroyed by another client (xdotool windowclose)
    ClientKilled,  // it runs: its connection cut by the server (xkill)
    SignalThenClientKilled, // it runs: SIGTERM, and its connection cut while it winds down
    SignalWhileStuck, // a signal while a call inside SDL never returns (the fault helper's hang)
    SecondCopy,    // started while another copy plays full screen on the same display
    ServerGone,    // it runs: its X server ends
    SupervisorKilled, // it runs: SIGKILL to the supervisor alone; the status is the demo's own
};

enum class SoundServer
{
    Absent,              // SDL's dummy audio driver
    FrozenAtStart,       // a PulseAudio that stopped answering before the demo started
    FreezesWhilePlaying, // a PulseAudio that stops answering once the demo plays
};

struct FaultCase
{
    const char* name;
    // Files of the working copy to replace; no contents: removed.
    std::vector<std::pair<std::string, std::optional<std::string>>> files;
    std::map<std::string, std::string> env;
    bool display;
    Ending ending;
    int signo;
    int status;
    Lines out;
    Lines err;
    std::optional<std::string> window; // the window's size while it runs
    Sdl library = Sdl::Classic;
    bool onXorg = false; // on a server that really switches modes: the mode is read back after
    std::vector<std::pair<std::string, char>> specials = {}; // 'p': a FIFO, 'd': a folder in its place
    const char* screen = nullptr; // the private Xvfb's screen ("WxHxD") instead of SCREEN at depth 24
    SoundServer soundServer = SoundServer::Absent;
    const char* redirections = nullptr; // made by a shell before the demo starts, as ">&-"
    bool underValgrind = false; // memcheck's first error ends it with status 99, its report on stderr
    // Seconds, at least and at most, from the demo's start to "Start !" (a wait at start-up), and
    // from the ending's trigger (Escape, the signal) to its end (a watchdog's grace); none: any.
    std::optional<std::pair<double, double>> secondsToStart = std::nullopt;
    std::optional<std::pair<double, double>> secondsToEnd = std::nullopt;
};

double secondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// A measured span within its bounds.
testing::AssertionResult within(const char* span, double seconds, const std::optional<std::pair<double, double>>& bounds)
{
    if (!bounds || (seconds >= bounds->first && seconds <= bounds->second))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << span << " took " << seconds << " s, not " << bounds->first << " to "
                                       << bounds->second << " s";
}

// "WxH" of a screen given as "WxHxD".
std::string sizeOf(const std::string& screen)
{
    return screen.substr(0, screen.rfind('x'));
}

std::ostream& operator<<(std::ostream& os, const FaultCase& c)
{
    return os << c.name;
}

std::string bytes(const char* data, std::size_t size)
{
    return std::string(data, size);
}

// The start of the demo's own music: decodable as far as it goes.
std::string truncatedMusic()
{
    std::ifstream in(harness::sourceDir() / "data/music/vurkel.mp3", std::ios::binary);
    std::string head(64 * 1024, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

// The demo's own music with `count` random bytes (always the same ones) over its middle, as a bad
// sector or a damaged download leaves it.
std::string damagedMusic(std::size_t count)
{
    std::ifstream in(harness::sourceDir() / "data/music/vurkel.mp3", std::ios::binary);
    std::string music((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::mt19937 random(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        music[music.size() / 2 + i] = static_cast<char>(random());
    return music;
}

// The demo with the fault helper (preload/Faults.c) loaded and one of its faults switched on.
std::map<std::string, std::string> withFault(const std::string& variable, const std::string& value)
{
    const char* const sanitizer = std::getenv("ASAN_OPTIONS");
    return {{"LD_PRELOAD", VURKEL_FAULTS_LIB},
            {variable, value},
            // The helper is loaded before a sanitizer's runtime in an instrumented build.
            {"ASAN_OPTIONS", (sanitizer ? sanitizer + std::string(":") : std::string()) + "verify_asan_link_order=0"}};
}

const std::map<std::string, std::string> DISK_AUDIO = {{"SDL_AUDIODRIVER", "disk"},
                                                       {"SDL_DISKAUDIOFILE", "sdlaudio.raw"}};

const char* const SETTINGS = "data/settings.ini";
const char* const MUSIC = "data/music/vurkel.mp3";
const std::string NOT_SETTINGS = bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\x01hres\x7f", 24);

std::vector<FaultCase> faultCases()
{
    const Lines runAndEnd = RUN;
    return {
        // Settings: a missing or unusable file means defaults; unusable values are said once.
        {"NoSettingsFile", {{SETTINGS, std::nullopt}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"Fail to open the setting file"}, "640x480"},
        {"EmptySettings", {{SETTINGS, ""}}, {}, true, Ending::Escape, 0, 0, runAndEnd, {}, "640x480"},
        // Each line not understood is said, with its first name (bytes that do not print escaped).
        {"GarbageSettings", {{SETTINGS, NOT_SETTINGS}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"Setting '\\x89PNG' on line 1 not understood: a number should follow it, not '\\x1A' *",
          "Setting '\\x1A' on line 2 not understood: a number should follow it, not '\\x00\\x00\\x00' *",
          "Setting '\\x00\\x00\\x00' on line 3 not understood: a number should follow it, not 'IHDR*' *"},
         "640x480"},
        {"HresZero", {{SETTINGS, "hres 0\n"}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"Setting 'hres' out of range (0), using 640"}, "640x480"},
        {"HresNegative", {{SETTINGS, "hres -5\nvres 300\n"}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"Setting 'hres' out of range (-5), using 640"}, "640x300"},
        {"HresHuge", {{SETTINGS, "hres 1e12\n"}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"Setting 'hres' out of range (1e+12), using 640"}, "640x480"},
        // The stream reads no number from "NaN": that line is said and skipped, reading goes on.
        {"HresNaN", {{SETTINGS, "vres 300\nhres NaN\nvres 200\n"}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"Setting 'hres' on line 2 not understood: a number should follow it, not 'NaN' (the rest of the line is "
          "skipped)"},
         "640x200"},
        // A window exactly the screen's size is not larger than it.
        {"WindowedTheScreensSize", {{SETTINGS, "fullscreen 0\nhres 1280\nvres 1024\n"}}, {}, true, Ending::Escape, 0, 0,
         runAndEnd, {}, "1280x1024"},
        {"HresBeyondTheScreen", {{SETTINGS, "hres 100000\n"}}, {}, true, Ending::ByItself, 0, OTHER_FAILURE, {},
         {"The display cannot give a full-screen mode of 100000 x 480 (*); it offers 1280 x 1024 at * bits per pixel",
          "Fail to create the window", "Exception cought"},
         std::nullopt},
        {"NameWithoutValueAtTheEnd", {{SETTINGS, "hres 800\nvres"}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"Setting 'vres' on line 2 not understood: no value follows it (ignored)"}, "800x480"},
        // Music: one line, then the demo runs in silence.
        {"EmptyMusic", {{MUSIC, ""}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"'data/music/vurkel.mp3' is not an MP3 file"}, "640x480"},
        {"TruncatedMusic", {{MUSIC, truncatedMusic()}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"'data/music/vurkel.mp3' is truncated"}, "640x480"},
        {"MusicThatIsNotMp3", {{MUSIC, "[Playlist]\nFile1=vurkel.ogg\n"}}, {}, true, Ending::Escape, 0, 0,
         runAndEnd, {"'data/music/vurkel.mp3' is not an MP3 file"}, "640x480"},
        // Shaders: -3 before the render targets exist.
        {"MissingShader", {{"data/shaders/hblur.ps", std::nullopt}}, {}, true, Ending::ByItself, 0, SHADERS_OR_GL,
         join({UNTIL_SHADERS, {"Fail to read shaders"}, UNWOUND_FROM_SHADERS}),
         {"Erreur d'ouverture du fichier: 'data/shaders/hblur.ps'"}, std::nullopt},
        {"MissingShaderPiece", {{"data/shaders/blur.glsl", std::nullopt}}, {}, true, Ending::ByItself, 0,
         SHADERS_OR_GL, join({UNTIL_SHADERS, {"Fail to read shaders"}, UNWOUND_FROM_SHADERS}),
         {"Erreur d'ouverture du fichier: 'data/shaders/blur.glsl'"}, std::nullopt},
        {"EmptyShader", {{"data/shaders/pulse.vs", ""}}, {}, true, Ending::ByItself, 0, SHADERS_OR_GL,
         join({UNTIL_SHADERS,
               {"Fail to link the shader 'data/shaders/pulse.vs': *error*", ANY_LINES, "Fail to create the shader"},
               UNWOUND_FROM_SHADERS}),
         {}, std::nullopt},
        {"ShaderThatDoesNotCompile", {{"data/shaders/hblur.ps", "void main() { gl_FragColor = nonsense; }\n"}}, {},
         true, Ending::ByItself, 0, SHADERS_OR_GL,
         join({UNTIL_SHADERS,
               {"Fail to link the shader 'data/shaders/hblur.ps': *nonsense*", ANY_LINES, "Fail to create the shader"},
               UNWOUND_FROM_SHADERS}),
         {}, std::nullopt},
        {"ShadersThatDoNotLink", {{"data/shaders/vblur.vs", "void helper() { }\n"}}, {}, true, Ending::ByItself, 0,
         SHADERS_OR_GL,
         join({UNTIL_SHADERS,
               {"Fail to create the shader: data/shaders/vblur.vs data/shaders/vblur.ps Linking"},
               UNWOUND_FROM_SHADERS}),
         {"Erreur lors du liage du shader:", "*main*", ANY_LINES}, std::nullopt},
        // Hardware: a polite end with status 0; the second extension is only asked for after the first.
        {"MissingFramebufferExtension", {}, {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_framebuffer_object"}}, true,
         Ending::ByItself, 0, 0,
         {"Tarnis initiliased", "Extension 'GL_ARB_framebuffer_object' not found",
          "The demo needs better hardware. Sorry about it", "Tarnis closed"},
         {}, std::nullopt},
        {"MissingSrgbExtension", {}, {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_framebuffer_sRGB"}}, true,
         Ending::ByItself, 0, 0,
         {"Tarnis initiliased", "Extension 'GL_ARB_framebuffer_sRGB' not found",
          "The demo needs better hardware. Sorry about it", "Tarnis closed"},
         {}, std::nullopt},
        {"NoDisplay", {}, {}, false, Ending::ByItself, 0, OTHER_FAILURE, {}, {"Fail to create the window", "Exception cought"},
         std::nullopt},
        // A display that refuses the connection: the same clean failure, nothing painted on the
        // terminal by a text-mode fallback.
        {"DisplayThatRefuses", {}, {{"DISPLAY", ":4095"}}, false, Ending::ByItself, 0, OTHER_FAILURE, {},
         {"Fail to create the window", "Exception cought"}, std::nullopt},
        // An OpenGL error left pending after the fifth frame: the next frame's first check meets it.
        {"GLErrorInTheLoop", {}, withFault("VURKEL_GL_FAULT_AFTER_SWAPS", "5"), true, Ending::ByItself, 0, SHADERS_OR_GL,
         join({UNTIL_SHADERS, FROM_TEXTURES, UNWOUND_FROM_LOOP}), {"Invalid operation in 'glBindFrameBuffer'"},
         std::nullopt},
        // Stop requests: the normal shutdown (display and audio device released), 128 + signal.
        {"Sigint", {}, DISK_AUDIO, true, Ending::Signal, SIGINT, 128 + SIGINT, runAndEnd, DISK_AUDIO_BANNER,
         "640x480"},
        {"Sigterm", {}, DISK_AUDIO, true, Ending::Signal, SIGTERM, 128 + SIGTERM, runAndEnd, DISK_AUDIO_BANNER,
         "640x480"},
        // Raised by the helper as the window opens, before the frame loop exists: start-up goes
        // on, the loop ends after its first frame.
        {"SigtermWhileTheWindowOpens", {}, withFault("VURKEL_SIGNAL_IN_VIDEO_MODE", std::to_string(SIGTERM)), true,
         Ending::ByItself, 0, 128 + SIGTERM, runAndEnd, {}, std::nullopt},
        // The same under the other SDL 1.2 library, whose signal handling and buffer swap are SDL 2's.
        {"GLErrorInTheLoopUnderCompat", {}, withFault("VURKEL_GL_FAULT_AFTER_SWAPS", "5"), true, Ending::ByItself, 0,
         SHADERS_OR_GL, join({UNTIL_SHADERS, FROM_TEXTURES, UNWOUND_FROM_LOOP}), {"Invalid operation in 'glBindFrameBuffer'"},
         std::nullopt, Sdl::Compat},
        {"SigintUnderCompat", {}, DISK_AUDIO, true, Ending::Signal, SIGINT, 128 + SIGINT, runAndEnd,
         COMPAT_DISK_AUDIO_BANNER, "640x480", Sdl::Compat},
        {"SigtermUnderCompat", {}, DISK_AUDIO, true, Ending::Signal, SIGTERM, 128 + SIGTERM, runAndEnd,
         COMPAT_DISK_AUDIO_BANNER, "640x480", Sdl::Compat},
        {"SigtermWhileTheWindowOpensUnderCompat", {},
         withFault("VURKEL_SIGNAL_IN_VIDEO_MODE", std::to_string(SIGTERM)), true, Ending::ByItself, 0, 128 + SIGTERM,
         runAndEnd, {}, std::nullopt, Sdl::Compat},
        // Every way the demo can end: the normal shutdown, or at least the mode put back.
        {"Sighup", {}, DISK_AUDIO, true, Ending::Signal, SIGHUP, 128 + SIGHUP, runAndEnd, DISK_AUDIO_BANNER,
         "640x480"},
        {"Sigquit", {}, DISK_AUDIO, true, Ending::Signal, SIGQUIT, 128 + SIGQUIT, runAndEnd, DISK_AUDIO_BANNER,
         "640x480"},
        // A reader of stdout that went away (./vurkel | head): the same as a stop request.
        {"Sigpipe", {}, DISK_AUDIO, true, Ending::Signal, SIGPIPE, 128 + SIGPIPE, runAndEnd, DISK_AUDIO_BANNER,
         "640x480"},
        {"CloseButton", {}, {}, true, Ending::CloseButton, 0, 0, runAndEnd, {}, "640x480"},
        {"WindowDestroyed", {}, {}, true, Ending::WindowDestroyed, 0, OTHER_FAILURE, runAndEnd, {"Lost the window: *"},
         "640x480"},
        // The connection cut: no shutdown through SDL can run, the mode is put back from outside.
        {"ClientKilled", {}, {}, true, Ending::ClientKilled, 0, OTHER_FAILURE, join({UNTIL_SHADERS, FROM_TEXTURES, {ANY_LINES}}),
         {ANY_LINES, "Lost the connection to the X server"}, "640x480"},
        {"XServerGone", {}, {}, true, Ending::ServerGone, 0, OTHER_FAILURE, join({UNTIL_SHADERS, FROM_TEXTURES, {ANY_LINES}}),
         {ANY_LINES, "Lost the connection to the X server"}, "640x480"},
        // A call that never returns (the mode already switched): the watchdog ends it.
        {"SigtermWhileStuckInSdl", {}, withFault("VURKEL_HANG_IN_VIDEO_MODE", "1"), true, Ending::SignalWhileStuck,
         SIGTERM, 128 + SIGTERM, {"Hanging in SDL_SetVideoMode"},
         {"The demo did not stop within 2 s: display mode restored, leaving now"}, std::nullopt, Sdl::Classic, false,
         {}, nullptr, SoundServer::Absent, nullptr, false, std::nullopt, std::make_pair(2.0, 3.0)},
        {"SecondCopy", {}, {}, true, Ending::SecondCopy, 0, OTHER_FAILURE, {},
         {"Another program holds the mouse (is the demo already running?)", "Fail to create the window",
          "Exception cought"},
         std::nullopt},
        {"OpenGL14", {}, {{"MESA_GL_VERSION_OVERRIDE", "1.4"}}, true, Ending::ByItself, 0, 0,
         {"Tarnis initiliased", "OpenGL 2.0 not found (the driver offers 1.4 *)",
          "The demo needs better hardware. Sorry about it", "Tarnis closed"},
         {}, std::nullopt},
        // Files that cannot be read to an end: refused before they are opened for reading.
        {"ShaderThatIsAFifo", {{"data/shaders/hblur.ps", std::nullopt}}, {}, true, Ending::ByItself, 0, SHADERS_OR_GL,
         join({UNTIL_SHADERS, {"Fail to read shaders"}, UNWOUND_FROM_SHADERS}),
         {"Erreur d'ouverture du fichier: 'data/shaders/hblur.ps'"}, std::nullopt, Sdl::Classic, false,
         {{"data/shaders/hblur.ps", 'p'}}},
        {"HugeShader", {{"data/shaders/hblur.ps", std::string(1024 * 1024 + 1, '/')}}, {}, true, Ending::ByItself, 0,
         SHADERS_OR_GL, join({UNTIL_SHADERS, {"Fail to read shaders"}, UNWOUND_FROM_SHADERS}),
         {"Erreur d'ouverture du fichier: 'data/shaders/hblur.ps'"}, std::nullopt},
        {"MusicThatIsAFifo", {{MUSIC, std::nullopt}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"Cannot open 'data/music/vurkel.mp3': not a regular file"}, "640x480", Sdl::Classic, false, {{MUSIC, 'p'}}},
        {"SettingsThatIsAFolder", {{SETTINGS, std::nullopt}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"Fail to open the setting file"}, "640x480", Sdl::Classic, false, {{SETTINGS, 'd'}}},
        {"SettingsWithByteOrderMark", {{SETTINGS, "\xEF\xBB\xBFhres 800\n"}}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {}, "800x480"},
        {"SeedAtIntMax", {{SETTINGS, "seed 2147483647\n"}}, {}, true, Ending::Escape, 0, 0, runAndEnd, {}, "640x480"},
        // Lines not understood: one line each, and the settings after them still count.
        {"SettingsNotUnderstood", {{SETTINGS, "# Vurkel settings\nhres=320\nHres 320\nseed 1e400\nvres 300\n"}}, {},
         true, Ending::Escape, 0, 0, runAndEnd,
         {"Setting '#' on line 1 not understood: a number should follow it, not 'Vurkel' (the rest of the line is "
          "skipped)",
          "Setting 'hres=320' on line 2 not understood: a number should follow it, not 'Hres' (the rest of the line "
          "is skipped)",
          "Setting 'Hres' on line 3 not understood: the demo reads only seed, hres, vres, fullscreen, vsync and "
          "stats (ignored)",
          "Setting 'seed' on line 4 not understood: its value 1e400 is out of range (the rest of the line is "
          "skipped)"},
         "640x300"},
        // A damaged stretch of the music: a glitch and one line, then the music plays on.
        {"MusicWithSixteenDamagedBytes", {{MUSIC, damagedMusic(16)}}, DISK_AUDIO, true, Ending::Escape, 0, 0,
         runAndEnd, join({DISK_AUDIO_BANNER, {"'data/music/vurkel.mp3' is damaged: * ms of it could not be decoded"}}),
         "640x480"},
        {"MusicWithAKilobyteDamaged", {{MUSIC, damagedMusic(1024)}}, DISK_AUDIO, true, Ending::Escape, 0, 0, runAndEnd,
         join({DISK_AUDIO_BANNER, {"'data/music/vurkel.mp3' is damaged: * ms of it could not be decoded"}}),
         "640x480"},
        // Deaths no handler of the demo can turn into a shutdown: its supervisor puts the display
        // mode back and exits with 128 + the signal after one line.
        {"KilledBySigkill", {}, withFault("VURKEL_SIGNAL_AFTER_SWAPS", std::to_string(SIGKILL)), true,
         Ending::ByItself, 0, 128 + SIGKILL, join({UNTIL_SHADERS, FROM_TEXTURES}),
         {"The demo was ended by signal 9 (Killed)*"}, std::nullopt},
        {"Sigabrt", {}, withFault("VURKEL_SIGNAL_AFTER_SWAPS", std::to_string(SIGABRT)), true, Ending::ByItself, 0,
         128 + SIGABRT, join({UNTIL_SHADERS, FROM_TEXTURES}), {"The demo was ended by signal 6 (Aborted)*"},
         std::nullopt},
        // Sent to the program from outside: the supervisor passes it on.
        {"Sigusr1", {}, {}, true, Ending::Signal, SIGUSR1, 128 + SIGUSR1, join({UNTIL_SHADERS, FROM_TEXTURES}),
         {"The demo was ended by signal 10 (User defined signal 1)*"}, "640x480"},
        // The supervisor killed: the demo is asked to stop and shuts down as for SIGTERM, with no
        // one left to say how it ended.
        {"SupervisorKilled", {}, DISK_AUDIO, true, Ending::SupervisorKilled, SIGKILL, 128 + SIGTERM, runAndEnd,
         DISK_AUDIO_BANNER, "640x480"},
        // A shutdown that never ends (the driver hangs as it unloads): the watchdog ends it.
        {"HangWhileTheDriverUnloads", {}, withFault("VURKEL_HANG_IN_VIDEO_QUIT", "1"), true, Ending::Escape, 0, 0,
         join({UNTIL_SHADERS, FROM_TEXTURES, {"End !", "FrameBuffer '*' deleted", "Music deleted"}}),
         {"The demo did not stop within 2 s: display mode restored, leaving now"}, "640x480", Sdl::Classic, false, {},
         nullptr, SoundServer::Absent, nullptr, false, std::nullopt, std::make_pair(2.0, 4.0)},
        // Out of memory for the demo's own allocations: the music is done without, anything else
        // ends start-up as any failure does.
        {"NoMemoryForTheMusic", {}, withFault("VURKEL_ALLOCATION_LIMIT", "16000000"), true, Ending::Escape, 0, 0,
         runAndEnd, {"Cannot load 'data/music/vurkel.mp3': out of memory"}, "640x480"},
        {"NoMemoryAtStart", {}, withFault("VURKEL_ALLOCATION_LIMIT", "200000"), true, Ending::ByItself, 0, OTHER_FAILURE, {},
         {"std::bad_alloc", "Exception cought"}, std::nullopt},
        // A sound server that stops answering: given up on at the start, or at the end.
        {"SoundServerFrozenAtStart", {}, {}, true, Ending::Escape, 0, 0, runAndEnd,
         {"The sound server did not answer within 3 s: playing without sound"}, "640x480", Sdl::Classic, false, {},
         nullptr, SoundServer::FrozenAtStart, nullptr, false, std::make_pair(3.0, 10.0)},
        {"SoundServerFreezesWhilePlaying", {}, {}, true, Ending::Signal, SIGTERM, 128 + SIGTERM, runAndEnd,
         {"The sound server did not answer: the audio device is left to close with the process"}, "640x480",
         Sdl::Classic, false, {}, nullptr, SoundServer::FreezesWhilePlaying},
        // The connection cut while the audio thread waits on a frozen server: the device gets a
        // second to close, then the process leaves without it.
        {"ClientKilledWhileTheSoundServerIsFrozen", {}, {}, true, Ending::ClientKilled, 0, OTHER_FAILURE,
         join({UNTIL_SHADERS, FROM_TEXTURES, {ANY_LINES}}), {ANY_LINES, "Lost the connection to the X server"},
         "640x480", Sdl::Classic, false, {}, nullptr, SoundServer::FreezesWhilePlaying},
        // The same cut once the music has given up on the device: the close still stuck is not
        // waited for a second time, and the process leaves before the stop watchdog.
        {"ClientKilledAfterTheMusicGaveUpOnTheDevice", {}, {}, true, Ending::SignalThenClientKilled, SIGTERM,
         OTHER_FAILURE, join({UNTIL_SHADERS, FROM_TEXTURES, {ANY_LINES}}),
         {"The sound server did not answer: the audio device is left to close with the process",
          "Lost the connection to the X server"},
         "640x480", Sdl::Classic, false, {}, nullptr, SoundServer::FreezesWhilePlaying},
        // Standard streams closed by the launcher: /dev/null takes their place, not the X connection.
        // With stdout closed no line tells when it plays: a stop request from within ends it.
        {"StdoutClosed", {}, withFault("VURKEL_SIGNAL_AFTER_SWAPS", std::to_string(SIGTERM)), true, Ending::ByItself, 0,
         128 + SIGTERM, {}, {}, std::nullopt, Sdl::Classic, false, {}, nullptr, SoundServer::Absent, ">&-"},
        {"StderrClosed", {{MUSIC, ""}}, {}, true, Ending::Escape, 0, 0, runAndEnd, {}, "640x480", Sdl::Classic, false,
         {}, nullptr, SoundServer::Absent, "2>&-"},
        {"AllStreamsClosed", {{MUSIC, ""}}, withFault("VURKEL_SIGNAL_AFTER_SWAPS", std::to_string(SIGTERM)), true,
         Ending::ByItself, 0, 128 + SIGTERM, {}, {}, std::nullopt, Sdl::Classic, false, {}, nullptr,
         SoundServer::Absent, "<&- >&- 2>&-"},
        // Windows the screen cannot show: refused, with the sizes and the modes it can give.
        {"WindowLargerThanTheScreen", {{SETTINGS, "hres 8000\nvres 8000\nfullscreen 0\n"}}, {}, true,
         Ending::ByItself, 0, OTHER_FAILURE, {},
         {"The window (8000 x 8000) is larger than the screen (1280 x 1024)", "Fail to create the window",
          "Exception cought"},
         std::nullopt},
        {"FullScreenOnASmallerScreen", {}, {}, true, Ending::ByItself, 0, OTHER_FAILURE, {},
         {"The display cannot give a full-screen mode of 640 x 480 (*); it offers 320 x 240 at * bits per pixel",
          "Fail to create the window", "Exception cought"},
         std::nullopt, Sdl::Classic, false, {}, "320x240x24"},
        // SDL's dummy video driver offers no OpenGL: the modes it offers are read before the
        // failed mode set frees them (memcheck sees any read of freed memory).
        {"DummyVideoDriverUnderValgrind", {}, {{"SDL_VIDEODRIVER", "dummy"}}, false, Ending::ByItself, 0,
         OTHER_FAILURE, {},
         {"The display cannot give a full-screen mode of 640 x 480 (OpenGL not available); it offers any size at 8 "
          "bits per pixel",
          "Fail to create the window", "Exception cought"},
         std::nullopt, Sdl::Classic, false, {}, nullptr, SoundServer::Absent, nullptr, true},
        {"FullScreenAtDepth8", {}, {}, true, Ending::ByItself, 0, OTHER_FAILURE, {},
         {"The display cannot give a full-screen mode of 640 x 480 (*); it offers 1280 x 1024 at 8 bits per pixel",
          "Fail to create the window", "Exception cought"},
         std::nullopt, Sdl::Classic, false, {}, "1280x1024x8"},
    };
}

// The rows that end the process abnormally, once more on Xorg's dummy driver, where classic SDL
// 1.2 really switches the screen to 640 x 480.
std::vector<FaultCase> withXorgRows(std::vector<FaultCase> cases)
{
    static std::deque<std::string> names; // the rows' names point into it
    const std::size_t count = cases.size();
    for (std::size_t k = 0; k < count; ++k)
    {
        const std::string name = cases[k].name;
        for (const char* abnormal :
             {"Sigterm", "Sighup", "Sigquit", "Sigpipe", "WindowDestroyed", "ClientKilled", "SigtermWhileStuckInSdl",
              "KilledBySigkill", "Sigabrt", "Sigusr1", "HangWhileTheDriverUnloads", "SoundServerFreezesWhilePlaying",
              "SupervisorKilled"})
            if (name == abnormal)
            {
                names.push_back(name + "OnXorg");
                FaultCase onXorg = cases[k];
                onXorg.name = names.back().c_str();
                onXorg.onXorg = true;
                cases.push_back(onXorg);
            }
    }
    return cases;
}

// Finds a top-level window by its title and sends it what a window manager's close button sends.
bool pressCloseButton(const std::string& display, const std::string& title)
{
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    std::function<::Window(::Window)> find = [&](::Window w) -> ::Window {
        char* name = nullptr;
        if (XFetchName(x, w, &name) && name)
        {
            const bool same = title == name;
            XFree(name);
            if (same)
                return w;
        }
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x, w, &root, &parent, &children, &count))
            return 0;
        ::Window found = 0;
        for (unsigned int k = 0; k < count && !found; ++k)
            found = find(children[k]);
        if (children)
            XFree(children);
        return found;
    };
    const ::Window window = find(DefaultRootWindow(x));
    if (window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, window, False, NoEventMask, &event);
        XSync(x, False);
    }
    XCloseDisplay(x);
    return window != 0;
}

int onDisplay(const std::string& display, const std::string& command)
{
    return std::system(("DISPLAY=" + display + " " + command + " >/dev/null 2>&1").c_str());
}

class FaultMatrix : public testing::TestWithParam<FaultCase>
{
};

// The one child of `parent`, or -1.
pid_t onlyChildOf(pid_t parent)
{
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    std::vector<pid_t> children;
    for (pid_t child = 0; in >> child;)
        children.push_back(child);
    return children.size() == 1 ? children[0] : -1;
}

// The shell's status of this process's child `child` once it ends, as the harness gives it; -1
// when it is still running after `timeout` (it is killed then).
int exitStatusOf(pid_t child, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int raw = 0;
    while (waitpid(child, &raw, WNOHANG) != child)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &raw, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

TEST_P(FaultMatrix, EndsAsDocumentedAndLeavesNothingBehind)
{
    const FaultCase& c = GetParam();
    harness::WorkDir dir;
    for (const auto& [file, contents] : c.files)
        if (contents)
            dir.write(file, *contents);
        else
            dir.remove(file);
    for (const auto& [file, kind] : c.specials)
    {
        const fs::path path = dir.path() / file;
        ASSERT_TRUE(kind == 'p' ? mkfifo(path.c_str(), 0600) == 0 : fs::create_directory(path)) << path;
    }
    harness::Options options;
    options.env = c.env;
    options.withDisplay = c.display;
    if (c.screen)
        options.screen = c.screen;
    if (c.underValgrind)
    {
        if (std::system("command -v valgrind >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "valgrind is not installed";
        options.program = "/bin/sh";
        options.args = {"-c", "exec valgrind -q --error-exitcode=99 --exit-on-first-error=yes \"$0\"",
                        harness::demoBinary()};
    }
    if (c.redirections)
    {
        options.program = "/bin/sh";
        options.args = {"-c", std::string("exec \"$0\" ") + c.redirections, harness::demoBinary()};
    }
    std::optional<PulseServer> pulse;
    if (c.soundServer != SoundServer::Absent)
    {
        pulse.emplace();
        if (!pulse->ok())
            GTEST_SKIP() << "no PulseAudio server could be started (it needs the package pulseaudio)";
        for (const auto& [name, value] : pulse->clientEnv())
            options.env[name] = value;
        if (c.soundServer == SoundServer::FrozenAtStart)
            pulse->freeze();
    }
    std::optional<XorgDummy> xorg;
    if (c.onXorg)
    {
        xorg.emplace();
        if (xorg->display().empty())
            GTEST_SKIP() << "Xorg with the dummy video driver cannot start here (it needs root and "
                            "xserver-xorg-video-dummy): whether the display mode is put back is not checked here";
        ASSERT_EQ(xorg->mode(), std::optional<std::string>(SCREEN));
        options.display = xorg->display();
    }
    // The copy already playing full screen, for the row that starts a second one beside it.
    std::optional<harness::WorkDir> firstDir;
    std::optional<harness::Demo> first;
    if (c.ending == Ending::SecondCopy)
    {
        firstDir.emplace();
        first.emplace(*firstDir);
        ASSERT_TRUE(first->waitForLine("Start !", 60s)) << first->out() << first->err();
        options.display = first->display();
    }
    if (c.library == Sdl::Compat)
    {
        const std::optional<sdllibs::Library> compat = sdllibs::compatLibrary();
        if (!compat)
            GTEST_SKIP() << sdllibs::FETCH_HINT;
        options.env["LD_LIBRARY_PATH"] = compat->dir->string();
    }
    else
        options.unsetEnv.push_back("LD_LIBRARY_PATH");

    int demoGroup = -1;
    int xvfbGroup = -1;
    {
        const auto started = std::chrono::steady_clock::now();
        harness::Demo demo(dir, options);
        demoGroup = demo.processId();
        auto triggered = started; // the ending's trigger
        xvfbGroup = demo.xvfbProcessId();
        ASSERT_GT(demoGroup, 0);
        ASSERT_EQ(xvfbGroup > 0, c.display && options.display.empty());

        int status = -1;
        pid_t orphan = -1; // the demo, once its supervisor is killed
        if (c.ending == Ending::ByItself || c.ending == Ending::SecondCopy)
            status = demo.wait(60s);
        else if (c.ending == Ending::SignalWhileStuck)
        {
            ASSERT_TRUE(demo.waitForLine("Hanging in SDL_SetVideoMode", 60s)) << demo.out() << demo.err();
            if (xorg)
                EXPECT_EQ(xorg->mode(), std::optional<std::string>("640x480")) << "the mode had switched";
            triggered = std::chrono::steady_clock::now();
            demo.signal(c.signo);
            status = demo.wait(3s);
        }
        else
        {
            ASSERT_TRUE(demo.waitForLine("Start !", 60s)) << demo.out() << demo.err();
            EXPECT_TRUE(within("start-up", secondsSince(started), c.secondsToStart));
            EXPECT_EQ(demo.windowSize(WINDOW_TITLE), c.window);
            if (c.ending == Ending::Escape)
            {
                triggered = std::chrono::steady_clock::now();
                demo.holdEscape();
                status = demo.wait(30s);
                demo.releaseKeys();
            }
            else
            {
                // Long enough for the audio thread to be waiting on the server.
                if (c.soundServer == SoundServer::FreezesWhilePlaying)
                {
                    pulse->freeze();
                    std::this_thread::sleep_for(1s);
                }
                // Well inside the frame loop, then a couple of seconds at most to wind down.
                ASSERT_TRUE(demo.waitUntilAfterStart(300ms)) << demo.out() << demo.err();
                if (xorg)
                    EXPECT_EQ(xorg->mode(), std::optional<std::string>("640x480")) << "the mode had switched";
                if (c.ending == Ending::Signal)
                    demo.signal(c.signo);
                else if (c.ending == Ending::SignalThenClientKilled)
                {
                    // Cut while the music waits on the device (it closes it right after the
                    // frame buffer), well before it would give up.
                    demo.signal(c.signo);
                    ASSERT_TRUE(demo.waitForLine("FrameBuffer '1' deleted", 3s)) << demo.out() << demo.err();
                    std::this_thread::sleep_for(100ms);
                    ASSERT_EQ(onDisplay(demo.display(), "xdotool search --name Oxlen windowkill"), 0);
                }
                else if (c.ending == Ending::SupervisorKilled)
                {
                    // Orphaned, the demo becomes this process's child, so that its status can be read.
                    orphan = onlyChildOf(demoGroup);
                    ASSERT_GT(orphan, 0) << "the supervisor has no single child";
                    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
                    demo.signal(c.signo);
                }
                else if (c.ending == Ending::CloseButton)
                    ASSERT_TRUE(pressCloseButton(demo.display(), WINDOW_TITLE));
                else if (c.ending == Ending::ServerGone)
                    kill(xvfbGroup, SIGTERM);
                else
                    ASSERT_EQ(onDisplay(demo.display(), std::string("xdotool search --name Oxlen ") +
                                                            (c.ending == Ending::ClientKilled ? "windowkill" : "windowclose")),
                              0);
                status = demo.wait(3s);
                if (orphan > 0)
                {
                    status = exitStatusOf(orphan, 3s);
                    prctl(PR_SET_CHILD_SUBREAPER, 0);
                }
            }
        }

        EXPECT_TRUE(within("the end", secondsSince(triggered), c.secondsToEnd));
        EXPECT_EQ(status, c.status) << demo.out() << demo.err();
        EXPECT_EQ(demo.killedBy(), c.ending == Ending::SupervisorKilled ? SIGKILL : 0)
            << "the demo did not end by itself";
        EXPECT_TRUE(streamMatches("stdout", demo.out(), c.out));
        EXPECT_TRUE(streamMatches("stderr", demo.err(), c.err));
        EXPECT_TRUE(harness::processGroupGone(demoGroup)) << "a process of the demo outlived it";
        if (c.display && !first && c.ending != Ending::ServerGone)
        {
            // The X server still runs: the screen is at its own size and the window is gone.
            EXPECT_EQ(demo.screenSize(), std::optional<std::string>(c.screen ? sizeOf(c.screen) : SCREEN));
            EXPECT_EQ(demo.windowSize(WINDOW_TITLE), std::nullopt);
        }
        if (xorg)
            EXPECT_EQ(xorg->mode(), std::optional<std::string>(SCREEN)) << "the display mode was not put back";
        if (c.env.count("SDL_AUDIODRIVER"))
        {
            // The device was really open and fed before it was closed.
            std::error_code none;
            EXPECT_GT(fs::file_size(dir.path() / "sdlaudio.raw", none), 0u);
        }
    }
    EXPECT_TRUE(harness::processGroupGone(demoGroup));
    if (c.display && xvfbGroup > 0)
        EXPECT_TRUE(harness::processGroupGone(xvfbGroup)) << "the private X server outlived the case";
    if (first)
    {
        // The copy that held the screen plays on, and still ends as usual.
        ASSERT_TRUE(first->running());
        first->holdEscape();
        EXPECT_EQ(first->wait(30s), 0) << first->out() << first->err();
        first->releaseKeys();
    }
}

// Switches the screen of `display` to its mode "WxH", as another program (a game, xvidtune) would.
bool switchModeTo(const std::string& display, const std::string& size)
{
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    int count = 0;
    XF86VidModeModeInfo** modes = nullptr;
    bool switched = false;
    if (XF86VidModeGetAllModeLines(x, DefaultScreen(x), &count, &modes))
    {
        for (int m = 0; m < count && !switched; ++m)
            if (std::to_string(modes[m]->hdisplay) + "x" + std::to_string(modes[m]->vdisplay) == size)
                switched = XF86VidModeSwitchToMode(x, DefaultScreen(x), modes[m]);
        XFree(modes);
    }
    XSync(x, False);
    XCloseDisplay(x);
    return switched;
}

// A windowed demo never switches the display mode, so it never puts one back: a mode another
// program set while it ran stays, whether the demo ends by itself or is killed (its supervisor
// then ends). A full-screen demo killed the same way has its mode put back (the matrix's Xorg rows).
TEST(SupervisedMode, AWindowedDemoLeavesTheModeTheUserSet)
{
    for (const bool killed : {false, true})
    {
        SCOPED_TRACE(killed ? "the demo killed" : "Escape");
        XorgDummy xorg;
        if (xorg.display().empty())
            GTEST_SKIP() << "Xorg with the dummy video driver cannot start here (it needs root and "
                            "xserver-xorg-video-dummy): whether the display mode is put back is not checked here";
        ASSERT_EQ(xorg.mode(), std::optional<std::string>(SCREEN));
        harness::WorkDir dir;
        dir.write(SETTINGS, "fullscreen 0\n");
        harness::Options options;
        options.display = xorg.display();
        harness::Demo demo(dir, options);
        ASSERT_TRUE(demo.waitForLine("Start !", 60s)) << demo.out() << demo.err();
        ASSERT_TRUE(switchModeTo(xorg.display(), "640x480"));
        ASSERT_EQ(xorg.mode(), std::optional<std::string>("640x480"));
        int status = -1;
        if (killed)
        {
            const pid_t child = onlyChildOf(demo.processId());
            ASSERT_GT(child, 0) << "the supervisor has no single child";
            kill(child, SIGKILL);
            status = demo.wait(5s);
            EXPECT_EQ(status, 128 + SIGKILL) << demo.err();
            EXPECT_TRUE(streamMatches("stderr", demo.err(), {"The demo was ended by signal 9 (Killed)"}));
        }
        else
        {
            demo.holdEscape();
            status = demo.wait(30s);
            demo.releaseKeys();
            EXPECT_EQ(status, 0) << demo.err();
            EXPECT_EQ(demo.err(), "");
        }
        EXPECT_EQ(xorg.mode(), std::optional<std::string>("640x480")) << "the user's mode was undone";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, testing::ValuesIn(withXorgRows(faultCases())),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });
}
