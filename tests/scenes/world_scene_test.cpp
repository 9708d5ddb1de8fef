#include "ScriptedSpectrum.h"

#include "Objects/Grid.h"
#include "Objects/ParticleSystem.h"
#include "Scenes/WorldScene.h"
#include "Utils/GlibcRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
const unsigned int SEED = 4242;
const unsigned int T0 = 100000; // engine time of the scene's first update
const unsigned int KINDS = WorldScene::SOLIDS_PER_KIND;

float fraction(int drawn)
{
    return drawn / 2147483648.0f;
}

// The first seed (from 1) whose first `count` fractions satisfy `wanted`.
unsigned int seedWhere(unsigned int count, const std::function<bool(const std::vector<float>&)>& wanted)
{
    std::vector<float> fractions(count);
    for (unsigned int seed = 1; seed < 20000000; ++seed)
    {
        GlibcRandom random(seed);
        for (float& f : fractions)
            f = fraction(random.next());
        if (wanted(fractions))
            return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 1;
}

unsigned int countMarked(const Grid& grid)
{
    unsigned int marked = 0;
    for (unsigned int mark : grid.getImpulsionMarks())
        marked += mark != 0;
    return marked;
}

class WorldSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        random.reseed(SEED);
        scene = std::make_unique<WorldScene>(random);
    }

    bool updateAt(unsigned int ms) { return scene->update(music.at(T0 + ms, grid, random)); }
    // The first update, in a quiet frame: the shot starts at T0.
    void start() { ASSERT_TRUE(updateAt(0)); }
    void loudBands(unsigned int count, float level = 0.5f)
    {
        music.reset();
        for (unsigned int band = 0; band < count; ++band)
            music.setBin(band, level);
    }
    unsigned int activeCubes() const
    {
        unsigned int active = 0;
        for (unsigned int i = 0; i < KINDS; ++i)
            active += scene->getCube(i).getActive();
        return active;
    }

    GlibcRandom random{1};
    Grid grid{100, 100, 1.5f, random};
    ScriptedSpectrum music;
    std::unique_ptr<WorldScene> scene;
};
}

TEST_F(WorldSceneTest, PlacesTheSolidsFromNineHundredDrawsXThenZCubesPyramidsSpheres)
{
    random.reseed(SEED);
    auto place = [this] {
        const float x = fraction(random.next()) * 150.0f;
        const float z = fraction(random.next()) * 150.0f;
        return Vector3f(x, 0.0f, z);
    };
    std::vector<Vector3f> expected;
    for (unsigned int i = 0; i < 3 * KINDS; ++i)
        expected.push_back(place());
    const int nextDraw = random.next();

    for (unsigned int i = 0; i < KINDS; ++i)
    {
        const RisingSolid* solids[] = {&scene->getCube(i), &scene->getPyramid(i), &scene->getSphere(i)};
        for (unsigned int kind = 0; kind < 3; ++kind)
        {
            const Vector3f& want = expected[kind * KINDS + i];
            const Vector3f& got = solids[kind]->getPosition();
            EXPECT_EQ(got.x, want.x) << "kind " << kind << " solid " << i;
            EXPECT_EQ(got.y, 0.0f);
            EXPECT_EQ(got.z, want.z) << "kind " << kind << " solid " << i;
            EXPECT_FALSE(solids[kind]->getActive());
        }
    }
    // The constructor draws nothing else.
    random.reseed(SEED);
    for (unsigned int i = 0; i < 6 * KINDS; ++i)
        random.next();
    EXPECT_EQ(random.next(), nextDraw);
    EXPECT_EQ(scene->getCube(0).getRenderer().getNbPoints(), 8u);
    EXPECT_EQ(scene->getSphere(0).getRenderer().getNbPoints(), 400u);
}

TEST_F(WorldSceneTest, BuildsThreeGroupsOfSixFountainsAlongTheDiagonal)
{
    const float offsets[] = {0.2f, 0.4f, 0.6f, 0.7f, 0.9f, 1.1f};
    ASSERT_EQ(scene->getCosineWaveFountainCount(), 6u);
    ASSERT_EQ(scene->getSineWaveFountainCount(), 12u);
    auto check = [&](const Vector3f& start, const Colour4& colour, float offset, unsigned int nb, float x,
                     float base, float z, unsigned int k) {
        EXPECT_FLOAT_EQ(start.x, x) << k;
        EXPECT_FLOAT_EQ(start.y, base - 0.01f * k) << k;
        EXPECT_FLOAT_EQ(start.z, z) << k;
        EXPECT_FLOAT_EQ(colour.r, float(particlePalette[k].r * 0.3)) << k;
        EXPECT_FLOAT_EQ(colour.g, float(particlePalette[k].g * 0.3)) << k;
        EXPECT_FLOAT_EQ(colour.b, float(particlePalette[k].b * 0.3)) << k;
        EXPECT_FLOAT_EQ(offset, offsets[k]) << k;
        EXPECT_EQ(nb, 500u);
    };
    for (unsigned int k = 0; k < 6; ++k)
    {
        const CosineWaveFountain& p4 = scene->getCosineWaveFountain(k);
        check(p4.getStartPosition(), p4.getStartColour(), p4.getOffset(), p4.getNbParticules(), 45, 3, 45, k);
        const SineWaveFountain& a = scene->getSineWaveFountain(k);
        check(a.getStartPosition(), a.getStartColour(), a.getOffset(), a.getNbParticules(), 55, 2, 45, k);
        const SineWaveFountain& b = scene->getSineWaveFountain(6 + k);
        check(b.getStartPosition(), b.getStartColour(), b.getOffset(), b.getNbParticules(), 45, 2, 60, k);
    }
}

