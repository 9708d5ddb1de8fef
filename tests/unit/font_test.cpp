#include "Objects/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace
{
const Colour4 RED(1.0f, 0.0f, 0.0f, 1.0f);

using XZ = std::pair<float, float>;
using Segment = std::pair<XZ, XZ>;

// A segment as drawn: its two ends in the letter cell, the lesser end first, so that a pair
// given the other way round draws the same line.
Segment drawn(XZ a, XZ b)
{
    // Pairs compare by x first, then z: (0.5, 1) to (0, 0) becomes (0, 0) to (0.5, 1).
    return a < b ? Segment(a, b) : Segment(b, a);
}

// What a letter's renderer draws, as segments between cell points, in no particular order.
std::vector<Segment> drawnSegments(const LineRenderer& renderer)
{
    const std::vector<Point>& vertices = renderer.getVertices();
    const std::vector<unsigned int>& indices = renderer.getIndices();
    std::vector<Segment> segments;
    // Two indices make one segment. at() throws on an index past the vertices, so a broken glyph
    // fails the test instead of reading out of bounds.
    for (std::size_t i = 0; i + 1 < indices.size(); i += 2)
    {
        const Point& a = vertices.at(indices[i]);
        const Point& b = vertices.at(indices[i + 1]);
        // The height y is dropped here; GlyphsLieFlatInTheirCellWithTheFontColour checks that it
        // is 0.
        segments.push_back(drawn({a.position.x, a.position.z}, {b.position.x, b.position.z}));
    }
    // Sorting removes the order of drawing but keeps duplicates, so a line drawn twice still shows
    // as a difference.
    std::sort(segments.begin(), segments.end());
    return segments;
}

struct LetterCase
{
    char letter;
    std::vector<std::pair<XZ, XZ>> segments; // (x, z) to (x, z); z 0 is the letter's top
};
}

// 88 segments take 176 indices but only 120 points, since lines that meet can share a point.
TEST(Font, HoldsTheTwentySixLettersWith120PointsAnd88Segments)
{
    const Font font(RED);
    EXPECT_EQ(font.getLetterCount(), 26u);
    unsigned int totalPoints = 0;
    unsigned int totalSegments = 0;
    for (char letter = 'a'; letter <= 'z'; ++letter)
    {
        const LineRenderer* renderer = font.getLetterRenderer(letter);
        // Ends the test on a missing letter, as the renderer is used just below.
        ASSERT_NE(renderer, nullptr) << letter;
        totalPoints += renderer->getNbPoints();
        totalSegments += renderer->getNbIndices() / 2;
    }
    EXPECT_EQ(totalPoints, 120u);
    EXPECT_EQ(totalSegments, 88u);
}

