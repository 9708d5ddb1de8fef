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
