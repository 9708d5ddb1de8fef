// The fuzzers' input as a file: both parsers under test take a path, not bytes. The bytes live in
// an anonymous in-memory file reached through /proc/self/fd, so that nothing is left on disk when
// the fuzzer stops on a finding, and parallel fuzzing jobs never share a file.
#ifndef VURKEL_FUZZ_FUZZINPUT_H
#define VURKEL_FUZZ_FUZZINPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

class FuzzInput
{
public:
    explicit FuzzInput(const char* name)
        : fd(memfd_create(name, 0))
    {
        if (fd < 0)
            std::abort();
        filePath = "/proc/self/fd/" + std::to_string(fd);
    }
    ~FuzzInput() { ::close(fd); }
    FuzzInput(const FuzzInput&) = delete;
    FuzzInput& operator=(const FuzzInput&) = delete;

    // Makes the file hold exactly these bytes.
    void replace(const std::uint8_t* data, std::size_t size)
    {
        if (::ftruncate(fd, 0) != 0)
            std::abort();
        std::size_t written = 0;
        while (written < size)
        {
            const ssize_t done = ::pwrite(fd, data + written, size - written, static_cast<off_t>(written));
            if (done <= 0)
                std::abort();
            written += static_cast<std::size_t>(done);
        }
    }

    const std::string& path() const { return filePath; }

private:
    int fd;
    std::string filePath;
};

// The code under test reports rejected input on std::cerr, once per input: at fuzzing speed that
// is noise. Sanitizer and fuzzer reports write to the descriptor directly and stay visible.
inline void silenceStreams()
{
    // A stream without a buffer drops whatever it is given.
    std::cout.rdbuf(nullptr);
    std::cerr.rdbuf(nullptr);
    std::clog.rdbuf(nullptr);
}

#endif