// Each letter as a reader sees it: exactly these lines, none missing, none extra, none doubled.
TEST(Font, EveryLetterDrawsExactlyItsSegments)
{
    const Font font(RED);
    const LetterCase cases[] = {
        {'a', {{{-0.5f, 1}, {0, 0}}, {{0.5f, 1}, {0, 0}}, {{-0.25f, 0.5f}, {0.25f, 0.5f}}}},
        {'b', {{{-0.5f, 0}, {-0.5f, 1}}, {{0.5f, 0}, {0.5f, 1}}, {{-0.5f, 0}, {0.5f, 0}}, {{-0.5f, 1}, {0.5f, 1}}, {{-0.5f, 0.5f}, {0.5f, 0.5f}}}},
        {'c', {{{-0.5f, 0}, {-0.5f, 1}}, {{-0.5f, 0}, {0.5f, 0}}, {{-0.5f, 1}, {0.5f, 1}}}},
        {'d', {{{-0.5f, 0}, {-0.5f, 1}}, {{-0.5f, 0}, {0.3f, 0}}, {{-0.5f, 1}, {0.3f, 1}}, {{0.3f, 0}, {0.3f, 1}}}},
        {'e', {{{-0.5f, 0}, {-0.5f, 1}}, {{-0.5f, 0}, {0.5f, 0}}, {{-0.5f, 1}, {0.5f, 1}}, {{-0.5f, 0.5f}, {0.5f, 0.5f}}}},
        {'f', {{{-0.5f, 1}, {-0.5f, 0}}, {{-0.5f, 0}, {0.5f, 0}}, {{-0.5f, 0.5f}, {0.5f, 0.5f}}}},
        {'g', {{{0.5f, 0}, {-0.5f, 0}}, {{-0.5f, 0}, {-0.5f, 1}}, {{-0.5f, 1}, {0.1f, 1}}, {{0.1f, 1}, {0.1f, 0.5f}}, {{0.1f, 0.5f}, {-0.1f, 0.5f}}}},
        {'h', {{{-0.5f, 0}, {-0.5f, 1}}, {{0.5f, 0}, {0.5f, 1}}, {{-0.5f, 0.5f}, {0.5f, 0.5f}}}},
        {'i', {{{0, 0}, {0, 1}}}},
        {'j', {{{0.3f, 0}, {0.3f, 1}}, {{0.3f, 1}, {-0.3f, 1}}, {{-0.3f, 1}, {-0.3f, 0.5f}}}},
        {'k', {{{-0.5f, 0}, {-0.5f, 1}}, {{-0.5f, 0.5f}, {0.5f, 0}}, {{-0.5f, 0.5f}, {0.5f, 1}}}},
        {'l', {{{-0.5f, 0}, {-0.5f, 1}}, {{-0.5f, 1}, {0.5f, 1}}}},
        {'m', {{{-0.5f, 1}, {-0.5f, 0}}, {{-0.5f, 0}, {0, 0.5f}}, {{0, 0.5f}, {0.5f, 0}}, {{0.5f, 0}, {0.5f, 1}}}},
        {'n', {{{-0.5f, 1}, {-0.5f, 0}}, {{-0.5f, 0}, {0.5f, 1}}, {{0.5f, 1}, {0.5f, 0}}}},
        {'o', {{{-0.5f, 0}, {-0.5f, 1}}, {{-0.5f, 1}, {0.5f, 1}}, {{0.5f, 1}, {0.5f, 0}}, {{0.5f, 0}, {-0.5f, 0}}}},
        {'p', {{{-0.5f, 1}, {-0.5f, 0}}, {{-0.5f, 0}, {0.5f, 0}}, {{0.5f, 0}, {0.5f, 0.5f}}, {{0.5f, 0.5f}, {-0.5f, 0.5f}}}},
        {'q', {{{-0.5f, 1}, {-0.5f, 0}}, {{-0.5f, 0}, {0.5f, 0}}, {{0.5f, 0}, {0.5f, 1}}, {{0.5f, 1}, {-0.5f, 1}}, {{0.5f, 1}, {0, 0.5f}}}},
        {'r', {{{-0.5f, 1}, {-0.5f, 0}}, {{-0.5f, 0}, {0.5f, 0}}, {{0.5f, 0}, {0.5f, 0.5f}}, {{0.5f, 0.5f}, {-0.5f, 0.5f}}, {{-0.5f, 0.5f}, {0.5f, 1}}}},
        {'s', {{{-0.5f, 1}, {0.5f, 1}}, {{0.5f, 1}, {0.5f, 0.5f}}, {{0.5f, 0.5f}, {-0.5f, 0.5f}}, {{-0.5f, 0.5f}, {-0.5f, 0}}, {{-0.5f, 0}, {0.5f, 0}}}},
        {'t', {{{-0.5f, 0}, {0.5f, 0}}, {{0, 0}, {0, 1}}}},
        {'u', {{{-0.5f, 0}, {-0.5f, 1}}, {{-0.5f, 1}, {0.5f, 1}}, {{0.5f, 1}, {0.5f, 0}}}},
        {'v', {{{-0.5f, 0}, {0, 1}}, {{0, 1}, {0.5f, 0}}}},
        {'w', {{{-0.5f, 0}, {-0.5f, 1}}, {{-0.5f, 1}, {0, 0.5f}}, {{0, 0.5f}, {0.5f, 1}}, {{0.5f, 1}, {0.5f, 0}}}},
        {'x', {{{-0.5f, 0}, {0.5f, 1}}, {{-0.5f, 1}, {0.5f, 0}}}},
        {'y', {{{-0.5f, 0}, {0, 0.5f}}, {{0.5f, 0}, {0, 0.5f}}, {{0, 1}, {0, 0.5f}}}},
        {'z', {{{-0.5f, 1}, {0.5f, 1}}, {{0.5f, 1}, {-0.5f, 0}}, {{-0.5f, 0}, {0.5f, 0}}}},
    };
    // The table gets the same two steps as the renderer's lines, ordered ends and sorting, so that
    // equal pictures give equal lists. Coordinates are compared exactly, as floats.
    for (const LetterCase& c : cases)
    {
        SCOPED_TRACE(c.letter);
        std::vector<Segment> expected;
        for (const auto& segment : c.segments)
            expected.push_back(drawn(segment.first, segment.second));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(drawnSegments(*font.getLetterRenderer(c.letter)), expected);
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

// The five segments of g join six different points, which leaves one over at index 6. It counts
// towards the total of 120, so removing it would break that test too.
TEST(Font, TheSeventhPointOfGIsKeptButUnused)
{
    const Font font(RED);
    const LineRenderer& g = *font.getLetterRenderer('g');
    ASSERT_EQ(g.getNbPoints(), 7u);
    for (unsigned int index : g.getIndices())
        EXPECT_NE(index, 6u);
}

// The pointers are compared, so a capital must give the very same renderer, not an equal copy.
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
    // Includes the neighbours of both letter ranges: @ and [ around the capitals, the backquote
    // and { around the small letters. 0xE9 is negative where char is signed, and the final null is
    // added as a char because the string would end at one inside the literal.
    const std::string others = std::string("0123456789 .,!?'-_@[`{\t") + char(0xE9) + char(0x7F) + char(0);
    for (char c : others)
        EXPECT_EQ(font.getLetterRenderer(c), nullptr) << int(static_cast<unsigned char>(c));
    EXPECT_EQ(font.getLetterCount(), 26u);
}
