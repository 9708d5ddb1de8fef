// The part of the current target that the drawing between begin() and end() may have lit, kept as
// square cells of CELL_SIZE pixels. Every draw path reports what it sends: those that know where
// their geometry lies report it (through ViewVolume's report calls: segments, boxes, points), the
// others the whole target. A reader that only needs the lit part of a picture (the glow: black
// blurs to black) gathers around one drawing; outside a gathering the paths skip the work
// (gathering() is false and reports are ignored).
//
// Every report is widened by the reach given to begin(), so that the cells also hold whatever a
// filter of that reach spreads the light into. The cells are conservative: a cell may be marked
// where nothing was lit, never left out where a pixel within the reach was.
//
// One drawing at a time: the demo has one GL context and draws from one thread.
#ifndef VURKEL_3D_DRAWNAREA_H
#define VURKEL_3D_DRAWNAREA_H

#include <vector>

namespace DrawnArea
{
constexpr int CELL_SIZE = 16;
// When the marked cells cover more than this share of the rows of cells they span, those rows are
// given whole, as one rectangle: a renderer fills one large rectangle cheaper than many small
// ones (a software rasteriser shades the blocks along each rectangle's diagonal twice).
constexpr float MOSTLY_LIT = 0.8f;

// Whole pixels from (left, bottom) included to (right, top) excluded, counted from the viewport's
// bottom-left corner.
struct Rect
{
    int left, bottom, right, top;
    bool operator==(const Rect& o) const { return left == o.left && bottom == o.bottom && right == o.right && top == o.top; }
};

// Starts gathering for a target of `width` x `height` pixels, nothing lit yet; every later
// report is widened by `reach` pixels on each side.
void begin(int width, int height, float reach);
// Whether a gathering is under way, so that a path's reports are wanted.
bool gathering();
// The whole target may be lit.
void addAll();
// The pixels whose centres lie in the rectangle between the two corners (in pixels from the
// viewport's bottom-left, any order, not necessarily inside the target) may be lit.
void addBox(float x0, float y0, float x1, float y1);
// The pixels within `halfWidth` of the segment (in either direction: a square around each of its
// points, which holds a wide line's parallelogram) may be lit.
void addSegment(float x0, float y0, float x1, float y1, float halfWidth);
// The marked cells clipped to the target, as rectangles that do not overlap, bottom to top, or the
// rows they span when they cover most of those (none outside a gathering). Valid until the next
// begin().
const std::vector<Rect>& rects();
// rects(), and the gathering is over.
const std::vector<Rect>& end();
}

#endif
