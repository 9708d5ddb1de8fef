// One still of every scene, rendered by vurkel-capture at 320 x 240 with seed 42, against the
// committed references. A failing frame is written beside its reference (and their difference)
// under build/test-output/golden/. VURKEL_GOLDEN_UPDATE=1 replaces the references instead.
#include "CaptureOptions.h"
#include "CaptureRun.h"
#include "GoldenCompare.h"
#include "KeepDisplay.h"
#include "MotionFigure.h"
#include "OfflineDemo.h"
#include "PictureFigures.h"
#include "Png.h"

#include "Scenes/Timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// One moment of each scene of the timeline (its row's stillSeconds), in playing order.
struct Still
{
    unsigned int scene;
    std::string name;   // of its reference: scene number and name
    double seconds;
    std::uint64_t frame; // the same moment as a frame of the demo's 15 ms clock
};

std::vector<Still> stills()
{
    const FrameClock clock;
    std::vector<Still> list;
    for (unsigned int scene = 0; scene < TIMELINE_SCENE_COUNT; ++scene)
    {
        const TimelineScene& row = TIMELINE_SCENES[scene];
        list.push_back({scene, std::to_string(scene + 1) + "-" + row.name, row.stillSeconds,
                        clock.frameNearest(row.stillSeconds)});
    }
    return list;
}

const std::vector<Still> STILLS = stills();

const fs::path REFERENCES = fs::path(VURKEL_SOURCE_DIR) / "tests" / "golden" / "reference";
const fs::path OUTPUT = fs::path(VURKEL_BINARY_DIR) / "test-output" / "golden";

std::string timesOf(double shift)
{
    std::string times;
    for (const Still& still : STILLS)
        times += (times.empty() ? "" : ",") + std::to_string(still.seconds + shift);
    return times;
}

// A still that slipped into the next scene (or to its edge) would compare a different picture
// than its name says: every still is at least a second inside its scene.
TEST(GoldenStills, EachStillLiesWellInsideItsScene)
{
    const TimelinePlan plan = planTimeline(CAPTURE_SEED);
    ASSERT_EQ(plan.sceneStarts.size(), TIMELINE_SCENE_COUNT);
    const FrameClock clock;
    for (const Still& still : STILLS)
    {
        const std::uint64_t steps = clock.stepsAt(still.frame);
        const double start = TimelinePlan::secondsAt(plan.sceneStarts[still.scene]);
        const double end = start + TimelinePlan::secondsAt(plan.sceneSteps(still.scene));
        EXPECT_EQ(plan.sceneAt(steps), still.scene) << still.name;
        EXPECT_GE(still.seconds, start + 1.0) << still.name;
        EXPECT_LE(still.seconds, end - 1.0) << still.name;
    }
}

class GoldenFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        fs::create_directories(OUTPUT);
        keepDisplay = std::make_unique<KeepDisplay>();
    }
    void TearDown() override { keepDisplay.reset(); }

    // Renders the stills `shift` seconds after their moments into a fresh folder.
    fs::path render(const std::string& folder, double shift, unsigned int frameShift)
    {
        const fs::path dir = OUTPUT / folder;
        fs::remove_all(dir);
        const CaptureRun run = runCapture({"--at", timesOf(shift)}, dir);
        EXPECT_EQ(run.status, 0) << run.messages;
        for (const Still& still : STILLS)
            EXPECT_TRUE(fs::exists(dir / frameName(still.frame + frameShift))) << still.name << "\n" << run.messages;
        return dir;
    }

    static RgbImage load(const fs::path& png)
    {
        RgbImage image;
        std::string error;
        EXPECT_TRUE(readPng(png.string(), image, error)) << error;
        return image;
    }

    // Xvfb resets when its last client leaves and refuses windows meanwhile: the test stays a
    // client while the tool runs.
    std::unique_ptr<KeepDisplay> keepDisplay;
};

