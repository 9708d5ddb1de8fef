// What tests ask of the system, the same on Linux and Windows: an environment variable set, the
// process's peak memory; and what only POSIX systems give: a FIFO (a file whose reading may never
// end) and a limit on the address space (an allocation that fails). Where the system has none
// (Windows), the helpers say so and the test leaves that row out or skips.
#ifndef VURKEL_TESTS_PORTABLE_H
#define VURKEL_TESTS_PORTABLE_H

#include <cstddef>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#include <malloc.h>
#include <sys/stat.h>

#include <fstream>
#endif

inline void setEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

inline void unsetEnvironment(const char* name)
{
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

// The most memory this process has held, in bytes.
inline std::size_t peakResidentBytes()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize;
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
#endif
}

// A FIFO without a writer at `path`; false where there are no FIFOs.
inline bool makeFifo(const std::string& path)
{
#ifdef _WIN32
    (void)path;
    return false;
#else
    return mkfifo(path.c_str(), 0600) == 0;
#endif
}

// Whether the C library's rand() is glibc's (msvcrt's is another generator).
constexpr bool SYSTEM_RAND_IS_GLIBC =
#ifdef _WIN32
    false;
#else
    true;
#endif

constexpr bool SYSTEM_LIMITS_ADDRESS_SPACE =
#ifdef _WIN32
    false;
#else
    true;
#endif

// From now on, this process may map only `spare` bytes more than it has mapped already, with
// large blocks taken from fresh mappings (a freed block would be reused without asking), until
// liftAddressSpaceLimit.
inline void limitAddressSpace(std::size_t spare)
{
#ifdef _WIN32
    (void)spare;
#else
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    rlimit tight{};
    getrlimit(RLIMIT_AS, &tight);
    std::ifstream status("/proc/self/statm");
    std::size_t pages = 0;
    status >> pages;
    tight.rlim_cur = static_cast<rlim_t>(pages) * 4096 + static_cast<rlim_t>(spare);
    setrlimit(RLIMIT_AS, &tight);
#endif
}

// The address space as large again as the hard limit allows.
inline void liftAddressSpaceLimit()
{
#ifndef _WIN32
    rlimit loose{};
    getrlimit(RLIMIT_AS, &loose);
    loose.rlim_cur = loose.rlim_max;
    setrlimit(RLIMIT_AS, &loose);
#endif
}

#endif
