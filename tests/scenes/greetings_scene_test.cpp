#include "Objects/Grid.h"
#include "Utils/GlibcRandom.h"
#include "Scenes/GreetingsScene.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const unsigned int T = 5000;
const unsigned int INTERVAL = 2790;
const unsigned int SHOT = 19530;

class GreetingsSceneTest : public ::testing::Test
{
protected:
    bool updateAt(unsigned int time) { return scene.update(SceneStep{time, nullptr, grid, random}); }

    bool gridIsFlat() const
    {
        for (const Point& p : grid.getPoints())
            if (p.position.y != 0.0f)
                return false;
        return true;
    }

    static bool isRestColour(const Colour4& c)
    {
        return c.r == gridColour.r && c.g == gridColour.g && c.b == gridColour.b && c.a == gridColour.a;
    }

    GlibcRandom random{1};
    Grid grid{20, 20, 1.5f, random};
    GreetingsScene scene;
};

void expectNear(const Vector3f& actual, const Vector3f& wanted)
{
    EXPECT_NEAR(actual.x, wanted.x, 1e-4f);
    EXPECT_NEAR(actual.y, wanted.y, 1e-4f);
    EXPECT_NEAR(actual.z, wanted.z, 1e-4f);
}
}

TEST_F(GreetingsSceneTest, FirstUpdateOnlyRecordsTheStart)
{
    grid.makeElevation(10, 10, 3.0f, 2);
    ASSERT_FALSE(gridIsFlat());
    EXPECT_TRUE(updateAt(T));
    EXPECT_EQ(scene.getStartTime(), T);
    EXPECT_EQ(scene.getStep(), 0u);
    EXPECT_FALSE(scene.isLatched(0));
    EXPECT_EQ(scene.getFadeValue(), 0.0f);
    EXPECT_FALSE(gridIsFlat());
    // The camera's clock starts with the second update, not the first.
    ASSERT_TRUE(updateAt(T + 16));
    ASSERT_TRUE(updateAt(T + 16 + SHOT / 2));
    expectNear(scene.getCamera(0).getPosition(), Vector3f(50, 65, 50));
    expectNear(scene.getCamera(0).getDirection(), Vector3f(50.01f, 0, 50.01f));
}

TEST_F(GreetingsSceneTest, EachStepArmsItsLatchThenAdvancesOnTheNextUpdate)
{
    ASSERT_TRUE(updateAt(T));
    ASSERT_TRUE(updateAt(T + 16));
    EXPECT_TRUE(scene.isLatched(0));
    EXPECT_EQ(scene.getStep(), 0u);
    ASSERT_TRUE(updateAt(T + 32));
    EXPECT_EQ(scene.getStep(), 1u);
    EXPECT_FALSE(scene.isLatched(1));

    ASSERT_TRUE(updateAt(T + INTERVAL)); // not strictly past the threshold
    EXPECT_FALSE(scene.isLatched(1));
    ASSERT_TRUE(updateAt(T + INTERVAL + 1));
    EXPECT_TRUE(scene.isLatched(1));
    EXPECT_EQ(scene.getStep(), 1u);
    ASSERT_TRUE(updateAt(T + INTERVAL + 2));
    EXPECT_EQ(scene.getStep(), 2u);
}

TEST_F(GreetingsSceneTest, FadesInOverHalfASecondAndHolds)
{
    ASSERT_TRUE(updateAt(T));
    ASSERT_TRUE(updateAt(T + 250));
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 0.5f);
    ASSERT_TRUE(updateAt(T + 499));
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 0.998f);
    ASSERT_TRUE(updateAt(T + 500));
    ASSERT_TRUE(updateAt(T + SHOT - 100));
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 0.998f);
}

