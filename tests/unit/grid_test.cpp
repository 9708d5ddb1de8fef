#include "Objects/Grid.h"
#include "Utils/GlibcRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace
{
// Points per side of the fixture's lattice, so valid indices run from 0 to 9999 and neighbouring
// rows are 100 apart.
const unsigned int N = 100;
const float STEP = 1.5f;
const Colour4 WHITE_FRONT(1.0f, 1.0f, 1.0f, 0.7f);
const Colour4 RED(1.0f, 0.0f, 0.0f, 0.7f);
// Its red, green and blue all lie below the rest grey's 0.459, whereas RED has a red channel above
// it. The two wave-ending tests depend on that difference.
const Colour4 DARK(0.3f, 0.3f, 0.3f, 0.7f);

void expectColour(const Colour4& actual, const Colour4& expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

// Exact comparison, for colours that must have been copied or left alone; even a rounding
// difference counts as a change.
bool sameColour(const Colour4& c1, const Colour4& c2)
{
    return c1.r == c2.r && c1.g == c2.g && c1.b == c2.b && c1.a == c2.a;
}

// Allows for the rounding of interpolated colours, which need not land exactly on the decimal
// values written in a test.
bool nearColour(const Colour4& c1, const Colour4& c2)
{
    const float tolerance = 1e-6f;
    return std::fabs(c1.r - c2.r) < tolerance && std::fabs(c1.g - c2.g) < tolerance &&
           std::fabs(c1.b - c2.b) < tolerance && std::fabs(c1.a - c2.a) < tolerance;
}

// Index of the point the wave operations call (x, y).
unsigned int waveIndex(unsigned int x, unsigned int y) { return y * N + x; }

// Steps between two points when moving only along the axes, which is how a wave spreads. The casts
// to int come before the subtraction because 49 - 50 in unsigned arithmetic would wrap to a huge
// number.
unsigned int distance(unsigned int x1, unsigned int y1, unsigned int x2, unsigned int y2)
{
    return static_cast<unsigned int>(std::abs(int(x1) - int(x2)) + std::abs(int(y1) - int(y2)));
}

class GridTest : public ::testing::Test
{
protected:
    static const unsigned int SEED = 1234;

    void SetUp() override
    {
        GlibcRandom random(SEED);
        grid = std::make_unique<Grid>(N, N, STEP, random);
    }

    // The reference points into the current grid, so it must not be kept across another SetUp(),
    // which replaces that grid.
    const Point& point(unsigned int index) const { return grid->getPoints()[index]; }

    // How often each point index is listed in the peak groups.
    std::map<unsigned int, unsigned int> listings() const
    {
        std::map<unsigned int, unsigned int> count;
        for (const std::vector<unsigned int>& group : grid->getSpectrumGroups())
            for (unsigned int p : group)
                ++count[p];
        return count;
    }

    // A point listed exactly `times` times in all groups, and its (last) group.
    std::pair<unsigned int, unsigned int> pointListed(unsigned int times) const
    {
        // Counts all listings first, then scans the groups in order and returns at the first
        // match. For a point listed once, the group returned is its only one, so that group's bin
        // alone drives it.
        const std::map<unsigned int, unsigned int> count = listings();
        const auto& groups = grid->getSpectrumGroups();
        for (unsigned int g = 0; g < groups.size(); ++g)
            for (unsigned int p : groups[g])
                if (count.at(p) == times)
                    return {p, g};
        // ADD_FAILURE marks the test as failed but does not stop it, so a pair that is valid as
        // indices is still returned.
        ADD_FAILURE() << "no point listed " << times << " times with this seed";
        return {0, 0};
    }

    // Gives colour-table entry g (g < 16) a colour of its own without touching the points:
    // a one-point wave whose neighbours are out of reach.
    void paintColourTable(unsigned int entries)
    {
        // With y = 0 the point index equals g, so the wave lands on table entry g. It starts at
        // step 5 and its neighbours would need step 6, which is the limit. The point keeps a mark
        // of 5, but its own colour changes only if updateImpulsion() is called.
        for (unsigned int g = 0; g < entries; ++g)
            grid->makeImpulsion(g, 0, groupColour(g), 5, 6);
    }
    // Red and green differ for each group: g = 4 gives 0.25 and 0.75. The alpha of 0.9 also sets
    // these colours apart from the rest grey's 0.7.
    static Colour4 groupColour(unsigned int g) { return Colour4(g / 16.0f, 1.0f - g / 16.0f, 0.5f, 0.9f); }

    std::unique_ptr<Grid> grid;
};
}

// ---------------------------------------------------------------------------------------------
// Construction

TEST_F(GridTest, PlacesPointsOnTheLatticeAlongWorldXThenZ)
{
    struct Case
    {
        unsigned int index;
        float x, z;
    };
    // An index is row * 100 + column, with rows along x and columns along z. So 100 is the first
    // point of the second row, and 9999 is row 99, column 99, at 99 x 1.5 = 148.5 on both axes.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1.5f}, {100, 1.5f, 0}, {9999, 148.5f, 148.5f}};
    ASSERT_EQ(grid->getPoints().size(), N * N);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_FLOAT_EQ(point(c.index).position.x, c.x);
        EXPECT_FLOAT_EQ(point(c.index).position.y, 0.0f);
        EXPECT_FLOAT_EQ(point(c.index).position.z, c.z);
    }
    EXPECT_EQ(grid->getNumberPointsX(), N);
    EXPECT_EQ(grid->getNumberPointsY(), N);
}

