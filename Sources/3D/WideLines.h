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
#include "Types/Matrix4.h"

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
    // paths leave behind). Widths here are pixels of a picture 480 high (3D/PictureScale).
    static void setWidth(float pixels);

    // Whether draw() reads the caller's buffers (LINES). The TRIANGLES way sends what it draws
    // itself: its callers need not send their lists to GL at all.
    bool readsBoundBuffers() const { return way == Way::LINES; }

    // The `count` indices from `indices` (pairs into `vertices`), `width` pixels wide. LINES
    // draws them from the element buffer bound, from its byte `offset` on (the caller has sent the
    // same indices there, and enabled the attributes on a buffer of `vertices`). TRIANGLES sends
    // the segments' corners from buffers of its own, and leaves no buffer bound and no attribute
    // enabled. The same segments placed the same way as at its last draw (the window's pass after
    // the texture's) are drawn from the corners sent then.
    void draw(const std::vector<Point>& vertices, const unsigned int* indices, std::size_t count, std::size_t offset,
              float width);

    // While one lives, the TRIANGLES draws of every WideLines are gathered into `into` and go out
    // as one draw when it ends, not sent again when they come out as the ones it sent last:
    // nothing they are drawn with (the program, its uniforms, the GL state) may change meanwhile.
    // LINES draws go out at once. One made while another lives (or with no object) gathers
    // nothing itself: the draws go to the one already open.
    class Batch
    {
    public:
        explicit Batch(WideLines* into);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        WideLines* into;
    };

    // How many times the TRIANGLES way has sent corners to GL (for tests).
    unsigned int getCornerSends() const { return cornerSends; }

private:
    // Where segments land: the transforms, the viewport and the width.
    struct Placement
    {
        Matrix4 clip; // projection x model-view
        GLint viewport[4];
        float width;
        static Placement current(float width);
    };
    // What the corners sent last were made from (direct draws only).
    struct Source
    {
        bool valid = false;
        Placement placement;
        std::vector<Point> vertices;
        std::vector<unsigned int> indices;
        bool sameAs(const Placement& p, const std::vector<Point>& vertices, const unsigned int* indices,
                    std::size_t count) const;
        void keep(const Placement& p, const std::vector<Point>& vertices, const unsigned int* indices,
                  std::size_t count);
    };

    // The segments' corners appended to `out`, four per segment in normalised device coordinates.
    static void expand(const std::vector<Point>& vertices, const unsigned int* indices, std::size_t count,
                       const Placement& placement, std::vector<Point>& out);
    // Whether `corners` are, bit for bit, the ones sent.
    bool cornersAreSent() const;
    // Sends `corners` (and quad indices enough for them); they are the ones sent from then on.
    void sendCorners();
    // Draws the corners sent, two triangles per four.
    void drawSent();

    static WideLines* openBatch;

    Way way;
    GLBuffer cornerBuffer;
    GLBuffer quadIndexBuffer; // 0 1 2 0 2 3 for each four corners
    std::size_t indexedQuads = 0;
    std::vector<Point> corners;
    std::vector<Point> sentCorners; // what cornerBuffer holds
    Source madeFrom;
    unsigned int cornerSends = 0;
};

#endif
