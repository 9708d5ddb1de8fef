// Line segments of a width in pixels, two ways behind one call:
//   LINES     - GL's own wide lines: Mesa widens a line of width w by w pixels along its minor
//               axis (across x for a line steeper than 45 degrees, across y otherwise) and does
//               not cap its ends. The desktop's way: llvmpipe draws them faster than triangles.
//   TRIANGLES - each segment as two triangles covering those pixels: the segment's ends placed
//               by the current transforms and viewport, clipped at the near plane, then moved
//               w / 2 pixels either way along the same minor axis. For GLs whose lines are one
//               pixel wide (WebGL).
// Both draw through the current program (Shader::enable) with the colours of the segments'
// ends; tests/gl/wide_lines_gl_test.cpp holds the two to each other pixel for pixel.
#ifndef VURKEL_3D_WIDELINES_H
#define VURKEL_3D_WIDELINES_H

#include "3D/GLBuffer.h"
#include "3D/Point.h"

#include <GL/glew.h>

#include <cstddef>
#include <vector>

class WideLines
{
public:
    enum class Way
    {
        LINES,
        TRIANGLES,
    };
    // This build's way.
    static const Way BUILD_WAY;

    explicit WideLines(Way way = BUILD_WAY);
    WideLines(const WideLines&) = delete;
    WideLines& operator=(const WideLines&) = delete;

    // The width GL's lines are drawn with from now on (LINES builds only; the state the draw
    // paths leave behind).
    static void setWidth(float pixels);

    // The `count` indices from `indices` (pairs into `vertices`), `width` pixels wide. LINES
    // draws them from the element buffer bound, from its byte `offset` on (the caller has sent the
    // same indices there, and enabled the attributes on a buffer of `vertices`); TRIANGLES from a
    // buffer of its own, which it leaves bound with the attributes enabled on it.
    void draw(const std::vector<Point>& vertices, const unsigned int* indices, std::size_t count, std::size_t offset,
              float width);

private:
    void drawTriangles(const std::vector<Point>& vertices, const unsigned int* indices, std::size_t count,
                       float width);

    Way way;
    GLBuffer triangleBuffer;
    std::vector<Point> corners; // six per segment, in normalised device coordinates
};

#endif