TEST_F(GreetingsSceneTest, StepsFollowTheThresholdsWithSixteenMillisecondUpdates)
{
    ASSERT_TRUE(updateAt(T));
    unsigned int camTime = 0;
    // Up to its threshold a step holds; the first update past it arms the latch, the next advances.
    for (unsigned int k = 0; k < GreetingsScene::GREETING_COUNT; ++k)
    {
        SCOPED_TRACE(k);
        for (camTime += 16; camTime <= k * INTERVAL; camTime += 16)
        {
            ASSERT_TRUE(updateAt(T + camTime));
            ASSERT_EQ(scene.getStep(), k);
        }
        ASSERT_TRUE(updateAt(T + camTime));
        EXPECT_TRUE(scene.isLatched(k));
        EXPECT_EQ(scene.getStep(), k);
        camTime += 16;
        ASSERT_TRUE(updateAt(T + camTime));
        EXPECT_EQ(scene.getStep(), k + 1);
    }
    // Seven is the last step: nothing moves it further.
    ASSERT_TRUE(updateAt(T + SHOT));
    EXPECT_EQ(scene.getStep(), 7u);
}

TEST_F(GreetingsSceneTest, DrawsRowsOneToStepWithTheirOperationAndScale)
{
    struct Row
    {
        Vector3f position;
        std::string text;
        FontOperation operation;
        float scale;
    };
    const Row rows[] = {
        {Vector3f(45, 1, 50), "Bruxo gang", FONT_DRAW_TEXT, 1.0f},
        {Vector3f(43, 1, 47), "Tovark", FONT_DRAW_TEXT, 1.0f},
        {Vector3f(72, 1, 52), "SkyHarvester", FONT_DRAW_TEXT_TOWARDS_Z, 1.5f},
        {Vector3f(66, 1, 59), "Lumenfall", FONT_DRAW_TEXT_TOWARDS_Z, 1.7f},
        {Vector3f(64, 1, 33), "KaaaK", FONT_DRAW_TEXT_TOWARDS_Z, 1.7f},
        {Vector3f(58, 1, 33), "Q tex", FONT_DRAW_TEXT_TOWARDS_Z, 1.7f},
        {Vector3f(54, 1, 76), "Plinth TWO", FONT_DRAW_TEXT, 1.8f},
    };
    for (unsigned int row = 0; row < GreetingsScene::GREETING_COUNT; ++row)
    {
        SCOPED_TRACE(row);
        const FontText& drawn = GreetingsScene::getRow(row);
        expectNear(drawn.position, rows[row].position);
        EXPECT_EQ(drawn.text, rows[row].text);
        EXPECT_EQ(drawn.operation, rows[row].operation);
        EXPECT_EQ(drawn.scale, rows[row].scale);
    }

    EXPECT_EQ(scene.getRowCount(), 0u);
    ASSERT_TRUE(updateAt(T));
    for (unsigned int time = T + 16; time < T + SHOT; time += 16)
    {
        ASSERT_TRUE(updateAt(time));
        EXPECT_EQ(scene.getRowCount(), scene.getStep());
    }
    EXPECT_EQ(scene.getRowCount(), 7u);
}

TEST_F(GreetingsSceneTest, KeepsTheGridFlatAndRunsItsWaveEveryUpdate)
{
    ASSERT_TRUE(updateAt(T));
    grid.makeImpulsion(10, 10, Colour4(1, 0, 0, 1), 0, 8);
    const unsigned int waveStep = grid.getImpulsionUpdateStep();
    for (unsigned int n = 1; n <= 5; ++n)
    {
        grid.makeElevation(5, 5, 2.0f, 2);
        ASSERT_FALSE(gridIsFlat());
        ASSERT_TRUE(updateAt(T + 16 * n));
        EXPECT_TRUE(gridIsFlat());
        EXPECT_EQ(grid.getImpulsionUpdateStep(), waveStep + n);
    }
}

TEST_F(GreetingsSceneTest, EndsAfterTheShotWithTheGridColoursReset)
{
    ASSERT_TRUE(updateAt(T));
    ASSERT_TRUE(updateAt(T + 16)); // the camera's clock starts here
    ASSERT_TRUE(updateAt(T + 16 + SHOT));
    EXPECT_EQ(scene.getPulseValue(), 0.0f);
    grid.clearColour(Colour3(1, 0, 0));
    EXPECT_FALSE(updateAt(T + 17 + SHOT));
    EXPECT_EQ(scene.getFadeValue(), 0.0f);
    EXPECT_EQ(scene.getPulseValue(), 0.0f);
    for (const Point& p : grid.getPoints())
        ASSERT_TRUE(isRestColour(p.colour));
    for (const Colour4& c : grid.getColourTable())
        ASSERT_TRUE(isRestColour(c));
}
