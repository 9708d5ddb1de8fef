// A short text written into a regular file without ever blocking or dying on the way: a FIFO, a
// device or a folder at that path is refused (opened without blocking, never truncated), and a
// file-size limit (ulimit -f) makes a failed write instead of a SIGXFSZ death.
#ifndef VURKEL_UTILS_PLAINFILE_H
#define VURKEL_UTILS_PLAINFILE_H

#include <string>

// Replaces the contents of the regular file `path` (created if missing) with `text`. False with
// `reason` set ("not a regular file", or the system's text) when it could not be written whole.
bool writePlainFile(const std::string& path, const std::string& text, std::string& reason);

#endif
