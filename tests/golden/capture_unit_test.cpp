// The capture tool's parts that need no display: its command line, its clock, the timeline plan,
// the PNG and WAV files, and the golden comparison's tolerance against perturbed frames.
#include "CaptureOptions.h"
#include "Ffmpeg.h"
#include "GoldenCompare.h"
#include "MotionFigure.h"
#include "OfflineDemo.h"
#include "OutputFile.h"
#include "Png.h"
#include "Wav.h"

#include "TempFolder.h"

#include "Scenes/SceneManager.h"
#include "Utils/GlibcRandom.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace
{
// Gives every test the same call order, with `args` holding the options alone and no program name.
// True means `options` is filled; on false the tests look for the reason in `error`.
bool parse(const std::vector<std::string>& args, CaptureOptions& options, std::string& error)
{
    return parseCaptureOptions(args, options, error);
}

TEST(CaptureOptionsTest, DefaultsAreTheWholeTimelineAtFullHdOnTheDemosClock)
{
    CaptureOptions options;
    std::string error;
    // An empty list is a valid command line, so each value checked below is a default and not
    // something the parser was given.
    ASSERT_TRUE(parse({}, options, error)) << error;
    EXPECT_EQ(options.width, 1920u);
    EXPECT_EQ(options.height, 1080u);
    EXPECT_FALSE(options.fps.given());
    EXPECT_EQ(options.jobs, 0u) << "0: one worker per usable core";
    // A count of 0 means that no part was asked for. A real part can't be mistaken for it, since
    // its index starts at 1 and can't exceed its count (`0/3` and `4/3` are refused).
    EXPECT_EQ(options.part.count, 0u);
    EXPECT_FALSE(options.join);
    EXPECT_EQ(options.outDir, "capture");
    EXPECT_TRUE(options.video.empty());
    EXPECT_FALSE(options.first || options.seed || options.help);
    EXPECT_TRUE(options.stills.empty());
}

TEST(CaptureOptionsTest, ReadsEveryOption)
{
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--size", "320x240", "--fps", "60", "--frames", "10-20", "--seed", "7", "--out", "o", "--root",
                       "r", "--video", "v.mp4"},
                      options, error))
        << error;
    EXPECT_EQ(options.width, 320u);
    EXPECT_EQ(options.height, 240u);
    EXPECT_EQ(options.fps.frames, 60u);
    EXPECT_EQ(options.fps.seconds, 1u);
    EXPECT_EQ(*options.first, 10u);
    EXPECT_EQ(*options.last, 20u);
    EXPECT_EQ(*options.seed, 7u);
    EXPECT_EQ(options.outDir, "o");
    EXPECT_EQ(options.root, "r");
    EXPECT_EQ(options.video, "v.mp4");

    ASSERT_TRUE(parse({"--frames", "100-"}, options, error)) << error;
    EXPECT_EQ(*options.first, 100u);
    EXPECT_FALSE(options.last) << "open end: to the end of the timeline";

    ASSERT_TRUE(parse({"--at", "4,20.5,0"}, options, error)) << error;
    EXPECT_EQ(options.stills, (std::vector<double>{4.0, 20.5, 0.0}));

    ASSERT_TRUE(parse({"--jobs", "7", "--part", "2/5", "--progress-fd", "3", "--video", "p.mp4"}, options, error))
        << error;
    EXPECT_EQ(options.jobs, 7u);
    EXPECT_EQ(options.part.index, 2u);
    EXPECT_EQ(options.part.count, 5u);
    EXPECT_EQ(options.progressFd, 3);

    ASSERT_TRUE(parse({"--join", "--video", "film.mp4", "a.mp4", "b.mp4"}, options, error)) << error;
    EXPECT_TRUE(options.join);
    EXPECT_EQ(options.parts, (std::vector<std::string>{"a.mp4", "b.mp4"}));

    EXPECT_EQ(options.quality, CaptureOptions::VIDEO_QUALITY);
    EXPECT_EQ(videoPreset(options), "veryfast");
    EXPECT_EQ(options.soundKbps, 384u);
    ASSERT_TRUE(parse({"--size=640x480", "--quality=0", "--preset", "slow", "--sound-bitrate=128k", "--sound", "m.flac",
                       "--video", "v.mkv"},
                      options, error))
        << error;
    EXPECT_EQ(options.width, 640u);
    EXPECT_EQ(options.quality, 0u);
    EXPECT_EQ(videoPreset(options), "slow");
    EXPECT_EQ(options.soundKbps, 128u);
    EXPECT_EQ(options.sound, "m.flac");

    // PNG frames may have any size; only a video needs even sides.
    ASSERT_TRUE(parse({"--size", "1366x767"}, options, error)) << error;
    EXPECT_EQ(options.height, 767u);
}

