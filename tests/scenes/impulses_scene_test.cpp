#include "GridGroups.h"
#include "ScriptedSpectrum.h"

#include "Objects/Grid.h"
#include "Scenes/ImpulsesScene.h"
#include "Utils/GlibcRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const unsigned int T = 1000;   // engine time of the scene's first update
const unsigned int SEED = 4242;
const unsigned int GRID_SIZE = 100;

// The five draws of one impulse, replayed from the generator.
struct Draws
{
    float red, green, blue, along, side;
};

Draws replayDraws(unsigned int seed)
{
    GlibcRandom random(seed);
    const auto fraction = [&random] { return random.next() / 2147483648.0f; };
    Draws draws{};
    draws.red = fraction();
    draws.green = fraction();
    draws.blue = fraction();
    draws.along = fraction();
    draws.side = fraction();
    return draws;
}

// The value the sequence gives after `skipped` draws from `seed`.
int randAfter(unsigned int seed, unsigned int skipped)
{
    GlibcRandom random(seed);
    for (unsigned int i = 0; i < skipped; ++i)
        random.next();
    return random.next();
}

unsigned int markedPoints(const Grid& grid)
{
    unsigned int count = 0;
    for (unsigned int mark : grid.getImpulsionMarks())
        count += mark != 0;
    return count;
}

class ImpulsesSceneTest : public ::testing::Test
{
protected:
    bool at(unsigned int time) { return scene.update(music.at(time, grid, random)); }
    void setFirstBands(float value)
    {
        for (unsigned int band = 0; band < 8; ++band)
            music.setBin(band, value);
    }

    GlibcRandom random{1};
    Grid grid{GRID_SIZE, GRID_SIZE, 1.5f, random};
    ScriptedSpectrum music;
    ImpulsesScene scene;
};

TEST_F(ImpulsesSceneTest, BuildsOneShotAndSixFountains)
{
    ASSERT_EQ(scene.getCameraCount(), 1u);
    EXPECT_EQ(scene.getCamera(0).getMsTime(), 15000u);
    EXPECT_EQ(scene.getCamera(0).getPosition().x, 25.0f);
    ASSERT_EQ(scene.getParticleSystemCount(), 6u);
    EXPECT_EQ(scene.getParticleSystem(0).getStartPosition().y, 3.0f);
    EXPECT_EQ(scene.getParticleSystem(5).getStartPosition().y, 2.95f);
    EXPECT_EQ(scene.getParticleSystem(5).getStartPosition().z, 40.0f);
    EXPECT_EQ(scene.getParticleSystem(5).getOffset(), 1.1f);
    EXPECT_EQ(scene.getParticleSystem(0).getNbParticules(), 500u);
}

TEST_F(ImpulsesSceneTest, FirstUpdateAlreadyPlays)
{
    music.setBin(0, 0.1f);
    EXPECT_TRUE(at(T));
    EXPECT_EQ(scene.getStartTime(), T);
    EXPECT_EQ(scene.getFadeValue(), 0.0f);
    EXPECT_EQ(grid.getImpulsionValue(), 8.0f);
    const std::optional<unsigned int> alone = pointOfGroupAlone(grid, 0);
    ASSERT_TRUE(alone);
    EXPECT_FLOAT_EQ(grid.getPoints()[*alone].position.y, 0.8f);
    for (unsigned int i = 0; i < scene.getParticleSystemCount(); ++i)
    {
        EXPECT_EQ(scene.getParticleSystem(i).getLivingParticules(), 1u);
        EXPECT_EQ(scene.getParticleSystem(i).getCounter(), 0.03f);
    }
    at(T + 7500); // the camera started in the first update
    EXPECT_FLOAT_EQ(scene.getCamera(0).getPosition().x, 45.0f);
}

