#include "Objects/Font.h"

#include "3D/Transforms.h"

#include <cctype>
#include <vector>

namespace
{
// In glyph units, before scaling: at scale 2 the letters stand 3 world units apart. Glyphs are at
// most 1 wide, which leaves a gap of at least 0.5.
const float CELL_ADVANCE = 1.5f;
const float DRAW_TEXT_TURN = 180.0f;
// A turn of 270 degrees about y carries local +x to world +z, as 180 carries it to world -x.
const float DRAW_TEXT2_TURN = 270.0f;

struct GlyphPoint
{
    float x;
    float z;
};

// A segment index counts from 0 within its own glyph, so inserting or reordering points means
// renumbering that glyph's segments.
struct Glyph
{
    char letter;
    std::vector<GlyphPoint> points;
    std::vector<unsigned int> segments; // index pairs into points
};

// Point 6 of g is kept though no segment uses it.
const std::vector<Glyph>& glyphTable()
{
    // Built on the first call and kept, so the returned reference stays valid. Segments are read
    // in twos: for 'a', 0-2 and 1-2 are the legs meeting at the top, and 3-4 is the crossbar at
    // half height.
    static const std::vector<Glyph> table = {
        {'a', {{-0.5f, 1}, {0.5f, 1}, {0, 0}, {-0.25f, 0.5f}, {0.25f, 0.5f}}, {0, 2, 1, 2, 3, 4}},
        {'b', {{-0.5f, 0}, {-0.5f, 1}, {0.5f, 0}, {0.5f, 1}, {-0.5f, 0.5f}, {0.5f, 0.5f}}, {0, 1, 2, 3, 0, 2, 1, 3, 4, 5}},
        {'c', {{-0.5f, 0}, {-0.5f, 1}, {0.5f, 0}, {0.5f, 1}}, {0, 1, 0, 2, 1, 3}},
        {'d', {{-0.5f, 0}, {-0.5f, 1}, {0.3f, 0}, {0.3f, 1}}, {0, 1, 0, 2, 1, 3, 2, 3}},
        {'e', {{-0.5f, 0}, {-0.5f, 1}, {-0.5f, 0.5f}, {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}}, {0, 1, 0, 3, 1, 4, 2, 5}},
        {'f', {{-0.5f, 1}, {-0.5f, 0}, {-0.5f, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}}, {0, 1, 1, 3, 2, 4}},
        {'g', {{0.5f, 0}, {-0.5f, 0}, {-0.5f, 1}, {0.1f, 1}, {0.1f, 0.5f}, {-0.1f, 0.5f}, {-0.1f, 0.8f}},
         {0, 1, 1, 2, 2, 3, 3, 4, 4, 5}},
        {'h', {{-0.5f, 0}, {-0.5f, 1}, {0.5f, 0}, {0.5f, 1}, {-0.5f, 0.5f}, {0.5f, 0.5f}}, {0, 1, 2, 3, 4, 5}},
        {'i', {{0, 0}, {0, 1}}, {0, 1}},
        {'j', {{0.3f, 0}, {0.3f, 1}, {-0.3f, 1}, {-0.3f, 0.5f}}, {0, 1, 1, 2, 2, 3}},
        {'k', {{-0.5f, 0}, {-0.5f, 1}, {-0.5f, 0.5f}, {0.5f, 0}, {0.5f, 1}}, {0, 1, 2, 3, 2, 4}},
        {'l', {{-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}}, {0, 1, 1, 2}},
        {'m', {{-0.5f, 1}, {-0.5f, 0}, {0, 0.5f}, {0.5f, 0}, {0.5f, 1}}, {0, 1, 1, 2, 2, 3, 3, 4}},
        {'n', {{-0.5f, 1}, {-0.5f, 0}, {0.5f, 1}, {0.5f, 0}}, {0, 1, 1, 2, 2, 3}},
        {'o', {{-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}, {0.5f, 0}}, {0, 1, 1, 2, 2, 3, 3, 0}},
        {'p', {{-0.5f, 1}, {-0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, {0, 1, 1, 2, 2, 3, 3, 4}},
        {'q', {{-0.5f, 1}, {-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, 0.5f}}, {0, 1, 1, 2, 2, 3, 3, 0, 3, 4}},
        {'r', {{-0.5f, 1}, {-0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, 1}}, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5}},
        {'s', {{-0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, 0}, {0.5f, 0}}, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5}},
        {'t', {{-0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 1}}, {0, 1, 2, 3}},
        {'u', {{-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}, {0.5f, 0}}, {0, 1, 1, 2, 2, 3}},
        {'v', {{-0.5f, 0}, {0, 1}, {0.5f, 0}}, {0, 1, 1, 2}},
        {'w', {{-0.5f, 0}, {-0.5f, 1}, {0, 0.5f}, {0.5f, 1}, {0.5f, 0}}, {0, 1, 1, 2, 2, 3, 3, 4}},
        {'x', {{-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}, {0.5f, 0}}, {0, 2, 1, 3}},
        {'y', {{-0.5f, 0}, {0.5f, 0}, {0, 1}, {0, 0.5f}}, {0, 3, 1, 3, 2, 3}},
        {'z', {{-0.5f, 1}, {0.5f, 1}, {-0.5f, 0}, {0.5f, 0}}, {0, 1, 1, 2, 2, 3}},
    };
    return table;
}
}

