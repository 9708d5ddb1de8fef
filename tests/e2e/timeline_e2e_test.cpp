// The whole demo as a viewer sees it: one real run from the first title to the end, with
// screenshots of every scene kept in build/test-output/timeline/ to look at.
#include "Harness.h"
#include "StatisticsReport.h"

#include "Scenes/Timeline.h"
#include "Utils/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
// The demo's 640 x 480 window sits in the middle of the 1280 x 1024 screen.
const int LEFT = 320, TOP = 272, RIGHT = 960, BOTTOM = 752;

// The pixels are packed as three bytes each, in rows of `width` pixels with no padding between
// them.
struct Picture
{
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;

    // Pixels of the window for which `test` holds.
    long count(const std::function<bool(int, int, int)>& test) const
    {
        // The loops run over the fixed window bounds and not over the picture's own size, so the
        // picture must reach at least column 960 and row 752.
        long n = 0;
        for (int y = TOP; y < BOTTOM; ++y)
            for (int x = LEFT; x < RIGHT; ++x)
            {
                // In a picture 1280 wide, the window's first pixel (320, 272) starts at byte (272
                // * 1280 + 320) * 3 = 1045440.
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
};

// Red must be more than double each other channel: (130, 60, 60) passes, (100, 50, 0) does not,
// and neither does white or grey.
bool red(int r, int g, int b) { return r > 60 && r > 2 * g && r > 2 * b; }
bool white(int r, int g, int b) { return r > 150 && g > 150 && b > 150; }
// Judges the spread between the strongest and weakest channel, so a grey fails however bright it
// is, while (200, 150, 139) passes with 61.
bool coloured(int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}) > 60; }
bool lit(int r, int g, int b) { return r + g + b > 90; }

// A moment of one scene: where the timeline puts the scene, and how far into it.
struct Moment
{
    unsigned int scene;     // index in playing order
    const char* what;       // what the picture shows, for the screenshot's name
    milliseconds intoScene; // after the scene's first frame
    std::function<bool(int, int, int)> test;
    long atLeast;           // pixels of the window that must pass the test
};

// The plan of the run the demo makes in `dir`, with the seed of its settings.
TimelinePlan demoPlan(const harness::WorkDir& dir)
{
    const Settings settings((dir.path() / "data" / "settings.ini").string());
    return planTimeline(static_cast<unsigned int>(settings.getInteger("seed", 42)));
}

milliseconds msAt(std::uint64_t steps)
{
    return milliseconds(steps * TIMELINE_STEP_MS);
}
}

TEST(Timeline, PlaysEverySceneAndEndsByItself)
{
    const std::vector<Moment> moments = {
        {0, "trevolk", 1500ms, red, 200},      {0, "presents", 4300ms, red, 200},
        {0, "a-new-demo", 7100ms, red, 200},   {0, "vurkel", 9900ms, red, 200},
        {1, "grid", 3600ms, lit, 5000},        {1, "grid", 15600ms, lit, 5000},
        {2, "first", 6500ms, white, 100},      {2, "all", 17500ms, white, 300},
        {3, "fountains", 3900ms, coloured, 20}, {3, "fountains", 7400ms, coloured, 20},
        {4, "waves", 3800ms, coloured, 300},   {4, "waves", 8800ms, coloured, 300},
        {5, "solids", 3800ms, lit, 3000},      {5, "solids", 9800ms, lit, 3000},
        {5, "solids", 16800ms, lit, 1000},
    };
    harness::WorkDir dir;
    dir.write("data/settings.ini", report::SETTINGS_WITH_STATISTICS);
    const TimelinePlan plan = demoPlan(dir);
    ASSERT_EQ(plan.sceneStarts.size(), TIMELINE_SCENE_COUNT);
    harness::Options options;
    options.limit = 180s;
    harness::Demo demo(dir, options);
    ASSERT_TRUE(demo.waitForLine("Start !", 60s)) << demo.err();
    const auto started = demo.startSeen();

    const std::filesystem::path shots = harness::outputDir("timeline");
    unsigned int number = 0;
    for (const Moment& moment : moments)
    {
        char prefix[4];
        std::snprintf(prefix, sizeof prefix, "%02u", ++number);
        const std::string name = std::string(prefix) + "-" + TIMELINE_SCENES[moment.scene].name + "-" + moment.what;
        const milliseconds since = msAt(plan.sceneStarts[moment.scene]) + moment.intoScene;
        ASSERT_EQ(plan.sceneAt(since.count() / TIMELINE_STEP_MS), moment.scene) << name << " is not in its scene";
        ASSERT_TRUE(demo.waitUntilAfterStart(since)) << "ended before " << name;
        const std::filesystem::path png = shots / (name + ".png");
        ASSERT_TRUE(demo.screenshot(png));
        Picture picture;
        picture.rgb = harness::readPngRgb(png, picture.width, picture.height);
        ASSERT_EQ(picture.width, 1280);
        EXPECT_GE(picture.count(moment.test), moment.atLeast) << name << ": see " << png;
    }

    ASSERT_TRUE(demo.waitForLine("Tarnis closed", 60s));
    const auto ended = steady_clock::now();
    EXPECT_EQ(demo.wait(10s), 0) << demo.err();
    // The timeline's own length, from "Start !" to the end of the shutdown: a little less when the
    // music's clock runs ahead of the engine's at the start, up to a few seconds more for shutting
    // down on a loaded machine.
    const double seconds = duration<double>(ended - started).count();
    const double planned = TimelinePlan::secondsAt(plan.stepCount);
    EXPECT_GE(seconds, planned - 1.2);
    EXPECT_LE(seconds, planned + 2.8);

    // Every scene ran exactly the steps of the timeline's plan, whatever the frames cost.
    const std::vector<report::Row> rows = report::read(demo.outLines());
    ASSERT_EQ(rows.size(), TIMELINE_SCENE_COUNT + 1) << demo.out();
    for (unsigned int s = 0; s < TIMELINE_SCENE_COUNT; ++s)
        EXPECT_EQ(rows[s].steps, plan.sceneSteps(s)) << rows[s].scene;

    const std::vector<std::string> lines = report::withoutReport(demo.outLines());
    ASSERT_EQ(lines.size(), 15u) << demo.out();
    const std::string textureId = "GL Texture ID created: ";
    EXPECT_EQ(lines[5].rfind(textureId, 0), 0u);
    EXPECT_EQ(lines[6].rfind(textureId, 0), 0u);
    const std::string frameBufferId = lines[8].substr(std::string("New FrameBuffer id: ").size());
    EXPECT_EQ(lines, (std::vector<std::string>{"Tarnis initiliased", "Music created", "Scene creation",
                                                "Geometry generation", "Texture preparation (R2T)", lines[5],
                                                lines[6], "Frame buffer preparation (R2T)",
                                                "New FrameBuffer id: " + frameBufferId, "FrameBuffer created",
                                                "Start !", "End !", "FrameBuffer '" + frameBufferId + "' deleted",
                                                "Music deleted", "Tarnis closed"}));
}