// Whole, fractional and decimal rates, the 1000/1001 family written either way, to the exact fraction.
TEST(CaptureOptionsTest, FrameRatesAreExactFractions)
{
    // Fractions are expected in lowest terms: 25.5 is 51/2, and 30000/1000 becomes 30/1. The short
    // decimals of the 1001 family are the exception to plain reduction: 59.94 read literally would
    // be 2997/50, but must give 60000/1001.
    const struct
    {
        const char* text;
        std::uint64_t frames, seconds;
    } accepted[] = {{"60", 60, 1},           {"1", 1, 1},           {"1000", 1000, 1},       {"60000/1001", 60000, 1001},
                    {"59.94", 60000, 1001},  {"29.97", 30000, 1001}, {"23.976", 24000, 1001}, {"30000/1001", 30000, 1001},
                    {"24000/1001", 24000, 1001}, {"25.5", 51, 2},    {"30000/1000", 30, 1},   {"50.0", 50, 1}};
    for (const auto& c : accepted)
    {
        FrameRate rate;
        ASSERT_TRUE(parseFrameRate(c.text, rate)) << c.text;
        EXPECT_EQ(rate.frames, c.frames) << c.text;
        EXPECT_EQ(rate.seconds, c.seconds) << c.text;
    }
    // The accepted rates run from 1 to 1000 frames a second, both ends included above, so 0.5 and
    // 1001 fall just outside, the latter also when written as 1001/1. The rest are malformed: a
    // missing side, a zero divisor, a second point, an exponent, a sign, a decimal comma.
    for (const char* refused : {"0", "0.5", "1001", "1001/1", "60/0", "2.5.1", "/5", "60/", "1e3", "-60", "", "59,94"})
    {
        FrameRate rate;
        EXPECT_FALSE(parseFrameRate(refused, rate)) << refused;
    }
    // The second argument is the number of seconds that the frames take. `rateText` writes it
    // after a slash here, and leaves it out when it is 1, as for the clock of 60 in the next clock
    // test.
    const FrameClock ntsc = FrameClock::perSecond(60000, 1001);
    EXPECT_EQ(ntsc.rateText(), "60000/1001");
    EXPECT_NEAR(ntsc.framesPerSecond(), 59.94, 0.001);
    EXPECT_EQ(ntsc.samplesAt(60000), 1001u * 44100u); // 60000 frames last 1001 s exactly
    EXPECT_EQ(ntsc.msAt(3), 50u);                     // 50.05 ms
}

TEST(CaptureOptionsTest, RefusesMistakesWithAReason)
{
    const struct
    {
        std::vector<std::string> args;
        const char* saying;
    } cases[] = {
        {{"--size", "0x240"}, "bad size"},
        {{"--size", "320x"}, "bad size"},
        {{"--size", "320X240"}, "bad size"},
        {{"--size", "-320x240"}, "bad size"},
        {{"--size", "16385x100"}, "bad size"},
        {{"--size", "16384x1"}, "bad size"}, // wider than any SDL 1.2 window at 32 bits
        {{"--size", "100x16385"}, "bad size"},
        {{"--size", "abc"}, "bad size"},
        {{"--fps", "0"}, "bad frame rate"},
        {{"--fps", "0.5"}, "bad frame rate"},
        {{"--fps", "60/0"}, "bad frame rate"},
        {{"--jobs", "0"}, "bad number of jobs"},
        {{"--jobs", "257"}, "bad number of jobs"},
        {{"--part", "0/3"}, "bad part"},
        {{"--part", "4/3"}, "bad part"},
        {{"--part", "3"}, "bad part"},
        {{"--progress-fd", "2"}, "bad descriptor"},
        {{"--part", "1/2", "--at", "3"}, "--part"},
        {{"--join", "a.mp4"}, "--join needs --video"},
        {{"--join", "--video", "v.mp4"}, "--join needs --video and the parts"},
        {{"--video", "v.mp4", "stray.mp4"}, "unexpected argument 'stray.mp4'"},
        {{"--video", "v.mp4", "--size", "1366x767"}, "even width and height"},
        {{"--video", "v.mp4", "--size", "1367x768"}, "1367x768 is refused"},
        {{"--frames", "20-10"}, "bad range"},
        {{"--frames", "x-10"}, "bad range"},
        {{"--frames", "10"}, "bad range"},
        {{"--at", "4,,5"}, "bad time"},
        {{"--at", "-1"}, "bad time"},
        {{"--seed", "-3"}, "bad seed"},
        {{"--out", ""}, "non-empty"},
        {{"--out"}, "needs a value"},
        {{"--fast"}, "unknown option"},
        {{"--frames", "1-2", "--at", "3"}, "cannot be combined"},
        {{"--video", "v.mp4", "--at", "3"}, "--video"},
        {{"--quality", "52"}, "bad quality"},
        {{"--quality", "-1"}, "bad quality"},
        {{"--preset", "quick"}, "bad preset 'quick': expected one of x264's: ultrafast"},
        {{"--sound-bitrate", "31"}, "bad sound bit rate"},
        {{"--sound-bitrate", "513k"}, "bad sound bit rate"},
        {{"--sound", "master.wav"}, "--sound is the sound of a --video"},
        {{"--sound", "m.wav", "--video", "v.mp4", "--part", "1/2"}, "--sound is the sound of a --video"},
    };
    for (const auto& c : cases)
    {
        CaptureOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.args, options, error)) << c.args[0];
        EXPECT_NE(error.find(c.saying), std::string::npos) << c.args[0] << ": " << error;
    }
}

