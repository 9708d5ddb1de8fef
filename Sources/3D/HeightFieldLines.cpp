#include "3D/HeightFieldLines.h"

#include "3D/DrawnArea.h"
#include "3D/ViewVolume.h"
#include "3D/WideLines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{
const unsigned int CHUNK_INDICES = 2 * HeightFieldLines::CHUNK_SEGMENTS;

// What chunk c may light. Its box, as high as its own vertices, where that box is at most two cells
// high (far away, or running across the picture), or at most two wide and four high: its segments
// would light about the same cells. Otherwise segment by segment: near the camera the grid's cells
// are far wider than the glow, and the picture between its lines stays black. A box costs a third
// of its segments.
void reportChunk(const ViewVolume& view, const std::vector<Point>& vertices, const std::vector<unsigned int>& indices,
                 std::size_t c, Vector3f low, Vector3f high)
{
    const std::size_t end = std::min(indices.size(), (c + 1) * CHUNK_INDICES);
    low.y = vertices[indices[c * CHUNK_INDICES]].position.y;
    high.y = low.y;
    for (std::size_t i = c * CHUNK_INDICES + 1; i < end; ++i)
    {
        const float y = vertices[indices[i]].position.y;
        low.y = std::min(low.y, y);
        high.y = std::max(high.y, y);
    }
    float bounds[4];
    if (!view.projectBox(low, high, bounds))
        return;
    const float cell = static_cast<float>(DrawnArea::CELL_SIZE);
    const float across = bounds[2] - bounds[0];
    const float up = bounds[3] - bounds[1];
    if (up <= 2.0f * cell || (across <= 2.0f * cell && up <= 4.0f * cell))
    {
        DrawnArea::addBox(bounds[0], bounds[1], bounds[2], bounds[3]);
        return;
    }
    for (std::size_t i = c * CHUNK_INDICES; i + 1 < end; i += 2)
        view.reportSegment(vertices[indices[i]].position, vertices[indices[i + 1]].position);
}
}

HeightFieldLines::HeightFieldLines() : vertexBuffer(GL_ARRAY_BUFFER, GL_STREAM_DRAW), indexBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_STREAM_DRAW)
{
}

namespace
{
bool sameHeightAndColour(const Point& p, const Point& q)
{
    return p.position.y == q.position.y && sameColour(p, q);
}
}

void HeightFieldLines::joinStraightRuns(const std::vector<Point>& vertices, const unsigned int* first, std::size_t count,
                                        std::vector<unsigned int>& out)
{
    const std::size_t start = out.size();
    for (std::size_t k = 0; k + 1 < count; k += 2)
    {
        const unsigned int a = first[k];
        const unsigned int b = first[k + 1];
        if (out.size() > start && out.back() == a)
        {
            const Point& from = vertices[out[out.size() - 2]];
            const Point& joint = vertices[a];
            const Point& to = vertices[b];
            const float ux = joint.position.x - from.position.x;
            const float uz = joint.position.z - from.position.z;
            const float vx = to.position.x - joint.position.x;
            const float vz = to.position.z - joint.position.z;
            if (sameHeightAndColour(from, joint) && sameHeightAndColour(joint, to) && ux * vz == uz * vx &&
                ux * vx + uz * vz > 0.0f)
            {
                out.back() = b;
                continue;
            }
        }
        out.push_back(a);
        out.push_back(b);
    }
}

void HeightFieldLines::prepare(const std::vector<Point>& vertices, const std::vector<unsigned int>& indices)
{
    // Sized for the whole list once: what a draw sends is never more, so it never grows.
    indexBuffer.upload(indices.data(), indices.size() * sizeof(unsigned int));
    indexBuffer.unbind();
    const std::size_t chunks = (indices.size() + CHUNK_INDICES - 1) / CHUNK_INDICES;
    chunkLow.assign(chunks, Vector3f());
    chunkHigh.assign(chunks, Vector3f());
    for (std::size_t c = 0; c < chunks; ++c)
    {
        const std::size_t end = std::min(indices.size(), (c + 1) * CHUNK_INDICES);
        Vector3f low = vertices[indices[c * CHUNK_INDICES]].position;
        Vector3f high = low;
        for (std::size_t i = c * CHUNK_INDICES; i < end; ++i)
        {
            const Vector3f& p = vertices[indices[i]].position;
            low = Vector3f(std::min(low.x, p.x), 0.0f, std::min(low.z, p.z));
            high = Vector3f(std::max(high.x, p.x), 0.0f, std::max(high.z, p.z));
        }
        chunkLow[c] = low;
        chunkHigh[c] = high;
    }
    runFirstChunk.assign(chunks, 0);
    runChunks.assign(chunks, 0);
    joined.reserve(indices.size());
    preparedIndices = indices.size();
}

