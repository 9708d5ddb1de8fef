#include "Utils/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int openInputFile(const std::string& path, std::uintmax_t maxBytes, std::string& reason, std::uintmax_t* size)
{
    // Non-blocking so that a FIFO without a writer does not hold the open; the descriptor is
    // made blocking again once it is known to be a regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reason = "not a regular file";
    else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        reason = "larger than " + std::to_string(maxBytes) + " bytes";
    else
    {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (size)
            *size = static_cast<std::uintmax_t>(info.st_size);
        return fd;
    }
    close(fd);
    return -1;
}

long long readInputAt(int fd, void* buffer, std::size_t count, std::uintmax_t offset)
{
    return pread(fd, buffer, count, static_cast<off_t>(offset));
}

bool readInputFile(const std::string& path, std::uintmax_t maxBytes, std::string& contents, std::string& reason)
{
    std::uintmax_t size = 0;
    const int fd = openInputFile(path, maxBytes, reason, &size);
    if (fd < 0)
        return false;
    contents.assign(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    // The file may shrink meanwhile; it cannot grow past what was allocated.
    while (got < contents.size())
    {
        const ssize_t n = read(fd, &contents[got], contents.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            reason = std::strerror(errno);
            close(fd);
            contents.clear();
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    contents.resize(got);
    close(fd);
    return true;
}
