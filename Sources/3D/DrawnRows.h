// The rows of the current target that the drawing since begin() may have lit. Every draw path
// reports what it sends: those that know where their geometry lies report its rows (through
// ViewVolume::rowsOfBox), the others every row. A reader that only needs the lit part of a
// picture (the glow: rows of black blur to black) takes range() after drawing.
//
// One drawing at a time: the demo has one GL context and draws from one thread.
#ifndef VURKEL_3D_DRAWNROWS_H
#define VURKEL_3D_DRAWNROWS_H

namespace DrawnRows
{
// Rows first to last (both included, counted from the bottom of the viewport), or none.
struct Range
{
    int first;
    int last;
    bool empty() const { return last < first; }
};

// Starts over for a target `height` rows high: nothing lit yet.
void begin(int height);
// Every row may be lit.
void addAll();
// The rows from `bottom` to `top` (in pixels from the viewport's bottom, any order, not
// necessarily inside the target) may be lit.
void addRows(float bottom, float top);
// What was reported since begin(), clipped to the target; every row when nothing began.
Range range();
}

#endif
