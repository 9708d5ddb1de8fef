// Draws a texture over the whole of a window of the given size: the glow passes run their blur programs
// through it. The enabled program (Shader::enable) decides what the quad's pixels become; it gets
// the quad's own transform (the unit square across the viewport) and the corners as its
// `position` attribute.
//
// Leaves behind: the transforms (3D/Transforms) as they were, the viewport on the whole window,
// depth test on whatever it was before, no texture and no buffer bound. Blending and the enabled
// program are not touched.
#ifndef VURKEL_3D_SCREENQUAD_H
#define VURKEL_3D_SCREENQUAD_H

#include "3D/DrawnArea.h"

#include <vector>

class Texture;

class ScreenQuad
{
public:
    // Bottom-left texel at the bottom-left corner; the viewport is set to width x height pixels.
    static void draw(const Texture& t, unsigned int width, unsigned int height);
    // The same quad over the given parts only, in one draw, each part given in texels of `t`
    // (pixels, for a texture of the viewport's size): each pixel inside them gets exactly what
    // draw() would give it.
    static void drawParts(const Texture& t, unsigned int width, unsigned int height,
                          const std::vector<DrawnArea::Rect>& parts);
};

#endif