Font::Font(const Colour4& colour)
{
    for (const Glyph& glyph : glyphTable())
    {
        std::vector<Point> points;
        points.reserve(glyph.points.size());
        for (const GlyphPoint& p : glyph.points)
            points.emplace_back(Vector3f(p.x, 0.0f, p.z), colour);
        // Indexing creates an empty entry for a new letter, filled on the next line. A second
        // table row for the same letter would replace the first.
        std::unique_ptr<LineRenderer>& renderer = letters[glyph.letter];
        renderer = std::make_unique<LineRenderer>();
        renderer->addIndexedLines(points, glyph.segments);
    }
}

const LineRenderer* Font::getLetterRenderer(char character) const
{
    // tolower takes an unsigned char value: a byte above 127 in a plain char is negative.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    const auto found = letters.find(lower);
    // The map keeps ownership; the pointer is good for as long as the font lives.
    return found == letters.end() ? nullptr : found->second.get();
}

void Font::drawText(const Vector3f& position, const std::string& text, float scale) const
{
    drawRun(position, text, scale, DRAW_TEXT_TURN);
}

void Font::drawTextTowardsZ(const Vector3f& position, const std::string& text, float scale) const
{
    drawRun(position, text, scale, DRAW_TEXT2_TURN);
}

void Font::draw(const FontText& placed) const
{
    if (placed.operation == FONT_DRAW_TEXT_TOWARDS_Z)
        drawTextTowardsZ(placed.position, placed.text, placed.scale);
    else
        drawText(placed.position, placed.text, placed.scale);
}

void Font::drawRun(const Vector3f& position, const std::string& text, float scale, float angle) const
{
    const Transforms::ModelViewScope scope;
    // Applied to a vertex from right to left: scale, turn, then move. The position is therefore
    // neither scaled nor turned.
    Transforms::multiplyModelView(Matrix4::translation(position.x, position.y, position.z) *
                                  Matrix4::rotation(angle, 0.0, 1.0, 0.0) * Matrix4::scaling(scale, scale, scale));
    const Matrix4 advance = Matrix4::translation(CELL_ADVANCE, 0.0, 0.0);
    // Declared after scope and so destroyed before it, while the run's model-view is still in
    // place.
    const WideLines::Batch batch(&batchedLetters);
    for (const char character : text)
    {
        if (character != ' ')
            if (const LineRenderer* renderer = getLetterRenderer(character))
                renderer->draw(LETTER_LINE_WIDTH);
        // Steps in the turned and scaled frame, so one advance serves both directions. It runs for
        // spaces and unknown characters too, which keeps their cell empty.
        Transforms::multiplyModelView(advance);
    }
}