// Sizes beyond what the driver renders are refused with its figures; at its limits they pass.
TEST(CaptureOptionsTest, SizesAreCheckedAgainstTheDriversLimits)
{
    // The three limits differ so that each one decides a case. Width is bound by the smaller of
    // 4096 and 8192, height by the smaller of 4096 and 2048: 4097 is too wide though the viewport
    // would take it, and 2049 is too high though a texture would.
    RenderLimits limits;
    limits.maxTextureSize = 4096;
    limits.maxViewportDims[0] = 8192;
    limits.maxViewportDims[1] = 2048;
    const struct
    {
        unsigned int width, height;
        bool fits;
    } cases[] = {{4096, 2048, true}, {4097, 100, false}, {100, 2049, false}, {1, 1, true}};
    for (const auto& c : cases)
    {
        CaptureOptions options;
        options.width = c.width;
        options.height = c.height;
        std::string error;
        EXPECT_EQ(checkSizeAgainst(limits, options, error), c.fits) << c.width << "x" << c.height;
        // The whole sentence is compared, not a piece of it, so a change to the wording or to the
        // order of the figures must be made here as well. For sizes that fit, `error` is not
        // looked at.
        if (!c.fits)
            EXPECT_EQ(error, "size " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 " is more than the OpenGL driver renders (GL_MAX_TEXTURE_SIZE 4096, "
                                 "GL_MAX_VIEWPORT_DIMS 8192x2048)");
    }
}

TEST(FrameClockTest, StepsOfTheDemoOrOfAFrameRate)
{
    // A clock made without a rate runs on the demo's steps of 15 ms, which is 1000/15 = 200/3
    // frames a second.
    const FrameClock demo;
    EXPECT_EQ(demo.msAt(0), 0u);
    EXPECT_EQ(demo.msAt(1), 15u);
    EXPECT_EQ(demo.msAt(1000), 15000u);
    // Half a sample is dropped, not carried up. As the count is taken from the start and not added
    // up frame by frame, nothing is lost: frame 0 gets 661 samples, frame 1 gets 662, and two
    // frames make 1323 exactly.
    EXPECT_EQ(demo.samplesAt(1), 661u); // 661.5
    EXPECT_EQ(demo.samplesAt(2), 1323u);
    EXPECT_EQ(demo.frameNearest(4.0), 267u); // 266.67
    EXPECT_EQ(demo.rateText(), "200/3");
    EXPECT_NEAR(demo.framesPerSecond(), 66.667, 0.001);

    // Milliseconds go to the nearest, unlike samples: 16.67 becomes 17 and 33.33 becomes 33. Each
    // is worked out from the frame number, so rounding errors don't pile up and frame 3 is at 50
    // exactly.
    const FrameClock sixty = FrameClock::perSecond(60);
    EXPECT_EQ(sixty.msAt(1), 17u); // 16.67, to the nearest ms
    EXPECT_EQ(sixty.msAt(2), 33u);
    EXPECT_EQ(sixty.msAt(3), 50u);
    EXPECT_EQ(sixty.samplesAt(60), 44100u);
    EXPECT_EQ(sixty.samplesAt(1), 735u);
    EXPECT_EQ(sixty.rateText(), "60");
    EXPECT_EQ(sixty.frameNearest(1.5), 90u);

    // The timeline's 15 ms steps that fit into k frame periods.
    EXPECT_EQ(demo.stepsAt(7), 7u);
    // Only whole steps count: 133.3 / 15 = 8.9 gives 8. At 60 frames a second the count goes from
    // 8 to 10 between frames 8 and 9, so code that uses it must cope with a frame that advances
    // two steps.
    EXPECT_EQ(sixty.stepsAt(1), 1u);  // 16.7 ms
    EXPECT_EQ(sixty.stepsAt(8), 8u);  // 133.3 ms
    EXPECT_EQ(sixty.stepsAt(9), 10u); // 150 ms
    EXPECT_EQ(FrameClock::perSecond(30).stepsAt(3), 6u);
    EXPECT_EQ(FrameClock::perSecond(30).stepsAt(4), 8u); // 133.3 ms
}