void HeightFieldLines::draw(const std::vector<Point>& vertices, const std::vector<unsigned int>& indices,
                            unsigned int lineSize)
{
    WideLines::setWidth(static_cast<GLfloat>(lineSize));
    drawnChunks = 0;
    drawnSegments = 0;
    // An empty list has nothing to draw and no storage to point at.
    if (indices.empty() || vertices.empty())
        return;
    if (preparedIndices != indices.size())
        prepare(vertices, indices);

    const ViewVolume view = ViewVolume::current(ViewVolume::marginFor(static_cast<float>(lineSize)));
    const std::size_t runs = selectVisibleRuns(view, vertices);
    if (runs == 0)
        return;
    const std::size_t secondHalf = joinRuns(vertices, indices, runs);
    drawnSegments = static_cast<unsigned int>(joined.size() / 2);

    const bool sendsLists = firstHalfLines.readsBoundBuffers();
    if (sendsLists)
    {
        vertexBuffer.upload(vertices.data(), vertices.size() * sizeof(Point));
        indexBuffer.upload(joined.data(), joined.size() * sizeof(unsigned int));
        enableBufferedPointArrays();
    }
    // In two halves: a software rasteriser starts on the first while the rest is prepared. What
    // the grid lights is reported meanwhile.
    if (secondHalf > 0)
    {
        firstHalfLines.draw(vertices, joined.data(), secondHalf, 0, static_cast<float>(lineSize));
        glFlush();
    }
    if (DrawnArea::gathering())
        reportRuns(view, vertices, indices, runs);
    secondHalfLines.draw(vertices, joined.data() + secondHalf, joined.size() - secondHalf,
                         secondHalf * sizeof(unsigned int), static_cast<float>(lineSize));
    if (sendsLists)
    {
        disableBufferedPointArrays();
        vertexBuffer.unbind();
        indexBuffer.unbind();
    }
}

std::size_t HeightFieldLines::selectVisibleRuns(const ViewVolume& view, const std::vector<Point>& vertices)
{
    float lowY = vertices.front().position.y;
    float highY = lowY;
    for (const Point& p : vertices)
    {
        lowY = std::min(lowY, p.position.y);
        highY = std::max(highY, p.position.y);
    }
    std::size_t runs = 0;
    bool open = false; // whether the previous chunk was kept, so this one extends its run
    for (std::size_t c = 0; c < chunkLow.size(); ++c)
    {
        const Vector3f low(chunkLow[c].x, lowY, chunkLow[c].z);
        const Vector3f high(chunkHigh[c].x, highY, chunkHigh[c].z);
        if (!view.mayShowBox(low, high))
        {
            open = false;
            continue;
        }
        if (open)
            ++runChunks[runs - 1];
        else
        {
            runFirstChunk[runs] = c;
            runChunks[runs] = 1;
            ++runs;
            open = true;
        }
        ++drawnChunks;
    }
    return runs;
}

std::size_t HeightFieldLines::joinRuns(const std::vector<Point>& vertices, const std::vector<unsigned int>& indices,
                                       std::size_t runs)
{
    // Each run is joined on its own, into the indices that follow the last run's, so the runs lie
    // one after another in `joined`.
    const std::size_t half = runs / 2;
    std::size_t secondHalf = 0;
    joined.clear();
    for (std::size_t r = 0; r < runs; ++r)
    {
        if (r == half)
            secondHalf = joined.size();
        const std::size_t firstIndex = runFirstChunk[r] * CHUNK_INDICES;
        const std::size_t endIndex = std::min(indices.size(), (runFirstChunk[r] + runChunks[r]) * CHUNK_INDICES);
        joinStraightRuns(vertices, indices.data() + firstIndex, endIndex - firstIndex, joined);
    }
    return secondHalf;
}

void HeightFieldLines::reportRuns(const ViewVolume& view, const std::vector<Point>& vertices,
                                  const std::vector<unsigned int>& indices, std::size_t runs) const
{
    for (std::size_t r = 0; r < runs; ++r)
        for (std::size_t c = runFirstChunk[r]; c < runFirstChunk[r] + runChunks[r]; ++c)
            reportChunk(view, vertices, indices, c, Vector3f(chunkLow[c].x, 0.0f, chunkLow[c].z),
                        Vector3f(chunkHigh[c].x, 0.0f, chunkHigh[c].z));
}
