// vurkel-capture: the demo's timeline, frame by frame on a virtual clock, into PNG frames and a
// WAV soundtrack, or into one video through ffmpeg. See captureUsage() for the command line.
//
// A range of frames is rendered by worker processes, copies of this program each given a share
// (--part K/N): every worker runs the timeline from its start, drawing only the frame before its
// share and its share, so its frames are those one process makes. The watcher mixes the sound of
// the whole range once and, for a video, joins the workers' parts without encoding them again.
#include "CaptureOptions.h"
#include "Ffmpeg.h"
#include "OfflineDemo.h"
#include "OutputFile.h"
#include "Png.h"
#include "Progress.h"
#include "Stops.h"
#include "Wav.h"

#include "Music/Mp3Decoder.h"
#include "Workers.h"

#include "Tarnis/StopSignals.h"
#include "Tarnis/Window.h"
#include "Utils/DataFolder.h"
#include "Utils/Settings.h"
#include "Utils/StandardStreams.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int EXIT_FAILED = 1;
// A video's tags.
const char* const VIDEO_TITLE = "Vurkel";
const char* const VIDEO_ARTIST = "Trevolk";
constexpr int EXIT_USAGE = 2;

struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// A mistake of the command line found only by trying (a video name no muxer takes).
struct UsageFailure : Failure
{
    using Failure::Failure;
};
// A stop signal ended the job; the process exits with `status` once everything is cleaned up.
struct Stopped : Failure
{
    Stopped(const std::string& why, int status) : Failure(why), status(status) {}
    int status;
};

// A stop request seen between the steps of a job ends it, saying what is left.
void honourStop(const std::string& left)
{
    if (const int signo = stopRequest())
        throw Stopped("stopped by signal " + std::to_string(signo) + " (" + strsignal(signo) + "); " + left,
                      128 + signo);
}

// A file of ours removed when this object goes, unless kept (renamed to its real name).
class Scratch
{
public:
    explicit Scratch(std::string path) : path(std::move(path)) {}
    ~Scratch()
    {
        if (!path.empty())
            std::remove(path.c_str());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    void keep() { path.clear(); }
    std::string path;
};

// What every step of a run shares: the options, the clock, the seed and the timeline's plan.
struct Run
{
    const CaptureOptions& options;
    FrameClock clock;
    unsigned int seed;
    FramePlan plan;
};

// The frames to write: a range, or stills (--at).
struct Selection
{
    FrameRange range;
    std::set<std::uint64_t> stills;

    std::uint64_t total() const { return stills.empty() ? range.size() : stills.size(); }
    bool wanted(std::uint64_t frame) const
    {
        return stills.empty() ? frame >= range.first && frame <= range.last : stills.count(frame) > 0;
    }
};

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", seconds);
    return text;
}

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

// A hidden folder beside `target`, removed with its contents when this object goes.
class WorkFolder
{
public:
    explicit WorkFolder(const fs::path& target)
    {
        std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".work-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw Failure("cannot make a folder beside '" + target.string() + "': " + std::strerror(errno));
        path = pattern;
    }
    ~WorkFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    fs::path path;
};

void enterRoot(const CaptureOptions& options)
{
    if (options.root.empty())
    {
        if (std::string failure; !enterDataFolder(failure))
            throw Failure(failure + "; run from the folder that holds it, or give --root");
        return;
    }
    std::error_code ec;
    fs::current_path(options.root, ec);
    if (ec)
        throw Failure("cannot enter the folder '" + options.root + "': " + ec.message());
    if (!holdsDemoData("."))
        throw Failure("no data/ folder in '" + fs::current_path().string() + "' (--root)");
}

FrameClock clockFor(const CaptureOptions& options)
{
    if (options.fps.given())
        return FrameClock::perSecond(options.fps.frames, options.fps.seconds);
    return options.video.empty() ? FrameClock() : FrameClock::perSecond(CaptureOptions::VIDEO_FPS);
}

void listScenes(const Run& run)
{
    const FramePlan& plan = run.plan;
    for (std::size_t s = 0; s < plan.sceneStarts.size(); ++s)
    {
        const std::uint64_t begin = plan.sceneStarts[s];
        const std::uint64_t end = s + 1 < plan.sceneStarts.size() ? plan.sceneStarts[s + 1] : plan.frameCount;
        std::printf("scene %zu: frames %llu-%llu, %.3f s to %.3f s\n", s + 1, static_cast<unsigned long long>(begin),
                    static_cast<unsigned long long>(end - 1), run.clock.msAt(begin) / 1000.0,
                    run.clock.msAt(end) / 1000.0);
    }
    std::printf("%llu frames, %.3f s\n", static_cast<unsigned long long>(plan.frameCount),
                run.clock.msAt(plan.frameCount) / 1000.0);
}