TEST_F(GridTest, JoinsNeighboursAlongZFirstThenAlongX)
{
    const std::vector<unsigned int>& indices = grid->getIndices();
    // Each direction has 100 x 99 = 9900 segments of two indices, or 19800 numbers. The segments
    // along x therefore start at position 19800 with the pair 0, 100.
    ASSERT_EQ(indices.size(), 39600u);
    EXPECT_EQ(indices[0], 0u);
    EXPECT_EQ(indices[1], 1u);
    EXPECT_EQ(indices[19800], 0u);
    EXPECT_EQ(indices[19801], 100u);
    EXPECT_EQ(indices[39598], 9899u);
    EXPECT_EQ(indices[39599], 9999u);
}

TEST(GridLattice, OrdersTheSegmentsOfANonSquareLattice)
{
    GlibcRandom random(1);
    Grid small(3, 2, 1.0f, random);
    const std::vector<unsigned int> expected = {0, 1, 2, 3, 4, 5, 0, 2, 2, 4, 1, 3, 3, 5};
    EXPECT_EQ(small.getIndices(), expected);
    EXPECT_FLOAT_EQ(small.getPoints()[5].position.x, 2.0f);
    EXPECT_FLOAT_EQ(small.getPoints()[5].position.z, 1.0f);
}

TEST_F(GridTest, StartsAtRestInTheGreyWithGain15)
{
    EXPECT_FLOAT_EQ(gridColour.r, 0.45882353f);
    EXPECT_FLOAT_EQ(gridColour.g, 0.45882353f);
    EXPECT_FLOAT_EQ(gridColour.b, 0.45882353f);
    EXPECT_FLOAT_EQ(gridColour.a, 0.7f);
    for (const Point& p : grid->getPoints())
        ASSERT_TRUE(sameColour(p.colour, gridColour));
    ASSERT_EQ(grid->getColourTable().size(), N * N);
    for (const Colour4& c : grid->getColourTable())
        ASSERT_TRUE(sameColour(c, gridColour));
    // A mark of 0 means no wave covers the point, and a clock of 0 means no wave is running.
    EXPECT_EQ(grid->getImpulsionMarks(), std::vector<unsigned int>(N * N, 0));
    EXPECT_EQ(grid->getImpulsionUpdateStep(), 0u);
    EXPECT_FLOAT_EQ(grid->getImpulsionValue(), 15.0f);
}

TEST_F(GridTest, DrawsThePeakGroupsFromTheRandomSequenceGroupByGroup)
{
    GlibcRandom random(SEED);
    const auto& groups = grid->getSpectrumGroups();
    ASSERT_EQ(groups.size(), 16u);
    for (const std::vector<unsigned int>& group : groups)
    {
        ASSERT_EQ(group.size(), 64u);
        for (unsigned int p : group)
            ASSERT_EQ(p, static_cast<unsigned int>(random.next()) % (N * N));
    }
}

