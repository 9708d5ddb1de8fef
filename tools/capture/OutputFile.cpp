/*
 * Puts a file in place by writing it under a temporary name and renaming it. makeTemporaryFor
 * creates the empty file, and replaceWith moves it over the destination or deletes it.
 * writeFileWhole does both around writing a block of memory; content produced elsewhere can be
 * written between the two calls instead.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
std::string cannotWrite(const std::string& path, int savedErrno)
{
    return "cannot write '" + path + "': " + std::strerror(savedErrno);
}

// The mode a file created now gets: what the user's umask leaves of 0666.
mode_t creationMode()
{
    // The mask can only be read by setting it, so the second call puts it back. A mask of 022
    // yields 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Folder part (with its slash) and file part of a path.
void split(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}
}

std::string makeTemporaryFor(const std::string& path, std::string& error)
{
    std::string folder, name;
    split(path, folder, name);
    // A leading dot marks a hidden name, not an extension. "out/film.mp4" gives the pattern
    // "out/.film.part-XXXXXX.mp4".
    const std::size_t dot = name.find_last_of('.');
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    const std::string stem = name.substr(0, name.size() - extension.size());
    std::string pattern = folder + "." + stem + ".part-XXXXXX" + extension;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkstemps fills in the X's in place, so it needs a writable, null-terminated buffer and the
    // length of the suffix after them.
    const int fd = mkstemps(buffer.data(), static_cast<int>(extension.size()));
    // mkstemps makes it 0600; the file that replaces `path` has the mode of any new file.
    if (fd < 0 || fchmod(fd, creationMode()) != 0)
    {
        // The message is built before the cleanup, whose calls could change errno.
        error = cannotWrite(path, errno);
        if (fd >= 0)
        {
            close(fd);
            std::remove(buffer.data());
        }
        return std::string();
    }
    close(fd);
    return std::string(buffer.data());
}

bool replaceWith(const std::string& temporary, const std::string& path, std::string& error)
{
    if (std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    error = cannotWrite(path, errno);
    std::remove(temporary.c_str());
    return false;
}

bool writeFileWhole(const std::string& path, const void* data, std::size_t size, std::string& error)
{
    const std::string temporary = makeTemporaryFor(path, error);
    if (temporary.empty())
        return false;
    const int fd = open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    int savedErrno = fd < 0 ? errno : 0;
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    // write() may take fewer bytes than asked, so the loop resumes after those it took and retries
    // when a signal interrupts it.
    while (fd >= 0 && written < size)
    {
        const ssize_t n = write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            savedErrno = n < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close; an earlier error is kept as the real
    // reason.
    if (fd >= 0 && close(fd) != 0 && savedErrno == 0)
        savedErrno = errno;
    if (savedErrno != 0 || written < size)
    {
        std::remove(temporary.c_str());
        error = cannotWrite(path, savedErrno ? savedErrno : ENOSPC);
        return false;
    }
    return replaceWith(temporary, path, error);
}