TEST_F(GoldenFrames, EveryScenesStillMatchesItsReference)
{
    const fs::path dir = render("run", 0.0, 0);
    const bool update = std::getenv("VURKEL_GOLDEN_UPDATE") != nullptr;
    for (const Still& still : STILLS)
    {
        const fs::path output = dir / frameName(still.frame);
        const fs::path reference = REFERENCES / (still.name + ".png");
        if (update)
        {
            fs::create_directories(REFERENCES);
            fs::copy_file(output, reference, fs::copy_options::overwrite_existing);
            continue;
        }
        ASSERT_TRUE(fs::exists(reference)) << reference << " is missing (VURKEL_GOLDEN_UPDATE=1 writes it)";
        const RgbImage expected = load(reference);
        const RgbImage actual = load(output);
        const golden::Difference difference = golden::compare(expected, actual);
        if (!difference.withinTolerance())
        {
            const fs::path sheet = OUTPUT / (still.name + "-reference-output-difference.png");
            std::string error;
            EXPECT_TRUE(writePng(sheet.string(), golden::sideBySide(expected, actual), error)) << error;
            ADD_FAILURE() << still.name << " at " << still.seconds << " s: " << difference.describe()
                          << "\n  reference, output and difference: " << sheet;
        }
    }
    if (update)
        GTEST_SKIP() << "references rewritten in " << REFERENCES;
}

// The tolerance must not hide a real change: the same stills one frame (15 ms) later, in which
// the cameras, particles and grid have moved a little, all fail.
TEST_F(GoldenFrames, OneFrameLaterIsCaughtInEveryScene)
{
    const fs::path dir = render("one-frame-later", 0.015, 1);
    for (const Still& still : STILLS)
    {
        const fs::path reference = REFERENCES / (still.name + ".png");
        ASSERT_TRUE(fs::exists(reference)) << reference;
        const golden::Difference difference = golden::compare(load(reference), load(dir / frameName(still.frame + 1)));
        EXPECT_FALSE(difference.withinTolerance()) << still.name << ": " << difference.describe();
    }
}
}

// A film at another rate shows the demo at its real speed: a still of a moment that a 60 or 30 fps
// frame shares with the demo's own 15 ms frames is the same picture, motion, spectrum and all.
TEST_F(GoldenFrames, OtherFrameRatesShowTheSameMoments)
{
    const std::string moments = "20.1,58.2,70.2,88.2"; // multiples of 0.3 s: frames of every rate
    const fs::path demoRate = OUTPUT / "rate-default";
    fs::remove_all(demoRate);
    const CaptureRun base = runCapture({"--at", moments}, demoRate);
    ASSERT_EQ(base.status, 0) << base.messages;
    for (unsigned int fps : {60u, 30u})
    {
        const fs::path dir = OUTPUT / ("rate-" + std::to_string(fps));
        fs::remove_all(dir);
        const CaptureRun run = runCapture({"--fps", std::to_string(fps), "--at", moments}, dir);
        ASSERT_EQ(run.status, 0) << run.messages;
        for (double seconds : {20.1, 58.2, 70.2, 88.2})
        {
            const RgbImage expected = load(demoRate / frameName(FrameClock().frameNearest(seconds)));
            const RgbImage actual = load(dir / frameName(FrameClock::perSecond(fps).frameNearest(seconds)));
            const golden::Difference difference = golden::compare(expected, actual);
            EXPECT_TRUE(difference.withinTolerance()) << fps << " fps at " << seconds << " s: " << difference.describe();
        }
    }
}

// A larger picture shows the same demo, only finer: each scene's still at 1280 x 960 and
// 1920 x 1440, reduced to 640 x 480 by area averaging, is as bright and as lit as the 640 x 480
// still of the same moment, and like it pixel by pixel. VURKEL_LOOK_SIZES (e.g. "2880x2160")
// adds sizes; every figure is printed.
class SameLookAtAnySize : public GoldenFrames
{
protected:
    static constexpr double MAX_BRIGHTNESS_CHANGE = 0.05;
    static constexpr double MAX_LIT_AREA_CHANGE = 0.05;
    static constexpr double MIN_CORRELATION = 0.9;

    // The scenes whose lit area may change more. The average gives the larger picture's lines
    // soft edges where the 640 x 480 picture's are hard: a grid line of about 130 that covers an
    // edge pixel by a half or a quarter comes out at 40 to 70, lit, where the 640 x 480 picture
    // has that pixel dark. The light is the same (the brightness stays within 1 %), but the
    // dense grids, whose lines have the most edge pixels, gain 6 to 12 % of lit pixels; lines a
    // pixel thinner would meet 5 % at the cost of 5 to 10 % of the brightness. At 1280 x 960 the
    // glow, drawn at 640 x 480 and filtered up twice, comes back from the average a little softer
    // still, a grey level or two more on those edge pixels: greetings +14.4 %.
    static double maxLitAreaChange(const Still& still)
    {
        static const struct
        {
            const char* scene;
            double change;
        } DENSE_GRIDS[] = {{"spectrum", 0.07}, {"greetings", 0.15}};
        for (const auto& grid : DENSE_GRIDS)
            if (TIMELINE_SCENES[still.scene].name == std::string(grid.scene))
                return grid.change;
        return MAX_LIT_AREA_CHANGE;
    }