std::set<std::uint64_t> stillFrames(const Run& run)
{
    std::set<std::uint64_t> frames;
    const std::uint64_t lastOfTimeline = run.plan.frameCount - 1;
    for (double seconds : run.options.stills)
    {
        const std::uint64_t frame = run.clock.frameNearest(seconds);
        if (frame > lastOfTimeline)
            throw Failure("--at " + secondsText(seconds) + " is past the end of the timeline (last frame at " +
                          secondsText(run.clock.msAt(lastOfTimeline) / 1000.0) + " s)");
        frames.insert(frame);
    }
    return frames;
}

// The whole range chosen by --frames (or the timeline), before any --part.
FrameRange wholeRange(const Run& run)
{
    const std::uint64_t lastOfTimeline = run.plan.frameCount - 1;
    FrameRange range{0, lastOfTimeline};
    if (!run.options.first)
        return range;
    range.first = *run.options.first;
    range.last = run.options.last ? *run.options.last : lastOfTimeline;
    if (range.last > lastOfTimeline)
        throw Failure("frame " + std::to_string(range.last) + " is past the end of the timeline (frames 0 to " +
                      std::to_string(lastOfTimeline) + " at this rate)");
    if (range.first > range.last)
        throw Failure("no frame to write: the timeline ends at frame " + std::to_string(lastOfTimeline));
    return range;
}

Selection selectFrames(const Run& run)
{
    Selection selection;
    if (!run.options.stills.empty())
    {
        selection.stills = stillFrames(run);
        selection.range = FrameRange{*selection.stills.begin(), *selection.stills.rbegin()};
        return selection;
    }
    selection.range = wholeRange(run);
    const PartChoice& part = run.options.part;
    if (part.count && !shareOf(selection.range, part.index, part.count, selection.range))
        throw Failure("part " + std::to_string(part.index) + "/" + std::to_string(part.count) +
                      " holds no frame: the range has only " + std::to_string(wholeRange(run).size()));
    return selection;
}

std::unique_ptr<OfflineDemo> openDemo(const Run& run)
{
    const CaptureOptions& o = run.options;
    try
    {
        return std::make_unique<OfflineDemo>(o.width, o.height, run.seed, run.clock,
                                             o.stretch ? FrameShape::FILLED : FrameShape::BARS);
    }
    catch (const WindowCreationException& error)
    {
        throw Failure(std::string("cannot open an OpenGL window of ") + std::to_string(o.width) + "x" +
                      std::to_string(o.height) + " (" + error.what() + "); " +
                      (std::getenv("DISPLAY") ? "does the display offer OpenGL?"
                                              : "there is no X display: run under xvfb-run -a -s \"-screen 0 1920x1080x24\""));
    }
}

// What a video part says it is: which share of which frames, at what size (and shape), rate and
// seed. A join
// takes only the parts that say they are the ones it needs, in its order.
std::string partLabel(const Run& run, const FrameRange& range, unsigned int index, unsigned int count)
{
    const CaptureOptions& o = run.options;
    return "vurkel-capture part " + std::to_string(index) + "/" + std::to_string(count) + " of frames " +
           std::to_string(range.first) + "-" + std::to_string(range.last) + ", " + std::to_string(o.width) + "x" +
           std::to_string(o.height) + (o.stretch ? " stretched" : "") + " at " + run.clock.rateText() +
           " frames/s, seed " + std::to_string(run.seed) + ", quality " + std::to_string(o.quality) + ", preset " +
           videoPreset(o);
}

// The pictures' encoding: a keyframe every half second at the run's rate.
VideoEncoding encodingOf(const Run& run)
{
    VideoEncoding encoding;
    encoding.quality = run.options.quality;
    encoding.preset = videoPreset(run.options);
    encoding.keyframeFrames = static_cast<unsigned int>(std::max(1.0, std::round(run.clock.framesPerSecond() / 2.0)));
    return encoding;
}

