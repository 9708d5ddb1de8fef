#include "Objects/Grid.h"
#include "Utils/GlibcRandom.h"
#include "Scenes/TitlesScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const unsigned int T = 1000;
const unsigned int SHOT = 2820;

class TitlesSceneTest : public ::testing::Test
{
protected:
    bool updateAt(unsigned int time) { return scene.update(SceneStep{time, nullptr, grid, random}); }

    GlibcRandom random{1};
    Grid grid{4, 4, 1.5f, random};
    TitlesScene scene;
};

void expectNear(const Vector3f& actual, const Vector3f& wanted)
{
    EXPECT_NEAR(actual.x, wanted.x, 1e-4f);
    EXPECT_NEAR(actual.y, wanted.y, 1e-4f);
    EXPECT_NEAR(actual.z, wanted.z, 1e-4f);
}
}

TEST_F(TitlesSceneTest, FirstUpdateStartsTheSceneAndItsFirstShotOnBlack)
{
    EXPECT_TRUE(updateAt(T));
    EXPECT_EQ(scene.getStartTime(), T);
    EXPECT_EQ(scene.getFadeValue(), 0.0f);
    EXPECT_EQ(scene.getTitleIndex(), 0u);
    // The camera's clock started at T too: half its travel later it is half-way.
    EXPECT_TRUE(updateAt(T + SHOT / 2));
    expectNear(scene.getCamera(0).getPosition(), Vector3f(36, 4, 34));
    expectNear(scene.getCamera(0).getDirection(), Vector3f(35, 0, 36.5f));
}

TEST_F(TitlesSceneTest, FadeRisesHoldsThenFallsWithinTheCycle)
{
    struct Case
    {
        unsigned int camTime;
        float fade;
    };
    // Each row follows the one before it; 500 to 570 keep the previous value.
    const Case cases[] = {
        {250, 0.5f},  {499, 0.998f}, {500, 0.998f},         {530, 0.998f},       {570, 0.998f},
        {571, 2249.0f / 2250.0f},   {1695, 0.5f},          {2819, 1.0f / 2250.0f},
    };
    ASSERT_TRUE(updateAt(T));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.camTime);
        EXPECT_TRUE(updateAt(T + c.camTime));
        EXPECT_FLOAT_EQ(scene.getFadeValue(), c.fade);
    }
}

TEST_F(TitlesSceneTest, HoldKeepsWhateverTheUpdateBeforeSet)
{
    ASSERT_TRUE(updateAt(T));
    ASSERT_TRUE(updateAt(T + 250));
    EXPECT_TRUE(updateAt(T + 530));
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 0.5f);
}

TEST_F(TitlesSceneTest, FadeCycleCountsFromTheSceneStartNotFromTheShot)
{
    ASSERT_TRUE(updateAt(T));
    ASSERT_TRUE(updateAt(T + SHOT));      // elapsed equal to the travel: still shot 1
    EXPECT_EQ(scene.getTitleIndex(), 0u);
    ASSERT_TRUE(updateAt(T + SHOT + 15)); // the cut; camTime is 15 in the cycle
    EXPECT_EQ(scene.getTitleIndex(), 1u);
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 15.0f / 500.0f);
    ASSERT_TRUE(updateAt(T + SHOT + 265)); // shot 2 started at +15; the cycle says 265
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 265.0f / 500.0f);
}

// The words the viewer reads, one per shot, each lying where its shot looks: within a few
// units of the camera's point of interest half-way through the travel.
TEST_F(TitlesSceneTest, ShowsOneTitlePerShotInViewAndEndsAfterTheFourth)
{
    struct Title
    {
        std::string text;
        float scale;
    };
    const Title titles[] = {{"Trevolk", 0.3f}, {"Presents", 0.3f}, {"A new demo", 0.3f}, {"Vurkel", 0.4f}};
    const float IN_VIEW = 3.5f;
    ASSERT_EQ(scene.getCameraCount(), 4u);

    std::vector<unsigned int> cuts; // update times at which the step moved
    std::vector<unsigned int> shotStarts{T};
    unsigned int time = T;
    unsigned int lastStep = 0;
    bool playing = true;
    unsigned int titlesLookedAt = 0;
    for (; playing && time < T + 5 * SHOT; time += 15)
    {
        playing = updateAt(time);
        EXPECT_EQ(scene.getPulseValue(), 0.0f);
        EXPECT_EQ(scene.getTitleIndex(), scene.getCurrentCam());
        if (scene.getTitleIndex() != lastStep)
        {
            cuts.push_back(time);
            shotStarts.push_back(time + 15);
            lastStep = scene.getTitleIndex();
        }
        if (!playing)
            break;
        const unsigned int step = scene.getTitleIndex();
        ASSERT_LT(step, 4u);
        const FontText* title = scene.getTitle();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text, titles[step].text);
        EXPECT_EQ(title->scale, titles[step].scale);
        EXPECT_EQ(title->operation, FONT_DRAW_TEXT);
        EXPECT_EQ(scene.getCamera(step).getMsTime(), SHOT);
        if (time == shotStarts[step] + SHOT / 2 - (SHOT / 2) % 15)
        {
            const Vector3f seen = scene.getCamera(step).getDirection();
            const float dx = title->position.x - seen.x;
            const float dy = title->position.y - seen.y;
            const float dz = title->position.z - seen.z;
            EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), IN_VIEW) << title->text;
            ++titlesLookedAt;
        }
    }
    EXPECT_FALSE(playing);
    EXPECT_EQ(titlesLookedAt, 4u);
    EXPECT_EQ(scene.getFadeValue(), 0.0f);
    EXPECT_EQ(scene.getTitleIndex(), 4u);
    EXPECT_EQ(scene.getTitle(), nullptr);
    // A shot is over in the first update past its 2820 ms; the next one starts its clock in
    // the update after the cut.
    EXPECT_EQ(cuts, (std::vector<unsigned int>{T + 2835, T + 5685, T + 8535, T + 11385}));
}

// Every shot films the grid from above while its camera travels, for exactly its 2820 ms: an
// update on the end of the travel keeps the shot, one a millisecond later cuts.
TEST_F(TitlesSceneTest, EachShotTravelsOverTheGridForItsWholeLengthThenCuts)
{
    unsigned int time = T;
    for (unsigned int shot = 0; shot < 4; ++shot)
    {
        SCOPED_TRACE(shot);
        const LinearCamera& camera = scene.getCamera(shot);
        const Vector3f start = camera.getPosition();
        ASSERT_TRUE(updateAt(time));
        ASSERT_TRUE(updateAt(time + SHOT));
        const Vector3f end = camera.getPosition();
        EXPECT_GT(std::fabs(end.x - start.x) + std::fabs(end.z - start.z), 1.0f) << "the camera moved";
        EXPECT_GE(std::min(start.y, end.y), 4.0f) << "above the titles";
        EXPECT_EQ(camera.getDirection().y, 0.0f) << "looking at the grid";
        expectNear(camera.getUp(), Vector3f(0, 1, 0));
        EXPECT_EQ(scene.getTitleIndex(), shot);
        EXPECT_EQ(updateAt(time + SHOT + 1), shot < 3);
        time += SHOT + 2;
    }
    EXPECT_EQ(scene.getTitleIndex(), 4u);
}