    // Into a folder of its own per test and size: the tests of the suite may run at once.
    fs::path renderAt(const std::string& size)
    {
        const fs::path dir = OUTPUT / ("look-" + size + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        const CaptureRun run = runCapture({"--size", size, "--at", timesOf(0.0)}, dir);
        EXPECT_EQ(run.status, 0) << run.messages;
        return dir;
    }
};

TEST_F(SameLookAtAnySize, EveryScenesStillLooksTheSameReducedTo640x480)
{
    std::vector<std::string> sizes = {"1280x960", "1920x1440"};
    if (const char* more = std::getenv("VURKEL_LOOK_SIZES"))
        sizes.push_back(more);
    const fs::path base = renderAt("640x480");
    for (const std::string& size : sizes)
    {
        const fs::path dir = renderAt(size);
        for (const Still& still : STILLS)
        {
            const RgbImage reference = load(base / frameName(still.frame));
            const RgbImage large = load(dir / frameName(still.frame));
            ASSERT_EQ(std::to_string(large.width) + "x" + std::to_string(large.height), size);
            const figures::Likeness look = figures::compare(reference, large);
            std::cout << still.name << " at " << size << ": " << look.describe() << std::endl;
            EXPECT_LE(std::abs(look.brightness), MAX_BRIGHTNESS_CHANGE) << still.name << " at " << size;
            EXPECT_LE(std::abs(look.litArea), maxLitAreaChange(still)) << still.name << " at " << size;
            EXPECT_GE(look.correlation, MIN_CORRELATION) << still.name << " at " << size;
        }
    }
}

// A frame larger than the screen, from several workers: the capture draws off screen, so the
// size of the X screen plays no part. A 16:9 frame shows the 4:3 picture at its full height
// between black bars (2880 x 2160 in the middle of 3840 x 2160), or with --stretch the scene
// filling it (its view unchanged: the aspect is 1 whatever the shape). Either way the picture,
// reduced to 640 x 480, is the 640 x 480 still again.
TEST_F(SameLookAtAnySize, A4KFrameFromFourWorkersOnASmallerScreen)
{
    const fs::path base = renderAt("640x480");
    const KeepDisplay::ScreenSize screen = keepDisplay->screenSize();
    EXPECT_LT(screen.width, 3840) << "the display should be smaller than the frames";
    for (const bool stretch : {false, true})
    {
        const fs::path dir = OUTPUT / (stretch ? "look-3840x2160-stretched" : "look-3840x2160-bars");
        fs::remove_all(dir);
        std::vector<std::string> options = {"--size", "3840x2160", "--jobs", "4", "--at", timesOf(0.0)};
        if (stretch)
            options.push_back("--stretch");
        const CaptureRun run = runCapture(options, dir);
        ASSERT_EQ(run.status, 0) << run.messages;
        const unsigned int left = stretch ? 0 : 480;
        for (const Still& still : STILLS)
        {
            const RgbImage frame = load(dir / frameName(still.frame));
            ASSERT_EQ(frame.width, 3840u);
            ASSERT_EQ(frame.height, 2160u);
            RgbImage picture;
            picture.width = frame.width - 2 * left;
            picture.height = frame.height;
            unsigned int litInBars = 0;
            for (unsigned int y = 0; y < frame.height; ++y)
            {
                picture.pixels.insert(picture.pixels.end(), frame.row(y) + left * 3,
                                      frame.row(y) + (frame.width - left) * 3);
                for (unsigned int x = 0; x < left; ++x)
                    litInBars += (frame.row(y)[x * 3] | frame.row(y)[(frame.width - 1 - x) * 3 + 1]) != 0;
            }
            EXPECT_EQ(litInBars, 0u) << still.name << ": the bars are black";
            const figures::Likeness look = figures::compare(load(base / frameName(still.frame)), picture);
            std::cout << still.name << " at 3840x2160" << (stretch ? " stretched" : " with bars") << ": "
                      << look.describe() << std::endl;
            EXPECT_LE(std::abs(look.brightness), MAX_BRIGHTNESS_CHANGE) << still.name;
            EXPECT_GE(look.correlation, MIN_CORRELATION) << still.name;
            if (!stretch)
                EXPECT_LE(std::abs(look.litArea), maxLitAreaChange(still)) << still.name;
        }
    }
}

// A still between two steps is the blend of the two: on every scene's still, the picture half a
// step later lies between that step's and the next one's, unlike either.
TEST_F(GoldenFrames, AStillBetweenTwoStepsLiesBetweenTheirStills)
{
    const unsigned int fps = 400; // 2.5 ms frames: steps every sixth, the middle of one the third
    const FrameClock clock = FrameClock::perSecond(fps);
    std::string moments;
    for (const Still& still : STILLS)
        for (unsigned int third : {0u, 1u, 2u})
            moments += (moments.empty() ? "" : ",") + std::to_string((still.frame * 15 + third * 7.5) / 1000.0);
    const fs::path dir = OUTPUT / "between-steps";
    fs::remove_all(dir);
    const CaptureRun run = runCapture({"--fps", std::to_string(fps), "--at", moments}, dir);
    ASSERT_EQ(run.status, 0) << run.messages;
    for (const Still& still : STILLS)
    {
        const std::uint64_t first = clock.frameNearest(still.frame * 0.015);
        const RgbImage before = load(dir / frameName(first));
        const RgbImage between = load(dir / frameName(first + 3));
        const RgbImage after = load(dir / frameName(first + 6));
        const double across = motion::meanAbsoluteDifference(before, after);
        const double fromBefore = motion::meanAbsoluteDifference(before, between);
        const double toAfter = motion::meanAbsoluteDifference(between, after);
        EXPECT_GT(fromBefore, 0.0) << still.name;
        EXPECT_GT(toAfter, 0.0) << still.name;
        EXPECT_LT(fromBefore, across) << still.name;
        EXPECT_LT(toAfter, across) << still.name;
    }
}

// Films move evenly at any rate: over a stretch of one camera travel, a frame's motion (its
// difference to the frame before) does not depend on how many of the timeline's steps fall into
// its period. The frames that hold one more step than the others (every ninth at 60 fps, 2 or 3
// at 24) move as much as the others, within 15 %, and the titles, with nothing but the camera
// and the fade moving, keep every frame within 15 % of its neighbours. (The world's beats,
// waves and births stand out of their neighbours whatever the rate.)
TEST_F(GoldenFrames, FramesMoveEvenlyWhateverStepsTheirPeriodHolds)
{
    constexpr double MOST = 1.15;
    const struct
    {
        const char* scene;
        double from, to; // seconds, inside one camera travel
        bool everyFrame; // every frame's figure, not only each kind's median
    } stretches[] = {{"titles", 1.0, 2.5, true}, {"world", 83.0, 85.0, false}};
    for (unsigned int fps : {60u, 24u})
        for (const auto& stretch : stretches)
        {
            SCOPED_TRACE(std::string(stretch.scene) + " at " + std::to_string(fps) + " fps");
            const FrameClock clock = FrameClock::perSecond(fps);
            const std::uint64_t first = clock.frameNearest(stretch.from), last = clock.frameNearest(stretch.to);
            const fs::path dir = OUTPUT / ("motion-" + std::string(stretch.scene) + "-" + std::to_string(fps));
            fs::remove_all(dir);
            const CaptureRun run = runCapture(
                {"--fps", std::to_string(fps), "--frames", std::to_string(first) + "-" + std::to_string(last)}, dir);
            ASSERT_EQ(run.status, 0) << run.messages;
            std::vector<double> motions;
            RgbImage previous = load(dir / frameName(first));
            for (std::uint64_t frame = first + 1; frame <= last; ++frame)
            {
                RgbImage current = load(dir / frameName(frame));
                motions.push_back(motion::meanAbsoluteDifference(previous, current));
                previous = std::move(current);
            }
            const std::vector<motion::Evenness> figures = motion::evenness(motions);
            if (stretch.everyFrame)
                for (const motion::Evenness& e : figures)
                    EXPECT_LE(e.figure, MOST) << "frame " << first + 1 + e.index;
            const std::map<std::uint64_t, double> medians = motion::medianBySteps(figures, first, clock);
            ASSERT_EQ(medians.size(), 2u) << "the periods hold one of two counts of steps";
            for (const auto& [steps, median] : medians)
            {
                EXPECT_LE(median, MOST) << "frames holding " << steps << " steps";
                EXPECT_GE(median, 1.0 / MOST) << "frames holding " << steps << " steps";
            }
        }
}
