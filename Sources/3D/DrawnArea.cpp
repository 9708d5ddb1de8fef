#include "3D/DrawnArea.h"

#include <algorithm>
#include <cmath>

namespace
{
// A run of marked cells in one row of cells, [first, end), and the rectangle it went into.
struct Run
{
    int first, end;
    std::size_t rect;
};

bool active = false;
bool everything = false;
bool rectsReady = false;
int targetWidth = 0, targetHeight = 0;
int columns = 0, cellRows = 0;
float widening = 0.0f;
std::vector<unsigned char> cells; // row by row from the bottom, 1 where something may be lit
std::vector<DrawnArea::Rect> gathered;
std::vector<Run> previousRuns, currentRuns;

// Past this distance from the target a coordinate's rounding could exceed a pixel along a
// segment: such a segment is taken by its bounding box instead.
float farLimit()
{
    return 8.0f * static_cast<float>(std::max(targetWidth, targetHeight)) + 1024.0f;
}

// The pixels from floor(low) to ceil(high) along an axis `size` pixels long, as cells; false when
// none of them lies in the target.
bool cellSpan(float low, float high, int size, int& firstCell, int& lastCell)
{
    if (!(high >= 0.0f) || !(low <= static_cast<float>(size - 1)) || size <= 0)
        return false;
    // Both ends are clamped to 0 or more first, where truncation is floor (and cheap).
    const int first = static_cast<int>(std::max(low, 0.0f));
    const float end = std::min(high, static_cast<float>(size - 1));
    const int whole = static_cast<int>(end);
    const int last = whole + (static_cast<float>(whole) < end ? 1 : 0);
    firstCell = first / DrawnArea::CELL_SIZE;
    lastCell = last / DrawnArea::CELL_SIZE;
    return true;
}

void markRow(int cellRow, int firstColumn, int lastColumn)
{
    unsigned char* row = &cells[static_cast<std::size_t>(cellRow) * static_cast<std::size_t>(columns)];
    std::fill(row + firstColumn, row + lastColumn + 1, static_cast<unsigned char>(1));
    rectsReady = false;
}

void markBox(float left, float bottom, float right, float top)
{
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    if (!cellSpan(left, right, targetWidth, firstColumn, lastColumn) ||
        !cellSpan(bottom, top, targetHeight, firstRow, lastRow))
        return;
    for (int r = firstRow; r <= lastRow; ++r)
        markRow(r, firstColumn, lastColumn);
}

// The runs of marked cells in one row of cells: each extends the rectangle of the same run in the
// row below, or opens a new rectangle.
void collectRow(int cellRow)
{
    const unsigned char* row = &cells[static_cast<std::size_t>(cellRow) * static_cast<std::size_t>(columns)];
    const int bottom = cellRow * DrawnArea::CELL_SIZE;
    const int top = std::min(bottom + DrawnArea::CELL_SIZE, targetHeight);
    currentRuns.clear();
    std::size_t below = 0;
    for (int c = 0; c < columns;)
    {
        if (!row[c])
        {
            ++c;
            continue;
        }
        int end = c;
        while (end < columns && row[end])
            ++end;
        while (below < previousRuns.size() && previousRuns[below].first < c)
            ++below;
        std::size_t rect = 0;
        if (below < previousRuns.size() && previousRuns[below].first == c && previousRuns[below].end == end)
        {
            rect = previousRuns[below].rect;
            gathered[rect].top = top;
        }
        else
        {
            rect = gathered.size();
            gathered.push_back({c * DrawnArea::CELL_SIZE, bottom, std::min(end * DrawnArea::CELL_SIZE, targetWidth), top});
        }
        currentRuns.push_back({c, end, rect});
        c = end;
    }
    std::swap(previousRuns, currentRuns);
}
}

void DrawnArea::begin(int width, int height, float reach)
{
    active = true;
    everything = false;
    rectsReady = false;
    targetWidth = std::max(width, 0);
    targetHeight = std::max(height, 0);
    widening = std::max(reach, 0.0f);
    columns = (targetWidth + CELL_SIZE - 1) / CELL_SIZE;
    cellRows = (targetHeight + CELL_SIZE - 1) / CELL_SIZE;
    // Sized once for a target: the same size again reuses the storage.
    const std::size_t cellCount = static_cast<std::size_t>(columns) * static_cast<std::size_t>(cellRows);
    cells.assign(cellCount, 0);
    const std::size_t runsPerRow = static_cast<std::size_t>(columns) / 2 + 1;
    gathered.reserve(runsPerRow * static_cast<std::size_t>(cellRows));
    previousRuns.reserve(runsPerRow);
    currentRuns.reserve(runsPerRow);
    gathered.clear();
}