// ---------------------------------------------------------------------------------------------
// Spectrum

TEST_F(GridTest, SilentSpectrumGivesListedPointsTheirGroupsTableColour)
{
    // Without distinct table colours each group would give the same grey, and the test could not
    // tell which entry a point took.
    paintColourTable(16);
    std::array<float, 512> spectrum{};
    for (unsigned int i = 16; i < spectrum.size(); ++i)
        spectrum[i] = 1.0f; // beyond the sixteen driving bins: never read
    grid->updateSpectrum(spectrum.data(), 512);

    // Each listed point ends with the entry of the last group that lists it: the group's
    // number picks the table entry, not the point's own.
    std::map<unsigned int, unsigned int> lastGroup;
    const auto& groups = grid->getSpectrumGroups();
    // Walks the groups in ascending order so that a later group overwrites an earlier one, as the
    // update is expected to do.
    for (unsigned int g = 0; g < groups.size(); ++g)
        for (unsigned int p : groups[g])
            lastGroup[p] = g;
    for (unsigned int i = 0; i < N * N; ++i)
    {
        ASSERT_EQ(point(i).position.y, 0.0f) << i;
        const auto listed = lastGroup.find(i);
        const Colour4 expected = listed == lastGroup.end() ? gridColour : groupColour(listed->second);
        ASSERT_TRUE(sameColour(point(i).colour, expected)) << i;
    }
}

