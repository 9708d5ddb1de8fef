// The picture's size against the 640 x 480 one it is drawn for. Line widths, point sizes and the
// glow's reach are given in pixels of a picture 480 high; a taller picture draws them larger by
// its height / 480, so that it shows the same picture, only finer. GL takes whole widths and
// sizes (wide lines and points are rounded to whole pixels), so a scaled size is the nearest
// whole one. A picture 480 high or less keeps the sizes as given: thinner lines would break up.
//
// The draw paths read the factor of the picture being composed (Scope), 1 outside a composition.
#ifndef VURKEL_3D_PICTURESCALE_H
#define VURKEL_3D_PICTURESCALE_H

namespace PictureScale
{
constexpr unsigned int DESIGN_HEIGHT = 480;

// height / 480, at least 1.
float factorFor(unsigned int height);
// A width or point size of `pixels` at 480, scaled by `factor`: the nearest whole size, at least 1.
float wholeSize(float pixels, float factor);

// The glow of a picture taller than 480 is drawn at the picture's size at 480 (as a 640 x 480
// picture draws it) and laid over the picture through linear filtering: blurred with as many
// taps, as many texels apart, and each tap spread over the texels between it and the next, its
// light comes out smooth at any size, where taps over a texture of the picture's own size would
// leave the steps between them visible as rings. A
// picture up to 480 high has a glow of its own size. The size, at least 1 x 1:
unsigned int glowHeight(unsigned int height);
unsigned int glowWidth(unsigned int width, unsigned int height);

// The glow's blur on a picture `height` high: how many texels of the glow apart its taps are (2 at
// 480 and above), and how far the light may reach from what the scene lit, in those texels (its
// four taps, and two texels more where the glow is filtered up onto a larger picture).
int blurTapSpacing(unsigned int height);
int blurReach(unsigned int height);

// The factor of the picture being composed.
float current();
// wholeSize(pixels, current()).
float scaled(float pixels);

// Makes the factor of a picture `height` high the current one for its lifetime.
class Scope
{
public:
    explicit Scope(unsigned int height);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    float previous;
};
}

#endif