// The scenes end on their cameras' clocks: the plan's scene lengths follow the timeline's camera
// durations (each camera change and each scene change costing a step), whatever the seed.
TEST(TimelinePlanTest, SceneLengthsFollowTheCamerasAndNotTheSeed)
{
    // Each row is a scene: its length in ms and the number of its cameras, which sets how far the
    // planned length may exceed it.
    const struct
    {
        unsigned int ms;
        unsigned int cameras;
    } timeline[] = {{11280, 4}, {22032, 4}, {19530, 1}, {10000, 2}, {15000, 1}, {25000, 1}};
    const TimelinePlan plan = planTimeline(42);
    // Fatal, because the loop below indexes six scenes.
    ASSERT_EQ(plan.sceneStarts.size(), 6u);
    EXPECT_EQ(plan.sceneStarts[0], 0u);
    for (unsigned int s = 0; s < 6; ++s)
    {
        const double lengthMs = TimelinePlan::secondsAt(plan.sceneSteps(s)) * 1000.0;
        EXPECT_GE(lengthMs, timeline[s].ms) << "scene " << s + 1;
        // The allowance is two steps for each camera and one for the scene. For the first scene
        // that is (2 x 4 + 1) x 15 = 135 ms, so its length must lie between 11280 and 11415 ms.
        EXPECT_LE(lengthMs, timeline[s].ms + (2.0 * timeline[s].cameras + 1) * 15) << "scene " << s + 1;
        // The step at which a scene starts belongs to that scene, not to the one before it.
        EXPECT_EQ(plan.sceneAt(plan.sceneStarts[s]), s);
    }
    const TimelinePlan other = planTimeline(7);
    EXPECT_EQ(other.sceneStarts, plan.sceneStarts);
    EXPECT_EQ(other.stepCount, plan.stepCount);
}

// At any rate a scene is first composed in the first frame whose moment reaches its first step,
// and the demo's own rate is one step per frame.
TEST(TimelinePlanTest, FramesOfAnyRateStartTheScenesAtTheirSteps)
{
    const TimelinePlan steps = planTimeline(42);
    // With one step per frame, the plan in frames must equal the plan in steps, number for number.
    const FramePlan demo = planFrames(steps, FrameClock());
    EXPECT_EQ(demo.sceneStarts, steps.sceneStarts);
    EXPECT_EQ(demo.frameCount, steps.stepCount);
    for (unsigned int fps : {60u, 30u, 25u})
    {
        const FrameClock clock = FrameClock::perSecond(fps);
        const FramePlan frames = planFrames(steps, clock);
        ASSERT_EQ(frames.sceneStarts.size(), steps.sceneStarts.size()) << fps;
        // Starts at the second scene: the first begins at step 0 and has no earlier frame to
        // compare with.
        for (std::size_t s = 1; s < steps.sceneStarts.size(); ++s)
        {
            // Together the two checks pin the start to the smallest frame number that reaches the
            // scene's step. If a scene began at step 9, at 60 frames a second frame 8 has 8 steps
            // and frame 9 has 10, so the scene would have to start at frame 9.
            EXPECT_GE(clock.stepsAt(frames.sceneStarts[s]), steps.sceneStarts[s]) << fps << " fps, scene " << s + 1;
            EXPECT_LT(clock.stepsAt(frames.sceneStarts[s] - 1), steps.sceneStarts[s]) << fps << " fps, scene " << s + 1;
        }
        // The end follows the same rule: the frame count is the smallest number of frame periods
        // that covers all the steps, so one frame fewer would cut the timeline short.
        EXPECT_GE(clock.stepsAt(frames.frameCount), steps.stepCount) << fps;
        EXPECT_LT(clock.stepsAt(frames.frameCount - 1), steps.stepCount) << fps;
    }
}

// The plan of a film's frames is what the frames show when the steps run for each frame's moment:
// the frame each scene is first shown in, and the frame whose moment is past the end.
TEST(TimelinePlanTest, TheFramePlanIsWhatTheFramesShow)
{
    const TimelinePlan steps = planTimeline(42);
    for (const FrameClock& clock : {FrameClock(), FrameClock::perSecond(60), FrameClock::perSecond(24),
                                    FrameClock::perSecond(60000, 1001), FrameClock::perSecond(144)})
    {
        SCOPED_TRACE(clock.rateText() + " fps");
        GlibcRandom random(42);
        SceneManager scenes(random);
        addTimelineScenes(scenes);
        TimelineSteps timeline(scenes, nullptr, 1000);
        FramePlan shown;
        shown.sceneStarts.push_back(0);
        std::uint64_t frame = 1;
        for (; !timeline.advanceTo(clock.momentAt(frame)); ++frame)
            if (scenes.getShownSceneIndex() != shown.sceneStarts.size() - 1)
                shown.sceneStarts.push_back(frame);
        shown.frameCount = frame;
        const FramePlan planned = planFrames(steps, clock);
        EXPECT_EQ(planned.sceneStarts, shown.sceneStarts);
        EXPECT_EQ(planned.frameCount, shown.frameCount);
    }
}

// The evenness of a stretch's motions: even motion is 1 everywhere, a frame with twice its
// neighbours' motion 2, and a stretch that stands still has no figure.
TEST(MotionFigure, EachMotionAgainstTheMedianOfItsEightNeighbours)
{
    const struct
    {
        const char* what;
        std::vector<double> motions;
        std::vector<std::pair<std::size_t, double>> figures; // index, figure
    } rows[] = {
        {"even", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, {{4, 1.0}, {5, 1.0}}},
        {"one frame twice the others", {1, 1, 1, 1, 2, 1, 1, 1, 1}, {{4, 2.0}}},
        {"neighbours of a doubled one", {1, 1, 1, 1, 1, 2, 1, 1, 1, 1}, {{4, 1.0}, {5, 2.0}}},
        {"too short", {1, 1, 1, 1, 1, 1, 1, 1}, {}},
        {"standing still", {0, 0, 0, 0, 5, 0, 0, 0, 0}, {}},
    };
    for (const auto& row : rows)
    {
        std::vector<std::pair<std::size_t, double>> figures;
        for (const motion::Evenness& e : motion::evenness(row.motions))
            figures.emplace_back(e.index, e.figure);
        EXPECT_EQ(figures, row.figures) << row.what;
    }
    RgbImage a, b;
    a.width = b.width = 2;
    a.height = b.height = 1;
    a.pixels = {0, 0, 0, 10, 20, 30};
    b.pixels = {6, 0, 0, 10, 20, 0};
    EXPECT_DOUBLE_EQ(motion::meanAbsoluteDifference(a, b), 6.0);
}

