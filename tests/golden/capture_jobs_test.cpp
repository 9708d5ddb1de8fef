// vurkel-capture's workers as processes: shares of a range that are the frames of one process,
// a video of them with its rate, colour tags, pictures and sound, the recipe for several machines
// run here with two local job slots, a worker killed midway, and video names no muxer takes.
#include "CaptureOptions.h"
#include "CaptureRun.h"
#include "KeepDisplay.h"
#include "OfflineDemo.h"
#include "Png.h"
#include "Wav.h"
#include "TempFolder.h"
#include "Music/Mp3Decoder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <sstream>
#include <memory>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
const fs::path OUTPUT = fs::path(VURKEL_BINARY_DIR) / "test-output" / "capture-jobs";
// 90 frames at 60 frames/s across the cut from the titles to the spectrum scene (frame 684).
const std::uint64_t FIRST = 640, LAST = 729;
const std::string RANGE = std::to_string(FIRST) + "-" + std::to_string(LAST);
const unsigned int WIDTH = 320, HEIGHT = 240;

// What a shell command writes on its standard output.
std::string outputOf(const std::string& command)
{
    std::string text;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

std::string probe(const fs::path& video, const std::string& stream, const std::string& entries)
{
    std::string value = outputOf("ffprobe -v error -select_streams " + stream + " -show_entries " + entries +
                                 " -of default=noprint_wrappers=1 " + quoted(video));
    return value;
}

// Peak signal-to-noise ratio of b against a, in dB.
double psnr(const unsigned char* a, const unsigned char* b, std::size_t size)
{
    double squares = 0.0;
    for (std::size_t i = 0; i < size; ++i)
        squares += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    const double mean = squares / size;
    return mean == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

class CaptureJobs : public CaptureTest
{
protected:
    CaptureJobs() : CaptureTest(OUTPUT) {}
    void SetUp() override
    {
        if (std::system("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "ffmpeg is not installed";
        CaptureTest::SetUp();
    }
};

// The same frames whatever the number of workers: each runs the timeline from its start.
TEST_F(CaptureJobs, FramesOfOneThreeAndSevenWorkersAreTheSame)
{
    std::vector<fs::path> dirs;
    for (const char* jobs : {"1", "3", "7"})
    {
        dirs.push_back(freshFolder(std::string("png-") + jobs));
        const CaptureRun run = runCapture({"--fps", "60", "--frames", RANGE, "--jobs", jobs}, dirs.back());
        ASSERT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(run.messages.find(std::string(jobs) + " worker(s)"), std::string::npos) << run.messages;
    }
    for (std::uint64_t frame = FIRST; frame <= LAST; ++frame)
    {
        RgbImage one, other;
        std::string error;
        ASSERT_TRUE(readPng((dirs[0] / frameName(frame)).string(), one, error)) << error;
        for (std::size_t d = 1; d < dirs.size(); ++d)
        {
            ASSERT_TRUE(readPng((dirs[d] / frameName(frame)).string(), other, error)) << error;
            ASSERT_TRUE(one.pixels == other.pixels) << frameName(frame) << " of " << dirs[d].filename();
        }
    }
    EXPECT_FALSE(fs::exists(dirs[0] / frameName(FIRST - 1)));
    EXPECT_FALSE(fs::exists(dirs[0] / frameName(LAST + 1)));
}

// PNG frames of the range from one process.
std::vector<RgbImage> referenceFrames(const fs::path& dir)
{
    std::vector<RgbImage> frames;
    const CaptureRun run = runCapture({"--fps", "60", "--frames", RANGE, "--jobs", "1"}, dir);
    EXPECT_EQ(run.status, 0) << run.messages;
    for (std::uint64_t frame = FIRST; frame <= LAST; ++frame)
    {
        frames.emplace_back();
        std::string error;
        EXPECT_TRUE(readPng((dir / frameName(frame)).string(), frames.back(), error)) << error;
    }
    return frames;
}

// The lowest PSNR of a video's decoded frames (converted back with BT.709) against the frames.
double lowestPsnr(const fs::path& video, const std::vector<RgbImage>& frames)
{
    const std::string pixels = outputOf("ffmpeg -v error -i " + quoted(video) +
                                        " -vf scale=in_color_matrix=bt709:in_range=tv -f rawvideo -pix_fmt rgb24 -");
    const std::size_t frameBytes = std::size_t(WIDTH) * HEIGHT * 3;
    EXPECT_EQ(pixels.size(), frames.size() * frameBytes);
    double lowest = 99.0;
    for (std::size_t k = 0; k < frames.size() && (k + 1) * frameBytes <= pixels.size(); ++k)
        lowest = std::min(lowest, psnr(frames[k].pixels.data(),
                                       reinterpret_cast<const unsigned char*>(pixels.data()) + k * frameBytes,
                                       frameBytes));
    return lowest;
}

// The track decoded, interleaved stereo at 44.1 kHz.
const Pcm& decodedTrack()
{
    static Pcm music;
    if (music.samples.empty())
    {
        std::string error;
        EXPECT_TRUE(decodeMp3File(std::string(VURKEL_SOURCE_DIR) + "/data/music/vurkel.mp3", music, error)) << error;
    }
    return music;
}

double startSeconds(const fs::path& video, const std::string& stream)
{
    return std::atof(probe(video, stream, "stream=start_time").substr(11).c_str());
}

// A video's sound as a player takes it: the left channel decoded at 44.1 kHz, and how many of its
// samples come before the first picture's moment (the streams' start times).
struct DecodedSound
{
    std::vector<double> left;
    long lead = 0;
};

DecodedSound decodedSound(const fs::path& video)
{
    const std::string bytes = outputOf("ffmpeg -v error -i " + quoted(video) + " -f s16le -ac 2 -ar 44100 -");
    DecodedSound sound;
    for (std::size_t i = 0; 4 * i + 4 <= bytes.size(); ++i)
    {
        std::int16_t left;
        std::memcpy(&left, bytes.data() + 4 * i, 2);
        sound.left.push_back(left);
    }
    sound.lead = std::lround((startSeconds(video, "v:0") - startSeconds(video, "a:0")) * 44100.0);
    return sound;
}

// The correlation of the sound from its first picture's moment and `slack` samples more with the
// track's from the first frame's moment.
double correlationWithTrack(const DecodedSound& sound, long slack = 0)
{
    const Pcm& music = decodedTrack();
    const long lead = sound.lead + slack;
    const std::size_t start = FrameClock::perSecond(60).samplesAt(FIRST);
    std::vector<double> decoded, track;
    for (std::size_t i = std::max(0L, lead); i < sound.left.size() && 2 * (start + i - lead) < music.samples.size(); ++i)
    {
        decoded.push_back(sound.left[i]);
        track.push_back(music.samples[2 * (start + i - lead)]);
    }
    return correlation(decoded, track);
}

double soundCorrelation(const fs::path& video, std::size_t& decodedFrames)
{
    const DecodedSound sound = decodedSound(video);
    decodedFrames = sound.left.size();
    return correlationWithTrack(sound);
}

// A video of three workers' parts: the range's frames at 60 frames/s tagged BT.709, each picture
// close to the PNG frame of its number, and the track's sound from the range's first moment.
TEST_F(CaptureJobs, AVideoOfThreeWorkersHoldsTheRangeTaggedAndInTime)
{
    const fs::path dir = freshFolder("video");
    const std::vector<RgbImage> frames = referenceFrames(dir / "png");
    const fs::path video = dir / "film.mp4";
    const CaptureRun run = runCapture({"--frames", RANGE, "--jobs", "3", "--video", video.string()}, dir / "unused");
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(probe(video, "v:0", "stream=codec_name,pix_fmt,nb_frames,r_frame_rate,color_space,color_primaries,"
                                  "color_transfer,color_range"),
              "codec_name=h264\npix_fmt=yuv420p\ncolor_range=tv\ncolor_space=bt709\ncolor_transfer=bt709\n"
              "color_primaries=bt709\nr_frame_rate=60/1\nnb_frames=90\n");
    EXPECT_NEAR(std::atof(probe(video, "v:0", "stream=duration").substr(9).c_str()), 1.5, 0.001);
    EXPECT_EQ(probe(video, "a:0", "stream=codec_name,sample_rate,channels"),
              "codec_name=aac\nsample_rate=48000\nchannels=2\n");

    // One process's video of the range: 32.5 dB at its worst frame (thin coloured lines lose most
    // to the halved chroma); three workers' 32.5 dB too.
    EXPECT_GT(lowestPsnr(video, frames), 31.0);
    std::size_t soundFrames = 0;
    EXPECT_GT(soundCorrelation(video, soundFrames), 0.99);
    EXPECT_NEAR(double(soundFrames), 1.5 * 44100, 2048.0);
}

namespace
{
// The frame types of a video's pictures in order: "IBBPBBP...".
std::string pictureTypes(const fs::path& video)
{
    const std::string rows = outputOf("ffprobe -v error -select_streams v:0 -show_entries frame=pict_type "
                                      "-of default=noprint_wrappers=1:nokey=1 " + quoted(video));
    std::string types;
    for (char c : rows)
        if (c == 'I' || c == 'P' || c == 'B')
            types += c;
    return types;
}

// The settings x264 wrote into the stream, as "name=value" words.
std::string encoderSettings(const fs::path& video)
{
    const std::string bytes = readBytes(video.string());
    const std::size_t at = bytes.find("x264 - core");
    return at == std::string::npos ? "" : " " + bytes.substr(at, bytes.find('\0', at) - at) + " ";
}

int bitRate(const fs::path& video, const std::string& stream)
{
    return std::atoi(probe(video, stream, "stream=bit_rate").substr(9).c_str());
}
}

// What video sites ask of an upload: a keyframe every half second opening a closed group,
// at most 2 B-frames in a row, no edit lists, AAC at 48 kHz and 384 kbit/s, title, artist and
// year; the sound in time with the picture in MP4 (no edit list to skip the encoder's priming)
// as in Matroska. Two workers, so that a part's first frame is a keyframe of its own.
TEST_F(CaptureJobs, AVideoIsAsVideoSitesAskAndItsEncodingCanBeChosen)
{
    const fs::path dir = freshFolder("upload");
    const fs::path video = dir / "film.mp4";
    CaptureRun run = runCapture({"--frames", RANGE, "--jobs", "2", "--video", video.string()}, dir / "unused");
    ASSERT_EQ(run.status, 0) << run.messages;
    const std::string types = pictureTypes(video);
    ASSERT_EQ(types.size(), 90u) << types;
    std::vector<std::size_t> keyframes;
    for (std::size_t k = 0; k < types.size(); ++k)
        if (types[k] == 'I')
            keyframes.push_back(k);
    EXPECT_EQ(keyframes, (std::vector<std::size_t>{0, 30, 45, 75})) << types;
    EXPECT_NE(types.find("BB"), std::string::npos) << types;
    EXPECT_EQ(types.find("BBB"), std::string::npos) << types;
    const std::string settings = encoderSettings(video);
    for (const char* wanted : {" bframes=2 ", " open_gop=0 ", " keyint=30 ", " scenecut=0 ", " crf=18.0 "})
        EXPECT_NE(settings.find(wanted), std::string::npos) << wanted << " not in" << settings;
    EXPECT_EQ(readBytes(video.string()).find("elst"), std::string::npos) << "an edit list";
    EXPECT_EQ(probe(video, "a:0", "stream=codec_name,sample_rate,channels"),
              "codec_name=aac\nsample_rate=48000\nchannels=2\n");
    EXPECT_NEAR(bitRate(video, "a:0"), 384000, 20000);
    EXPECT_EQ(outputOf("ffprobe -v error -show_entries format_tags=title,artist,date,comment "
                       "-of default=noprint_wrappers=1 " + quoted(video)),
              "TAG:title=Vurkel\nTAG:artist=Trevolk\nTAG:date=" VURKEL_RELEASE_YEAR "\n");
    std::size_t soundFrames = 0;
    EXPECT_GT(soundCorrelation(video, soundFrames), 0.99) << "MP4";

    const fs::path matroska = dir / "film.mkv";
    run = runCapture({"--frames", RANGE, "--jobs", "2", "--video", matroska.string()}, dir / "unused");
    ASSERT_EQ(run.status, 0) << run.messages;
    // Matroska keeps times in whole milliseconds: in time within one.
    const DecodedSound sound = decodedSound(matroska);
    double best = -1.0;
    for (long slack = -44; slack <= 44; ++slack)
        best = std::max(best, correlationWithTrack(sound, slack));
    EXPECT_GT(best, 0.99) << "Matroska";

    const fs::path small = dir / "small.mp4";
    run = runCapture({"--frames", RANGE, "--jobs", "2", "--quality", "30", "--preset", "ultrafast", "--sound-bitrate",
                      "128", "--video", small.string()},
                     dir / "unused");
    ASSERT_EQ(run.status, 0) << run.messages;
    const std::string smallSettings = encoderSettings(small);
    for (const char* wanted : {" crf=30.0 ", " subme=0 ", " bframes=2 ", " keyint=30 "})
        EXPECT_NE(smallSettings.find(wanted), std::string::npos) << wanted << " not in" << smallSettings;
    EXPECT_NEAR(bitRate(small, "a:0"), 128000, 10000);
    EXPECT_LT(fs::file_size(small), fs::file_size(video));
}

// --sound: the video's sound from a lossless master of the track instead of the MP3, taken from
// the range's first moment; a master of another length, or a lossy one, is refused.
TEST_F(CaptureJobs, AMasterGivesTheVideoItsSoundAndAWrongOneIsRefused)
{
    const fs::path dir = freshFolder("master");
    // The track with its polarity turned: what the video holds then can only come from it.
    std::vector<std::int16_t> turned(decodedTrack().samples.size());
    for (std::size_t i = 0; i < turned.size(); ++i)
        turned[i] = static_cast<std::int16_t>(std::lround(-32767.0f * std::clamp(decodedTrack().samples[i], -1.0f, 1.0f)));
    std::string error;
    ASSERT_TRUE(writeWav((dir / "master.wav").string(), turned, 2, 44100, error)) << error;
    turned.resize(turned.size() - 2 * 44100);
    ASSERT_TRUE(writeWav((dir / "short.wav").string(), turned, 2, 44100, error)) << error;

    const fs::path video = dir / "film.mp4";
    CaptureRun run = runCapture({"--frames", RANGE, "--jobs", "2", "--sound", (dir / "master.wav").string(),
                                 "--video", video.string()},
                                dir / "unused");
    ASSERT_EQ(run.status, 0) << run.messages;
    std::size_t soundFrames = 0;
    EXPECT_LT(soundCorrelation(video, soundFrames), -0.99);
    EXPECT_NEAR(double(soundFrames), 1.5 * 44100, 2048.0);

    const struct
    {
        fs::path sound;
        const char* reason;
    } refused[] = {
        {dir / "short.wav", "short.wav' lasts 105.000 s where the track lasts 106.000 s: it is not the master"},
        {fs::path(VURKEL_SOURCE_DIR) / "data/music/vurkel.mp3", "vurkel.mp3' is not a lossless master"},
    };
    for (const auto& wrong : refused)
    {
        fs::remove(video);
        run = runCapture({"--frames", RANGE, "--sound", wrong.sound.string(), "--video", video.string()}, dir / "unused");
        EXPECT_EQ(run.status, 1) << run.messages;
        EXPECT_NE(run.messages.find(wrong.reason), std::string::npos) << run.messages;
        EXPECT_FALSE(fs::exists(video));
    }
}

// The recipe for several machines (tools/capture/capture-on-hosts.sh over GNU parallel), run here
// with this machine as a host of two job slots, makes the same file as two workers of one run.
TEST_F(CaptureJobs, TheRecipeForSeveralMachinesGivesTheVideoOfTwoWorkers)
{
    if (std::system("command -v parallel >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU parallel is not installed";
    const fs::path dir = freshFolder("hosts");
    const fs::path ours = dir / "jobs.mp4", theirs = dir / "hosts.mp4";
    const CaptureRun run = runCapture({"--frames", RANGE, "--jobs", "2", "--video", ours.string()}, dir / "unused");
    ASSERT_EQ(run.status, 0) << run.messages;
    const std::string recipe = "VURKEL_XVFB=no VURKEL_CAPTURE='" VURKEL_CAPTURE_BIN "' '" VURKEL_SOURCE_DIR
                               "/tools/capture/capture-on-hosts.sh' 2/: 2 " +
                               quoted(theirs) + " --root '" VURKEL_SOURCE_DIR "' --size 320x240 --seed " +
                               std::to_string(CAPTURE_SEED) + " --frames " + RANGE + " > " +
                               quoted(dir / "hosts.log") + " 2>&1";
    ASSERT_EQ(std::system(recipe.c_str()), 0) << readBytes((dir / "hosts.log").string());
    ASSERT_TRUE(fs::exists(theirs));
    EXPECT_TRUE(readBytes(ours.string()) == readBytes(theirs.string())) << "the two videos differ";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"hosts.log", "hosts.mp4", "jobs.mp4", "unused.log"}));
}

// The workers of a running job (children of `tool` named vurkel-capture).
std::vector<pid_t> workersOf(pid_t tool)
{
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc"))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = readBytes((entry.path() / "stat").string());
        const std::size_t close = stat.rfind(')');
        int parent = 0;
        if (close != std::string::npos && stat.find("(vurkel-capture)") != std::string::npos &&
            std::sscanf(stat.c_str() + close + 2, "%*c %d", &parent) == 1 && parent == tool)
            found.push_back(std::stoi(name));
    }
    return found;
}

// Processes whose command line names `folder` (workers and encoders write there).
std::size_t processesNaming(const fs::path& folder)
{
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator("/proc"))
    {
        std::string line = readBytes((entry.path() / "cmdline").string());
        std::replace(line.begin(), line.end(), '\0', ' ');
        count += line.find(folder.string()) != std::string::npos ? 1 : 0;
    }
    return count;
}

// vurkel-capture started with `args` after the project's root and size, its stderr in `log`, with
// `pathFirst` before the PATH when given.
pid_t startTool(const std::vector<std::string>& args, const fs::path& log, const fs::path& pathFirst = fs::path())
{
    std::vector<std::string> all = {VURKEL_CAPTURE_BIN, "--root", VURKEL_SOURCE_DIR, "--size", "320x240"};
    all.insert(all.end(), args.begin(), args.end());
    const std::string path = pathFirst.empty() ? std::string() : pathFirst.string() + ":" + std::getenv("PATH");
    const pid_t tool = fork();
    if (tool == 0)
    {
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen(log.c_str(), "w", stderr))
            _exit(126);
        if (!path.empty())
            setenv("PATH", path.c_str(), 1);
        // As from a terminal, also when these tests run as a background job (which ignores them).
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return tool;
}

// Waits up to 10 s for `ready`, checked every 20 ms.
bool waitFor(const std::function<bool()>& ready)
{
    for (int wait = 0; wait < 500; ++wait)
    {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

// A long job of three workers into `video`, its stderr in `dir`/tool.log, half a second into its
// frames: the tool's process id, and its workers (fewer when they did not all start in 10 s).
pid_t startLongJob(const fs::path& dir, const fs::path& video, std::vector<pid_t>& workers)
{
    const pid_t tool = startTool({"--frames", "0-3000", "--jobs", "3", "--video", video.string()}, dir / "tool.log");
    waitFor([&] { return (workers = workersOf(tool)).size() >= 3; });
    if (workers.size() == 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // into the frames
    return tool;
}

// The names in `dir`, sorted.
std::vector<std::string> namesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An ffmpeg in `folder` that runs the real one, but for a join: "hang" writes its process id into
// `folder`/joining and sleeps for 10 minutes; "short" joins only the first 25 frames, as a damaged part makes it.
fs::path fakeFfmpeg(const fs::path& folder, const std::string& join)
{
    fs::create_directories(folder);
    const std::string real = outputOf("command -v ffmpeg");
    const std::string onJoin = join == "hang" ? "echo $$ > " + quoted(folder / "joining") + "; exec sleep 600"
                                              : "exec " + real.substr(0, real.size() - 1) +
                                                    " \"${all[@]:0:$#-1}\" -frames:v 25 \"${all[-1]}\"";
    std::ofstream(folder / "ffmpeg") << "#!/bin/bash\nall=(\"$@\")\nif [[ \" $* \" == *\" concat \"* ]]; then " << onJoin
                                     << "; fi\nexec " << real.substr(0, real.size() - 1) << " \"$@\"\n";
    fs::permissions(folder / "ffmpeg", fs::perms::owner_all);
    return folder;
}

// A worker killed midway: the job ends with the reason and status 1, the other workers and the
// encoders are gone, and the earlier video at that path and the folder are as they were.
TEST_F(CaptureJobs, AKilledWorkerEndsTheJobAndLeavesTheEarlierVideo)
{
    const fs::path dir = freshFolder("killed");
    const fs::path video = dir / "film.mp4";
    std::ofstream(video) << "an earlier film";
    std::vector<pid_t> workers;
    const pid_t tool = startLongJob(dir, video, workers);
    ASSERT_EQ(workers.size(), 3u);
    kill(workers[1], SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(tool, &status, 0), tool);
    const std::string messages = readBytes((dir / "tool.log").string());
    ASSERT_TRUE(WIFEXITED(status)) << messages;
    EXPECT_EQ(WEXITSTATUS(status), 1) << messages;
    EXPECT_NE(messages.find("was killed by signal 9"), std::string::npos) << messages;
    EXPECT_EQ(processesNaming(dir), 0u) << "a worker or an encoder outlived the job";
    EXPECT_EQ(readBytes(video.string()), "an earlier film");
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"film.mp4", "tool.log"}));
}

// The watcher killed (SIGKILL: nothing of its own runs): its workers stop, told by the kernel (the
// parent-death signal) or by their next progress byte, which finds no reader, and they and their
// encoders are gone within seconds, with no video written. (Its empty work folder stays.)
TEST_F(CaptureJobs, AKilledWatcherTakesItsWorkersAndEncodersWithIt)
{
    const fs::path dir = freshFolder("watcher");
    const fs::path video = dir / "film.mp4";
    std::vector<pid_t> workers;
    const pid_t tool = startLongJob(dir, video, workers);
    ASSERT_EQ(workers.size(), 3u);
    kill(tool, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(tool, &status, 0), tool);
    std::size_t left = processesNaming(dir);
    for (int wait = 0; wait < 100 && left > 0; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left = processesNaming(dir);
    }
    EXPECT_EQ(left, 0u) << "a worker or an encoder outlived its watcher by 5 s";
    EXPECT_FALSE(fs::exists(video));
}

// The PNG frames in `dir`.
std::size_t pngFramesIn(const fs::path& dir)
{
    std::size_t count = 0;
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(dir, none))
        count += entry.path().extension() == ".png" ? 1 : 0;
    return count;
}

