// vurkel-capture as a process: a range of frames and the soundtrack that goes with it, the same
// bytes from the same seed, and mistakes that end with a reason and a status before any work.
#include "CaptureOptions.h"
#include "CaptureRun.h"
#include "KeepDisplay.h"
#include "TempFolder.h"
#include "Music/Mp3Decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace
{
const fs::path OUTPUT = fs::path(VURKEL_BINARY_DIR) / "test-output" / "capture";

// The 16-bit samples of a canonical 44-byte-header WAV as written by the tool.
std::vector<std::int16_t> wavSamples(const fs::path& file)
{
    const std::string bytes = readBytes(file.string());
    std::vector<std::int16_t> samples;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0)
        return samples;
    samples.resize((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// The tool makes each test's folder itself.
class CaptureProcess : public CaptureTest
{
protected:
    CaptureProcess() : CaptureTest(OUTPUT) {}
    fs::path freshFolder(const std::string& name) const { return CaptureTest::freshFolder(name, false); }
};
}

// Frames 1000-1003 (15 s, the spectrum scene): those four files only, and a soundtrack that is the
// music from frame 1000's moment (1000 x 15 ms x 44.1 kHz = 661 500 samples in) for four frames.
TEST_F(CaptureProcess, ARangeWritesItsFramesAndTheSoundFromTheFirstOne)
{
    const fs::path dir = freshFolder("range");
    const CaptureRun run = runCapture({"--frames", "1000-1003"}, dir);
    ASSERT_EQ(run.status, 0) << run.messages;
    for (std::uint64_t frame = 1000; frame <= 1003; ++frame)
        EXPECT_TRUE(fs::exists(dir / frameName(frame))) << frameName(frame);
    EXPECT_FALSE(fs::exists(dir / frameName(999)));
    EXPECT_FALSE(fs::exists(dir / frameName(1004)));
    EXPECT_NE(run.messages.find("4/4 frames"), std::string::npos) << run.messages;

    Pcm music;
    std::string error;
    ASSERT_TRUE(decodeMp3File(std::string(VURKEL_SOURCE_DIR) + "/data/music/vurkel.mp3", music, error)) << error;
    ASSERT_EQ(music.channels, 2u);
    const std::vector<std::int16_t> sound = wavSamples(dir / "soundtrack.wav");
    ASSERT_EQ(sound.size(), 2u * 2646u);
    const std::size_t start = 2 * 661500;
    double loudest = 0.0;
    for (std::size_t i = 0; i < sound.size(); ++i)
    {
        const double expected = std::lrint(std::fmax(-1.0f, std::fmin(1.0f, music.samples[start + i])) * 32767.0);
        ASSERT_NEAR(sound[i], expected, 1.0) << "sample " << i / 2 << " of channel " << i % 2;
        loudest = std::fmax(loudest, std::fabs(expected));
    }
    EXPECT_GT(loudest, 3000.0) << "the comparison ran over silence";
}

// Frames are the same bytes from the same seed, and the seed really reaches the picture (the
// grid's peaks are drawn from it).
TEST_F(CaptureProcess, TheSameSeedGivesTheSameBytesAnotherSeedAnotherPicture)
{
    const fs::path first = freshFolder("seed-42-a");
    const fs::path second = freshFolder("seed-42-b");
    const fs::path other = freshFolder("seed-7");
    ASSERT_EQ(runCapture({"--at", "20"}, first).status, 0);
    ASSERT_EQ(runCapture({"--at", "20"}, second).status, 0);
    ASSERT_EQ(runCapture({"--at", "20", "--seed", "7"}, other).status, 0);
    const std::string frame = frameName(1333);
    ASSERT_TRUE(fs::exists(first / frame));
    EXPECT_TRUE(readBytes((first / frame).string()) == readBytes((second / frame).string()));
    EXPECT_FALSE(readBytes((first / frame).string()) == readBytes((other / frame).string()));
}

// Started with stdout closed: the X connection must not take its number (the tool would then wait
// for ever as it closes the display).
TEST_F(CaptureProcess, WithStdoutClosedItStillWritesAndEnds)
{
    const fs::path dir = freshFolder("stdout-closed");
    const CaptureRun run = runCapture({"--at", "1"}, dir, true);
    EXPECT_EQ(run.status, 0) << run.messages;
    // Its own lines went to /dev/null with stdout; the still is in its folder.
    std::vector<fs::path> stills;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png")
            stills.push_back(entry.path());
    EXPECT_EQ(stills.size(), 1u) << run.messages;
}

// Workers that all meet the same fault (here a damaged shader in the data folder they share) say
// why once, not once each, and the job's last line names the worker that ended first.
TEST_F(CaptureProcess, AReasonEveryWorkerMeetsIsSaidOnce)
{
    const TempFolder root;
    fs::copy(fs::path(VURKEL_SOURCE_DIR) / "data", fs::path(root.path) / "data", fs::copy_options::recursive);
    root.write("data/shaders/vblur.ps", "not a shader(\n");
    const fs::path dir = freshFolder("reason-once");
    const CaptureRun run = runCapture({"--root", root.path, "--jobs", "3", "--frames", "0-5"}, dir);
    EXPECT_EQ(run.status, 1) << run.messages;
    const std::string reason = "vurkel-capture: shader programs: Fail to create the shader\n";
    std::size_t said = 0;
    for (std::size_t at = run.messages.find(reason); at != std::string::npos; at = run.messages.find(reason, at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << run.messages;
    EXPECT_NE(run.messages.find(" of 3 failed (status 1, its reason is above)"), std::string::npos) << run.messages;
    EXPECT_FALSE(fs::exists(dir / frameName(0)));
}

struct Mistake
{
    const char* name;
    std::vector<std::string> options; // `OUT` stands for a path below a regular file
    int status;
    const char* says;
    bool withoutFfmpeg = false; // run with a PATH where no ffmpeg is
};

void PrintTo(const Mistake& mistake, std::ostream* out)
{
    *out << mistake.name;
}

class CaptureMistakes : public CaptureProcess, public ::testing::WithParamInterface<Mistake>
{
};

TEST_P(CaptureMistakes, EndWithAReasonAndNoFrame)
{
    const Mistake& mistake = GetParam();
    const fs::path dir = freshFolder(mistake.name);
    // An empty folder as the whole PATH: whether or not this machine has ffmpeg, the tool finds none.
    const fs::path emptyPath = OUTPUT / "empty-path";
    fs::create_directories(emptyPath);
    const fs::path aFile = OUTPUT / (std::string(mistake.name) + ".file");
    std::ofstream(aFile) << "not a folder";
    std::vector<std::string> options;
    for (const std::string& option : mistake.options)
        options.push_back(option == "OUT" ? (aFile / "frames").string() : option);

    const CaptureRun run = runCapture(options, dir, false, mistake.withoutFfmpeg ? emptyPath.string() : std::string());
    EXPECT_EQ(run.status, mistake.status) << run.messages;
    EXPECT_EQ(run.messages.rfind("vurkel-capture: ", 0), 0u) << run.messages;
    EXPECT_NE(run.messages.find(mistake.says), std::string::npos) << run.messages;
    EXPECT_FALSE(fs::exists(dir / frameName(0)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureMistakes,
    ::testing::Values(Mistake{"BadSize", {"--size", "0x240"}, 2, "bad size '0x240'"},
                      // No SDL 1.2 window is that wide: refused before any window is tried.
                      Mistake{"WiderThanAnyWindow", {"--size", "16384x1"}, 2, "bad size '16384x1'"},
                      Mistake{"UnwritableFolder", {"--out", "OUT", "--at", "1"}, 1, "cannot create the folder"},
                      Mistake{"PastTheEnd", {"--at", "999"}, 1, "past the end of the timeline"},
                      Mistake{"VideoWithoutFfmpeg", {"--video", "OUT.mp4"}, 1, "--video needs ffmpeg", true}),
    [](const ::testing::TestParamInfo<Mistake>& info) { return std::string(info.param.name); });