// Where written frames go: numbered PNG files, or the encoder of a video part that appears whole
// (the part that --part chose).
class FrameSink
{
public:
    FrameSink(const Run& run, const fs::path& outDir, const std::string& part) : outDir(outDir), part(part)
    {
        if (part.empty())
            return;
        std::string error;
        partial = makeTemporaryFor(part, error);
        if (partial.empty())
            throw Failure(error);
        const PartChoice& choice = run.options.part;
        encoder = std::make_unique<Child>(encodePartCommand(run.options.width, run.options.height, run.clock.rateText(),
                                                            encodingOf(run),
                                                            partLabel(run, wholeRange(run), choice.index, choice.count),
                                                            partial),
                                          true);
    }
    ~FrameSink()
    {
        encoder.reset();
        if (!partial.empty())
            std::remove(partial.c_str());
    }
    void put(std::uint64_t frame, const RgbImage& image)
    {
        std::string error;
        if (encoder && !encoder->write(image.pixels))
            throw Failure("ffmpeg stopped taking frames");
        if (!encoder && !writePng((outDir / frameName(frame)).string(), image, error))
            throw Failure(error);
    }
    void finish()
    {
        std::string error;
        if (encoder && !encoder->wait())
            throw Failure("ffmpeg failed to encode the frames (its messages are above)");
        if (encoder && !replaceWith(partial, part, error))
            throw Failure(error);
        partial.clear();
    }

private:
    fs::path outDir;
    std::string part;
    std::string partial;
    std::unique_ptr<Child> encoder;
};

// One byte per frame to the watcher, or a progress line of our own.
class FrameReport
{
public:
    FrameReport(int fd, std::uint64_t total) : fd(fd), line(total, "running the timeline up to the first frame") {}
    void frameDone(std::uint64_t written)
    {
        if (fd < 0)
            return line.show(written);
        const char one = 1;
        if (::write(fd, &one, 1) != 1)
            throw Failure("the process watching this worker went away");
    }
    void finish(std::uint64_t written)
    {
        if (fd < 0)
            line.finish(written);
    }

private:
    int fd;
    Progress line;
};

// Renders the selection, in this process, into PNG files in `outDir` or the video part `part`.
int renderSelection(const Run& run, const Selection& selection, const fs::path& outDir, const std::string& part)
{
    // Before the engine too: a signal while the window opens would otherwise become SDL's quit
    // event, which nobody reads here.
    catchStopSignals();
    const std::unique_ptr<OfflineDemo> demo = openDemo(run);
    catchStopSignals();
    FrameSink sink(run, outDir, part);
    FrameReport report(run.options.progressFd, selection.total());
    const std::uint64_t first = selection.range.first, last = selection.range.last;
    RgbImage image;
    std::uint64_t written = 0;
    for (std::uint64_t frame = 0; frame <= last; ++frame)
    {
        if (stopSignal())
        {
            std::cerr << "vurkel-capture: stopped at frame " << frame << "; " << written << " frame(s) written"
                      << std::endl;
            return 128 + stopSignal();
        }
        // The frame before the first one written is composed too, so that the GL state the
        // composition leaves from frame to frame is the same as in a run from the start.
        const bool write = selection.wanted(frame);
        if (write || frame + 1 == first)
            demo->compose();
        if (write)
        {
            demo->readFrame(image);
            sink.put(frame, image);
            report.frameDone(++written);
        }
        if (!demo->advance() && frame < last)
            throw Failure("the timeline ended early, at frame " + std::to_string(frame));
    }
    sink.finish();
    report.finish(written);
    return 0;
}

// Worker `index` of `count`: the run's picture, clock, seed and range, its share and `output`.
std::vector<std::string> workerArgs(const Run& run, const FrameRange& range, unsigned int index, unsigned int count,
                                    const std::vector<std::string>& output)
{
    const CaptureOptions& o = run.options;
    std::vector<std::string> args = {"vurkel-capture", "--root", fs::current_path().string(), "--size",
                                     std::to_string(o.width) + "x" + std::to_string(o.height), "--fps",
                                     run.clock.rateText(), "--seed", std::to_string(run.seed), "--frames",
                                     std::to_string(range.first) + "-" + std::to_string(range.last), "--part",
                                     std::to_string(index) + "/" + std::to_string(count), "--quality",
                                     std::to_string(o.quality), "--preset", videoPreset(o)};
    if (o.stretch)
        args.push_back("--stretch");
    args.insert(args.end(), output.begin(), output.end());
    return args;
}

unsigned int workerCount(const CaptureOptions& options, const FrameRange& range)
{
    const std::uint64_t wanted = options.jobs ? options.jobs : usableCores();
    return static_cast<unsigned int>(std::min<std::uint64_t>(wanted, range.size()));
}

