// Frames between two steps: the state blended between the two steps around the frame's moment,
// exact on a step, with nothing born or cut before its moment, on the real timeline (seed 42).
#include "Objects/Cube.h"
#include "Objects/DiagonalFountain.h"
#include "Scenes/SceneManager.h"
#include "Scenes/ShotScene.h"
#include "Scenes/Timeline.h"
#include "Utils/GlibcRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{
const unsigned int SEED = 42;

// The six scenes on the timeline's own steps, without sound or window.
struct Timeline
{
    Timeline() : scenes(random), steps((addTimelineScenes(scenes), scenes), nullptr, 1000) {}
    // The view's position, fade, pulse and grid as the frame shows them.
    struct Shown
    {
        Vector3f position;
        float fade, pulse;
        std::vector<Point> grid;
    };
    Shown shown()
    {
        const auto* scene = static_cast<const ShotScene*>(scenes.getCurrentScene());
        return {scene->getShownPosition(), scene->getFadeValue(), scene->getPulseValue(),
                scenes.getGrid().getShownPoints()};
    }
    GlibcRandom random{SEED};
    SceneManager scenes;
    TimelineSteps steps;
};

void expectSame(const Timeline::Shown& a, const Timeline::Shown& b)
{
    EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof(Vector3f)), 0);
    EXPECT_EQ(a.fade, b.fade);
    EXPECT_EQ(a.pulse, b.pulse);
    ASSERT_EQ(a.grid.size(), b.grid.size());
    EXPECT_EQ(std::memcmp(a.grid.data(), b.grid.data(), a.grid.size() * sizeof(Point)), 0);
}
}

// A frame on step k is the state after step k exactly (as a frame showed it before frames
// blended), and the blend's other end, at fraction 1, the state after step k + 1: in every scene,
// with its camera moving, its grid and fade changing.
TEST(FrameBlend, OnAStepTheStateOfThatStepAndAtOneTheNextExactly)
{
    const TimelinePlan plan = planTimeline(SEED);
    Timeline blended, stepped;
    for (unsigned int scene = 0; scene < TIMELINE_SCENE_COUNT; ++scene)
    {
        // Inside a camera travel (a third in: none of the scenes cuts between its shots there).
        const std::uint64_t k = plan.sceneStarts[scene] + plan.sceneSteps(scene) / 3;
        SCOPED_TRACE("step " + std::to_string(k) + " in " + TIMELINE_SCENES[scene].name);
        while (blended.steps.stepsRun() < k + 1) // through the cuts, each shown once
            ASSERT_FALSE(blended.steps.advanceTo(k * 15.0));
        ASSERT_EQ(blended.steps.stepsRun(), k + 1);
        while (stepped.steps.stepsRun() < k)
            stepped.steps.runTo(k);
        stepped.scenes.showAt(1.0f);
        expectSame(blended.shown(), stepped.shown());
        blended.scenes.showAt(1.0f);
        stepped.steps.runTo(k + 1);
        stepped.scenes.showAt(1.0f);
        expectSame(blended.shown(), stepped.shown());
        // In between, neither.
        blended.scenes.showAt(0.5f);
        const Timeline::Shown half = blended.shown(), end = stepped.shown();
        EXPECT_NE(std::memcmp(&half.position, &end.position, sizeof(Vector3f)), 0);
    }
}