TEST_F(WorldSceneTest, FadesInOverHalfASecondAndOutOverTheLastFifteen)
{
    struct Step
    {
        unsigned int ms;
        bool goesOn;
        float fade;
    };
    const Step steps[] = {
        {0, true, 0.0f},       {250, true, 0.5f},          {500, true, 1.0f},          {10000, true, 1.0f},
        {10001, true, 14999 / 15000.0f}, {17500, true, 0.5f}, {24750, true, 250 / 15000.0f}, {25000, true, 0.0f},
        {25001, false, 0.0f},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(updateAt(step.ms), step.goesOn) << step.ms;
        EXPECT_FLOAT_EQ(scene->getFadeValue(), step.fade) << step.ms;
    }
    EXPECT_EQ(scene->getStartTime(), T0 + 25000);
    EXPECT_EQ(scene->getCurrentCam(), 1u);
    // Objects move in the finishing update too: one emission per update.
    EXPECT_EQ(scene->getCosineWaveFountain(0).getLivingParticules(), 9u);
    EXPECT_EQ(scene->getSineWaveFountain(11).getLivingParticules(), 9u);
    EXPECT_EQ(grid.getImpulsionValue(), 8.0f);
}

TEST_F(WorldSceneTest, AFrameWithoutALoudLowBandDrawsNothingAndLaunchesNothing)
{
    start();
    struct Case
    {
        const char* name;
        std::vector<float> bins;
    };
    const std::vector<float> atThreshold(10, 0.2f);
    std::vector<float> loudEleventh(11, 0.0f);
    loudEleventh[10] = 1.0f;
    const Case cases[] = {{"silence", {}}, {"ten bands at the threshold", atThreshold}, {"band 10", loudEleventh}};
    unsigned int ms = 0;
    for (const Case& c : cases)
    {
        music.setSpectrum(c.bins);
        random.reseed(SEED + 1);
        const int expected = random.next();
        random.reseed(SEED + 1);
        ASSERT_TRUE(updateAt(ms += 15));
        EXPECT_EQ(random.next(), expected) << c.name;
        EXPECT_EQ(activeCubes(), 0u) << c.name;
        EXPECT_EQ(countMarked(grid), 0u) << c.name;
        EXPECT_EQ(grid.getImpulsionUpdateStep(), 0u) << c.name;
    }
}

TEST_F(WorldSceneTest, TenLoudBandsDrawTwentyNumbersMakeTenImpulsesAndLaunchOneOfEachKind)
{
    start();
    // All twenty fractions comfortably on the grid and away from the truncation steps.
    const unsigned int seed = seedWhere(20, [](const std::vector<float>& f) {
        for (float v : f)
        {
            const double scaled = v * 100.0;
            if (v < 0.11f || scaled - std::floor(scaled) < 0.01 || scaled - std::floor(scaled) > 0.99)
                return false;
        }
        return true;
    });
    random.reseed(seed);
    std::vector<unsigned int> origins; // lattice index of each impulse: y * 100 + x
    for (unsigned int i = 0; i < 10; ++i)
    {
        const unsigned int y = static_cast<unsigned int>(std::floor(fraction(random.next()) * 100.0)) - 10;
        const unsigned int x = static_cast<unsigned int>(std::floor(fraction(random.next()) * 100.0)) - 10;
        origins.push_back(y * 100 + x);
    }
    const int twentyFirst = random.next();

    loudBands(10);
    random.reseed(seed);
    ASSERT_TRUE(updateAt(15));
    EXPECT_EQ(random.next(), twentyFirst);
    for (unsigned int origin : origins)
        EXPECT_EQ(grid.getImpulsionMarks()[origin], 1u) << origin;
    EXPECT_EQ(grid.getColourTable()[origins[0]].r, 0.0f);
    EXPECT_EQ(grid.getColourTable()[origins[0]].a, 1.0f);
    EXPECT_EQ(grid.getImpulsionUpdateStep(), 2u);

    EXPECT_TRUE(scene->getCube(0).getActive());
    EXPECT_TRUE(scene->getPyramid(0).getActive());
    EXPECT_TRUE(scene->getSphere(0).getActive());
    EXPECT_FALSE(scene->getCube(1).getActive());
    EXPECT_FALSE(scene->getPyramid(1).getActive());
    EXPECT_FALSE(scene->getSphere(1).getActive());
    // Solids move before the launch: the new ones rise from the next update on.
    EXPECT_EQ(scene->getCube(0).getPosition().y, 0.0f);
    music.reset();
    ASSERT_TRUE(updateAt(30));
    EXPECT_FLOAT_EQ(scene->getSphere(0).getPosition().y, 0.05f);
}

