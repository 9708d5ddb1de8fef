// The draw path of a large line list whose topology never changes and whose vertices move only
// up and down (the grid): the index list lives in a GL buffer from the first draw on, the
// vertices are sent once per draw, and only the stretches of the list that the view may show
// are drawn, in list order, in two calls (the first half is flushed to the renderer before the
// second is sent, so that a software rasteriser works while the rest is recorded).
//
// The list is cut into chunks of CHUNK_SEGMENTS consecutive segments. A chunk's extent along x
// and z is taken at the first draw; along y every draw uses the lowest and highest vertex of the
// whole list. Skipped chunks would have been clipped away: the picture is the one a single
// glDrawElements of the whole list gives.
#ifndef VURKEL_3D_HEIGHTFIELDLINES_H
#define VURKEL_3D_HEIGHTFIELDLINES_H

#include "3D/GLBuffer.h"
#include "3D/Point.h"

#include <vector>

class HeightFieldLines
{
public:
    static const unsigned int CHUNK_SEGMENTS = 11;

    HeightFieldLines();
    HeightFieldLines(const HeightFieldLines&) = delete;
    HeightFieldLines& operator=(const HeightFieldLines&) = delete;

    // Draws the segments of `indices` (pairs into `vertices`) with the given width through the
    // current matrices, as LineRenderer::draw does. `indices` must be the same list at every draw;
    // `vertices` keeps its size and x and z. Leaves the line width set and no buffer bound.
    void draw(const std::vector<Point>& vertices, const std::vector<unsigned int>& indices, unsigned int lineSize);

    // Chunks sent by the last draw (for tests and tools).
    unsigned int getDrawnChunks() const { return drawnChunks; }
    unsigned int getChunkCount() const { return static_cast<unsigned int>(chunkLow.size()); }

private:
    void prepare(const std::vector<Point>& vertices, const std::vector<unsigned int>& indices);

    GLBuffer vertexBuffer;
    GLBuffer indexBuffer;
    std::size_t preparedIndices = 0;
    std::vector<Vector3f> chunkLow, chunkHigh; // y unused: taken per draw
    std::vector<GLsizei> counts;               // per run of visible chunks, sized once
    std::vector<const GLvoid*> offsets;
    unsigned int drawnChunks = 0;
};

#endif
