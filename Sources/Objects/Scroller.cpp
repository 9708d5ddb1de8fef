/*
 * Draws a text by stepping the model-view one cell per character while a plain z counter, kept in
 * step, decides which letters are in view; update() moves the start that both begin from.
 */
#include "Objects/Scroller.h"

#include "Objects/Font.h"

#include "3D/Transforms.h"

namespace
{
const float CELL_ADVANCE = 1.5f;
const float VISIBLE_LIMIT = 40.0f;
const float DRIFT = 0.035f;
const float WRAP_AFTER = 200.0f;
const float WRAP_TO = -100.0f;
}

Scroller::Scroller(Font* pFont, const Vector3f& position, const std::string& text)
    : pFont(pFont), position(position), text(text)
{
}

void Scroller::draw(float scale) const
{
    float zCounter = position.z;
    const Transforms::ModelViewScope scope;
    Transforms::multiplyModelView(Matrix4::translation(position.x, position.y, position.z) *
                                  Matrix4::scaling(scale, scale, scale));
    // Unscaled, because it is multiplied onto a matrix that already holds the scale.
    const Matrix4 advance = Matrix4::translation(0.0, 0.0, -CELL_ADVANCE);
    const WideLines::Batch batch(pFont ? &pFont->letterBatch() : nullptr);
    for (const char character : text)
    {
        // In view while position.z + zCounter lies within +-40: the start counts twice on purpose.
        const float z = position.z + zCounter;
        // With position.z at 10 the first letter tests 20 and the tenth 6.5.
        if (pFont && z > -VISIBLE_LIMIT && z < VISIBLE_LIMIT && character != ' ')
            if (const LineRenderer* renderer = pFont->getLetterRenderer(character))
                renderer->draw(Font::LETTER_LINE_WIDTH);
        // Runs for spaces and hidden letters too, so that later letters keep their cells.
        Transforms::multiplyModelView(advance);
        zCounter -= CELL_ADVANCE;
    }
}

void Scroller::update()
{
    position.z += DRIFT;
    if (position.z > WRAP_AFTER)
        position.z = WRAP_TO;
}
