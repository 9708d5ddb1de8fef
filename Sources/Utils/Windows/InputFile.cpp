// Windows has no FIFO to block an open, but it has devices (CON, NUL) and folders: only a regular
// file is read, in binary (the C library would otherwise turn CR LF into LF and stop at Ctrl-Z).
#include "Utils/InputFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

int openInputFile(const std::string& path, std::uintmax_t maxBytes, std::string& reason, std::uintmax_t* size)
{
    const std::wstring name = std::filesystem::u8path(path).wstring();
    // A folder does not open at all here (EACCES): said as on Linux, where it opens but is no file.
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec))
    {
        reason = "not a regular file";
        return -1;
    }
    const int fd = _wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0)
    {
        reason = std::strerror(errno);
        return -1;
    }
    struct _stat64 info;
    if (_fstat64(fd, &info) != 0)
        reason = std::strerror(errno);
    else if ((info.st_mode & _S_IFMT) != _S_IFREG)
        reason = "not a regular file";
    else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        reason = "larger than " + std::to_string(maxBytes) + " bytes";
    else
    {
        if (size)
            *size = static_cast<std::uintmax_t>(info.st_size);
        return fd;
    }
    _close(fd);
    return -1;
}

long long readInputAt(int fd, void* buffer, std::size_t count, std::uintmax_t offset)
{
    // A read at an offset moves a synchronous handle's position: it is put back, as pread keeps it.
    const long long position = _lseeki64(fd, 0, SEEK_CUR);
    if (position < 0 || _lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0)
        return -1;
    const int got = _read(fd, buffer, static_cast<unsigned int>(count));
    _lseeki64(fd, position, SEEK_SET);
    return got;
}
