// What the demo returns from main when it ends, and what a shell sees of it: the entry returns
// the negative values, a shell reads their low byte (254, 253, 252). Every part that ends the
// process (the entry, the watchdog, the lost X connection) and everything that describes or
// checks the statuses (--help, the tests) reads them here.
#ifndef VURKEL_UTILS_EXITSTATUS_H
#define VURKEL_UTILS_EXITSTATUS_H

// Normal end: Escape, the timeline's end, or a graphics driver too old to run the demo.
constexpr int DEMO_EXIT_NORMAL = 0;
// The engine could not start (SDL or GLEW).
constexpr int DEMO_EXIT_ENGINE = -2;
// A shader program could not be made, or an OpenGL error was found.
constexpr int DEMO_EXIT_SHADERS_OR_GL = -3;
// Any other failure: no display, no memory, a lost window or X connection.
constexpr int DEMO_EXIT_OTHER = -4;

// The status a shell sees for what main returned.
constexpr int shellStatus(int returned)
{
    return returned & 0xff;
}

#endif
