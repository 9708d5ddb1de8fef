#include "GridGroups.h"
#include "ScriptedSpectrum.h"

#include "Objects/Grid.h"
#include "Scenes/ParticlesScene.h"
#include "Utils/GlibcRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const unsigned int T = 1000; // engine time of the scene's first update

class ParticlesSceneTest : public ::testing::Test
{
protected:
    bool at(unsigned int time) { return scene.update(music.at(time, grid, random)); }
    // First update at T, then the first camera starts at T + 15.
    void startShots()
    {
        at(T);
        at(T + 15);
    }

    bool gridIsFlat() const
    {
        for (const Point& point : grid.getPoints())
            if (point.position.y != 0.0f)
                return false;
        return true;
    }

    GlibcRandom random{1};
    Grid grid{100, 100, 1.5f, random};
    ScriptedSpectrum music;
    ParticlesScene scene;
};

TEST_F(ParticlesSceneTest, BuildsTwoFiveSecondShotsAndTwelveFountains)
{
    ASSERT_EQ(scene.getCameraCount(), 2u);
    EXPECT_EQ(scene.getCamera(0).getMsTime(), 5000u);
    EXPECT_EQ(scene.getCamera(1).getMsTime(), 5000u);
    EXPECT_EQ(scene.getCamera(1).getPosition().x, 79.0f);
    ASSERT_EQ(scene.getParticleSystemCount(), 12u);
    EXPECT_EQ(scene.getParticleSystem(0).getStartPosition().y, 1.0f);
    EXPECT_EQ(scene.getParticleSystem(5).getStartPosition().y, 0.95f);
    EXPECT_EQ(scene.getParticleSystem(6).getStartPosition().x, 10.0f);
    EXPECT_EQ(scene.getParticleSystem(11).getOffset(), 2.1f);
    EXPECT_EQ(scene.getParticleSystem(11).getNbParticules(), 500u);
    EXPECT_EQ(scene.getParticleSystem(4).getStartColour().g, static_cast<float>(0.3 * static_cast<double>(0.8f)));
}

TEST_F(ParticlesSceneTest, FirstUpdateOnlyMovesTheFountainsAndRecordsTheStart)
{
    music.setSpectrum(std::vector<float>(16, 1.0f)); // loud enough to pulse and raise the grid
    EXPECT_TRUE(at(T));
    EXPECT_EQ(grid.getImpulsionValue(), 10.0f);
    for (unsigned int i = 0; i < scene.getParticleSystemCount(); ++i)
    {
        EXPECT_EQ(scene.getParticleSystem(i).getLivingParticules(), 1u);
        EXPECT_EQ(scene.getParticleSystem(i).getCounter(), 0.01f);
    }
    EXPECT_EQ(scene.getStartTime(), T);
    EXPECT_EQ(scene.getFadeValue(), 0.0f);
    EXPECT_EQ(scene.getPulseValue(), 0.0f);
    EXPECT_TRUE(gridIsFlat());
    EXPECT_EQ(scene.getCurrentCam(), 0u);
}

TEST_F(ParticlesSceneTest, TheFirstShotStartsOnTheSecondUpdate)
{
    startShots();
    at(T + 15 + 2500);
    EXPECT_FLOAT_EQ(scene.getCamera(0).getPosition().x, 64.0f); // halfway from 49 to 79
}

TEST_F(ParticlesSceneTest, FadesInOverHalfASecondHoldsThenFadesOut)
{
    startShots();
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 15 / 500.0f);
    at(T + 400);
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 0.8f);
    at(T + 4500);
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 0.8f) << "camTime 4500 holds";
    at(T + 4750);
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 0.5f);
}

TEST_F(ParticlesSceneTest, TheCutMovesTheStartTimeByExactlyOneShot)
{
    startShots();
    EXPECT_TRUE(at(T + 15 + 5000)); // the last moment of the first shot
    EXPECT_EQ(scene.getCurrentCam(), 0u);
    EXPECT_TRUE(at(T + 15 + 5001));
    EXPECT_EQ(scene.getCurrentCam(), 1u);
    EXPECT_EQ(scene.getStartTime(), T + 5000);
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 16 / 500.0f) << "the second shot fades in from the shifted start";
}

TEST_F(ParticlesSceneTest, FinishesBlackWhenTheSecondShotIsOver)
{
    startShots();
    at(T + 5016);  // cut
    at(T + 5031);  // the second camera starts
    at(T + 7000);
    EXPECT_TRUE(at(T + 5031 + 5000));
    EXPECT_FALSE(at(T + 5031 + 5001));
    EXPECT_EQ(scene.getFadeValue(), 0.0f);
    EXPECT_EQ(scene.getCurrentCam(), 2u);
}

TEST_F(ParticlesSceneTest, TheSpectrumRaisesTheGridWithGainTen)
{
    startShots();
    music.setBin(0, 0.1f);
    at(T + 30);
    const std::optional<unsigned int> alone = pointOfGroupAlone(grid, 0);
    ASSERT_TRUE(alone);
    EXPECT_FLOAT_EQ(grid.getPoints()[*alone].position.y, 1.0f);
}

TEST_F(ParticlesSceneTest, PulseDecaysByPoint04PerUpdateAndStopsAtZero)
{
    startShots();
    music.setBin(2, 0.3f);
    at(T + 30);
    ASSERT_EQ(scene.getPulseValue(), 1.0f);
    music.setBin(2, 0.0f);
    float expected = 1.0f;
    for (unsigned int frame = 0; frame < 30; ++frame)
    {
        expected = expected > 0.0f ? expected - 0.04f : 0.0f;
        at(T + 45 + 15 * frame);
        ASSERT_EQ(scene.getPulseValue(), expected) << "frame " << frame;
        ASSERT_GT(scene.getPulseValue(), -0.04f);
    }
    EXPECT_EQ(scene.getPulseValue(), 0.0f);
}

struct BassCase
{
    float bin2;
    float pulse;
};

class ParticlesSceneBass : public ParticlesSceneTest, public ::testing::WithParamInterface<BassCase>
{
};

TEST_P(ParticlesSceneBass, PulseJumpsToOneFromAThirdBandOfAQuarter)
{
    startShots();
    music.setBin(2, GetParam().bin2);
    at(T + 30);
    EXPECT_EQ(scene.getPulseValue(), GetParam().pulse);
}

INSTANTIATE_TEST_SUITE_P(Threshold, ParticlesSceneBass,
                         ::testing::Values(BassCase{0.25f, 1.0f}, BassCase{std::nextafter(0.25f, 0.0f), 0.0f},
                                           BassCase{0.9f, 1.0f}));
}
