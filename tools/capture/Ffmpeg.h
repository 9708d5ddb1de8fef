// ffmpeg as the capture tool runs it: a child process without a shell, and the command lines for
// the video parts, their join, and the check that a video's name suits the muxer.
//
// Every part is H.264 in yuv420p converted with the BT.709 matrix to the video range and tagged so
// (matrix, primaries, transfer, range), the colours HD players assume. The encoder's thread count
// is fixed: x264 gives the same bytes for the same frames only at the same thread count, so a range
// split in any way, on any machine, gives the same parts.
#ifndef VURKEL_CAPTURE_FFMPEG_H
#define VURKEL_CAPTURE_FFMPEG_H

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class Child
{
public:
    // `args[0]` looked up on PATH. With `feed`, its standard input is a pipe that write() fills;
    // with `errorsTo`, its standard error goes to that file. Throws std::runtime_error.
    Child(const std::vector<std::string>& args, bool feed, const std::string& errorsTo = std::string());
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool write(const std::vector<unsigned char>& bytes);
    // Closes the pipe and waits; true when the child exited with status 0. A stop request
    // (Stops.h) ends the child: false.
    bool wait();

private:
    pid_t pid = -1;
    std::FILE* input = nullptr;
};

bool onPath(const std::string& program);

// How the pictures are encoded, as video sites take them: a keyframe every `keyframeFrames`
// frames (half a second) opening a closed group of pictures, at most 2 B-frames in a row, x264 at
// constant rate factor `quality` with `preset`.
struct VideoEncoding
{
    unsigned int quality = 18;
    std::string preset = "veryfast";
    unsigned int keyframeFrames = 30;
};

// Raw RGB frames of `width` x `height` at `rate` ("60000/1001") on standard input, into the
// silent video part `part` (MP4, whatever its name), which carries `label` as its comment.
std::vector<std::string> encodePartCommand(unsigned int width, unsigned int height, const std::string& rate,
                                           const VideoEncoding& encoding, const std::string& label,
                                           const std::string& part);

// What a video part says of itself: its comment and the number of its frames.
struct PartFacts
{
    std::string label;      // empty when it has none
    std::uint64_t frames = 0;
};
// ffmpeg decoding every frame of `part` and failing at the first error (damaged bytes), which it
// writes on its standard error.
std::vector<std::string> decodeCheckCommand(const std::string& part);
// ffprobe counting the video frames `video` really holds (packet by packet, not from its header)
// into the file `count`, for readFrameCount.
std::vector<std::string> frameCountCommand(const std::string& video, const std::string& count);
// The count in what frameCountCommand wrote; none when it holds no number.
std::optional<std::uint64_t> readFrameCount(const std::string& text);
// ffprobe writing the facts of `part` into the file `facts`, for readPartFacts.
std::vector<std::string> partFactsCommand(const std::string& part, const std::string& facts);
// The facts in what partFactsCommand wrote; none when the frame count is missing.
std::optional<PartFacts> readPartFacts(const std::string& text);
// A video's sound: samples `firstSample` up to `endSample` of `file` (at its own rate), or the
// whole file when `endSample` is 0.
struct SoundSource
{
    std::string file;
    std::uint64_t firstSample = 0;
    std::uint64_t endSample = 0;
};

// What a video says of itself to players and video sites.
struct VideoTags
{
    std::string title, artist, year;
};

// The sound's encoding: AAC at this rate, stereo.
constexpr unsigned int VIDEO_SOUND_RATE = 48000;
// The samples ffmpeg's AAC encoder puts before the sound. An MP4 without edit lists plays them
// first, so that much of the sound's start is left out and the rest is heard in time.
constexpr unsigned int AAC_PRIMING_SAMPLES = 1024;

// The parts listed in `list` (ffmpeg's concat format, see concatList) copied as they are, with
// `sound` encoded once as AAC of `soundKbps` at 48 kHz, into `video`, whose name chooses the
// container; an MP4 or a QuickTime file has no edit lists.
std::vector<std::string> joinCommand(const std::string& list, const SoundSource& sound, unsigned int soundKbps,
                                     const VideoTags& tags, const std::string& video);
// True for a name whose container is MP4 or QuickTime (.mp4, .m4v, .mov).
bool isMp4Family(const std::string& video);
// One black frame with a moment of silence, encoded as a video is, into `video`: fails when no
// container of that name takes H.264 and AAC.
std::vector<std::string> muxerCheckCommand(const std::string& video);
// The concat demuxer's list of these files, in order.
std::string concatList(const std::vector<std::string>& parts);

#endif
