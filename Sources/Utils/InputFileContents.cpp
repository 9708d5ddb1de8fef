#include "Utils/InputFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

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
        const long long n = readInputAt(fd, &contents[got], contents.size() - got, got);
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
