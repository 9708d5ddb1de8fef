// The draw path of a large line list whose topology never changes and whose vertices move only
// up and down (the grid): only the stretches of the list that the view may show are drawn, in
// list order, in two calls (the first half is flushed to the renderer before the second is sent,
// so that a software rasteriser works while the rest is recorded). Where wide lines are GL's lines,
// the vertices are sent once per draw, and so are the indices of the stretches drawn; where they
// are triangles, each half's WideLines sends their corners. Either way every run of segments that
// continue one another straight on at one height in one colour (the flat, quiet parts of the grid)
// goes out as one segment.
//
// The list is cut into chunks of CHUNK_SEGMENTS consecutive segments. A chunk's extent along x
// and z is taken at the first draw; along y every draw uses the lowest and highest vertex of the
// whole list. Skipped chunks would have been clipped away, and a joined run covers the pixels its
// segments cover, but at their joints: there a renderer places each segment's end on its own,
// rounded to its sub-pixel grid, and a few pixels on the edges of a wide line may differ from one
// glDrawElements of the whole list. Fewer, longer lines cost a software rasteriser less: each line
// is set up and binned on its own, and the overlapping ends of short wide ones are filled twice.
#ifndef VURKEL_3D_HEIGHTFIELDLINES_H
#define VURKEL_3D_HEIGHTFIELDLINES_H

#include "3D/GLBuffer.h"
#include "3D/Point.h"
#include "3D/WideLines.h"

class ViewVolume;

#include <vector>

class HeightFieldLines
{
public:
    static const unsigned int CHUNK_SEGMENTS = 11;

    HeightFieldLines();
    HeightFieldLines(const HeightFieldLines&) = delete;
    HeightFieldLines& operator=(const HeightFieldLines&) = delete;

    // Draws the segments of `indices` (pairs into `vertices`) with the given width through the
    // current transforms and program, as LineRenderer::draw does. `indices` must be the same list at every draw;
    // `vertices` keeps its size and x and z. Leaves the line width set and no buffer bound.
    void draw(const std::vector<Point>& vertices, const std::vector<unsigned int>& indices, unsigned int lineSize);

    // Chunks and segments sent by the last draw (for tests and tools).
    unsigned int getDrawnChunks() const { return drawnChunks; }
    unsigned int getDrawnSegments() const { return drawnSegments; }
    unsigned int getChunkCount() const { return static_cast<unsigned int>(chunkLow.size()); }

    // Appends the `count` indices from `first` (pairs into `vertices`) to `out`, each run of
    // segments that continue one another joined into one: a segment that starts where the last
    // one ended, in the same direction along x and z, and whose ends have that one's height and
    // colour, extends it instead.
    static void joinStraightRuns(const std::vector<Point>& vertices, const unsigned int* first, std::size_t count,
                                 std::vector<unsigned int>& out);

private:
    void prepare(const std::vector<Point>& vertices, const std::vector<unsigned int>& indices);
    // Fills runFirstChunk and runChunks with the runs of chunks the view may show; returns how
    // many there are.
    std::size_t selectVisibleRuns(const ViewVolume& view, const std::vector<Point>& vertices);
    // The runs' segments joined into `joined`, one run after another; returns where the second
    // half of the runs starts in it.
    std::size_t joinRuns(const std::vector<Point>& vertices, const std::vector<unsigned int>& indices,
                         std::size_t runs);
    // What the drawn chunks may light, to DrawnArea.
    void reportRuns(const ViewVolume& view, const std::vector<Point>& vertices,
                    const std::vector<unsigned int>& indices, std::size_t runs) const;

    GLBuffer vertexBuffer;
    GLBuffer indexBuffer; // the stretches drawn, joined, rewritten at each draw
    WideLines firstHalfLines; // each half keeps what it sent, for the next pass
    WideLines secondHalfLines;
    std::size_t preparedIndices = 0;
    std::vector<Vector3f> chunkLow, chunkHigh; // y unused: taken per draw
    // Per run of visible chunks, sized once: its first chunk and chunk count.
    std::vector<std::size_t> runFirstChunk, runChunks;
    std::vector<unsigned int> joined; // room for the whole list, reserved once
    unsigned int drawnChunks = 0;
    unsigned int drawnSegments = 0;
};

#endif
