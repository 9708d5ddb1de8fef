#include "Objects/DiagonalFountain.h"
#include "Objects/ForwardFountain.h"
#include "Objects/CosineWaveFountain.h"
#include "Objects/SineWaveFountain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The three coordinates differ, so a swapped axis shows up as a wrong value.
const Vector3f BASE(1.0f, 2.0f, 3.0f);
const Colour4 ORANGE(1.0f, 0.5f, 0.0f, 1.0f);
const float OFFSET = 0.5f;
const unsigned int POOL = 500;

// What a variant looks like after its first updates: its first record, count and phase.
struct FirstEmission
{
    Vector3f position;
    Colour4 colour;
    bool living;
    unsigned int life;
    unsigned int livingParticules;
    std::vector<float> counters; // after each update
    Vector3f hundredFirst;       // position of the point emitted by update 101, when it is new
};

// observe() stores one phase per update, so no row of the phase tables may ask for more updates
// than this.
const unsigned int MANY = 1000;

// The braces are evaluated left to right after a single update, so record 0 is still as emitted
// and counters starts with the phase after update 1. Later updates append, which puts the phase
// after update n at index n - 1.
template <typename System>
FirstEmission observe()
{
    System system(BASE, ORANGE, POOL, OFFSET);
    system.update();
    FirstEmission seen{system.getParticule(0).position, system.getParticule(0).colour,
                       system.getParticule(0).living, system.getParticule(0).life,
                       system.getLivingParticules(), {system.getCounter()}};
    // i counts the updates already made, so the pass with i == 100 makes update 101. The first
    // retirement only comes with update 203, so until then each update has added one record and
    // the newest sits at index 100.
    for (unsigned int i = 1; i < MANY; ++i)
    {
        system.update();
        seen.counters.push_back(system.getCounter());
        if (i == 100)
            seen.hundredFirst = system.getParticule(100).position;
    }
    return seen;
}

// The phase after a number of updates. Each step is added in double precision and the sum
// stored as float: after five steps of 0.01 that reads 0x1.99999ap-5, where a float sum would
// read 0x1.999998p-5, and the positions of every later point would follow it.
struct PhaseRow
{
    unsigned int updates;
    float phase;
};
// The step is 0.01, yet the 100-update row lies just under 1 and the 1000-update row is about
// 10.00013, because each stored sum is rounded to float. The empty-pool test reads row 2 by index,
// so the 100-update row must stay third.
const std::vector<PhaseRow> PHASE_BY_HUNDREDTHS = {
    {1, 0x1.47ae14p-7f}, {5, 0x1.99999ap-5f}, {100, 0x1.ffffeap-1f}, {1000, 0x1.400118p+3f}};
const std::vector<PhaseRow> PHASE_BY_THREE_HUNDREDTHS = {
    {1, 0x1.eb851ep-6f}, {5, 0x1.333332p-3f}, {100, 0x1.7fffecp+1f}, {1000, 0x1.e0011ep+4f}};

struct VariantCase
{
    std::string name;
    // Each instantiation of observe() has this same type, which lets different system classes
    // share one table.
    FirstEmission (*run)();
    Vector3f firstOffset;   // emitter position at phase 0, relative to the base
    const std::vector<PhaseRow>* phases;
    Vector3f hundredFirstOffset; // emitter position after 100 steps, relative to the base
};

std::vector<VariantCase> variantCases()
{
    const float s = std::sin(OFFSET);
    const float c = std::cos(OFFSET);
    return {
        {"DiagonalFountain", &observe<DiagonalFountain>, Vector3f(s, c + 1.0f, 1.0f), &PHASE_BY_HUNDREDTHS,
         Vector3f(2.83896f, 0.19886f, 1.54030f)},
        {"ForwardFountain", &observe<ForwardFountain>, Vector3f(s, c + 1.0f, 1.0f), &PHASE_BY_THREE_HUNDREDTHS,
         Vector3f(2.79034f, 1.97659f, -0.98999f)},
        {"CosineWaveFountain", &observe<CosineWaveFountain>, Vector3f(s, c + 1.0f, c + OFFSET), &PHASE_BY_THREE_HUNDREDTHS,
         Vector3f(2.79034f, 1.97659f, 2.56354f)},
        {"SineWaveFountain", &observe<SineWaveFountain>, Vector3f(s, c + 1.0f, s + OFFSET), &PHASE_BY_THREE_HUNDREDTHS,
         Vector3f(2.79034f, 1.97659f, 3.14922f)},
    };
}

class ParticleVariant : public ::testing::TestWithParam<VariantCase>
{
};

