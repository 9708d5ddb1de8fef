// The rows of the current target that the drawing between begin() and end() may have lit. Every
// draw path reports what it sends: those that know where their geometry lies report its rows
// (through ViewVolume::reportRowsOfBox), the others every row. A reader that only needs the lit
// part of a picture (the glow: rows of black blur to black) gathers around one drawing; outside
// a gathering the paths skip the work (gathering() is false and reports are ignored).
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

// Starts gathering for a target `height` rows high: nothing lit yet.
void begin(int height);
// Whether a gathering is under way, so that a path's reports are wanted.
bool gathering();
// Every row may be lit.
void addAll();
// The rows from `bottom` to `top` (in pixels from the viewport's bottom, any order, not
// necessarily inside the target) may be lit.
void addRows(float bottom, float top);
// What was reported since begin(), clipped to the target (empty outside a gathering).
Range range();
// range(), and the gathering is over.
Range end();
}

#endif