// The workers render the range, each into its `outputs` entry; the outcome is announced, a
// failure thrown. Frames they wrote into `framesDir` (PNG frames) stay there and are counted in
// the reason; a video's parts are in its work folder, which goes with them.
void renderWithWorkers(const Run& run, const FrameRange& range, const std::vector<std::vector<std::string>>& outputs,
                       const fs::path& framesDir = fs::path())
{
    const unsigned int count = static_cast<unsigned int>(outputs.size());
    std::vector<std::vector<std::string>> args;
    for (unsigned int k = 1; k <= count; ++k)
        args.push_back(workerArgs(run, range, k, count, outputs[k - 1]));
    const JobOutcome outcome = runWorkers(args, range.size());
    if (outcome.status != 0)
    {
        const std::string left = framesDir.empty() || outcome.written == 0
                                     ? "nothing written"
                                     : std::to_string(outcome.written) + " of the " + std::to_string(range.size()) +
                                           " frame(s) written into " + framesDir.string() + ", no soundtrack.wav";
        if (outcome.status > 128)
            throw Stopped(outcome.failure + "; " + left, outcome.status);
        throw Failure(outcome.failure + "; " + left);
    }
    std::cerr << "vurkel-capture: " << count << " worker(s), the largest at " << (outcome.peakWorkerKb + 512) / 1024
              << " MB at its peak (itself or its encoder)" << std::endl;
}

// Proves, before any frame, that a video of this name can be made: ffmpeg chooses the container
// by the name's extension, and some take neither H.264 nor AAC.
void checkVideoName(const fs::path& video)
{
    std::string error;
    const std::string probe = makeTemporaryFor(video.string(), error);
    if (probe.empty())
        throw Failure(error);
    const bool accepted = Child(muxerCheckCommand(probe), false, "/dev/null").wait();
    std::remove(probe.c_str());
    honourStop("nothing written");
    if (!accepted)
        throw UsageFailure("cannot make a video named '" + video.filename().string() +
                           "': ffmpeg has no container of that name for H.264 and AAC (name it .mp4, .mkv or .mov)");
}

void prepareVideo(const fs::path& video)
{
    for (const char* tool : {"ffmpeg", "ffprobe"})
        if (!onPath(tool))
            throw Failure(std::string("--video needs ffmpeg and ffprobe; ") + tool +
                          " is not installed (on Debian: apt-get install ffmpeg); "
                          "without it, write PNG frames and a WAV with --out");
    requireWritableFolder(video.parent_path());
    checkVideoName(video);
}

std::string textOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Proves that `parts` are the shares of `range` this video needs, in order and whole: each says
// which share it is (partLabel) and holds that share's frames.
void checkParts(const Run& run, const FrameRange& range, const std::vector<std::string>& parts, const fs::path& workDir)
{
    const unsigned int count = static_cast<unsigned int>(parts.size());
    if (count > range.size())
        throw Failure(std::to_string(count) + " parts for " + std::to_string(range.size()) +
                      " frame(s): a part would hold none");
    for (unsigned int k = 1; k <= count; ++k)
    {
        const std::string& part = parts[k - 1];
        FrameRange share;
        shareOf(range, k, count, share); // every share holds a frame
        const fs::path facts = workDir / ("part-" + std::to_string(k) + ".txt");
        const bool probed = Child(partFactsCommand(part, facts.string()), false, "/dev/null").wait();
        honourStop("nothing written");
        const std::optional<PartFacts> found = probed ? readPartFacts(textOf(facts)) : std::nullopt;
        if (!found)
            throw Failure("'" + part + "' is not a video part: ffprobe cannot read it");
        const std::string wanted = partLabel(run, range, k, count);
        if (found->label != wanted)
            throw Failure("'" + part + "' is not the part this video needs in place " + std::to_string(k) + ": " +
                          (found->label.empty() ? "it does not say what it is" : "it says \"" + found->label + "\"") +
                          ", where this video needs \"" + wanted + "\"");
        if (found->frames != share.size())
            throw Failure("'" + part + "' holds " + std::to_string(found->frames) + " frame(s) where part " +
                          std::to_string(k) + "/" + std::to_string(count) + " holds " + std::to_string(share.size()) +
                          ": it was cut short or changed");
        // Its header may be whole while its frames are not.
        const fs::path errors = workDir / ("part-" + std::to_string(k) + ".errors");
        const bool decoded = Child(decodeCheckCommand(part), false, errors.string()).wait();
        honourStop("nothing written");
        std::string said = textOf(errors);
        said = said.substr(0, said.find('\n'));
        if (said.rfind("[", 0) == 0 && said.find("] ") != std::string::npos) // "[h264 @ 0x...] "
            said = said.substr(said.find("] ") + 2);
        if (!decoded || !said.empty())
            throw Failure("'" + part + "' is damaged: its frames do not decode (ffmpeg: " +
                          (said.empty() ? std::string("it failed") : "\"" + said + "\"") + ")");
    }
}

