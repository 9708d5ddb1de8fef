// Stop requests to the process that watches a job (its workers, its ffmpeg and ffprobe runs).
//
// A stop signal only sets a flag here: the watcher must outlive what it started, to end it, remove
// its temporary files and say what is left. The workers run in a process group of their own, out
// of the terminal's reach: Ctrl-Z (SIGTSTP) stops that group with this process, and a SIGCONT to
// this process (fg, bg) continues it.
#ifndef VURKEL_CAPTURE_STOPS_H
#define VURKEL_CAPTURE_STOPS_H

#include <sys/types.h>

// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT only ask to stop (those ignored when the program
// started stay ignored), and SIGTSTP and SIGCONT take the workers' group along. Blocking calls are
// interrupted (EINTR) when such a signal comes.
void watchStopRequests();
// The signal that asked to stop, 0 if none.
int stopRequest();
// The process group that is stopped and continued with this process; 0 for none.
void pauseWithThisProcess(pid_t group);

#endif