TEST_F(GridTest, PeaksRiseWithTheirBinAndSinkByATenthPerCall)
{
    // RISEN means the point was lifted in this call and shows its group's entry times 0.6. KEPT
    // means it is sinking and keeps its last colour. AT_REST means it is back at 0 with the plain
    // entry colour.
    enum Look { RISEN, KEPT, AT_REST };
    struct Step
    {
        float bin;
        float height;
        Look look;
    };
    struct Case
    {
        const char* name;
        float gain;
        std::vector<Step> steps;
    };
    // A lifted point goes to gain x bin: 15 x 0.05 = 0.75. With gain 8, a bin of 0.06 passes the
    // test because 15 x 0.06 = 0.9 exceeds 0.8, yet the new height is only 0.48. In the last case
    // 15 x 0.045 = 0.675 is below the old 0.75 but above the 0.65 left after sinking, so the point
    // is lifted. From 0.35 a silent call goes straight to 0, not to 0.25.
    const Case cases[] = {
        {"default gain", 15.0f,
         {{0.05f, 0.75f, RISEN},
          {0, 0.65f, KEPT},
          {0, 0.55f, KEPT},
          {0, 0.45f, KEPT},
          {0, 0.35f, KEPT},
          {0, 0.0f, AT_REST},
          {0, 0.0f, AT_REST}}},
        // The threshold is 15 x bin whatever the gain: a peak can "rise" to a lower height.
        {"gain 8", 8.0f, {{0.1f, 0.8f, RISEN}, {0.06f, 0.48f, RISEN}, {0.02f, 0.38f, KEPT}}},
        {"gain 30", 30.0f, {{0.05f, 1.5f, RISEN}, {0.05f, 1.4f, KEPT}}},
        {"threshold after sinking", 15.0f,
         {{0.05f, 0.75f, RISEN}, {0.045f, 0.675f, RISEN}, {0.04f, 0.6f, RISEN}, {0.03f, 0.5f, KEPT}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        paintColourTable(16);
        grid->setImpulsionValue(c.gain);
        // A single listing matters here: a second one would sink the point twice per call and
        // could bring in another bin.
        const auto [p, g] = pointListed(1);
        const Colour4 entry = grid->getColourTable()[g];
        Colour4 previous = point(p).colour;
        for (std::size_t s = 0; s < c.steps.size(); ++s)
        {
            SCOPED_TRACE(s);
            std::array<float, 16> spectrum{};
            spectrum[g] = c.steps[s].bin;
            grid->updateSpectrum(spectrum.data(), 512);
            EXPECT_NEAR(point(p).position.y, c.steps[s].height, 1e-6f);
            const Colour4 expected =
                c.steps[s].look == RISEN ? entry * 0.6f : c.steps[s].look == AT_REST ? entry : previous;
            expectColour(point(p).colour, expected);
            // Remembers the colour for the next step, since a KEPT point must still show exactly
            // what it showed before.
            previous = point(p).colour;
        }
    }
}

TEST_F(GridTest, APointListedTwiceSinksTwicePerCall)
{
    const unsigned int p = pointListed(2).first;
    std::array<float, 16> spectrum{};
    // Fills all the bins because the two listings may lie in different groups. The first listing
    // lifts the point to 0.75; the second sinks it to 0.65 and lifts it again. In the silent call
    // both listings only sink it, giving 0.75 - 0.2 = 0.55.
    spectrum.fill(0.05f);
    grid->updateSpectrum(spectrum.data(), 16);
    EXPECT_NEAR(point(p).position.y, 0.75f, 1e-6f);
    spectrum.fill(0.0f);
    grid->updateSpectrum(spectrum.data(), 16);
    EXPECT_NEAR(point(p).position.y, 0.55f, 1e-6f);
}

// ---------------------------------------------------------------------------------------------
// Impulses

TEST_F(GridTest, ImpulsionFloodsADiamondOfRingsUpToTheLimit)
{
    const Colour4 before = point(waveIndex(50, 50)).colour;
    grid->makeImpulsion(50, 50, RED, 1, 6);

    std::map<unsigned int, unsigned int> perStep;
    const auto& marks = grid->getImpulsionMarks();
    for (unsigned int y = 0; y < N; ++y)
        for (unsigned int x = 0; x < N; ++x)
        {
            const unsigned int i = waveIndex(x, y);
            const unsigned int d = distance(x, y, 50, 50);
            // The mark is the starting step plus the distance, as long as that stays below the
            // limit: distance 4 gives mark 5, while distance 5 would give 6 and is left out.
            const unsigned int expected = d < 5 ? d + 1 : 0;
            ASSERT_EQ(marks[i], expected) << x << "," << y;
            ASSERT_TRUE(sameColour(grid->getColourTable()[i], expected ? RED : gridColour));
            if (marks[i])
                ++perStep[marks[i]];
        }
    // Ring d of a diamond holds 4 x d points around the single centre, so the counts are 1, 4, 8,
    // 12 and 16.
    EXPECT_EQ(perStep, (std::map<unsigned int, unsigned int>{{1, 1}, {2, 4}, {3, 8}, {4, 12}, {5, 16}}));
    EXPECT_EQ(grid->getImpulsionUpdateStep(), 1u);
    EXPECT_TRUE(sameColour(point(waveIndex(50, 50)).colour, before)); // points wait for the front
}

TEST_F(GridTest, EachUpdateWhitensTheNextRingAndFadesThePassedOnes)
{
    grid->makeImpulsion(50, 50, RED, 1, 6);
    const auto& marks = grid->getImpulsionMarks();
    // One call for each of the marks 1 to 5, so the front crosses the whole wave.
    for (unsigned int call = 1; call <= 5; ++call)
    {
        SCOPED_TRACE(call);
        grid->updateImpulsion();
        EXPECT_EQ(grid->getImpulsionUpdateStep(), call + 1);
        for (unsigned int i = 0; i < N * N; ++i)
        {
            const Colour4& c = point(i).colour;
            // The clock reads the same as the call number before each update, and points with that
            // mark turn white. One call later they have moved a tenth from white to red: green
            // goes from 1 to 0.9. The test for a nonzero mark further down matters in the first
            // call, where call - 1 is 0 and would otherwise match unmarked points.
            if (marks[i] == call)
                ASSERT_TRUE(sameColour(c, WHITE_FRONT)) << i;
            else if (marks[i] > call)
                ASSERT_TRUE(sameColour(c, gridColour)) << i; // not reached yet
            else if (marks[i] == call - 1 && marks[i] != 0)
                ASSERT_TRUE(nearColour(c, Colour4(1.0f, 0.9f, 0.9f, 0.7f))) << i; // 10 % towards red
            else if (marks[i] == 0)
                ASSERT_TRUE(sameColour(c, gridColour)) << i;
        }
    }
}

TEST_F(GridTest, ImpulsionAddressesRowsByYAndColumnsByX)
{
    grid->makeImpulsion(10, 20, RED, 5, 6);
    // Row 20, column 10 is index 2010, at x = 20 x 1.5 = 30 and z = 10 x 1.5 = 15. Unequal
    // arguments are needed to tell the axes apart.
    const unsigned int i = 20 * N + 10;
    EXPECT_EQ(grid->getImpulsionMarks()[i], 5u);
    EXPECT_FLOAT_EQ(point(i).position.x, 30.0f); // argument y runs along world x
    EXPECT_FLOAT_EQ(point(i).position.z, 15.0f); // argument x runs along world z
}

TEST_F(GridTest, ImpulsionAtTheLastColumnDoesNotWrapIntoTheNextRow)
{
    grid->makeImpulsion(99, 0, RED, 1, 6);
    const auto& marks = grid->getImpulsionMarks();
    unsigned int marked = 0;
    for (unsigned int y = 0; y < N; ++y)
        for (unsigned int x = 0; x < N; ++x)
        {
            // Index 99 + 1 is 100, the first point of the next row, so a flood that stepped by
            // index alone would mark the opposite edge. In this corner only 1 + 2 + 3 + 4 + 5 = 15
            // points are within reach.
            const bool inReach = y <= 4 && x >= 95 && distance(x, y, 99, 0) <= 4;
            ASSERT_EQ(marks[waveIndex(x, y)], inReach ? distance(x, y, 99, 0) + 1 : 0) << x << "," << y;
            marked += inReach;
        }
    EXPECT_EQ(marked, 15u);
}

TEST_F(GridTest, ImpulsionRefusals)
{
    struct Case
    {
        unsigned int x, y, step, limit;
    };
    // The first two start at or past the limit, the next two are one past the edge. In the last, y
    // * N + x would wrap around to 499, a valid index, so the coordinates themselves have to be
    // checked.
    const Case cases[] = {{50, 50, 6, 6}, {50, 50, 7, 6}, {100, 0, 1, 6}, {0, 100, 1, 6}, {0xFFFFFFFFu, 5, 1, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " step " << c.step << " limit " << c.limit);
        SetUp();
        grid->makeImpulsion(c.x, c.y, RED, c.step, c.limit);
        EXPECT_EQ(grid->getImpulsionMarks(), std::vector<unsigned int>(N * N, 0));
        EXPECT_EQ(grid->getImpulsionUpdateStep(), 0u);
        for (const Colour4& entry : grid->getColourTable())
            ASSERT_TRUE(sameColour(entry, gridColour));
    }
}

TEST_F(GridTest, StepZeroCountsAsOne)
{
    // The mark cannot be stored as 0, because 0 stands for an unmarked point. The limit of 1 keeps
    // the wave to its centre, leaving 9999 zeros.
    grid->makeImpulsion(50, 50, RED, 0, 1);
    const auto& marks = grid->getImpulsionMarks();
    EXPECT_EQ(marks[waveIndex(50, 50)], 1u);
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 0u), long(N * N - 1));
    EXPECT_EQ(grid->getImpulsionUpdateStep(), 1u);
}

