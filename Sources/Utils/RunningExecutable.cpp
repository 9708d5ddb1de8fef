#include "Utils/DataFolder.h"

#include <system_error>

std::filesystem::path runningExecutable()
{
    std::error_code ec;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : executable;
}
