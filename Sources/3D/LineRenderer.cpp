/*
 * Collects coloured segments in one growing vertex list and one index list, and draws them
 * together. The adding methods shift incoming indices past the vertices already held and clear the
 * sent flag; draw copies both lists to the GL buffers only while that flag is clear, then hands
 * them to WideLines. Where WideLines does not read bound buffers, it gets the lists directly and
 * the buffers are left untouched.
 */
#include "3D/LineRenderer.h"

#include "3D/DrawnArea.h"
#include "3D/ViewVolume.h"
#include "3D/WideLines.h"

#include <GL/glew.h>

#include <algorithm>
#include <iostream>

LineRenderer::LineRenderer()
    : vertexBuffer(GL_ARRAY_BUFFER, GL_STATIC_DRAW), indexBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW)
{
}

void LineRenderer::addLine(const Point& p1, const Point& p2)
{
    sent = false;
    // Taken before the vertices go in: with 4 points held, the new segment gets indices 4 and 5.
    const unsigned int first = getNbPoints();
    vertices.push_back(p1);
    vertices.push_back(p2);
    indices.push_back(first);
    indices.push_back(first + 1);
}

void LineRenderer::addLines(const std::vector<Point>& listPoints)
{
    sent = false;
    const unsigned int first = getNbPoints();
    std::size_t count = listPoints.size();
    if (count % 2 != 0)
    {
        std::cout << "Warning: You are trying to add a odd number to the LineRenderer (last point truncated)"
                  << std::endl;
        // With 5 points given, 4 are kept, so the pairing of indices appended later is not
        // shifted.
        --count;
    }
    vertices.insert(vertices.end(), listPoints.begin(), listPoints.begin() + count);
    for (unsigned int i = 0; i < count; ++i)
        indices.push_back(first + i);
}

void LineRenderer::addLines(const std::vector<Point>& listPoints, std::vector<unsigned int> listIndices)
{
    addIndexedLines(listPoints, listIndices);
}

void LineRenderer::addIndexedLines(const std::vector<Point>& listPoints, const std::vector<unsigned int>& listIndices)
{
    sent = false;
    // The offset must be read before the insert: with 10 points held, local index 3 becomes 13.
    const unsigned int first = getNbPoints();
    vertices.insert(vertices.end(), listPoints.begin(), listPoints.end());
    // One resize and a plain loop: the grid's 39 600 indices are rebuilt this way every frame.
    const std::size_t old = indices.size();
    indices.resize(old + listIndices.size());
    std::transform(listIndices.begin(), listIndices.end(), indices.begin() + old,
                   [first](unsigned int index) { return index + first; });
}

void LineRenderer::clear()
{
    sent = false;
    vertices.clear();
    indices.clear();
}

void LineRenderer::draw(unsigned int lineSize) const
{
    // Set ahead of the early return, so drawing an empty list still sets the line width.
    WideLines::setWidth(static_cast<GLfloat>(lineSize));
    if (indices.empty() || vertices.empty())
        return;
    if (DrawnArea::gathering())
    {
        const ViewVolume view = ViewVolume::current(ViewVolume::marginFor(static_cast<float>(lineSize)));
        for (std::size_t i = 0; i + 1 < indices.size(); i += 2)
            view.reportSegment(vertices[indices[i]].position, vertices[indices[i + 1]].position);
    }
    // The sent flag stays as it is on this path, since nothing is uploaded.
    if (!lines.readsBoundBuffers())
    {
        lines.draw(vertices, indices.data(), indices.size(), 0, static_cast<float>(lineSize));
        return;
    }
    if (!sent)
    {
        vertexBuffer.upload(vertices.data(), vertices.size() * sizeof(Point));
        indexBuffer.upload(indices.data(), indices.size() * sizeof(unsigned int));
        sent = true;
    }
    vertexBuffer.bind();
    indexBuffer.bind();
    enableBufferedPointArrays();
    lines.draw(vertices, indices.data(), indices.size(), 0, static_cast<float>(lineSize));
    disableBufferedPointArrays();
    vertexBuffer.unbind();
    indexBuffer.unbind();
}