TEST_F(GridTest, ASecondFloodRemarksOnlyWhereItArrivesEarlier)
{
    const Colour4 blue(0.0f, 0.0f, 1.0f, 0.7f);
    grid->makeImpulsion(50, 50, RED, 1, 6);
    // Two updates move the clock on to 3, so the value of 1 checked at the end can only come from
    // a restart.
    grid->updateImpulsion();
    grid->updateImpulsion();
    grid->makeImpulsion(52, 50, blue, 1, 6);
    struct Case
    {
        unsigned int x, y, mark;
        Colour4 entry;
    };
    // The second wave starts two columns to the right of the first. It reaches (51, 50) with step
    // 2, which is no earlier than the mark already there, so it stops and never gets to the points
    // behind it. At (56, 50), six steps from the first centre, there was no mark to beat.
    const Case cases[] = {
        {52, 50, 1, blue}, // had 3
        {53, 50, 2, blue}, // had 4
        {51, 50, 2, RED},  // had 2: kept, and not crossed
        {50, 50, 1, RED},
        {49, 50, 2, RED},
        {56, 50, 5, blue}, // beyond the first wave
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(grid->getImpulsionMarks()[waveIndex(c.x, c.y)], c.mark);
        EXPECT_TRUE(sameColour(grid->getColourTable()[waveIndex(c.x, c.y)], c.entry));
    }
    EXPECT_EQ(grid->getImpulsionUpdateStep(), 1u); // the clock restarts for every mark
}