// A new record is placed at the phase from before that update's step and is not aged by the update
// that emits it, hence life 0 and full alpha.
TEST_P(ParticleVariant, FirstUpdateEmitsOneParticleAtPhaseZero)
{
    const VariantCase& variant = GetParam();
    const FirstEmission seen = variant.run();
    EXPECT_EQ(seen.livingParticules, 1u);
    EXPECT_FLOAT_EQ(seen.position.x, BASE.x + variant.firstOffset.x);
    EXPECT_FLOAT_EQ(seen.position.y, BASE.y + variant.firstOffset.y);
    EXPECT_FLOAT_EQ(seen.position.z, BASE.z + variant.firstOffset.z);
    EXPECT_TRUE(seen.living);
    EXPECT_EQ(seen.life, 0u);
    EXPECT_EQ(seen.colour.r, 0.3f);
    EXPECT_EQ(seen.colour.g, 0.15f);
    EXPECT_EQ(seen.colour.b, 0.0f);
    EXPECT_EQ(seen.colour.a, 1.0f);
}

// Equality has to be exact: after five steps the double and float sums differ by one unit in the
// last place, which the four units allowed by EXPECT_FLOAT_EQ would accept.
TEST_P(ParticleVariant, PhaseAdvancesByTheVariantsStepSummedInDouble)
{
    const VariantCase& variant = GetParam();
    const FirstEmission seen = variant.run();
    for (const PhaseRow& row : *variant.phases)
        EXPECT_EQ(seen.counters[row.updates - 1], row.phase) << "after " << row.updates << " updates";
}

// Where the path has taken the emitter after 100 steps: a point emitted by update 101 starts there.
TEST_P(ParticleVariant, TheHundredFirstPointStartsWhereTheVariantsPathLeadsAfterAHundredSteps)
{
    const VariantCase& variant = GetParam();
    const FirstEmission seen = variant.run();
    EXPECT_NEAR(seen.hundredFirst.x, BASE.x + variant.hundredFirstOffset.x, 1e-4f);
    EXPECT_NEAR(seen.hundredFirst.y, BASE.y + variant.hundredFirstOffset.y, 1e-4f);
    EXPECT_NEAR(seen.hundredFirst.z, BASE.z + variant.hundredFirstOffset.z, 1e-4f);
}

// The lambda's result becomes part of the test name, so each variant name must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllVariants, ParticleVariant, ::testing::ValuesIn(variantCases()),
                         [](const ::testing::TestParamInfo<VariantCase>& info) { return info.param.name; });

