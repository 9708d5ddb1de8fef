// Standard input, output and error as every program of the project expects them.
#ifndef VURKEL_UTILS_STANDARDSTREAMS_H
#define VURKEL_UTILS_STANDARDSTREAMS_H

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (a launcher or service manager
// may start a program so), before anything else opens a file: otherwise the next file or socket
// opened (the X connection, say) takes that number and the console lines are written into it.
// Call first thing in main.
void openClosedStandardStreams();

#endif