TEST_F(GridTest, AWaveOfAColourNearTheRestGreyEndsByItself)
{
    grid->makeImpulsion(50, 50, DARK, 1, 6);
    unsigned int calls = 0;
    // The cap of 1000 calls turns a wave that never ends into a failed check instead of an endless
    // loop.
    while (grid->getImpulsionUpdateStep() != 0 && calls < 1000)
    {
        grid->updateImpulsion();
        ++calls;
    }
    EXPECT_EQ(grid->getImpulsionUpdateStep(), 0u);
    // The wave must last longer than the five calls its front needs to reach the outer ring.
    EXPECT_GT(calls, 5u);
    EXPECT_EQ(grid->getImpulsionMarks(), std::vector<unsigned int>(N * N, 0));
    // The comparison is exact: the points inside the diamond must end on the wave's colour itself,
    // not merely close to it, and they do not return to the grey.
    for (unsigned int y = 0; y < N; ++y)
        for (unsigned int x = 0; x < N; ++x)
            ASSERT_TRUE(sameColour(point(waveIndex(x, y)).colour, distance(x, y, 50, 50) < 5 ? DARK : gridColour));

    // Idle again: further calls change nothing.
    const std::vector<Point> settled = grid->getPoints();
    grid->updateImpulsion();
    for (unsigned int i = 0; i < N * N; ++i)
        ASSERT_TRUE(sameColour(point(i).colour, settled[i].colour));
}

TEST_F(GridTest, AWaveBrighterThanTheRestGreyNeverEnds)
{
    grid->makeImpulsion(50, 50, RED, 1, 6);
    for (unsigned int call = 0; call < 500; ++call)
        grid->updateImpulsion();
    // The clock was set to 1 by the impulse and rises by one with each of the 500 calls, while the
    // centre keeps its mark.
    EXPECT_EQ(grid->getImpulsionUpdateStep(), 501u);
    EXPECT_EQ(grid->getImpulsionMarks()[waveIndex(50, 50)], 1u);
    EXPECT_TRUE(nearColour(point(waveIndex(50, 50)).colour, RED));
}

TEST_F(GridTest, ARunningClockSnapsDarkenedUnmarkedPointsToTheirEntry)
{
    const auto [p, g] = pointListed(1);
    std::array<float, 16> spectrum{};
    spectrum[g] = 0.05f;
    grid->updateSpectrum(spectrum.data(), 16);
    // The table is unpainted here, so the entry of group g is the rest grey and a lifted point
    // shows it times 0.6.
    ASSERT_TRUE(sameColour(point(p).colour, gridColour * 0.6f));
    // Serves only to start the clock: it marks point 0 and nothing else. The check that follows
    // makes sure p is not that point, because a marked point would follow the wave instead.
    grid->makeImpulsion(0, 0, DARK, 5, 6);
    ASSERT_EQ(grid->getImpulsionMarks()[p], 0u);
    grid->updateImpulsion();
    EXPECT_TRUE(sameColour(point(p).colour, gridColour));
    EXPECT_NEAR(point(p).position.y, 0.75f, 1e-6f); // heights are the spectrum's business
}

// ---------------------------------------------------------------------------------------------
// Resets, mounds, heights

