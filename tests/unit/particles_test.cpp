#include "Objects/Particules.h"
#include "Objects/Particules2.h"
#include "Objects/Particules3.h"
#include "Objects/Particules4.h"
#include "Objects/Particules5.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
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
};

const unsigned int MANY = 1000;

template <typename System>
FirstEmission observe()
{
    System system(BASE, ORANGE, POOL, OFFSET);
    system.update();
    FirstEmission seen{system.getParticule(0).position, system.getParticule(0).colour,
                       system.getParticule(0).living, system.getParticule(0).life,
                       system.getLivingParticules(), {system.getCounter()}};
    for (unsigned int i = 1; i < MANY; ++i)
    {
        system.update();
        seen.counters.push_back(system.getCounter());
    }
    return seen;
}

// The phase after each update as the behaviour defines it: each sum in double precision, stored
// as float (a float sum drifts from it within five updates of 0.01).
std::vector<float> replayCounters(double step, unsigned int updates)
{
    std::vector<float> counters;
    float counter = 0.0f;
    for (unsigned int i = 0; i < updates; ++i)
    {
        counter = static_cast<float>(static_cast<double>(counter) + step);
        counters.push_back(counter);
    }
    return counters;
}

struct VariantCase
{
    std::string name;
    FirstEmission (*run)();
    Vector3f firstOffset; // emitter position at phase 0, relative to the base
    double step;
};

std::vector<VariantCase> variantCases()
{
    const float s = std::sin(OFFSET);
    const float c = std::cos(OFFSET);
    return {
        {"Particules", &observe<Particules>, Vector3f(s, 1.0f, 1.0f), 0.01},
        {"Particules2", &observe<Particules2>, Vector3f(s, c + 1.0f, 1.0f), 0.01},
        {"Particules3", &observe<Particules3>, Vector3f(s, c + 1.0f, 1.0f), 0.03},
        {"Particules4", &observe<Particules4>, Vector3f(s, c + 1.0f, c + OFFSET), 0.03},
        {"Particules5", &observe<Particules5>, Vector3f(s, c + 1.0f, s + OFFSET), 0.03},
    };
}

class ParticleVariant : public ::testing::TestWithParam<VariantCase>
{
};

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

TEST_P(ParticleVariant, PhaseAdvancesByTheVariantsStepSummedInDouble)
{
    const VariantCase& variant = GetParam();
    const FirstEmission seen = variant.run();
    EXPECT_EQ(seen.counters.front(), static_cast<float>(variant.step));
    EXPECT_EQ(seen.counters, replayCounters(variant.step, MANY));
}

INSTANTIATE_TEST_SUITE_P(AllVariants, ParticleVariant, ::testing::ValuesIn(variantCases()),
                         [](const ::testing::TestParamInfo<VariantCase>& info) { return info.param.name; });

// The second particle comes from the path at the advanced phase.
TEST(Particules2Path, SecondEmissionFollowsThePathAtTheNextPhase)
{
    Particules2 system(BASE, ORANGE, POOL, OFFSET);
    system.update();
    system.update();
    const float c = static_cast<float>(0.01);
    const Particules2::Particule& second = system.getParticule(1);
    EXPECT_FLOAT_EQ(second.position.x, BASE.x + std::sin(c) + c + std::sin(c + OFFSET));
    EXPECT_FLOAT_EQ(second.position.y, BASE.y + std::cos(2.0f * c + OFFSET) + 1.0f);
    EXPECT_FLOAT_EQ(second.position.z, BASE.z + std::cos(c) + c);
}

TEST(ParticleRecord, PositionThenColourAreTheInterleavedVertex)
{
    EXPECT_EQ(offsetof(Particules3::Particule, position), 0u);
    EXPECT_EQ(offsetof(Particules3::Particule, colour), 3 * sizeof(float));
}

TEST(ParticleColour, ConstructorDarkensToThirtyPercentInDoubleAndKeepsAlpha)
{
    const Colour4 colour(0.74f, 0.086f, 0.847f, 0.4f);
    Particules4 system(BASE, colour, POOL, OFFSET);
    EXPECT_EQ(system.getStartColour().r, static_cast<float>(0.3 * static_cast<double>(colour.r)));
    EXPECT_EQ(system.getStartColour().g, static_cast<float>(0.3 * static_cast<double>(colour.g)));
    EXPECT_EQ(system.getStartColour().b, static_cast<float>(0.3 * static_cast<double>(colour.b)));
    EXPECT_EQ(system.getStartColour().a, 0.4f);
}

TEST(ParticleConstruction, StartsEmptyWithItsPoolAndArguments)
{
    Particules5 system(BASE, ORANGE, 7, OFFSET);
    EXPECT_EQ(system.getLivingParticules(), 0u);
    EXPECT_EQ(system.getNbParticules(), 7u);
    EXPECT_EQ(system.getCounter(), 0.0f);
    EXPECT_EQ(system.getOffset(), OFFSET);
    EXPECT_EQ(system.getStartPosition().y, BASE.y);
}

TEST(ParticleAgeing, EachUpdateSinksByTwoThousandthsAndFadesByFiveThousandths)
{
    Particules2 system(BASE, ORANGE, POOL, OFFSET);
    system.update();
    const Particules2::Particule emitted = system.getParticule(0);
    system.update();
    const Particules2::Particule& aged = system.getParticule(0);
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
    Particules3 system(BASE, ORANGE, POOL, OFFSET);
    system.update();
    const Particules3::Particule emitted = system.getParticule(0);
    for (unsigned int i = 0; i < 201; ++i)
        system.update();
    const Particules3::Particule& last = system.getParticule(0);
    EXPECT_EQ(last.life, 201u);
    EXPECT_NEAR(emitted.position.y - last.position.y, 0.402f, 1e-4f);
    EXPECT_NEAR(last.colour.a, -0.005f, 1e-4f);
    EXPECT_LT(last.colour.a, 0.0f);
}

// Update n ages the first particle for the (n-1)th time.
TEST(ParticleRetiring, LifeTwoHundredIsAgedAndTwoHundredOneIsRetired)
{
    Particules2 system(BASE, ORANGE, POOL, OFFSET);
    for (unsigned int i = 0; i < 201; ++i)
        system.update();
    EXPECT_EQ(system.getParticule(0).life, 200u);
    system.update(); // life 200 is not past the limit: aged
    EXPECT_EQ(system.getParticule(0).life, 201u);
    EXPECT_EQ(system.getLivingParticules(), 202u);
    const Particules2::Particule lastLive = system.getParticule(201);
    EXPECT_EQ(lastLive.life, 0u);

    system.update(); // life 201: retired, the last live record takes its slot
    const Particules2::Particule& moved = system.getParticule(0);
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
    Particules3 system(BASE, ORANGE, 1, OFFSET);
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
    Particules5 system(BASE, ORANGE, POOL, OFFSET);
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
    Particules4 system(BASE, ORANGE, 3, OFFSET);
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
    Particules system(BASE, ORANGE, 0, OFFSET);
    for (unsigned int i = 0; i < 300; ++i)
        system.update();
    EXPECT_EQ(system.getLivingParticules(), 0u);
    EXPECT_EQ(system.getCounter(), replayCounters(0.01, 300).back());
}
}