// The objects' own blends: at 0 where the last update found them, at 1 where it left them; the
// point born in that update is not drawn before the frame reaches it, and with a full pool
// nothing is born, so every point is drawn.
TEST(FrameBlend, ObjectsBlendBetweenTheirLastTwoUpdatesAndBirthsWaitForTheirStep)
{
    const struct
    {
        const char* what;
        unsigned int pool;
        unsigned int updates; // before the one looked at
    } rows[] = {{"a pool with room", 50, 10}, {"a full pool", 5, 10}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        DiagonalFountain fountain(Vector3f(1, 2, 3), Colour4(1, 0.5f, 0, 1), row.pool, 0.2f);
        for (unsigned int n = 0; n < row.updates; ++n)
            fountain.update();
        const unsigned int before = fountain.getLivingParticules();
        std::vector<Point> earlier;
        for (unsigned int i = 0; i < before; ++i)
            earlier.push_back(fountain.shownPoint(i, 1.0f));
        fountain.update();
        const bool born = fountain.getLivingParticules() > before;
        EXPECT_EQ(born, row.pool > row.updates);
        EXPECT_EQ(fountain.shownCount(0.0f), before);
        EXPECT_EQ(fountain.shownCount(0.99f), fountain.getLivingParticules() - (born ? 1 : 0));
        EXPECT_EQ(fountain.shownCount(1.0f), fountain.getLivingParticules());
        for (unsigned int i = 0; i < fountain.shownCount(0.0f); ++i)
        {
            const Point start = fountain.shownPoint(i, 0.0f), end = fountain.shownPoint(i, 1.0f);
            EXPECT_EQ(start.position.y, earlier[i].position.y) << i;
            EXPECT_EQ(start.colour.a, earlier[i].colour.a) << i;
            EXPECT_EQ(end.position.y, fountain.getParticule(i).position.y) << i;
            EXPECT_EQ(end.colour.a, fountain.getParticule(i).colour.a) << i;
        }
    }
    Cube cube(Vector3f(4, 0, 5), Vector3f(0, 0, 0), Colour3(1, 1, 1), 0.5f, 0.0f);
    cube.setActive(true);
    cube.update();
    const Vector3f start = cube.getPosition();
    cube.update();
    EXPECT_EQ(cube.positionAt(0.0f).y, start.y);
    EXPECT_EQ(cube.positionAt(1.0f).y, cube.getPosition().y);
    EXPECT_NEAR(cube.positionAt(0.5f).y, start.y + RisingSolid::RISE_PER_UPDATE / 2, 1e-6f);
}

// A film at any rate sees the camera move evenly: over a camera travel, the view's position of
// consecutive frames differs by the same distance, whatever steps each frame period holds.
TEST(FrameBlend, TheViewMovesEvenlyAtEveryFilmRate)
{
    for (const double fps : {24.0, 25.0, 30.0, 50.0, 60000.0 / 1001.0, 60.0, 120.0, 144.0})
    {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        Timeline timeline;
        double shortest = 1e9, longest = 0.0;
        Vector3f previous;
        // The titles' first travel, from 0.5 s to 2.5 s.
        const unsigned int first = static_cast<unsigned int>(std::ceil(0.5 * fps));
        for (unsigned int frame = first; frame / fps < 2.5; ++frame)
        {
            ASSERT_FALSE(timeline.steps.advanceTo(frame * 1000.0 / fps));
            const Vector3f position = timeline.shown().position;
            if (frame > first)
            {
                const Vector3f d = position - previous;
                const double distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                shortest = std::min(shortest, distance);
                longest = std::max(longest, distance);
            }
            previous = position;
        }
        EXPECT_GT(shortest, 0.0);
        EXPECT_LT(longest / shortest, 1.01) << shortest << " to " << longest;
    }
}

// Nothing is blended across a cut, and each scene is shown once as constructed: around the end
// of the titles, the frames before the ending step's moment show the titles as the step before it
// left them; the next frame the spectrum scene as constructed, at that step's moment, and the
// spectrum scene's first update is not blended from it either.
TEST(FrameBlend, NoBlendAcrossACutAndTheNextSceneShownOnceAsConstructed)
{
    const TimelinePlan plan = planTimeline(SEED);
    const std::uint64_t cut = plan.sceneStarts[1]; // the step in which the titles end
    Timeline timeline;
    const struct
    {
        double stepsAfterCut; // the frame's moment, in steps from the cut's (may be negative)
        unsigned int scene;
        std::uint64_t shownStep;
        float fraction; // of the scene shown
    } frames[] = {
        {-2.5, 0, cut - 3, 0.5f}, // the titles' last steps, blended
        {-0.5, 0, cut - 1, 0.0f}, // before the cut's moment: the titles as step cut - 1 left them
        {0.2, 1, cut, 1.0f},      // the spectrum scene as constructed, at the cut's moment
        {0.6, 1, cut, 0.0f},      // its first update, from its construction: not blended
        {1.6, 1, cut + 1, 0.6f},  // and then as in any scene
    };
    for (const auto& frame : frames)
    {
        SCOPED_TRACE(frame.stepsAfterCut);
        ASSERT_FALSE(timeline.steps.advanceTo((cut + frame.stepsAfterCut) * 15.0));
        EXPECT_EQ(timeline.scenes.getShownSceneIndex(), frame.scene);
        EXPECT_EQ(timeline.steps.shownStep(), frame.shownStep);
        EXPECT_NEAR(timeline.scenes.getCurrentScene()->shownFraction(), frame.fraction, 1e-6);
    }
}