// The sound of frames `range` for a video: the master's stretch of them (--sound), or the track
// mixed into a WAV in `workDir`.
SoundSource soundOf(const Run& run, const FrameRange& range, const fs::path& workDir)
{
    SoundSource source;
    if (!run.options.sound.empty())
    {
        SoundFacts facts;
        std::string error;
        readSoundFacts(run.options.sound, facts, error); // checked already
        source.file = run.options.sound;
        source.firstSample = run.clock.samplesAt(range.first) * facts.rate / FrameClock::SAMPLE_RATE;
        source.endSample = run.clock.samplesAt(range.last + 1) * facts.rate / FrameClock::SAMPLE_RATE;
        return source;
    }
    std::string error;
    source.file = (workDir / "soundtrack.wav").string();
    if (!writeWav(source.file, mixSoundtrack(run.clock, range.first, range.last), 2, FrameClock::SAMPLE_RATE, error))
        throw Failure(error);
    return source;
}

// The parts in order, with the sound of `range` encoded once, into `video` (whole or not at all):
// the frames it holds are counted against the range's before it takes its name.
void joinInto(const Run& run, const FrameRange& range, const std::vector<std::string>& parts, const fs::path& video,
              const fs::path& workDir)
{
    checkParts(run, range, parts, workDir);
    std::string error;
    const SoundSource sound = soundOf(run, range, workDir);
    honourStop("nothing written");
    const fs::path list = workDir / "parts.txt";
    const std::string listText = concatList(parts);
    if (!writeFileWhole(list.string(), listText.data(), listText.size(), error))
        throw Failure(error);
    Scratch partial(makeTemporaryFor(video.string(), error));
    if (partial.path.empty())
        throw Failure(error);
    const VideoTags tags{VIDEO_TITLE, VIDEO_ARTIST, VURKEL_RELEASE_YEAR};
    const bool joined =
        Child(joinCommand(list.string(), sound, run.options.soundKbps, tags, partial.path), false).wait();
    honourStop("nothing written");
    if (!joined)
        throw Failure("ffmpeg failed to join the parts and the soundtrack (its messages are above); nothing written");
    const fs::path counted = workDir / "joined-frames.txt";
    const bool probed = Child(frameCountCommand(partial.path, counted.string()), false, "/dev/null").wait();
    honourStop("nothing written");
    const std::optional<std::uint64_t> frames = probed ? readFrameCount(textOf(counted)) : std::nullopt;
    if (!frames || *frames != range.size())
        throw Failure("ffmpeg joined " + (frames ? std::to_string(*frames) : std::string("an unreadable number of")) +
                      " frame(s) where the parts hold " + std::to_string(range.size()) +
                      " (its messages are above); nothing written");
    if (!replaceWith(partial.path, video.string(), error))
        throw Failure(error);
    partial.keep();
    std::cerr << "vurkel-capture: wrote " << video.string() << std::endl;
}

// A master given with --sound must be the track itself, without its losses: a lossless file as
// long as the track (within a millisecond, so that any rate may hold it).
void checkSoundMaster(const std::string& file)
{
    SoundFacts master;
    std::string error;
    if (!readSoundFacts(file, master, error))
        throw Failure(error);
    if (!master.lossless)
        throw Failure("'" + file + "' is not a lossless master (its samples are a lossy code): give the track "
                      "as WAV or FLAC, or leave --sound out for the MP3");
    if (master.channels < 1 || master.channels > 2 || master.rate == 0)
        throw Failure("'" + file + "' has " + std::to_string(master.channels) + " channels: a master is mono or stereo");
    Pcm track;
    if (!decodeMp3File(MUSIC_FILE, track, error))
        throw Failure(error);
    const double masterSeconds = static_cast<double>(master.frames) / master.rate;
    const double trackSeconds = static_cast<double>(track.frames()) / track.rate;
    if (std::fabs(masterSeconds - trackSeconds) > 0.001)
        throw Failure("'" + file + "' lasts " + secondsText(masterSeconds) + " s where the track lasts " +
                      secondsText(trackSeconds) + " s: it is not the master of this track");
}

