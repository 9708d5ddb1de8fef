#include "Objects/Scroller.h"

#include "Objects/Font.h"

#include <GL/glew.h>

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
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glScalef(scale, scale, scale);
    for (const char character : text)
    {
        // In view while position.z + zCounter lies within +-40: the start counts twice on purpose.
        const float z = position.z + zCounter;
        if (pFont && z > -VISIBLE_LIMIT && z < VISIBLE_LIMIT && character != ' ')
            if (const LineRenderer* renderer = pFont->getLetterRenderer(character))
                renderer->draw(Font::LETTER_LINE_WIDTH);
        glTranslatef(0.0f, 0.0f, -CELL_ADVANCE);
        zCounter -= CELL_ADVANCE;
    }
    glPopMatrix();
}

void Scroller::update()
{
    position.z += DRIFT;
    if (position.z > WRAP_AFTER)
        position.z = WRAP_TO;
}