// A picture that hardly compresses and is the same on every run for the same seed. Each byte is
// the low 8 bits of one draw.
RgbImage noise(unsigned int width, unsigned int height, unsigned int seed)
{
    std::mt19937 generator(seed);
    RgbImage image;
    image.width = width;
    image.height = height;
    // The cast comes first so that the product is computed as `size_t` and not as `unsigned int`.
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (unsigned char& byte : image.pixels)
        byte = static_cast<unsigned char>(generator());
    return image;
}

// What ffprobe says of a video part: its comment among its other tags (the comment may hold '='),
// and its frame count, without which it is no part.
TEST(PartFactsTest, AreReadFromWhatFfprobeWrote)
{
    // The rows cover either order of the two lines, a last line without a newline, and a missing
    // comment, which is allowed and gives an empty label. A frame count that is absent, empty, not
    // a number or too long for 64 bits (22 digits, where 20 is the most) refuses the whole text.
    const struct
    {
        const char* text;
        bool read;
        const char* label;
        std::uint64_t frames;
    } cases[] = {
        {"nb_frames=30\nTAG:major_brand=isom\nTAG:encoder=Lavf59.27.100\n"
         "TAG:comment=vurkel-capture part 2/3 of frames 640-729\n",
         true, "vurkel-capture part 2/3 of frames 640-729", 30},
        {"TAG:comment=a=b\nnb_frames=7", true, "a=b", 7},
        {"nb_frames=30\n", true, "", 30},
        {"nb_frames=N/A\nTAG:comment=x\n", false, "", 0},
        {"nb_frames=\n", false, "", 0},
        {"nb_frames=1234567890123456789012\n", false, "", 0},
        {"TAG:comment=x\n", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases)
    {
        const std::optional<PartFacts> facts = readPartFacts(c.text);
        // Past this check `facts` is empty only for rows that are meant to be refused, so skipping
        // them hides no failure. Their label and frame count in the table are not used.
        ASSERT_EQ(facts.has_value(), c.read) << c.text;
        if (!facts)
            continue;
        EXPECT_EQ(facts->label, c.label) << c.text;
        EXPECT_EQ(facts->frames, c.frames) << c.text;
    }
}

// The count of frames a joined video holds, as ffprobe's packet count writes it; nothing else.
TEST(PartFactsTest, AJoinedVideosFrameCountIsReadOrNone)
{
    EXPECT_EQ(readFrameCount("90\n"), std::optional<std::uint64_t>(90));
    EXPECT_EQ(readFrameCount("25"), std::optional<std::uint64_t>(25));
    for (const char* text : {"", "\n", "N/A\n", "-3\n", "9 0\n", "1234567890123456789012\n"})
        EXPECT_EQ(readFrameCount(text), std::nullopt) << text;
}

TEST(PngTest, WhatIsWrittenReadsBackExactly)
{
    TempFolder dir;
    for (int level : {0, 1, 9})
    {
        // Rows of 37 pixels are 111 bytes, not a multiple of 4, so padding added to rows on either
        // side would shift the bytes and show up in the comparison.
        const RgbImage image = noise(37, 11, 5);
        std::string error;
        ASSERT_TRUE(writePng(dir.file("n.png"), image, error, level)) << error;
        RgbImage back;
        ASSERT_TRUE(readPng(dir.file("n.png"), back, error)) << error;
        EXPECT_EQ(back.width, 37u);
        EXPECT_EQ(back.height, 11u);
        EXPECT_EQ(back.pixels, image.pixels) << "level " << level;
    }
}

// ImageMagick writes filtered rows (Sub, Up, Average, Paeth chosen per row) and sometimes
// palettes or grey: a reference someone re-saved must still read as the same pixels.
TEST(PngTest, ReadsFilesThatImageMagickWrote)
{
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    TempFolder dir;
    // The lower 24 rows stay noise while the upper 24 are overwritten with a ramp, so one picture
    // holds both kinds of row.
    RgbImage image = noise(64, 48, 9);
    for (unsigned int y = 0; y < 24; ++y) // smooth rows too, on which the filters pay
        for (unsigned int x = 0; x < 64 * 3; ++x)
            image.row(y)[x] = static_cast<unsigned char>(x + 3 * y);
    // A binary PPM is this short header followed by the raw RGB bytes, the same layout as
    // `pixels`, so they can be appended as they are.
    std::string ppm = "P6\n64 48\n255\n";
    ppm.append(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size());
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before `convert` opens it.
    std::ofstream(dir.file("in.ppm"), std::ios::binary) << ppm;
    const struct
    {
        const char* options;
        const char* name;
    } variants[] = {{"", "rgb.png"}, {"-define png:color-type=6", "rgba.png"}, {"-quality 95", "filtered.png"}};
    for (const auto& v : variants)
    {
        const std::string command =
            "convert '" + dir.file("in.ppm") + "' " + v.options + " 'PNG24:" + dir.file(v.name) + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        RgbImage back;
        std::string error;
        ASSERT_TRUE(readPng(dir.file(v.name), back, error)) << v.name << ": " << error;
        EXPECT_EQ(back.pixels, image.pixels) << v.name;
    }
    // Grey: every channel the same.
    ASSERT_EQ(std::system(("convert '" + dir.file("in.ppm") + "' -colorspace Gray -depth 8 'PNG8:" +
                           dir.file("grey.png") + "'")
                              .c_str()),
              0);
    RgbImage grey;
    std::string error;
    ASSERT_TRUE(readPng(dir.file("grey.png"), grey, error)) << error;
    for (std::size_t p = 0; p < grey.pixels.size(); p += 3)
        ASSERT_TRUE(grey.pixels[p] == grey.pixels[p + 1] && grey.pixels[p] == grey.pixels[p + 2]);
}

TEST(PngTest, DamagedOrForeignFilesAreRefusedWithAReason)
{
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(writePng(dir.file("good.png"), noise(8, 8, 1), error));
    std::string bytes = readBytes(dir.file("good.png"));
    // The first 33 bytes are the signature (8) and the header chunk (25). The data chunk then has
    // its length at 33-36, its type at 37-40 and its data from 41. The end chunk is the last 12
    // bytes, so cutting 12 removes just that chunk, while cutting 20 also takes 8 bytes off the
    // chunk before it.
    const struct
    {
        const char* name;
        std::string contents;
        const char* saying;
    } cases[] = {
        {"text.png", "hello, not a picture", "not a PNG"},
        // Byte 40 is in the type of the data chunk, byte 45 in its data: libpng names the fault.
        {"type.png", bytes.substr(0, 40) + char(bytes[40] ^ 0x55) + bytes.substr(41), "invalid chunk type"},
        {"data.png", bytes.substr(0, 45) + char(bytes[45] ^ 0x55) + bytes.substr(46), "IDAT"},
        {"no-end.png", bytes.substr(0, bytes.size() - 12), "incomplete"},
        {"cut.png", bytes.substr(0, bytes.size() - 20), "truncated"},
    };
    for (const auto& c : cases)
    {
        std::ofstream(dir.file(c.name), std::ios::binary) << c.contents;
        RgbImage image;
        EXPECT_FALSE(readPng(dir.file(c.name), image, error)) << c.name;
        EXPECT_NE(error.find(c.saying), std::string::npos) << c.name << ": " << error;
        // A refused file must leave the picture empty, even if some of its rows could be read
        // before the fault was met.
        EXPECT_TRUE(image.empty());
    }
    RgbImage image;
    EXPECT_FALSE(readPng(dir.file("missing.png"), image, error));
    EXPECT_FALSE(writePng(dir.file("no/such/folder/x.png"), noise(2, 2, 1), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(WavTest, SixteenBitStereoWithTheRightHeader)
{
    TempFolder dir;
    std::string error;
    // Four interleaved samples in two channels make two moments of stereo, 8 bytes of data. The
    // values include both ends of the 16-bit range.
    ASSERT_TRUE(writeWav(dir.file("s.wav"), {1, -1, 32767, -32768}, 2, 44100, error)) << error;
    const std::string bytes = readBytes(dir.file("s.wav"));
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // Reads a little-endian 32-bit number. Each byte goes through `uint8_t` first: where `char` is
    // signed, a byte such as 0xff would otherwise widen to 0xffffffff and swamp the other three.
    auto le32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(le32(4), 44u);      // RIFF size: all but the first 8 bytes
    EXPECT_EQ(le32(24), 44100u);  // rate
    EXPECT_EQ(le32(28), 176400u); // bytes per second
    EXPECT_EQ(le32(40), 8u);      // data bytes
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end. Low byte first, 32767 is ff 7f and -32768 is 00 80.
    EXPECT_EQ(bytes.substr(44), std::string("\x01\x00\xff\xff\xff\x7f\x00\x80", 8));
}

// A write that fails midway (here: a file-size limit, as a full disk) leaves the earlier file as
// it was and nothing else in the folder; a write that succeeds replaces it whole.
TEST(OutputFileTest, AFailedWriteLeavesTheEarlierFileAndNoPartialOne)
{
    TempFolder dir;
    const std::string path = dir.file("frame.png");
    RgbImage small;
    small.width = small.height = 2;
    small.pixels.assign(12, 200);
    std::string error;
    ASSERT_TRUE(writePng(path, small, error)) << error;
    const std::string earlier = readBytes(path);

    // 786 432 bytes of noise don't compress to anything near 64 KiB, so the limit set below is
    // sure to stop the write partway.
    RgbImage large;
    large.width = large.height = 512;
    std::mt19937 noise(7);
    for (int k = 0; k < 512 * 512 * 3; ++k)
        large.pixels.push_back(static_cast<unsigned char>(noise()));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // soft limit again without special rights.
    rlimit tight = before;
    tight.rlim_cur = 64 * 1024;
    // By default this signal ends the process. Ignored, it lets the write fail with EFBIG instead,
    // whose text is the "File too large" expected below. It has to be set before the limit is.
    auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool pngWritten = writePng(path, large, error);
    // Copied at once, since the WAV write reports into the same string.
    const std::string pngError = error;
    const bool wavWritten = writeWav(dir.file("soundtrack.wav"), std::vector<std::int16_t>(100000, 3), 2, 44100, error);
    // The limit and the signal are put back before the results are checked, so that the later
    // write of the large picture, and whatever the test program itself writes, isn't bound by
    // them.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(pngWritten);
    EXPECT_EQ(pngError, "cannot write '" + path + "': File too large");
    EXPECT_FALSE(wavWritten);
    EXPECT_EQ(readBytes(path), earlier);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path))
        left.push_back(entry.path().filename().string());
    // The folder must hold the first picture alone: no temporary file, and no `soundtrack.wav`,
    // which never existed before its failed write.
    EXPECT_EQ(left, std::vector<std::string>{"frame.png"});

    ASSERT_TRUE(writePng(path, large, error)) << error;
    RgbImage back;
    ASSERT_TRUE(readPng(path, back, error)) << error;
    EXPECT_EQ(back.pixels, large.pixels);
}

// The temporary name keeps the extension, by which ffmpeg chooses the format.
TEST(OutputFileTest, TemporaryNamesKeepTheExtensionAndAreHidden)
{
    TempFolder dir;
    std::string error;
    // This creates the file as well as naming it; an empty name means failure, with the reason in
    // `error`.
    const std::string temporary = makeTemporaryFor(dir.file("film.mp4"), error);
    ASSERT_FALSE(temporary.empty()) << error;
    const fs::path name = fs::path(temporary).filename();
    EXPECT_EQ(name.extension(), ".mp4");
    // A search backwards from position 0 can match only at the start, so this tests a prefix. The
    // leading dot is what hides the file.
    EXPECT_EQ(name.string().rfind(".film.part-", 0), 0u) << name;
    EXPECT_TRUE(fs::exists(temporary));
    ASSERT_TRUE(replaceWith(temporary, dir.file("film.mp4"), error)) << error;
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_TRUE(fs::exists(dir.file("film.mp4")));
}

// The temporary file is made in its target's folder, wherever the process runs: the rename that
// replaces the target is then atomic, and a failure leaves nothing elsewhere.
TEST(OutputFileTest, TemporaryFilesAreMadeBesideTheirTarget)
{
    TempFolder target, elsewhere;
    const fs::path before = fs::current_path();
    fs::current_path(elsewhere.path);
    std::string error;
    const std::string temporary = makeTemporaryFor(target.file("film.mp4"), error);
    // The working folder is put back before the first fatal check, which would leave the function
    // and keep the tests that follow in `elsewhere`.
    fs::current_path(before);
    ASSERT_FALSE(temporary.empty()) << error;
    EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(target.path));
    EXPECT_TRUE(fs::is_empty(elsewhere.path));
}

// Files written are given the mode the user's umask leaves, as any new file, not mkstemp's 0600.
TEST(OutputFileTest, WrittenFilesFollowTheUmask)
{
    TempFolder dir;
    // `umask` can't be read without being set, so the call sets a value just to learn the old one,
    // which is restored at the end.
    const mode_t saved = umask(022);
    // The expected mode is 0666 without the bits of the mask: 0666 less 022 is 0644, and 0666 less
    // 077 is 0600.
    const struct
    {
        mode_t mask, mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
    for (const auto& c : cases)
    {
        umask(c.mask);
        std::string error;
        // The mask in the name gives each case a file of its own, so the mode seen is that of a
        // new file and not of one already there.
        const std::string path = dir.file("f" + std::to_string(c.mask) + ".wav");
        ASSERT_TRUE(writeWav(path, {1, 2}, 2, 44100, error)) << error;
        struct stat info = {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.mode) << "umask " << std::oct << c.mask;
    }
    umask(saved);
}

// The tolerance against perturbations of a real frame: what llvmpipe builds may differ by passes,
// what a person would call a change fails.
class GoldenToleranceTest : public ::testing::Test
{
protected:
    // Runs before each test of this fixture. If the picture can't be read, the fatal failure here
    // keeps the test's body from running on an empty reference.
    void SetUp() override
    {
        std::string error;
        const std::string path = std::string(VURKEL_SOURCE_DIR) + "/tests/golden/reference/6-world.png";
        ASSERT_TRUE(readPng(path, reference, error)) << error;
    }
    RgbImage reference;
};

TEST_F(GoldenToleranceTest, PassesWhatRenderersMayDifferBy)
{
    EXPECT_TRUE(golden::compare(reference, reference).withinTolerance());
    EXPECT_EQ(golden::compare(reference, reference).differingPixels, 0u);

    // The offsets run from -3 to 3. The sum is made as an `int` and clamped, since a byte would
    // wrap: 254 + 3 must become 255 and not 1.
    RgbImage rounded = reference; // every level a little off, as another rounding would give
    std::mt19937 generator(3);
    for (unsigned char& byte : rounded.pixels)
        byte = static_cast<unsigned char>(std::clamp(int(byte) + int(generator() % 7) - 3, 0, 255));
    EXPECT_TRUE(golden::compare(reference, rounded).withinTolerance()) << golden::compare(reference, rounded).describe();

    // One pixel in a thousand has its first channel inverted. Multiplying by 7919 modulo the pixel
    // count scatters them over the picture instead of laying them side by side.
    RgbImage speckled = reference; // the odd pixel at a line's edge
    const std::size_t pixels = reference.pixels.size() / 3;
    for (std::size_t p = 0; p < pixels / 1000; ++p)
        speckled.pixels[3 * ((p * 7919) % pixels)] ^= 0xff;
    EXPECT_TRUE(golden::compare(reference, speckled).withinTolerance()) << golden::compare(reference, speckled).describe();
}

TEST_F(GoldenToleranceTest, FailsOnRealChanges)
{
    const unsigned int w = reference.width, h = reference.height;
    // The copy reads from `reference`, not from the picture being changed, so each pixel moves by
    // exactly one column. The leftmost column keeps its old pixels.
    RgbImage shifted = reference; // the view moved by one pixel
    for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = w - 1; x > 0; --x)
            std::copy_n(reference.row(y) + 3 * (x - 1), 3, shifted.row(y) + 3 * x);
    RgbImage darker = reference; // a fade 10 % lower
    for (unsigned char& byte : darker.pixels)
        byte = static_cast<unsigned char>(byte * 0.9);
    // Each pixel turns white or black, whichever is further from its first channel, so that
    // channel changes by at least 128 whatever the scene shows there.
    RgbImage patched = reference; // an object of 16 x 16 pixels more
    for (unsigned int y = 100; y < 116; ++y)
        for (unsigned int x = 100; x < 116; ++x)
            std::fill_n(patched.row(y) + 3 * x, 3, static_cast<unsigned char>(patched.row(y)[3 * x] < 128 ? 255 : 0));
    RgbImage recoloured = reference; // red and blue swapped
    for (std::size_t p = 0; p < recoloured.pixels.size(); p += 3)
        std::swap(recoloured.pixels[p], recoloured.pixels[p + 2]);
    // One column narrower, so the comparison must fail on the size itself and not depend on how
    // the pixels happen to line up.
    RgbImage smaller;
    smaller.width = w - 1;
    smaller.height = h;
    smaller.pixels.assign(static_cast<std::size_t>(w - 1) * h * 3, 0);

    // The rows refer to the pictures above without copying them, so those must live as long as the
    // table.
    const struct
    {
        const char* what;
        const RgbImage& image;
    } changes[] = {{"shifted", shifted}, {"darker", darker}, {"patched", patched}, {"recoloured", recoloured},
                   {"smaller", smaller}};
    for (const auto& change : changes)
        EXPECT_FALSE(golden::compare(reference, change.image).withinTolerance())
            << change.what << ": " << golden::compare(reference, change.image).describe();
}

TEST_F(GoldenToleranceTest, TheSideBySideSheetShowsReferenceOutputAndRedDifferences)
{
    RgbImage patched = reference;
    // Changes the single pixel at column 20 of row 10; byte 60 is its first channel (3 x 20).
    std::fill_n(patched.row(10) + 3 * 20, 3, static_cast<unsigned char>(patched.row(10)[60] < 128 ? 255 : 0));
    // The sheet has three panels of width w with a gap of 4 pixels between them, hence 3w + 8. The
    // output starts at column w + 4 and the differences at 2(w + 4).
    const RgbImage sheet = golden::sideBySide(reference, patched);
    const unsigned int w = reference.width;
    ASSERT_EQ(sheet.width, 3 * w + 8);
    ASSERT_EQ(sheet.height, reference.height);
    EXPECT_TRUE(std::equal(reference.row(10), reference.row(10) + 3 * w, sheet.row(10)));
    EXPECT_TRUE(std::equal(patched.row(10), patched.row(10) + 3 * w, sheet.row(10) + 3 * (w + 4)));
    // Column 20 of the third panel, the place of the changed pixel. One row further down nothing
    // was changed, so the same column must show no red there.
    const unsigned char* marked = sheet.row(10) + 3 * (2 * (w + 4) + 20);
    EXPECT_EQ(marked[0], 255);
    EXPECT_EQ(marked[1], 0);
    const unsigned char* same = sheet.row(11) + 3 * (2 * (w + 4) + 20);
    EXPECT_EQ(same[0], 0);
}
}
