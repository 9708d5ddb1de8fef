// vurkel-capture: the demo's timeline, frame by frame on a virtual clock, into PNG frames and a
// WAV soundtrack, or into one video through ffmpeg. See captureUsage() for the command line.
#include "CaptureOptions.h"
#include "OfflineDemo.h"
#include "OutputFile.h"
#include "Png.h"
#include "Tarnis/StopSignals.h"
#include "Wav.h"

#include "Tarnis/Engine.h"
#include "Tarnis/Window.h"
#include "Utils/DataFolder.h"
#include "Utils/GLUtils.h"
#include "Utils/Settings.h"
#include "Utils/StandardStreams.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Creates the folder if needed and proves that a file can be written into it.
void requireWritableFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw Failure("cannot create the folder '" + folder.string() + "': " + ec.message());
    if (!fs::is_directory(folder))
        throw Failure("'" + folder.string() + "' is not a folder");
    const fs::path probe = folder / ".vurkel-capture-probe";
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file)
        throw Failure("cannot write into the folder '" + folder.string() + "': " + std::strerror(errno));
    std::fclose(file);
    fs::remove(probe, ec);
}

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string dirs = path;
    std::size_t from = 0;
    while (from <= dirs.size())
    {
        const std::size_t colon = std::min(dirs.find(':', from), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(from, colon - from)) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        from = colon + 1;
    }
    return false;
}

