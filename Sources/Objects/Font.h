// The vector font: 26 lower-case letters, each a LineRenderer of a few segments in one colour,
// lying flat in the x-z plane. A glyph's cell spans x -0.5..0.5 and z 0 (top) .. 1 (baseline);
// the glyph origin is the middle of the cell's top edge, and letters are 1.5 apart.
//
// Capitals draw with the lower-case glyphs. Characters without a glyph (digits, punctuation,
// bytes above 127) draw nothing but still take their cell, like a space.
#ifndef VURKEL_OBJECTS_FONT_H
#define VURKEL_OBJECTS_FONT_H

#include "3D/LineRenderer.h"
#include "3D/WideLines.h"
#include "Types/Vector3.h"
#include "Types/Vector4.h"

#include <map>
#include <memory>
#include <string>

// Which of the two text operations lays a placed text out.
enum FontOperation
{
    FONT_DRAW_TEXT,  // runs towards world -x (drawText)
    FONT_DRAW_TEXT_TOWARDS_Z, // runs towards world +z (drawTextTowardsZ)
};

// A text placed in the world, as the scenes lay out their titles and greetings.
struct FontText
{
    Vector3f position;
    std::string text;
    float scale;
    FontOperation operation;
};

class Font
{
public:
    static const unsigned int LETTER_LINE_WIDTH = 8;

    // Builds the 26 glyph renderers; every vertex gets `colour`.
    explicit Font(const Colour4& colour);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The glyph of the character's lower-case form; null when it has none.
    const LineRenderer* getLetterRenderer(char character) const;
    // Number of glyphs held; looking up a character without a glyph adds none.
    unsigned int getLetterCount() const { return static_cast<unsigned int>(letters.size()); }

    // Flat text from `position` (middle of the first cell's top edge) towards world -x.
    void drawText(const Vector3f& position, const std::string& text, float scale) const;
    // The same, running towards world +z.
    void drawTextTowardsZ(const Vector3f& position, const std::string& text, float scale) const;
    // A placed text through the operation it names.
    void draw(const FontText& placed) const;
    // Where the letters of one text are gathered to go out as one draw (WideLines::Batch).
    WideLines& letterBatch() const { return batchedLetters; }

private:
    // Under the current model-view: place, turn `angle` degrees about y, scale, one cell per
    // character; the model-view is given back.
    void drawRun(const Vector3f& position, const std::string& text, float scale, float angle) const;

    std::map<char, std::unique_ptr<LineRenderer>> letters;
    mutable WideLines batchedLetters;
};

#endif