TEST_F(GridTest, ClearsColoursAndHeightsSeparately)
{
    // Sets up heights, colours, marks and a running clock together, so that each reset below can
    // be seen to touch only its own part.
    std::array<float, 16> spectrum{};
    spectrum.fill(0.05f);
    grid->updateSpectrum(spectrum.data(), 16);
    grid->makeImpulsion(50, 50, RED, 1, 6);
    const std::vector<unsigned int> marks = grid->getImpulsionMarks();
    const unsigned int p = pointListed(1).first;

    grid->clearColour();
    EXPECT_NEAR(point(p).position.y, 0.75f, 1e-6f);
    EXPECT_EQ(grid->getImpulsionMarks(), marks);
    EXPECT_EQ(grid->getImpulsionUpdateStep(), 1u);
    for (unsigned int i = 0; i < N * N; ++i)
    {
        ASSERT_TRUE(sameColour(point(i).colour, gridColour));
        ASSERT_TRUE(sameColour(grid->getColourTable()[i], gridColour));
    }

    // A three-channel colour comes out with alpha 1, not the 0.7 of the rest grey, and it replaces
    // the table entries as well as the point colours.
    grid->clearColour(Colour3(0.2f, 0.3f, 0.4f));
    const Colour4 opaque(0.2f, 0.3f, 0.4f, 1.0f);
    EXPECT_TRUE(sameColour(point(9999).colour, opaque));
    EXPECT_TRUE(sameColour(grid->getColourTable()[0], opaque));

    grid->clearElevation();
    for (const Point& pt : grid->getPoints())
        ASSERT_EQ(pt.position.y, 0.0f);
    EXPECT_TRUE(sameColour(point(p).colour, opaque));
}

TEST_F(GridTest, ElevationFallsOffAlongItsFirstPath)
{
    // Argument y picks the lattice row along world x, x the column along world z; the first
    // recursion goes towards smaller x.
    grid->makeElevation(30, 60, 20.0f, 0);
    // Each further step takes one more off the height than the step before: 20 - 0, 20 - 1, 19 -
    // 2, 17 - 3, 14 - 4. The point at distance 6 is beyond the last depth and stays flat.
    const float expected[] = {20, 20, 19, 17, 14, 10, 0};
    for (unsigned int d = 0; d < 7; ++d)
    {
        SCOPED_TRACE(d);
        // getHeight takes the row along x first, whereas makeElevation and waveIndex take the
        // column first, hence the swapped order.
        EXPECT_FLOAT_EQ(grid->getHeight(60, 30 - d), expected[d]);
        EXPECT_FLOAT_EQ(point(waveIndex(30 - d, 60)).position.y, expected[d]);
    }
    for (unsigned int i = 0; i < N * N; ++i)
    {
        // Splits an index back into column and row, the reverse of waveIndex.
        const unsigned int x = i % N, y = i / N;
        if (distance(x, y, 30, 60) > 5)
            ASSERT_EQ(point(i).position.y, 0.0f) << i;
    }

    // A raised point keeps its height.
    grid->makeElevation(30, 60, 50.0f, 0);
    EXPECT_FLOAT_EQ(grid->getHeight(60, 30), 20.0f);
}

TEST_F(GridTest, ElevationRefusals)
{
    struct Case
    {
        unsigned int x, y;
        float height;
        int displacement;
    };
    // Outside either edge, a height of zero or less, and a depth past the last allowed one. The
    // cases share one grid, because each must leave it completely flat for the next.
    const Case cases[] = {{100, 0, 5, 0}, {0, 100, 5, 0}, {50, 50, 0, 0}, {50, 50, -1, 0}, {50, 50, 5, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " h " << c.height << " d " << c.displacement);
        grid->makeElevation(c.x, c.y, c.height, c.displacement);
        for (const Point& pt : grid->getPoints())
            ASSERT_EQ(pt.position.y, 0.0f);
    }
    grid->makeElevation(50, 50, 5, 5); // the last allowed depth: one point
    EXPECT_FLOAT_EQ(grid->getHeight(50, 50), 5.0f);
    EXPECT_FLOAT_EQ(grid->getHeight(49, 50), 0.0f);
}

TEST_F(GridTest, HeightOutsideTheLatticeIsZero)
{
    std::array<float, 16> spectrum{};
    spectrum.fill(0.05f);
    grid->updateSpectrum(spectrum.data(), 16);
    const unsigned int p = pointListed(1).first;
    // p / N is the row and p % N the column, in the order getHeight expects.
    EXPECT_NEAR(grid->getHeight(p / N, p % N), 0.75f, 1e-6f);
    EXPECT_EQ(grid->getHeight(N, 0), 0.0f);
    // Row 0, column 100 would compute to index 100, a real point in the next row, so each
    // coordinate needs a bound of its own.
    EXPECT_EQ(grid->getHeight(0, N), 0.0f);
}