// A child process started without a shell; with `feed`, its standard input is a pipe we write.
class Child
{
public:
    Child(const std::vector<std::string>& args, bool feed)
    {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int fds[2] = {-1, -1};
        if (feed)
        {
            if (pipe(fds) != 0)
                throw Failure("cannot make a pipe to " + args[0]);
            posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
            posix_spawn_file_actions_addclose(&actions, fds[1]);
        }
        const int result = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (feed)
            close(fds[0]);
        if (result != 0)
        {
            if (feed)
                close(fds[1]);
            throw Failure("cannot start " + args[0] + ": " + std::strerror(result));
        }
        if (feed)
            input = fdopen(fds[1], "wb");
    }
    ~Child()
    {
        if (pid > 0)
            wait();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool write(const std::vector<unsigned char>& bytes)
    {
        return input && std::fwrite(bytes.data(), 1, bytes.size(), input) == bytes.size();
    }
    // Closes the pipe and waits; true when the child exited with status 0.
    bool wait()
    {
        if (input)
        {
            std::fclose(input);
            input = nullptr;
        }
        int status = 0;
        const pid_t waited = waitpid(pid, &status, 0);
        pid = -1;
        return waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid = -1;
    std::FILE* input = nullptr;
};

// One line on stderr, rewritten in place on a terminal, otherwise a new line now and then.
class Progress
{
public:
    explicit Progress(std::uint64_t total) : total(total), tty(isatty(STDERR_FILENO) != 0) {}

    void show(std::uint64_t timelineFrame, std::uint64_t written, bool force = false)
    {
        const Clock::time_point now = Clock::now();
        if (written > 0 && !anyWritten)
        {
            anyWritten = true;
            firstWritten = now;
        }
        if (!force && now - lastShown < (tty ? std::chrono::milliseconds(250) : std::chrono::seconds(5)))
            return;
        lastShown = now;
        char line[160];
        if (written == 0)
            std::snprintf(line, sizeof(line), "frame %llu: running the timeline up to the first frame to write",
                          static_cast<unsigned long long>(timelineFrame));
        else
        {
            const double seconds = std::chrono::duration<double>(now - firstWritten).count();
            const double rate = seconds > 0.0 ? (written - 1) / seconds : 0.0;
            const double left = rate > 0.0 ? (total - written) / rate : 0.0;
            const long long leftSeconds = static_cast<long long>(left + 0.5);
            std::snprintf(line, sizeof(line), "%llu/%llu frames  %.1f frames/s  %lld:%02lld:%02lld left",
                          static_cast<unsigned long long>(written), static_cast<unsigned long long>(total), rate,
                          leftSeconds / 3600, leftSeconds / 60 % 60, leftSeconds % 60);
        }
        if (tty)
            std::fprintf(stderr, "\r%-78s", line);
        else
            std::fprintf(stderr, "%s\n", line);
        std::fflush(stderr);
    }
    void finish(std::uint64_t timelineFrame, std::uint64_t written)
    {
        show(timelineFrame, written, true);
        if (tty)
            std::fprintf(stderr, "\n");
    }

private:
    std::uint64_t total;
    bool tty;
    Clock::time_point lastShown{};
    bool anyWritten = false;
    Clock::time_point firstWritten{};
};

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", seconds);
    return text;
}

void listScenes(const FramePlan& plan, const FrameClock& clock)
{
    for (std::size_t s = 0; s < plan.sceneStarts.size(); ++s)
    {
        const std::uint64_t begin = plan.sceneStarts[s];
        const std::uint64_t end = s + 1 < plan.sceneStarts.size() ? plan.sceneStarts[s + 1] : plan.frameCount;
        std::printf("scene %zu: frames %llu-%llu, %.3f s to %.3f s\n", s + 1, static_cast<unsigned long long>(begin),
                    static_cast<unsigned long long>(end - 1), clock.msAt(begin) / 1000.0, clock.msAt(end) / 1000.0);
    }
    std::printf("%llu frames, %.3f s\n", static_cast<unsigned long long>(plan.frameCount),
                clock.msAt(plan.frameCount) / 1000.0);
}

int capture(const CaptureOptions& options)
{
    const fs::path outDir = fs::absolute(options.outDir);
    const fs::path video = options.video.empty() ? fs::path() : fs::absolute(options.video);
    if (!options.root.empty())
    {
        std::error_code ec;
        fs::current_path(options.root, ec);
        if (ec)
            throw Failure("cannot enter the folder '" + options.root + "': " + ec.message());
        if (!fs::is_directory("data"))
            throw Failure("no data/ folder in '" + fs::current_path().string() + "' (--root)");
    }
    else if (std::string failure; !enterDataFolder(failure))
        throw Failure(failure + "; run from the folder that holds it, or give --root");

    const unsigned int seed = options.seed ? *options.seed
                                           : static_cast<unsigned int>(Settings("data/settings.ini").getInteger("seed", 42));
    const FrameClock clock = options.fps ? FrameClock::perSecond(options.fps) : FrameClock();
    const FramePlan plan = planFrames(clock, seed);
    if (options.listScenes)
    {
        listScenes(plan, clock);
        return 0;
    }

    // Output first: a mistake there should not cost a run.
    fs::path workDir; // where the WAV goes, and the silent video before muxing
    if (!video.empty())
    {
        if (!onPath("ffmpeg"))
            throw Failure("--video needs ffmpeg, which is not installed (on Debian: apt-get install ffmpeg); "
                          "without it, write PNG frames and a WAV with --out");
        requireWritableFolder(video.parent_path());
        std::string pattern = (fs::temp_directory_path() / "vurkel-capture-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw Failure("cannot make a temporary folder: " + std::string(std::strerror(errno)));
        workDir = pattern;
    }
    else
    {
        requireWritableFolder(outDir);
        workDir = outDir;
    }
    struct TempCleanup
    {
        fs::path dir;
        ~TempCleanup()
        {
            std::error_code ec;
            if (!dir.empty())
                fs::remove_all(dir, ec);
        }
    } cleanup{video.empty() ? fs::path() : workDir};

    const std::uint64_t lastOfTimeline = plan.frameCount - 1;
    std::set<std::uint64_t> wanted;
    std::uint64_t first = 0, last = lastOfTimeline;
    const bool stills = !options.stills.empty();
    if (stills)
    {
        for (double seconds : options.stills)
        {
            const std::uint64_t frame = clock.frameNearest(seconds);
            if (frame > lastOfTimeline)
                throw Failure("--at " + secondsText(seconds) + " is past the end of the timeline (last frame at " +
                              secondsText(clock.msAt(lastOfTimeline) / 1000.0) + " s)");
            wanted.insert(frame);
        }
        first = *wanted.begin();
        last = *wanted.rbegin();
    }
    else if (options.first)
    {
        first = *options.first;
        last = options.last ? *options.last : lastOfTimeline;
        if (last > lastOfTimeline)
            throw Failure("frame " + std::to_string(last) + " is past the end of the timeline (frames 0 to " +
                          std::to_string(lastOfTimeline) + " at this rate)");
        if (first > last)
            throw Failure("no frame to write: the timeline ends at frame " + std::to_string(lastOfTimeline));
    }
    const std::uint64_t total = stills ? wanted.size() : last - first + 1;
    auto isWanted = [&](std::uint64_t frame) {
        return stills ? wanted.count(frame) > 0 : frame >= first && frame <= last;
    };

    // Before the engine too: a signal while the window opens would otherwise become SDL's quit
    // event, which nobody reads here.
    catchStopSignals();
    std::unique_ptr<OfflineDemo> started;
    try
    {
        started = std::make_unique<OfflineDemo>(options.width, options.height, seed, clock);
    }
    catch (const WindowCreationException& error)
    {
        throw Failure(std::string("cannot open an OpenGL window of ") + std::to_string(options.width) + "x" +
                      std::to_string(options.height) + " (" + error.what() + "); " +
                      (std::getenv("DISPLAY") ? "does the display offer OpenGL?"
                                              : "there is no X display: run under xvfb-run -a -s \"-screen 0 1920x1080x24\""));
    }
    OfflineDemo& demo = *started;
    catchStopSignals();

    std::unique_ptr<Child> encoder;
    const fs::path silentVideo = workDir / "video.mkv";
    if (!video.empty())
        encoder = std::make_unique<Child>(
            std::vector<std::string>{"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                                     "-pix_fmt", "rgb24", "-s",
                                     std::to_string(options.width) + "x" + std::to_string(options.height),
                                     "-framerate", clock.rateText(), "-i", "-", "-c:v", "libx264", "-preset",
                                     "medium", "-crf", "18", "-pix_fmt", "yuv420p", silentVideo.string()},
            true);

    std::cerr << "vurkel-capture: " << total << " frame(s) of " << plan.frameCount << ", " << options.width << "x"
              << options.height << ", " << clock.framesPerSecond() << " frames/s, seed " << seed << std::endl;
    Progress progress(total);
    std::vector<std::int16_t> sound;
    RgbImage image;
    std::uint64_t written = 0;
    std::string error;
    for (std::uint64_t frame = 0; frame <= last; ++frame)
    {
        if (stopSignal())
        {
            progress.finish(frame, written);
            std::cerr << "vurkel-capture: stopped at frame " << frame << "; " << written
                      << " frame(s) written, no soundtrack" << std::endl;
            return 128 + stopSignal();
        }
        // The frame before the first one written is composed too, so that the GL state the
        // composition leaves from frame to frame is the same as in a run from the start.
        const bool write = isWanted(frame);
        if (write || frame + 1 == first)
            demo.compose();
        if (write)
        {
            demo.readFrame(image);
            if (encoder)
            {
                if (!encoder->write(image.pixels))
                    throw Failure("ffmpeg stopped taking frames");
            }
            else if (!writePng((outDir / frameName(frame)).string(), image, error))
                throw Failure(error);
            ++written;
        }
        progress.show(frame, written);
        // The sound of a written frame lasts until the next one's moment.
        const bool keepSound = !stills && frame >= first;
        if (!demo.advance(keepSound ? &sound : nullptr) && frame < last)
            throw Failure("the timeline ended early, at frame " + std::to_string(frame));
    }
    progress.finish(last, written);

    if (!stills)
    {
        const fs::path wav = workDir / "soundtrack.wav";
        if (!writeWav(wav.string(), sound, 2, FrameClock::SAMPLE_RATE, error))
            throw Failure(error);
        if (encoder)
        {
            if (!encoder->wait())
                throw Failure("ffmpeg failed to encode the frames (its messages are above)");
            // Into a file of its own first: a failed mux leaves an earlier video at that path as it was.
            const std::string partial = makeTemporaryFor(video.string(), error);
            if (partial.empty())
                throw Failure(error);
            Child mux({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", silentVideo.string(), "-i",
                       wav.string(), "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k",
                       "-movflags", "+faststart", partial},
                      false);
            if (!mux.wait())
            {
                std::remove(partial.c_str());
                throw Failure("ffmpeg failed to add the soundtrack (its messages are above)");
            }
            if (!replaceWith(partial, video.string(), error))
                throw Failure(error);
            std::cerr << "vurkel-capture: wrote " << video.string() << std::endl;
            return 0;
        }
    }
    std::cerr << "vurkel-capture: wrote " << written << " frame(s)" << (stills ? "" : " and soundtrack.wav")
              << " into " << outDir.string() << std::endl;
    return 0;
}
}

int main(int argc, char** argv)
{
    openClosedStandardStreams();
    CaptureOptions options;
    std::string error;
    if (!parseCaptureOptions(std::vector<std::string>(argv + 1, argv + argc), options, error))
    {
        std::cerr << "vurkel-capture: " << error << std::endl;
        return EXIT_USAGE;
    }
    if (options.help)
    {
        std::cout << captureUsage();
        return 0;
    }
    // A size the driver cannot render is a mistake of the command line, said with its figures.
    const std::optional<RenderLimits> limits = options.listScenes ? std::nullopt : queryRenderLimits();
    if (limits && !checkSizeAgainst(*limits, options, error))
    {
        std::cerr << "vurkel-capture: " << error << std::endl;
        return EXIT_USAGE;
    }
    // A dead encoder shows as a failed write, not as a silent kill.
    std::signal(SIGPIPE, SIG_IGN);
    try
    {
        return capture(options);
    }
    catch (const std::exception& failure)
    {
        std::cerr << "vurkel-capture: " << failure.what() << std::endl;
        return EXIT_FAILED;
    }
}