// A stop signal at any stage of a job (rendering PNG frames or a video's parts, joining after the
// workers, a join of parts made elsewhere) ends it with 128 + the signal, says what it leaves,
// and leaves only that: no process, no temporary file, the earlier video as it was.
TEST_F(CaptureJobs, AStopSignalEndsAJobAtAnyStageAndSaysWhatIsLeft)
{
    const struct
    {
        const char* name;
        std::vector<std::string> args; // "DIR" stands for the row's folder
        const char* waitFor;           // "frames", "workers" or "join"
        int signo;
        std::vector<std::string> left; // besides tool.log
    } rows[] = {
        {"frames", {"--jobs", "2", "--out", "DIR/frames"}, "frames", SIGINT, {"film.mp4", "frames"}},
        {"video", {"--jobs", "2", "--video", "DIR/film.mp4"}, "workers", SIGTERM, {"film.mp4"}},
        {"joining", {"--frames", RANGE, "--jobs", "2", "--video", "DIR/film.mp4"}, "join", SIGTERM,
         {"film.mp4", "hang"}},
        {"join", {"--frames", RANGE, "--join", "--video", "DIR/film.mp4", "DIR/part-1.mp4", "DIR/part-2.mp4"}, "join",
         SIGINT, {"film.mp4", "hang", "part-1.mp4", "part-2.mp4"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const fs::path dir = freshFolder(std::string("stop-") + row.name);
        std::ofstream(dir / "film.mp4") << "an earlier film";
        if (std::string(row.name) == "join")
            for (const char* share : {"1/2", "2/2"})
            {
                const CaptureRun made = runCapture({"--frames", RANGE, "--part", share, "--video",
                                                    (dir / ("part-" + std::string(1, share[0]) + ".mp4")).string()},
                                                   dir / "unused");
                ASSERT_EQ(made.status, 0) << made.messages;
            }
        fs::remove(dir / "unused.log");
        std::vector<std::string> args;
        for (std::string arg : row.args)
            args.push_back(arg.rfind("DIR", 0) == 0 ? (dir / arg.substr(4)).string() : arg);
        const bool join = std::string(row.waitFor) == "join";
        const pid_t tool = startTool(args, dir / "tool.log", join ? fakeFfmpeg(dir / "hang", "hang") : fs::path());
        const bool ready = waitFor([&] {
            if (join)
                return fs::exists(dir / "hang" / "joining");
            if (std::string(row.waitFor) == "frames")
                return pngFramesIn(dir / "frames") >= 20;
            return workersOf(tool).size() == 2;
        });
        if (std::string(row.waitFor) == "workers")
            std::this_thread::sleep_for(std::chrono::milliseconds(500)); // into the frames
        const pid_t joiner = join ? std::atoi(readBytes((dir / "hang" / "joining").string()).c_str()) : 0;
        kill(tool, row.signo);
        // Long before the hanging ffmpeg would end by itself.
        int status = 0;
        const bool ended = waitFor([&] { return waitpid(tool, &status, WNOHANG) == tool; });
        if (!ended)
        {
            kill(tool, SIGKILL);
            if (joiner > 0)
                kill(joiner, SIGKILL);
            waitpid(tool, &status, 0);
        }
        const std::string messages = readBytes((dir / "tool.log").string());
        ASSERT_TRUE(ready) << messages;
        ASSERT_TRUE(ended) << "still running 10 s after the signal: " << messages;
        ASSERT_TRUE(WIFEXITED(status)) << messages;
        EXPECT_EQ(WEXITSTATUS(status), 128 + row.signo) << messages;
        const std::string stopped = "vurkel-capture: stopped by signal " + std::to_string(row.signo) + " (" +
                                    strsignal(row.signo) + "); ";
        if (std::string(row.waitFor) == "frames")
        {
            const std::size_t written = pngFramesIn(dir / "frames");
            EXPECT_NE(messages.find(stopped + std::to_string(written) + " of the "), std::string::npos)
                << written << " frames in the folder: " << messages;
            EXPECT_NE(messages.find("frame(s) written into " + (dir / "frames").string() + ", no soundtrack.wav\n"),
                      std::string::npos)
                << messages;
            EXPECT_FALSE(fs::exists(dir / "frames" / "soundtrack.wav"));
        }
        else
            EXPECT_NE(messages.find(stopped + "nothing written\n"), std::string::npos) << messages;
        EXPECT_EQ(processesNaming(dir), 0u) << "a worker or an encoder outlived the job";
        if (joiner > 0)
            EXPECT_NE(kill(joiner, 0), 0) << "the joining ffmpeg outlived the job";
        EXPECT_EQ(readBytes((dir / "film.mp4").string()), "an earlier film");
        std::vector<std::string> left = row.left;
        left.push_back("tool.log");
        std::sort(left.begin(), left.end());
        EXPECT_EQ(namesIn(dir), left);
    }
}

// Ctrl-Z (SIGTSTP) stops the workers with the tool, in their group of their own out of the
// terminal's reach, and a SIGCONT to the tool (fg) continues them.
TEST_F(CaptureJobs, CtrlZPausesTheWorkersAndFgResumesThem)
{
    const fs::path dir = freshFolder("pause");
    const pid_t tool = startTool({"--jobs", "2", "--out", (dir / "frames").string()}, dir / "tool.log");
    std::vector<pid_t> workers;
    ASSERT_TRUE(waitFor([&] { return pngFramesIn(dir / "frames") >= 20; })) << readBytes((dir / "tool.log").string());
    workers = workersOf(tool);
    ASSERT_EQ(workers.size(), 2u);
    const auto state = [](pid_t pid) {
        const std::string stat = readBytes("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t close = stat.rfind(')');
        return close == std::string::npos ? '?' : stat[close + 2];
    };
    const auto allIn = [&](bool stopped) {
        return std::all_of(workers.begin(), workers.end(), [&](pid_t w) { return (state(w) == 'T') == stopped; });
    };
    kill(tool, SIGTSTP);
    int status = 0;
    ASSERT_EQ(waitpid(tool, &status, WUNTRACED), tool);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(waitFor([&] { return allIn(true); })) << "a worker runs on while the tool is stopped";
    const std::size_t whileStopped = pngFramesIn(dir / "frames");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(pngFramesIn(dir / "frames"), whileStopped);
    kill(tool, SIGCONT);
    EXPECT_TRUE(waitFor([&] { return allIn(false); })) << "a worker stays stopped after fg";
    EXPECT_TRUE(waitFor([&] { return pngFramesIn(dir / "frames") > whileStopped; }));
    kill(tool, SIGTERM);
    ASSERT_EQ(waitpid(tool, &status, 0), tool);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << readBytes((dir / "tool.log").string());
    EXPECT_EQ(processesNaming(dir), 0u);
}

// ffmpeg without ffprobe: the video is refused before any frame, naming the one that is missing.
TEST_F(CaptureJobs, AVideoNeedsFfprobeTooAndSaysSoBeforeAnyFrame)
{
    const fs::path dir = freshFolder("no-ffprobe");
    const fs::path tools = dir / "bin";
    fs::create_directories(tools);
    const std::string real = outputOf("command -v ffmpeg");
    fs::create_symlink(real.substr(0, real.size() - 1), tools / "ffmpeg");
    const std::string path = std::getenv("PATH");
    setenv("PATH", tools.c_str(), 1);
    const CaptureRun run = runCapture({"--frames", RANGE, "--video", (dir / "film.mp4").string()}, dir / "frames");
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(run.status, 1) << run.messages;
    EXPECT_NE(run.messages.find("vurkel-capture: --video needs ffmpeg and ffprobe; ffprobe is not installed"),
              std::string::npos)
        << run.messages;
    EXPECT_EQ(run.messages.find("worker"), std::string::npos) << "frames were rendered: " << run.messages;
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"bin", "frames.log"}));
}

