// Lines of a width in pixels, drawn the way this build's GL draws them fastest. On the desktop,
// GL's own wide lines (Mesa widens a line of width w by w pixels along its minor axis: across x
// for a line steeper than 45 degrees, across y otherwise; its ends are not capped).
#ifndef VURKEL_3D_WIDELINES_H
#define VURKEL_3D_WIDELINES_H

#include <GL/glew.h>

#include <cstddef>

namespace WideLines
{
// The width of the lines drawn from now on, in pixels.
void setWidth(float pixels);
// `count` indices (pairs, unsigned int) of the bound element buffer from byte `offset` on, as line
// segments, with the attributes enabled (enableBufferedPointArrays) and the width set.
void drawIndexed(std::size_t count, std::size_t offset);
}

#endif
