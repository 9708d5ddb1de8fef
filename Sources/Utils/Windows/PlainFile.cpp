// Windows has no FIFO to block an open and no signal for a file-size limit, but it has devices
// (CON, NUL) and folders: only a regular file is written, in binary, whole or with the reason why
// not.
#include "Utils/PlainFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace
{
bool failed(std::string& reason, int error)
{
    reason = std::strerror(error);
    return false;
}
}

bool writePlainFile(const std::string& path, const std::string& text, std::string& reason)
{
    const std::wstring name = std::filesystem::u8path(path).wstring();
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec))
    {
        reason = "not a regular file";
        return false;
    }
    const int fd = _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return failed(reason, errno);
    struct _stat64 info = {};
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG)
    {
        _close(fd);
        reason = "not a regular file";
        return false;
    }
    bool whole = _chsize_s(fd, 0) == 0;
    int error = whole ? 0 : errno;
    for (std::size_t done = 0; whole && done < text.size();)
    {
        const int n = _write(fd, text.data() + done, static_cast<unsigned int>(text.size() - done));
        if (n <= 0)
        {
            whole = false;
            error = n < 0 ? errno : EIO;
        }
        else
            done += static_cast<std::size_t>(n);
    }
    if (_close(fd) != 0 && whole)
    {
        whole = false;
        error = errno;
    }
    return whole || failed(reason, error);
}