// A name no muxer takes for H.264 and AAC is a mistake of the command line, found before any frame,
// and said with the user's name, never the hidden temporary one.
TEST_F(CaptureJobs, AVideoNameNoMuxerTakesIsRefusedBeforeAnyFrame)
{
    for (const char* name : {"film", "film.webm", "film.txt"})
    {
        const fs::path dir = freshFolder(std::string("name-") + name);
        const CaptureRun run = runCapture({"--frames", "0-9", "--video", (dir / name).string()}, dir / "unused");
        EXPECT_EQ(run.status, 2) << name << ": " << run.messages;
        EXPECT_NE(run.messages.find("cannot make a video named '" + std::string(name) + "'"), std::string::npos)
            << run.messages;
        EXPECT_EQ(run.messages.find(".part-"), std::string::npos) << run.messages;
        EXPECT_EQ(run.messages.find("worker"), std::string::npos) << "frames were rendered: " << run.messages;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"unused.log"}) << name;
    }
}

// What ffmpeg's framemd5 says of each video frame, in order: the frames' own bytes.
std::vector<std::string> frameHashes(const fs::path& video)
{
    std::vector<std::string> hashes;
    std::istringstream lines(outputOf("ffmpeg -nostdin -v error -i " + quoted(video) + " -map 0:v:0 -f framemd5 -"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            hashes.push_back(line.substr(line.rfind(',') + 1));
    return hashes;
}

// A join takes the parts it needs, in their places and whole: each says which share of what it
// is and decodes to its end. Parts in the wrong order, of another split or seed, cut short,
// damaged inside, or no video at all are refused with the reason; a join that writes fewer frames
// than the parts hold fails; no video appears and an earlier one stays. A join that succeeds holds
// the parts' frames in their order.
TEST_F(CaptureJobs, AJoinTakesOnlyThePartsItNeedsInTheirPlacesAndWhole)
{
    const fs::path dir = freshFolder("join");
    std::vector<std::future<CaptureRun>> making;
    for (const char* share : {"1/3", "2/3", "3/3"})
    {
        const std::string name = std::string("part-") + share[0];
        making.push_back(std::async(std::launch::async, [=] {
            return runCapture({"--frames", RANGE, "--part", share, "--video", (dir / (name + ".mp4")).string()},
                              dir / name);
        }));
    }
    for (std::future<CaptureRun>& made : making)
    {
        const CaptureRun run = made.get();
        ASSERT_EQ(run.status, 0) << run.messages;
    }
    const std::string cut = "ffmpeg -nostdin -loglevel error -i " + quoted(dir / "part-1.mp4") +
                            " -frames:v 10 -c copy -map_metadata 0 " + quoted(dir / "cut.mp4");
    ASSERT_EQ(std::system(cut.c_str()), 0);
    std::ofstream(dir / "notes.mp4") << "not a video";
    // 8 kB of random bytes (always the same) inside the last part's frames.
    std::string damaged = readBytes((dir / "part-3.mp4").string());
    ASSERT_GT(damaged.size(), 3u * 8192);
    std::mt19937 random(8);
    for (std::size_t i = 0; i < 8192; ++i)
        damaged[damaged.size() / 3 + i] = static_cast<char>(random());
    std::ofstream(dir / "damaged.mp4", std::ios::binary) << damaged;
    const fs::path shortJoin = fakeFfmpeg(dir / "short-join", "short");

    const struct
    {
        std::vector<const char*> parts;
        std::vector<std::string> options;
        const char* reason; // none: joined
        fs::path pathFirst = fs::path();
    } joins[] = {
        {{"part-2", "part-1", "part-3"}, {}, "part-2.mp4' is not the part this video needs in place 1: it says "
                                             "\"vurkel-capture part 2/3 of frames 640-729, 320x240 at 60 frames/s, "
                                             "seed 42, quality 18, preset veryfast\", where this video needs "
                                             "\"vurkel-capture part 1/3 of"},
        {{"part-1", "part-2"}, {}, "part-1.mp4' is not the part this video needs in place 1"},
        {{"part-1", "part-2", "part-3"}, {"--seed", "7"}, "where this video needs \"vurkel-capture part 1/3 of frames "
                                                          "640-729, 320x240 at 60 frames/s, seed 7, quality 18, "
                                                          "preset veryfast\""},
        {{"part-1", "part-2", "part-3"}, {"--quality", "20"}, "seed 42, quality 20, preset veryfast\""},
        {{"cut", "part-2", "part-3"}, {}, "cut.mp4' holds 10 frame(s) where part 1/3 holds 30"},
        {{"notes", "part-2", "part-3"}, {}, "notes.mp4' is not a video part"},
        {{"part-1", "part-2", "part-3"}, {"--frames", "640-641"}, "3 parts for 2 frame(s): a part would hold none"},
        {{"part-1", "part-2", "damaged"}, {}, "damaged.mp4' is damaged: its frames do not decode (ffmpeg: \""},
        {{"part-1", "part-2", "part-3"}, {}, "ffmpeg joined 25 frame(s) where the parts hold 90", shortJoin},
        {{"part-1", "part-2", "part-3"}, {}, nullptr},
    };
    const fs::path video = dir / "film.mp4";
    for (const auto& join : joins)
    {
        std::ofstream(video) << "an earlier film";
        std::vector<std::string> args = {"--seed", std::to_string(CAPTURE_SEED), "--frames", RANGE, "--join",
                                         "--video", video.string()};
        args.insert(args.end(), join.options.begin(), join.options.end());
        for (const char* part : join.parts)
            args.push_back((dir / (std::string(part) + ".mp4")).string());
        const pid_t tool = startTool(args, dir / "tool.log", join.pathFirst);
        int status = 0;
        ASSERT_EQ(waitpid(tool, &status, 0), tool);
        const std::string messages = readBytes((dir / "tool.log").string());
        ASSERT_TRUE(WIFEXITED(status)) << messages;
        if (!join.reason)
        {
            ASSERT_EQ(WEXITSTATUS(status), 0) << messages;
            EXPECT_EQ(probe(video, "v:0", "stream=nb_frames"), "nb_frames=90\n");
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 1) << messages;
        EXPECT_NE(messages.find(join.reason), std::string::npos) << messages;
        EXPECT_EQ(readBytes(video.string()), "an earlier film") << join.reason;
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".film.mp4"), std::string::npos)
                << entry.path() << " left behind";
    }
    std::vector<std::string> inOrder;
    for (const char* part : {"part-1", "part-2", "part-3"})
        for (const std::string& hash : frameHashes(dir / (std::string(part) + ".mp4")))
            inOrder.push_back(hash);
    EXPECT_EQ(inOrder.size(), 90u);
    EXPECT_EQ(frameHashes(video), inOrder) << "the joined frames are not the parts' in their order";
}

