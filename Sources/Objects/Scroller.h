// A text that drifts along world z, its letters following one another towards -z. It draws
// with a font it does not own.
#ifndef VURKEL_OBJECTS_SCROLLER_H
#define VURKEL_OBJECTS_SCROLLER_H

#include "Types/Vector3.h"

#include <string>

class Font;

class Scroller
{
public:
    Scroller(Font* pFont, const Vector3f& position, const std::string& text);

    // Draws the letters that are in view, one cell of 1.5 x scale apart, without turning them.
    void draw(float scale) const;
    // Moves the text 0.035 towards +z per call; past 200 it starts again at -100.
    void update();

    const Vector3f& getPosition() const { return position; }

private:
    Font* pFont;
    Vector3f position;
    std::string text;
};

#endif