TEST_F(WorldSceneTest, ImpulsesWhoseCoordinateFallsBeforeTheGridAreDropped)
{
    start();
    // Each case asks for a seed whose first fraction (y) and second (x) lie in open ranges.
    struct Case
    {
        const char* name;
        float yLow, yHigh, xLow, xHigh;
        int origin;          // lattice index y * 100 + x of the impulse; -1: none
        unsigned int marked; // points within the wave's reach
    };
    const Case cases[] = {
        {"y fraction below 0.09", 0.0f, 0.0899f, 0.3f, 0.9f, -1, 0},
        {"x fraction below 0.09", 0.3f, 0.9f, 0.0f, 0.0899f, -1, 0},
        {"both just above 0.09: the corner", 0.0901f, 0.0999f, 0.0901f, 0.0999f, 0, 15},
        {"y of 1, x still 0", 0.1101f, 0.1199f, 0.1001f, 0.1099f, 100, 19},
    };
    unsigned int ms = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Grid fresh(100, 100, 1.5f, random);
        const unsigned int seed = seedWhere(2, [&c](const std::vector<float>& f) {
            return f[0] > c.yLow && f[0] < c.yHigh && f[1] > c.xLow && f[1] < c.xHigh;
        });
        loudBands(1);
        random.reseed(seed);
        ASSERT_TRUE(scene->update(music.at(T0 + (ms += 15), fresh, random)));
        EXPECT_EQ(countMarked(fresh), c.marked);
        if (c.origin < 0)
            EXPECT_EQ(fresh.getImpulsionUpdateStep(), 0u);
        else
            EXPECT_EQ(fresh.getImpulsionMarks()[c.origin], 1u);
    }
    // A dropped impulse still launches.
    EXPECT_EQ(activeCubes(), 4u);
}

TEST_F(WorldSceneTest, LaunchesInBuildOrderUntilEverySolidRisesThenChangesNothing)
{
    start();
    loudBands(1);
    unsigned int ms = 0;
    for (unsigned int frame = 1; frame <= KINDS; ++frame)
    {
        ASSERT_TRUE(updateAt(ms += 15));
        ASSERT_EQ(activeCubes(), frame);
        ASSERT_TRUE(scene->getSphere(frame - 1).getActive());
        ASSERT_TRUE(scene->getPyramid(frame - 1).getActive());
        if (frame < KINDS)
            ASSERT_FALSE(scene->getPyramid(frame).getActive());
    }
    // Solid i went up in frame i + 1 and has risen once in every frame after it.
    ASSERT_TRUE(updateAt(ms += 15));
    ASSERT_TRUE(updateAt(ms += 15));
    const unsigned int frames = KINDS + 2;
    for (unsigned int i = 0; i < KINDS; ++i)
    {
        const float expected = 0.05f * (frames - i - 1);
        EXPECT_NEAR(scene->getCube(i).getPosition().y, expected, 1e-3f) << i;
        EXPECT_NEAR(scene->getPyramid(i).getPosition().y, expected, 1e-3f) << i;
        EXPECT_NEAR(scene->getSphere(i).getPosition().y, expected, 1e-3f) << i;
    }
    EXPECT_EQ(activeCubes(), KINDS);
}

TEST_F(WorldSceneTest, PulseJumpsOnTheThirdBandAndFallsByEightHundredthsPerUpdate)
{
    start();
    music.setBin(2, 0.25f);
    ASSERT_TRUE(updateAt(15));
    EXPECT_FLOAT_EQ(scene->getPulseValue(), 1.0f);
    music.reset();
    const float expected[] = {0.92f, 0.84f, 0.76f};
    unsigned int ms = 15;
    for (float value : expected)
    {
        ASSERT_TRUE(updateAt(ms += 15));
        EXPECT_NEAR(scene->getPulseValue(), value, 1e-5f);
    }
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(updateAt(ms += 15));
    EXPECT_EQ(scene->getPulseValue(), 0.0f);
    music.setBin(2, 0.249f);
    ASSERT_TRUE(updateAt(ms += 15));
    EXPECT_EQ(scene->getPulseValue(), 0.0f);
}
