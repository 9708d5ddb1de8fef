// Output files that appear whole or not at all. Each is written under a temporary name in its own
// folder and renamed over its real name only once every byte was written and the file closed, so
// a failed run (a full disk, a stop) leaves an earlier file of that name untouched and no partial
// file behind.
#ifndef VURKEL_CAPTURE_OUTPUTFILE_H
#define VURKEL_CAPTURE_OUTPUTFILE_H

#include <cstddef>
#include <string>

// False (and `error` set to "cannot write '<path>': <reason>") when it cannot be written whole.
bool writeFileWhole(const std::string& path, const void* data, std::size_t size, std::string& error);

// A new empty file next to `path`, named after it and keeping its extension (tools such as ffmpeg
// choose the format by it): ".film.mp4" style names, hidden, unique, in the folder of `path` (so
// that the rename is atomic and never crosses file systems), with the mode the user's umask gives
// a new file. Empty on failure.
std::string makeTemporaryFor(const std::string& path, std::string& error);

// Renames `temporary` over `path`; on failure removes it. False (and `error` set) on failure.
bool replaceWith(const std::string& temporary, const std::string& path, std::string& error);

#endif
