#include "Objects/Font.h"
#include "Objects/Scroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
const Colour4 RED(1.0f, 0.0f, 0.0f, 1.0f);

struct GlyphCount
{
    char letter;
    unsigned int points;
    unsigned int segments;
};

const GlyphCount GLYPH_COUNTS[] = {
    {'a', 5, 3}, {'b', 6, 5}, {'c', 4, 3}, {'d', 4, 4}, {'e', 6, 4}, {'f', 5, 3}, {'g', 7, 5},
    {'h', 6, 3}, {'i', 2, 1}, {'j', 4, 3}, {'k', 5, 3}, {'l', 3, 2}, {'m', 5, 4}, {'n', 4, 3},
    {'o', 4, 4}, {'p', 5, 4}, {'q', 5, 5}, {'r', 6, 5}, {'s', 6, 5}, {'t', 4, 2}, {'u', 4, 3},
    {'v', 3, 2}, {'w', 5, 4}, {'x', 4, 2}, {'y', 4, 3}, {'z', 4, 3},
};

using XZ = std::pair<float, float>;

std::vector<XZ> glyphPoints(const LineRenderer& renderer)
{
    std::vector<XZ> points;
    for (const Point& p : renderer.getVertices())
        points.emplace_back(p.position.x, p.position.z);
    return points;
}
}

TEST(Font, HoldsTheTwentySixLettersWithTheirPointAndSegmentCounts)
{
    const Font font(RED);
    EXPECT_EQ(font.getLetterCount(), 26u);
    unsigned int totalPoints = 0;
    unsigned int totalSegments = 0;
    for (const GlyphCount& expected : GLYPH_COUNTS)
    {
        SCOPED_TRACE(expected.letter);
        const LineRenderer* renderer = font.getLetterRenderer(expected.letter);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->getNbPoints(), expected.points);
        EXPECT_EQ(renderer->getNbIndices(), 2 * expected.segments);
        totalPoints += renderer->getNbPoints();
        totalSegments += renderer->getNbIndices() / 2;
    }
    EXPECT_EQ(totalPoints, 120u);
    EXPECT_EQ(totalSegments, 88u);
}

TEST(Font, LettersHaveTheirPointsInOrderAndTheirSegments)
{
    const Font font(RED);
    struct Case
    {
        char letter;
        std::vector<XZ> points;
        std::vector<unsigned int> indices;
    };
    const Case cases[] = {
        {'a', {{-0.5f, 1}, {0.5f, 1}, {0, 0}, {-0.25f, 0.5f}, {0.25f, 0.5f}}, {0, 2, 1, 2, 3, 4}},
        {'d', {{-0.5f, 0}, {-0.5f, 1}, {0.3f, 0}, {0.3f, 1}}, {0, 1, 0, 2, 1, 3, 2, 3}},
        {'g',
         {{0.5f, 0}, {-0.5f, 0}, {-0.5f, 1}, {0.1f, 1}, {0.1f, 0.5f}, {-0.1f, 0.5f}, {-0.1f, 0.8f}},
         {0, 1, 1, 2, 2, 3, 3, 4, 4, 5}},
        {'o', {{-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}, {0.5f, 0}}, {0, 1, 1, 2, 2, 3, 3, 0}},
        {'q', {{-0.5f, 1}, {-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, 0.5f}}, {0, 1, 1, 2, 2, 3, 3, 0, 3, 4}},
        {'y', {{-0.5f, 0}, {0.5f, 0}, {0, 1}, {0, 0.5f}}, {0, 3, 1, 3, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.letter);
        const LineRenderer& renderer = *font.getLetterRenderer(c.letter);
        EXPECT_EQ(glyphPoints(renderer), c.points); // exact: the same single-precision literals
        EXPECT_EQ(renderer.getIndices(), c.indices);
    }
}

TEST(Font, GlyphsLieFlatInTheirCellWithTheFontColour)
{
    const Font font(RED);
    for (char letter = 'a'; letter <= 'z'; ++letter)
        for (const Point& p : font.getLetterRenderer(letter)->getVertices())
        {
            SCOPED_TRACE(letter);
            EXPECT_EQ(p.position.y, 0.0f);
            EXPECT_GE(p.position.x, -0.5f);
            EXPECT_LE(p.position.x, 0.5f);
            EXPECT_GE(p.position.z, 0.0f);
            EXPECT_LE(p.position.z, 1.0f);
            EXPECT_EQ(p.colour.r, 1.0f);
            EXPECT_EQ(p.colour.g, 0.0f);
            EXPECT_EQ(p.colour.b, 0.0f);
            EXPECT_EQ(p.colour.a, 1.0f);
        }
}

TEST(Font, TheSeventhPointOfGIsKeptButUnused)
{
    const Font font(RED);
    const LineRenderer& g = *font.getLetterRenderer('g');
    ASSERT_EQ(g.getNbPoints(), 7u);
    for (unsigned int index : g.getIndices())
        EXPECT_NE(index, 6u);
}

TEST(Font, CapitalsShareTheLowerCaseGlyphs)
{
    const Font font(RED);
    for (char letter = 'a'; letter <= 'z'; ++letter)
        EXPECT_EQ(font.getLetterRenderer(static_cast<char>(letter - 'a' + 'A')), font.getLetterRenderer(letter))
            << letter;
}

TEST(Font, CharactersWithoutAGlyphHaveNoRendererAndAddNone)
{
    const Font font(RED);
    const std::string others = std::string("0123456789 .,!?'-_@[`{\t") + char(0xE9) + char(0x7F) + char(0);
    for (char c : others)
        EXPECT_EQ(font.getLetterRenderer(c), nullptr) << int(static_cast<unsigned char>(c));
    EXPECT_EQ(font.getLetterCount(), 26u);
}

TEST(Scroller, DriftsTowardsPlusZAndWrapsPast200)
{
    Font font(RED);
    Scroller scroller(&font, Vector3f(1, 2, 3), "abc");
    scroller.update();
    EXPECT_FLOAT_EQ(scroller.getPosition().z, 3.035f);
    EXPECT_EQ(scroller.getPosition().x, 1.0f);
    EXPECT_EQ(scroller.getPosition().y, 2.0f);

    // Less than one step below 200: the sum passes 200 and wraps in the same call.
    Scroller nearEnd(nullptr, Vector3f(0, 0, 199.98f), "x");
    nearEnd.update();
    EXPECT_EQ(nearEnd.getPosition().z, -100.0f);
}

TEST(Scroller, ASumOfExactly200DoesNotWrap)
{
    float start = 200.0f - 0.035f;
    while (start + 0.035f > 200.0f)
        start = std::nextafter(start, 0.0f);
    while (start + 0.035f < 200.0f)
        start = std::nextafter(start, 300.0f);
    ASSERT_EQ(start + 0.035f, 200.0f);
    Scroller scroller(nullptr, Vector3f(0, 0, start), "x");
    scroller.update();
    EXPECT_EQ(scroller.getPosition().z, 200.0f);
    scroller.update();
    EXPECT_EQ(scroller.getPosition().z, -100.0f);
}