int captureVideo(const Run& run, const fs::path& video)
{
    const FrameRange range = wholeRange(run);
    const WorkFolder work(video);
    const unsigned int count = workerCount(run.options, range);
    std::vector<std::string> parts;
    std::vector<std::vector<std::string>> outputs;
    for (unsigned int k = 1; k <= count; ++k)
    {
        parts.push_back((work.path / ("part-" + std::to_string(k) + ".mp4")).string());
        outputs.push_back({"--video", parts.back()});
    }
    renderWithWorkers(run, range, outputs);
    joinInto(run, range, parts, video, work.path);
    return 0;
}

int captureFrames(const Run& run, const fs::path& outDir)
{
    const Selection selection = selectFrames(run);
    if (!selection.stills.empty() || run.options.part.count)
        return renderSelection(run, selection, outDir, std::string());
    const unsigned int count = workerCount(run.options, selection.range);
    watchStopRequests();
    renderWithWorkers(run, selection.range, std::vector<std::vector<std::string>>(count, {"--out", outDir.string()}),
                      outDir);
    std::string error;
    const std::vector<std::int16_t> sound = mixSoundtrack(run.clock, selection.range.first, selection.range.last);
    honourStop("the " + std::to_string(selection.total()) + " frame(s) written into " + outDir.string() +
               ", no soundtrack.wav");
    if (!writeWav((outDir / "soundtrack.wav").string(), sound, 2, FrameClock::SAMPLE_RATE, error))
        throw Failure(error);
    std::cerr << "vurkel-capture: wrote " << selection.total() << " frame(s) and soundtrack.wav into "
              << outDir.string() << std::endl;
    return 0;
}

int capture(CaptureOptions options)
{
    const fs::path outDir = fs::absolute(options.outDir);
    const fs::path video = options.video.empty() ? fs::path() : fs::absolute(options.video);
    std::vector<std::string> parts;
    for (const std::string& part : options.parts)
        parts.push_back(fs::absolute(part).string());
    // Named from the working folder, read from the data's.
    if (!options.sound.empty())
        options.sound = fs::absolute(options.sound).string();
    enterRoot(options);
    const unsigned int seed =
        options.seed ? *options.seed : readDemoSettings().setup.seed;
    const FrameClock clock = clockFor(options);
    const Run run{options, clock, seed, planFrames(clock, seed)};
    if (options.listScenes)
    {
        listScenes(run);
        return 0;
    }
    // Output first: a mistake there should not cost a run.
    if (video.empty())
    {
        requireWritableFolder(outDir);
        return captureFrames(run, outDir);
    }
    if (options.part.count) // a silent part for a later --join
    {
        requireWritableFolder(video.parent_path());
        return renderSelection(run, selectFrames(run), outDir, video);
    }
    watchStopRequests();
    prepareVideo(video);
    if (!options.sound.empty())
        checkSoundMaster(options.sound);
    if (!options.join)
        return captureVideo(run, video);
    for (const std::string& part : parts)
        if (!fs::is_regular_file(part))
            throw Failure("no video part '" + part + "'");
    const WorkFolder work(video);
    joinInto(run, wholeRange(run), parts, video, work.path);
    return 0;
}

// A worker watched through --progress-fd ends with its watcher, and writes no copy of the demo's
// start-up lines; otherwise the demo's console lines go to stderr: stdout is the tool's own.
void routeConsole(const CaptureOptions& options)
{
    static std::ofstream nowhere;
    if (options.progressFd >= 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        nowhere.open("/dev/null");
        std::cout.rdbuf(nowhere.rdbuf());
    }
    else
        std::cout.rdbuf(std::cerr.rdbuf());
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
    if (options.version)
    {
        std::cout << "vurkel-capture " VURKEL_VERSION << std::endl;
        return 0;
    }
    routeConsole(options);
    // A size the driver cannot render is a mistake of the command line, said with its figures.
    const bool renders = !options.listScenes && !options.join;
    const std::optional<RenderLimits> limits = renders ? queryRenderLimits() : std::nullopt;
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
    catch (const Stopped& stop)
    {
        std::cerr << "vurkel-capture: " << stop.what() << std::endl;
        return stop.status;
    }
    catch (const UsageFailure& mistake)
    {
        std::cerr << "vurkel-capture: " << mistake.what() << std::endl;
        return EXIT_USAGE;
    }
    catch (const std::exception& failure)
    {
        std::cerr << "vurkel-capture: " << failure.what() << std::endl;
        return EXIT_FAILED;
    }
}
