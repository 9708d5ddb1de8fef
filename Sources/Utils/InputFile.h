// Opening a data file for reading only when reading it can end: a FIFO or a device would block
// the start-up or never end, a folder opens but reads nothing, and a huge file would take all the
// memory before anything could refuse it.
#ifndef VURKEL_UTILS_INPUTFILE_H
#define VURKEL_UTILS_INPUTFILE_H

#include <cstdint>
#include <string>

// A read-only descriptor of `path` if it is a regular file of at most `maxBytes` bytes; -1 with
// `reason` set (the system's text, "not a regular file" or "larger than N bytes") otherwise.
// Opening never blocks, even on a FIFO. The caller closes the descriptor; `size` gets the size.
int openInputFile(const std::string& path, std::uintmax_t maxBytes, std::string& reason,
                  std::uintmax_t* size = nullptr);

// Up to `count` bytes at `offset` of an open descriptor, the descriptor's own position left alone
// on POSIX systems (pread); the number read, or -1.
long long readInputAt(int fd, void* buffer, std::size_t count, std::uintmax_t offset);

// The whole file, under the same rules. False with `reason` set on any failure.
bool readInputFile(const std::string& path, std::uintmax_t maxBytes, std::string& contents, std::string& reason);

#endif
