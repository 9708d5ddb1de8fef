#include "ScriptedSpectrum.h"

#include "Objects/Grid.h"
#include "Scenes/SpectrumScene.h"
#include "Utils/GlibcRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
const unsigned int T = 40000; // engine time of the scene's first update
const unsigned int FRAME = 15;

void expectVector(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

bool samePoints(const std::vector<Point>& a, const std::vector<Point>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const Colour4& c = a[i].colour;
        const Colour4& d = b[i].colour;
        if (a[i].position.y != b[i].position.y || c.r != d.r || c.g != d.g || c.b != d.b || c.a != d.a)
            return false;
    }
    return a.size() == b.size();
}

class SpectrumSceneTest : public ::testing::Test
{
protected:
    static const unsigned int SEED = 99;

    void SetUp() override
    {
        grid = newGrid();
    }

    static std::unique_ptr<Grid> newGrid()
    {
        GlibcRandom random(SEED);
        return std::make_unique<Grid>(100, 100, 1.5f, random);
    }

    bool update(unsigned int time) { return scene.update(music.at(time, *grid, random)); }

    GlibcRandom random{SEED};
    ScriptedSpectrum music;
    std::unique_ptr<Grid> grid;
    SpectrumScene scene;
};
}

TEST_F(SpectrumSceneTest, FilmsFourTravelsWithTheirStartsEndsAndLengths)
{
    struct Shot
    {
        Vector3f positionStart, positionEnd, interestStart, interestEnd;
        unsigned int msTime;
    };
    const Shot shots[] = {
        {{92, 4, 56}, {40, 5.5f, 48}, {86, 1, 52}, {34, 1, 48}, 5500},
        {{52, 5.5f, 48}, {104, 6.5f, 96}, {52, 1, 67}, {12, 0, 67}, 5500},
        {{48, 8, 48}, {96, 8, 48}, {38, 0, 38}, {28, 0, 38}, 5500},
        {{56, 4, 104}, {12, 5.5f, 47}, {23, 1, 56}, {46, 1, 29}, 5532},
    };
    ASSERT_EQ(scene.getCameraCount(), 4u);
    for (unsigned int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const Shot& shot = shots[i];
        LinearCamera travel = scene.getCamera(i);
        EXPECT_EQ(travel.getMsTime(), shot.msTime);
        expectVector(travel.getPosition(), shot.positionStart);
        expectVector(travel.getDirection(), shot.interestStart);
        expectVector(travel.getUp(), Vector3f(0, 1, 0));
        travel.update(1);
        EXPECT_TRUE(travel.update(1 + shot.msTime));
        expectVector(travel.getPosition(), shot.positionEnd);
        expectVector(travel.getDirection(), shot.interestEnd);
    }
    EXPECT_EQ(scene.getCurrentCam(), 0u);
    EXPECT_EQ(scene.getFadeValue(), 0.0f);
    EXPECT_EQ(scene.getPulseValue(), 0.0f);
}

TEST_F(SpectrumSceneTest, FirstUpdateOnlyRecordsTheStart)
{
    music.setSpectrum(std::vector<float>(16, 0.05f));
    const std::vector<Point> before = grid->getPoints();
    EXPECT_TRUE(update(T));
    EXPECT_EQ(scene.getStartTime(), T);
    EXPECT_EQ(scene.getFadeValue(), 0.0f);
    EXPECT_TRUE(samePoints(grid->getPoints(), before));

    // The first shot starts its own clock at the next update, not at T.
    EXPECT_TRUE(update(T + 1000));
    expectVector(scene.getCamera(0).getPosition(), Vector3f(92, 4, 56));
}

TEST_F(SpectrumSceneTest, FadesOnAFiveSecondCycleFromTheSceneStart)
{
    struct Frame
    {
        unsigned int offset;
        float fade;
        unsigned int shot;
    };
    const Frame frames[] = {
        {250, 0.5f, 0},    // fading in
        {499, 0.998f, 0},  // last fading-in millisecond
        {2500, 0.998f, 0}, // held
        {4750, 0.5f, 0},   // fading out
        {5100, 0.2f, 0},   // a new cycle while the first shot still runs
        {5760, 0.2f, 1},   // the first shot is over at 5750: the cut keeps the fade
        {9990, 0.02f, 1},
    };
    update(T);
    for (const Frame& frame : frames)
    {
        SCOPED_TRACE(frame.offset);
        EXPECT_TRUE(update(T + frame.offset));
        EXPECT_FLOAT_EQ(scene.getFadeValue(), frame.fade);
        EXPECT_EQ(scene.getCurrentCam(), frame.shot);
        EXPECT_EQ(scene.getPulseValue(), 0.0f);
    }
}

TEST_F(SpectrumSceneTest, RaisesTheGridOncePerStepWithTheStepsSpectrum)
{
    std::unique_ptr<Grid> reference = newGrid();
    // A peak then silence: a doubled grid step would sink twice as fast.
    const std::vector<std::vector<float>> spectra = {std::vector<float>(16, 0.05f), {}, {}, {0, 0.2f}};
    update(T);
    for (std::size_t k = 0; k < spectra.size(); ++k)
    {
        SCOPED_TRACE(k);
        music.setSpectrum(spectra[k]);
        EXPECT_TRUE(update(T + FRAME * (k + 1)));
        std::vector<float> full(512, 0.0f);
        std::copy(spectra[k].begin(), spectra[k].end(), full.begin());
        reference->updateSpectrum(full.data(), 512);
        EXPECT_TRUE(samePoints(grid->getPoints(), reference->getPoints()));
    }
}

TEST_F(SpectrumSceneTest, AStepWithoutMusicRaisesTheGridWithTheLastSpectrumHeard)
{
    std::unique_ptr<Grid> reference = newGrid();
    std::vector<float> loud(512, 0.0f);
    loud[3] = 0.3f;
    update(T);
    music.setSpectrum(loud);
    update(T + FRAME);
    music.setPlaying(false);
    update(T + 2 * FRAME);
    reference->updateSpectrum(loud.data(), 512);
    reference->updateSpectrum(loud.data(), 512);
    EXPECT_TRUE(samePoints(grid->getPoints(), reference->getPoints()));
}

TEST_F(SpectrumSceneTest, EndsOnBlackTheUpdateAfterTheFourthTravel)
{
    // With 15 ms frames each shot starts one frame after the cut and is over on the first frame
    // past its length: 15 + (5505 + 15) x 3 + 5535 ms after the first update.
    const unsigned int expectedEnd = T + 15 + 5520 * 3 + 5535;
    update(T);
    unsigned int time = T;
    bool playing = true;
    while (playing && time < T + 30000)
    {
        time += FRAME;
        playing = update(time);
        ASSERT_EQ(scene.getPulseValue(), 0.0f);
    }
    EXPECT_FALSE(playing);
    EXPECT_EQ(time, expectedEnd);
    EXPECT_EQ(scene.getCurrentCam(), 4u);
    EXPECT_EQ(scene.getFadeValue(), 0.0f);
}