TEST_F(ImpulsesSceneTest, FadeRampsAroundAFullHold)
{
    at(T);
    at(T + 250);
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 0.5f);
    at(T + 7000);
    EXPECT_EQ(scene.getFadeValue(), 1.0f);
    at(T + 14750);
    EXPECT_FLOAT_EQ(scene.getFadeValue(), 0.5f);
    EXPECT_TRUE(at(T + 15000));
    EXPECT_FALSE(at(T + 15001));
    EXPECT_EQ(scene.getFadeValue(), 0.0f);
    EXPECT_EQ(scene.getStartTime(), T + 15000);
}

TEST_F(ImpulsesSceneTest, BandsAtTheThresholdStartNoImpulseAndDrawNothing)
{
    setFirstBands(0.2f);
    random.reseed(SEED);
    at(T);
    EXPECT_EQ(markedPoints(grid), 0u);
    EXPECT_EQ(grid.getImpulsionUpdateStep(), 0u);
    const int next = random.next();
    EXPECT_EQ(next, randAfter(SEED, 0)) << "no draw";
}

TEST_F(ImpulsesSceneTest, OneLoudBandStartsOneImpulseFromFiveDrawsInOrder)
{
    music.setBin(5, 0.21f);
    random.reseed(SEED);
    at(T);
    const int next = random.next();
    EXPECT_EQ(next, randAfter(SEED, 5)) << "exactly five draws";

    const Draws draws = replayDraws(SEED);
    const unsigned int y = static_cast<unsigned int>(draws.along * 20 + 25 / 1.5);
    const unsigned int x = static_cast<unsigned int>(draws.side * 10 + 20);
    const unsigned int origin = y * GRID_SIZE + x;
    EXPECT_EQ(markedPoints(grid), 41u);
    EXPECT_EQ(grid.getImpulsionMarks()[origin], 1u);
    const Colour4& colour = grid.getColourTable()[origin];
    EXPECT_EQ(colour.r, draws.red);
    EXPECT_EQ(colour.g, draws.green);
    EXPECT_EQ(colour.b, draws.blue);
    EXPECT_EQ(colour.a, 0.7f);
    EXPECT_EQ(grid.getPoints()[origin].colour.r, 1.0f) << "the wave was advanced in the same update";
    EXPECT_EQ(grid.getImpulsionUpdateStep(), 2u);
}

// The sequence never gives 0 on demand, so find a seed whose two position draws are small enough to
// land where zeros would: 16 + 2/3 + 20u < 17 and 20 + 10u < 21.
TEST_F(ImpulsesSceneTest, WithTheCameraAtX25AndZeroFractionsTheImpulseLandsAt20And16)
{
    unsigned int seed = 1;
    for (; seed < 1000000; ++seed)
    {
        const Draws draws = replayDraws(seed);
        if (draws.along * 20 < 1.0f / 3 && draws.side * 10 < 1.0f)
            break;
    }
    ASSERT_LT(seed, 1000000u);
    music.setBin(3, 0.5f);
    random.reseed(seed);
    at(T);
    EXPECT_EQ(scene.getCamera(0).getPosition().x, 25.0f);
    EXPECT_EQ(grid.getImpulsionMarks()[16 * GRID_SIZE + 20], 1u);
    EXPECT_EQ(markedPoints(grid), 41u);
}

TEST_F(ImpulsesSceneTest, EveryLoudBandFiresAndAStrongThirdBandPulses)
{
    setFirstBands(0.3f);
    random.reseed(SEED);
    at(T);
    const int next = random.next();
    EXPECT_EQ(next, randAfter(SEED, 8 * 5)) << "five draws per loud band";
    EXPECT_EQ(scene.getPulseValue(), 1.0f);
    EXPECT_GT(markedPoints(grid), 41u);
}

TEST_F(ImpulsesSceneTest, PulseDecaysByPoint04PerUpdate)
{
    music.setBin(2, 0.25f);
    at(T);
    ASSERT_EQ(scene.getPulseValue(), 1.0f);
    music.setBin(2, 0.0f);
    at(T + 15);
    EXPECT_FLOAT_EQ(scene.getPulseValue(), 0.96f);
    at(T + 30);
    EXPECT_FLOAT_EQ(scene.getPulseValue(), 0.92f);
}
}
