// The whole demo as a viewer sees it: one real run from the first title to the end, with
// screenshots of every scene kept in build/test-output/timeline/ to look at.
#include "Harness.h"
#include "Scenes/Timeline.h"
#include "StatisticsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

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

struct Moment
{
    const char* name;
    milliseconds since; // after "Start !"
    std::function<bool(int, int, int)> test;
    long atLeast;       // pixels of the window that must pass the test
};
}

TEST(Timeline, PlaysEverySceneAndEndsByItself)
{
    // Kept in rising order of time, since the loop waits for each moment in turn. The thresholds
    // are small shares of the window's 307200 pixels: 5000 lit ones are about 1.6 %.
    const std::vector<Moment> moments = {
        {"01-trevolk", 1500ms, red, 200},      {"02-presents", 4300ms, red, 200},
        {"03-a-new-demo", 7100ms, red, 200},   {"04-vurkel", 9900ms, red, 200},
        {"05-spectrum", 15000ms, lit, 5000},   {"06-spectrum", 27000ms, lit, 5000},
        {"07-greetings", 40000ms, white, 100}, {"08-greetings-all", 51000ms, white, 300},
        {"09-fountains", 57000ms, coloured, 20}, {"10-fountains", 60500ms, coloured, 20},
        {"11-impulses", 67000ms, coloured, 300},  {"12-impulses", 72000ms, coloured, 300},
        {"13-world", 82000ms, lit, 3000},      {"14-world", 88000ms, lit, 3000},
        {"15-world", 95000ms, lit, 1000},
    };

    harness::WorkDir dir;
    dir.write("data/settings.ini", report::SETTINGS_WITH_STATISTICS);
    harness::Options options;
    options.limit = 180s;
    harness::Demo demo(dir, options);
    ASSERT_TRUE(demo.waitForLine("Start !", 60s)) << demo.err();
    const auto started = demo.startSeen();

    const std::filesystem::path shots = harness::outputDir("timeline");
    for (const Moment& moment : moments)
    {
        ASSERT_TRUE(demo.waitUntilAfterStart(moment.since)) << "ended before " << moment.name;
        const std::filesystem::path png = shots / (std::string(moment.name) + ".png");
        ASSERT_TRUE(demo.screenshot(png));
        Picture picture;
        picture.rgb = harness::readPngRgb(png, picture.width, picture.height);
        // Stops the test before count() would index the pixels with an unexpected row length.
        ASSERT_EQ(picture.width, 1280);
        EXPECT_GE(picture.count(moment.test), moment.atLeast) << moment.name << ": see " << png;
    }

    ASSERT_TRUE(demo.waitForLine("Tarnis closed", 60s));
    // Taken before waiting for the exit, so the duration runs from "Start !" to the closing line
    // and leaves out the process's own end.
    const auto ended = steady_clock::now();
    EXPECT_EQ(demo.wait(10s), 0) << demo.err();
    const double seconds = duration<double>(ended - started).count();
    EXPECT_GE(seconds, 102.0);
    EXPECT_LE(seconds, 106.0);

    // Every scene ran exactly the steps of the timeline's plan, whatever the frames cost.
    const TimelinePlan plan = planTimeline(42);
    const std::vector<report::Row> rows = report::read(demo.outLines());
    // One row per scene, then one for the whole run. A wrong count must stop here, because the
    // loop below indexes the rows.
    ASSERT_EQ(rows.size(), TIMELINE_SCENE_COUNT + 1) << demo.out();
    for (unsigned int s = 0; s < TIMELINE_SCENE_COUNT; ++s)
        EXPECT_EQ(rows[s].steps, plan.sceneSteps(s)) << rows[s].scene;

    const std::vector<std::string> lines = report::withoutReport(demo.outLines());
    ASSERT_EQ(lines.size(), 15u) << demo.out();
    const std::string textureId = "GL Texture ID created: ";
    // Searching backwards from position 0 can match only at the start of the line. The ids are not
    // fixed, so the list below compares these two lines with themselves and only these checks test
    // them.
    EXPECT_EQ(lines[5].rfind(textureId, 0), 0u);
    EXPECT_EQ(lines[6].rfind(textureId, 0), 0u);
    // Cuts by length without looking at the prefix. The comparison rebuilds the line from the
    // proper prefix, so a different one fails there, and the same id must return in the "deleted"
    // line.
    const std::string frameBufferId = lines[8].substr(std::string("New FrameBuffer id: ").size());
    EXPECT_EQ(lines, (std::vector<std::string>{"Tarnis initiliased", "Music created", "Scene creation",
                                                "Geometry generation", "Texture preparation (R2T)", lines[5],
                                                lines[6], "Frame buffer preparation (R2T)",
                                                "New FrameBuffer id: " + frameBufferId, "FrameBuffer created",
                                                "Start !", "End !", "FrameBuffer '" + frameBufferId + "' deleted",
                                                "Music deleted", "Tarnis closed"}));
}