TEST(ParticleColour, NewPointsAreTheColourDarkenedToThirtyPercentAlphaKept)
{
    struct Case
    {
        Colour4 given;
        Colour4 emitted;
    };
    const Case cases[] = {
        {Colour4(0.74f, 0.086f, 0.847f, 0.4f), Colour4(0.222f, 0.0258f, 0.2541f, 0.4f)},
        {Colour4(1.0f, 0.8f, 0.0f, 1.0f), Colour4(0.3f, 0.24f, 0.0f, 1.0f)},
        {Colour4(0.0f, 0.0f, 0.0f, 0.0f), Colour4(0.0f, 0.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        CosineWaveFountain system(BASE, c.given, POOL, OFFSET);
        system.update();
        const Colour4& emitted = system.getParticule(0).colour;
        EXPECT_FLOAT_EQ(emitted.r, c.emitted.r);
        EXPECT_FLOAT_EQ(emitted.g, c.emitted.g);
        EXPECT_FLOAT_EQ(emitted.b, c.emitted.b);
        EXPECT_EQ(emitted.a, c.emitted.a);
    }
}

TEST(ParticleConstruction, StartsEmptyWithItsPoolAndArguments)
{
    SineWaveFountain system(BASE, ORANGE, 7, OFFSET);
    EXPECT_EQ(system.getLivingParticules(), 0u);
    EXPECT_EQ(system.getNbParticules(), 7u);
    EXPECT_EQ(system.getCounter(), 0.0f);
    EXPECT_EQ(system.getOffset(), OFFSET);
    EXPECT_EQ(system.getStartPosition().y, BASE.y);
}

TEST(ParticleAgeing, EachUpdateSinksByTwoThousandthsAndFadesByFiveThousandths)
{
    DiagonalFountain system(BASE, ORANGE, POOL, OFFSET);
    system.update();
    const DiagonalFountain::Particule emitted = system.getParticule(0);
    system.update();
    const DiagonalFountain::Particule& aged = system.getParticule(0);
    EXPECT_EQ(aged.life, 1u);
    EXPECT_EQ(aged.position.y, emitted.position.y - 0.002f);
    EXPECT_EQ(aged.colour.a, emitted.colour.a - 0.005f);
    EXPECT_EQ(aged.position.x, emitted.position.x);
    EXPECT_EQ(aged.position.z, emitted.position.z);
    EXPECT_EQ(aged.colour.r, emitted.colour.r);
    EXPECT_EQ(aged.colour.g, emitted.colour.g);
    EXPECT_EQ(aged.colour.b, emitted.colour.b);
}

TEST(ParticleAgeing, OverAWholeLifeAParticleSinksAboutPoint402AndEndsJustBelowZeroAlpha)
{
    ForwardFountain system(BASE, ORANGE, POOL, OFFSET);
    system.update();
    const ForwardFountain::Particule emitted = system.getParticule(0);
    for (unsigned int i = 0; i < 201; ++i)
        system.update();
    const ForwardFountain::Particule& last = system.getParticule(0);
    EXPECT_EQ(last.life, 201u);
    EXPECT_NEAR(emitted.position.y - last.position.y, 0.402f, 1e-4f);
    EXPECT_NEAR(last.colour.a, -0.005f, 1e-4f);
    EXPECT_LT(last.colour.a, 0.0f);
}

// Update n ages the first particle for the (n-1)th time.
TEST(ParticleRetiring, LifeTwoHundredIsAgedAndTwoHundredOneIsRetired)
{
    DiagonalFountain system(BASE, ORANGE, POOL, OFFSET);
    for (unsigned int i = 0; i < 201; ++i)
        system.update();
    EXPECT_EQ(system.getParticule(0).life, 200u);
    system.update(); // life 200 is not past the limit: aged
    EXPECT_EQ(system.getParticule(0).life, 201u);
    EXPECT_EQ(system.getLivingParticules(), 202u);
    const DiagonalFountain::Particule lastLive = system.getParticule(201);
    EXPECT_EQ(lastLive.life, 0u);

    system.update(); // life 201: retired, the last live record takes its slot
    const DiagonalFountain::Particule& moved = system.getParticule(0);
    EXPECT_EQ(moved.life, 0u) << "the moved record misses this update's ageing";
    EXPECT_EQ(moved.position.x, lastLive.position.x);
    EXPECT_EQ(moved.position.y, lastLive.position.y);
    EXPECT_EQ(moved.position.z, lastLive.position.z);
    EXPECT_EQ(moved.colour.a, lastLive.colour.a);
    EXPECT_TRUE(moved.living);
    EXPECT_EQ(system.getParticule(1).life, 201u) << "the next record is aged as usual";
    EXPECT_EQ(system.getLivingParticules(), 202u) << "one retired, one emitted";
    EXPECT_EQ(system.getParticule(201).life, 0u);

    system.update();
    EXPECT_EQ(system.getParticule(0).life, 1u);
}

TEST(ParticleRetiring, ALoneLastRecordIsCopiedOntoItselfAndReplacedByTheNextEmission)
{
    ForwardFountain system(BASE, ORANGE, 1, OFFSET);
    for (unsigned int i = 0; i < 202; ++i)
        system.update();
    ASSERT_EQ(system.getLivingParticules(), 1u);
    EXPECT_EQ(system.getParticule(0).life, 201u);
    const float phase = system.getCounter();
    system.update();
    EXPECT_EQ(system.getLivingParticules(), 1u);
    EXPECT_EQ(system.getParticule(0).life, 0u);
    EXPECT_FLOAT_EQ(system.getParticule(0).position.y, BASE.y + std::cos(2.0f * phase + OFFSET) + 1.0f);
}

TEST(ParticlePool, SteadyStateHoldsAbout202LiveParticlesAllYoungerThanTheLimit)
{
    SineWaveFountain system(BASE, ORANGE, POOL, OFFSET);
    for (unsigned int i = 0; i < 202; ++i)
        system.update();
    for (unsigned int i = 0; i < 3000; ++i)
    {
        system.update();
        ASSERT_GE(system.getLivingParticules(), 201u);
        ASSERT_LE(system.getLivingParticules(), 203u);
    }
    for (unsigned int i = 0; i < system.getLivingParticules(); ++i)
        EXPECT_LE(system.getParticule(i).life, 201u);
}

TEST(ParticlePool, AFullPoolStopsEmittingUntilARetirementFreesARecord)
{
    CosineWaveFountain system(BASE, ORANGE, 3, OFFSET);
    for (unsigned int i = 0; i < 202; ++i)
        system.update();
    EXPECT_EQ(system.getLivingParticules(), 3u);
    EXPECT_EQ(system.getParticule(0).life, 201u);
    EXPECT_EQ(system.getParticule(2).life, 199u);
    system.update(); // record 0 retires, record 2 moves into it, a new one fills slot 2
    EXPECT_EQ(system.getLivingParticules(), 3u);
    EXPECT_EQ(system.getParticule(0).life, 199u);
    EXPECT_EQ(system.getParticule(1).life, 201u);
    EXPECT_EQ(system.getParticule(2).life, 0u);
}

TEST(ParticlePool, AnEmptyPoolNeverEmitsButItsPhaseRuns)
{
    DiagonalFountain system(BASE, ORANGE, 0, OFFSET);
    for (unsigned int i = 0; i < 100; ++i)
        system.update();
    EXPECT_EQ(system.getLivingParticules(), 0u);
    EXPECT_EQ(system.getCounter(), PHASE_BY_HUNDREDTHS[2].phase);
}
}