bool DrawnArea::gathering()
{
    return active;
}

void DrawnArea::addAll()
{
    if (!active)
        return;
    everything = true;
    rectsReady = false;
}

void DrawnArea::addBox(float x0, float y0, float x1, float y1)
{
    if (!active || everything)
        return;
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1))
    {
        addAll();
        return;
    }
    markBox(std::min(x0, x1) - widening, std::min(y0, y1) - widening, std::max(x0, x1) + widening,
            std::max(y0, y1) + widening);
}

// Band by band of cells: the part of the segment within the band's rows (widened by the margin)
// spans some columns; those columns, widened by the margin, are marked in that band.
void DrawnArea::addSegment(float x0, float y0, float x1, float y1, float halfWidth)
{
    if (!active || everything)
        return;
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1))
    {
        addAll();
        return;
    }
    const float margin = std::max(halfWidth, 0.0f) + widening;
    const float limit = farLimit();
    if (!(std::fabs(x0) < limit && std::fabs(y0) < limit && std::fabs(x1) < limit && std::fabs(y1) < limit))
    {
        // Far away: the segment's bounding box (addBox widens it by the reach).
        const float w = std::max(halfWidth, 0.0f);
        addBox(std::min(x0, x1) - w, std::min(y0, y1) - w, std::max(x0, x1) + w, std::max(y0, y1) + w);
        return;
    }
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    if (!cellSpan(std::min(y0, y1) - margin, std::max(y0, y1) + margin, targetHeight, firstRow, lastRow) ||
        !cellSpan(std::min(x0, x1) - margin, std::max(x0, x1) + margin, targetWidth, firstColumn, lastColumn))
        return;
    // Within two rows or two columns of cells, the box around the segment is as close.
    if (lastRow - firstRow < 2 || lastColumn - firstColumn < 2)
    {
        for (int r = firstRow; r <= lastRow; ++r)
            markRow(r, firstColumn, lastColumn);
        return;
    }
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    for (int r = firstRow; r <= lastRow; ++r)
    {
        float from = 0.0f, to = 1.0f; // the segment's parameters within the widened band
        if (dy != 0.0f)
        {
            const float bandLow = static_cast<float>(r * CELL_SIZE) - margin;
            const float bandHigh = static_cast<float>((r + 1) * CELL_SIZE) + margin;
            float a = (bandLow - y0) / dy;
            float b = (bandHigh - y0) / dy;
            if (a > b)
                std::swap(a, b);
            from = std::max(a, 0.0f);
            to = std::min(b, 1.0f);
            if (from > to)
                continue;
        }
        const float xa = x0 + from * dx;
        const float xb = x0 + to * dx;
        int first = 0, last = 0;
        if (cellSpan(std::min(xa, xb) - margin, std::max(xa, xb) + margin, targetWidth, first, last))
            markRow(r, first, last);
    }
}

const std::vector<DrawnArea::Rect>& DrawnArea::rects()
{
    static const std::vector<Rect> none;
    if (!active)
        return none;
    if (rectsReady)
        return gathered;
    gathered.clear();
    if (everything)
    {
        if (targetWidth > 0 && targetHeight > 0)
            gathered.push_back({0, 0, targetWidth, targetHeight});
    }
    else
    {
        previousRuns.clear();
        for (int r = 0; r < cellRows; ++r)
            collectRow(r);
        long covered = 0;
        int bottom = targetHeight, top = 0;
        for (const Rect& rect : gathered)
        {
            covered += static_cast<long>(rect.right - rect.left) * (rect.top - rect.bottom);
            bottom = std::min(bottom, rect.bottom);
            top = std::max(top, rect.top);
        }
        if (!gathered.empty() &&
            static_cast<float>(covered) > MOSTLY_LIT * static_cast<float>(targetWidth) * static_cast<float>(top - bottom))
        {
            gathered.clear();
            gathered.push_back({0, bottom, targetWidth, top});
        }
    }
    rectsReady = true;
    return gathered;
}

const std::vector<DrawnArea::Rect>& DrawnArea::end()
{
    const std::vector<Rect>& area = rects();
    active = false;
    return area;
}
