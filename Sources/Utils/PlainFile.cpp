#include "Utils/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace
{
// SIGXFSZ ignored while it lives, so that a write past the size limit fails with EFBIG.
class FileSizeSignalIgnored
{
public:
    FileSizeSignalIgnored()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &previous);
    }
    ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &previous, nullptr); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous = {};
};

bool failed(std::string& reason, int error)
{
    reason = std::strerror(error);
    return false;
}
}

bool writePlainFile(const std::string& path, const std::string& text, std::string& reason)
{
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of waiting for one.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0 && errno == ENXIO)
    {
        reason = "not a regular file";
        return false;
    }
    if (fd < 0)
        return failed(reason, errno);
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        reason = "not a regular file";
        return false;
    }
    const FileSizeSignalIgnored ignored;
    bool whole = ftruncate(fd, 0) == 0;
    int error = whole ? 0 : errno;
    for (std::size_t done = 0; whole && done < text.size();)
    {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            whole = false;
            error = n < 0 ? errno : EIO;
        }
        else
            done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0 && whole)
    {
        whole = false;
        error = errno;
    }
    return whole || failed(reason, error);
}
