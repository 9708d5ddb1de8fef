// The frame report's file is written as a plain regular file: what is not one (a FIFO, a folder,
// a device) is refused at once, and a file-size limit is a failed write with the process alive.
// POSIX only: FIFOs and the file-size limit have no counterpart on Windows.
#include "TempFolder.h"
#include "Utils/PlainFile.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

TEST(PlainFile, WhatIsNotARegularFileIsRefusedAndASizeLimitFailsTheWrite)
{
    const TempFolder dir;
    const std::string fifo = (std::filesystem::path(dir.path) / "fifo").string(), folder = (std::filesystem::path(dir.path) / "folder").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    const std::string report = "Frame statistics\n" + std::string(4096, '-') + "\n";
    struct Case
    {
        std::string path;
        rlim_t sizeLimit; // RLIM_INFINITY: none
        const char* reason; // null: written
    };
    const std::vector<Case> cases = {
        {(std::filesystem::path(dir.path) / "report.txt").string(), RLIM_INFINITY, nullptr},
        {fifo, RLIM_INFINITY, "not a regular file"},
        {folder, RLIM_INFINITY, "Is a directory"},
        {"/dev/null", RLIM_INFINITY, "not a regular file"},
        {(std::filesystem::path(dir.path) / "limited.txt").string(), 1024, "File too large"},
        {(std::filesystem::path(dir.path) / "missing" / "report.txt").string(), RLIM_INFINITY, "No such file or directory"},
    };
    for (const Case& c : cases)
    {
        rlimit saved = {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = c.sizeLimit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        std::string reason;
        const bool written = writePlainFile(c.path, report, reason);
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(written, c.reason == nullptr) << c.path << ": " << reason;
        if (c.reason)
            EXPECT_EQ(reason, c.reason) << c.path;
        else
            EXPECT_EQ(readBytes(c.path), report);
    }
    // Written again over a longer file: the old bytes go.
    const std::string again = (std::filesystem::path(dir.path) / "report.txt").string();
    std::string reason;
    ASSERT_TRUE(writePlainFile(again, "short\n", reason)) << reason;
    EXPECT_EQ(readBytes(again), "short\n");
}