// Standard output holds the tool's own lines only: the demo's console lines go to stderr.
TEST_F(CaptureJobs, StandardOutputHoldsOnlyTheToolsOwnLines)
{
    const fs::path dir = freshFolder("stdout");
    const std::string tool = "'" VURKEL_CAPTURE_BIN "' --root '" VURKEL_SOURCE_DIR "' --size 320x240 ";
    const std::string render = tool + "--at 1 --out " + quoted(dir) + " 2> " + quoted(dir / "err.log");
    EXPECT_EQ(outputOf(render), "");
    EXPECT_NE(readBytes((dir / "err.log").string()).find("Tarnis initiliased"), std::string::npos);
    const std::string scenes = outputOf(tool + "--scenes 2>/dev/null");
    EXPECT_EQ(scenes.rfind("scene 1: frames 0-", 0), 0u) << scenes;
    EXPECT_EQ(scenes.find("Music"), std::string::npos) << scenes;

    // The bench likewise: its figures on stdout, in tables whose rows are as wide as their header.
    const std::string bench = "'" VURKEL_BENCH_BIN "' --root '" VURKEL_SOURCE_DIR "' --frames=2 --sizes=64x48 "
                              "--scenes=1,6 2> " + quoted(dir / "bench.log");
    const std::string figures = outputOf(bench);
    EXPECT_NE(readBytes((dir / "bench.log").string()).find("Tarnis initiliased"), std::string::npos);
    EXPECT_EQ(figures.find("Tarnis"), std::string::npos) << figures;
    std::istringstream lines(figures);
    std::size_t width = 0, rows = 0;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("| scene ", 0) == 0)
            width = line.size();
        else if (line.rfind("|", 0) == 0)
        {
            ++rows;
            EXPECT_EQ(line.size(), width) << line;
        }
    }
    EXPECT_EQ(rows, 3u * 3u) << figures; // a rule and two scenes in each of the three tables
}
}
