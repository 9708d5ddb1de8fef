// What the entry says and returns when an exception ends the demo: one home for the handlers that
// turn failures into exit statuses, shared by the desktop's entry and the page's.
#ifndef VURKEL_MAIN_FAILURES_H
#define VURKEL_MAIN_FAILURES_H

#include <exception>

// Writes the failure's lines on stderr and returns the entry's status for it: -2 the engine did
// not start, -3 an OpenGL error, -4 any other standard exception ("Exception cought"). Anything
// that is not a standard exception is thrown on, as from an entry without a handler for it.
int reportFailure(std::exception_ptr failure);

#endif
