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

// Raw RGB frames of `width` x `height` at `rate` ("60000/1001") on standard input, into the
// silent video part `part` (MP4, whatever its name), which carries `label` as its comment.
std::vector<std::string> encodePartCommand(unsigned int width, unsigned int height, const std::string& rate,
                                           const std::string& label, const std::string& part);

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
// The parts listed in `list` (ffmpeg's concat format, see concatList) copied as they are, with the
// WAV `sound` encoded once as AAC, into `video`, whose name chooses the container.
std::vector<std::string> joinCommand(const std::string& list, const std::string& sound, const std::string& video);
// One black frame with a moment of silence, encoded as a video is, into `video`: fails when no
// container of that name takes H.264 and AAC.
std::vector<std::string> muxerCheckCommand(const std::string& video);
// The concat demuxer's list of these files, in order.
std::string concatList(const std::vector<std::string>& parts);

#endif
