// What the entry says and returns when an exception ends the demo: one home for the handlers that
// turn failures into exit statuses, shared by the desktop's entry and the page's.
#ifndef VURKEL_MAIN_FAILURES_H
#define VURKEL_MAIN_FAILURES_H

#include <exception>

// Writes the failure's lines on stderr and returns the entry's status for it (Utils/ExitStatus.h):
// DEMO_EXIT_ENGINE the engine did not start, DEMO_EXIT_SHADERS_OR_GL an OpenGL error,
// DEMO_EXIT_OTHER any other standard exception ("Exception cought"). Anything
// that is not a standard exception is thrown on, as from an entry without a handler for it.
int reportFailure(std::exception_ptr failure);

#endif
