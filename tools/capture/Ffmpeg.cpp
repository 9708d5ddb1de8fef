#include "Ffmpeg.h"

#include "Stops.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace
{
// See the header: the same bytes for the same frames need the same encoder threads.
const char* const ENCODER_THREADS = "4";
// A shorter, synchronous lookahead: at 3840 x 2160 the encoder held 0.96 GB with veryfast's 10
// frames, 0.71 GB with these.
const char* const LOOKAHEAD = "rc-lookahead=4:sync-lookahead=0";

std::vector<std::string> quietFfmpeg()
{
    // With -nostdin ffmpeg cannot ask before overwriting, so without -y it would refuse an output
    // file that already exists.
    return {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
}

std::vector<std::string> with(std::vector<std::string> base, const std::vector<std::string>& more)
{
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// A frame count as ffprobe writes it; none when it is not one.
std::optional<std::uint64_t> countIn(const std::string& digits)
{
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(digits);
}

const std::vector<std::string> BT709_TAGS = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                             "-color_trc", "bt709", "-color_range", "tv"};
// No edit lists in an MP4: B-frames' reordering is written as negative composition offsets.
const std::vector<std::string> NO_EDIT_LISTS = {"-use_editlist", "0", "-movflags", "+faststart+negative_cts_offsets"};
}

Child::Child(const std::vector<std::string>& args, bool feed, const std::string& errorsTo)
{
    // The pointers borrow the strings of `args`, which outlive the spawn call; the list must end
    // with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
    // open and never see its end. The copy that dup2 makes on standard input does not inherit the
    // flag.
    if (feed && pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe to " + args[0]);
    if (feed)
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    if (!errorsTo.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    // posix_spawnp returns the error number rather than setting errno, hence strerror(result)
    // below.
    const int result = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // If the parent kept the read end, writing to a dead child would fill the pipe and block
    // instead of failing.
    if (feed)
        close(fds[0]);
    if (result != 0)
    {
        if (feed)
            close(fds[1]);
        pid = -1;
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(result));
    }
    if (feed)
        input = fdopen(fds[1], "wb");
}

Child::~Child()
{
    // Reaps the child when the owner leaves early; after an explicit wait() the pid is -1 and
    // nothing happens.
    if (pid > 0)
        wait();
}

bool Child::write(const std::vector<unsigned char>& bytes)
{
    // True means that stdio took the bytes, not that the child has used them; its success is known
    // only from wait().
    return input && std::fwrite(bytes.data(), 1, bytes.size(), input) == bytes.size();
}

bool Child::wait()
{
    if (input)
    {
        std::fclose(input);
        input = nullptr;
    }
    // A stop request ends the child too; it is waited for all the same, so that none outlives us.
    int status = 0;
    pid_t waited = -1;
    bool ended = false;
    do
    {
        if (stopRequest() && !ended)
        {
            kill(pid, SIGTERM);
            ended = true;
        }
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    pid = -1;
    return !ended && waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    std::size_t from = 0;
    // The <= lets an empty last entry be tried too; an empty entry means the working folder. For
    // "/bin:/usr/bin" (13 characters) `from` goes 0, 5, 14 and the loop ends.
    while (path && from <= dirs.size())
    {
        const std::size_t colon = std::min(dirs.find(':', from), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(from, colon - from)) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        from = colon + 1;
    }
    return false;
}

std::vector<std::string> encodePartCommand(unsigned int width, unsigned int height, const std::string& rate,
                                           const VideoEncoding& encoding, const std::string& label,
                                           const std::string& part)
{
    return with(with(quietFfmpeg(),
                     {"-f", "rawvideo", "-pix_fmt", "rgb24", "-s", std::to_string(width) + "x" + std::to_string(height),
                      "-framerate", rate, "-i", "-", "-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
                      "-c:v", "libx264", "-preset", encoding.preset, "-crf", std::to_string(encoding.quality),
                      "-g", std::to_string(encoding.keyframeFrames), "-sc_threshold", "0", "-flags", "+cgop", "-bf", "2",
                      "-threads", ENCODER_THREADS, "-x264-params", LOOKAHEAD}),
                with(with(BT709_TAGS, NO_EDIT_LISTS), {"-metadata", "comment=" + label, "-f", "mp4", part}));
}

std::vector<std::string> partFactsCommand(const std::string& part, const std::string& facts)
{
    // Without wrappers the output is bare key=value lines, which readPartFacts matches by their
    // prefix.
    return {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=nb_frames:format_tags",
            "-of", "default=noprint_wrappers=1", "-o", facts, part};
}

std::vector<std::string> decodeCheckCommand(const std::string& part)
{
    return {"ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-xerror", "-i", part, "-map", "0:v:0", "-f", "null",
            "-"};
}

std::vector<std::string> frameCountCommand(const std::string& video, const std::string& count)
{
    return {"ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
            "stream=nb_read_packets", "-of", "default=noprint_wrappers=1:nokey=1", "-o", count, video};
}

std::optional<std::uint64_t> readFrameCount(const std::string& text)
{
    return countIn(text.substr(0, text.find('\n')));
}

std::optional<PartFacts> readPartFacts(const std::string& text)
{
    const std::string FRAMES = "nb_frames=", LABEL = "TAG:comment=";
    PartFacts facts;
    bool counted = false;
    std::size_t from = 0;
    while (from < text.size())
    {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        if (line.compare(0, LABEL.size(), LABEL) == 0)
            facts.label = line.substr(LABEL.size());
        else if (line.compare(0, FRAMES.size(), FRAMES) == 0)
        {
            const std::optional<std::uint64_t> frames = countIn(line.substr(FRAMES.size()));
            if (!frames)
                return std::nullopt;
            facts.frames = *frames;
            counted = true;
        }
    }
    if (!counted)
        return std::nullopt;
    return facts;
}

bool isMp4Family(const std::string& video)
{
    std::string extension = std::filesystem::path(video).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mp4" || extension == ".m4v" || extension == ".mov";
}

std::vector<std::string> joinCommand(const std::string& list, const SoundSource& sound, unsigned int soundKbps,
                                     const VideoTags& tags, const std::string& video)
{
    std::string filter;
    if (sound.endSample > sound.firstSample)
        filter = "atrim=start_sample=" + std::to_string(sound.firstSample) +
                 ":end_sample=" + std::to_string(sound.endSample) + ",asetpts=PTS-STARTPTS,";
    filter += "aresample=" + std::to_string(VIDEO_SOUND_RATE);
    const bool mp4 = isMp4Family(video);
    if (mp4)
        filter += ",atrim=start_sample=" + std::to_string(AAC_PRIMING_SAMPLES) + ",asetpts=PTS-STARTPTS";
    std::vector<std::string> command =
        with(quietFfmpeg(), {"-f", "concat", "-safe", "0", "-i", list, "-i", sound.file, "-map", "0:v:0", "-map",
                             "1:a:0", "-c:v", "copy", "-af", filter, "-ac", "2", "-c:a", "aac", "-b:a",
                             std::to_string(soundKbps) + "k", "-metadata", "title=" + tags.title, "-metadata",
                             "artist=" + tags.artist, "-metadata", "date=" + tags.year, "-metadata", "comment="});
    if (mp4)
        command = with(command, NO_EDIT_LISTS);
    command.push_back(video);
    return command;
}

std::vector<std::string> muxerCheckCommand(const std::string& video)
{
    return with(quietFfmpeg(), {"-f", "lavfi", "-i", "color=c=black:s=16x16:r=1:d=1", "-f", "lavfi", "-i",
                                "anullsrc=r=48000:cl=stereo", "-frames:v", "1", "-t", "0.1", "-c:v", "libx264",
                                "-pix_fmt", "yuv420p", "-c:a", "aac", video});
}

std::string concatList(const std::vector<std::string>& parts)
{
    std::string list = "ffconcat version 1.0\n";
    for (const std::string& part : parts)
    {
        std::string quoted;
        // Inside single quotes a quote must close them, be escaped and reopen them: it's becomes
        // 'it'\''s'. Paths are absolute because the demuxer resolves relative ones against the
        // list's folder.
        for (char c : std::filesystem::absolute(part).string())
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        list += "file '" + quoted + "'\n";
    }
    return list;
}
