// What the tests of the shipped forms of the demo share: where the set-up tests left the release
// archive, the installed tree and the Debian package; running a command; the libraries an ELF
// file needs; and the pictures and console of a run.
#ifndef VURKEL_TESTS_RELEASE_SHIPPED_H
#define VURKEL_TESTS_RELEASE_SHIPPED_H

#include "Harness.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace shipped
{
namespace fs = std::filesystem;

inline const std::string VERSION = VURKEL_VERSION;
inline const std::string RELEASE_NAME = "vurkel-" + VERSION + "-linux-x86_64";

inline fs::path archive() { return fs::path(VURKEL_SHIPPED_DIR) / "archive" / (RELEASE_NAME + ".tar.gz"); }
inline fs::path prefix() { return fs::path(VURKEL_SHIPPED_DIR) / "prefix"; }
inline fs::path debianPackage() { return fs::path(VURKEL_SHIPPED_DIR) / "deb" / ("vurkel_" + VERSION + "_amd64.deb"); }
// The same package made from a Release build.
inline fs::path releaseDebianPackage()
{
    return fs::path(VURKEL_SHIPPED_DIR) / "deb-release" / ("vurkel_" + VERSION + "_amd64.deb");
}

inline std::string shellQuoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The command's standard output; `status` gets its exit status (-1 if it did not exit).
inline std::string commandOutput(const std::string& command, int* status = nullptr)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        output.append(buffer, n);
    const int raw = pclose(pipe);
    if (status)
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The values of one kind of entry of the dynamic section ("NEEDED", "RUNPATH", "RPATH").
inline std::vector<std::string> dynamicEntries(const fs::path& elf, const std::string& kind)
{
    std::vector<std::string> values;
    const std::regex entry(".*\\(" + kind + "\\)[^\\[]*\\[(.*)\\]");
    for (const std::string& line : lines(commandOutput("readelf -d " + shellQuoted(elf) + " 2>/dev/null")))
    {
        std::smatch match;
        if (std::regex_match(line, match, entry))
            values.push_back(match[1]);
    }
    return values;
}

// What every desktop distribution has: SDL 1.2 (the classic library or the compatibility layer
// over SDL 2 under the same name), OpenGL, libmpg123, the X client library and its video-mode
// extension, and the C and C++ runtimes.
inline bool everyDesktopHas(const std::string& soname)
{
    for (const char* library : {"libSDL-1.2.so.0", "libGL.so.1", "libmpg123.so.0", "libX11.so.6", "libXxf86vm.so.1",
                                "libc.so.6",
                                "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1", "ld-linux-x86-64.so.2",
                                "libpthread.so.0", "libdl.so.2"})
        if (soname == library)
            return true;
    return false;
}

// A screenshot of the whole screen; the demo's window is the whole of a 640 x 480 screen.
struct Picture
{
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;

    long count(bool (*test)(int, int, int)) const
    {
        long n = 0;
        for (std::size_t at = 0; at + 2 < rgb.size(); at += 3)
            n += test(rgb[at], rgb[at + 1], rgb[at + 2]) ? 1 : 0;
        return n;
    }
};

inline bool lit(int r, int g, int b) { return r + g + b > 90; }
inline bool red(int r, int g, int b) { return r > 60 && r > 2 * g && r > 2 * b; }

inline Picture screenshot(harness::Demo& demo, const fs::path& png)
{
    Picture picture;
    if (demo.screenshot(png))
        picture.rgb = harness::readPngRgb(png, picture.width, picture.height);
    return picture;
}

// Console lines with their numbers (texture and framebuffer ids) as '#'.
inline std::vector<std::string> withoutNumbers(const std::vector<std::string>& text)
{
    std::vector<std::string> result;
    for (const std::string& line : text)
        result.push_back(std::regex_replace(line, std::regex("[0-9]+"), "#"));
    return result;
}

// Standard output of a normal run (to the end, or left with Escape), numbers as '#'.
inline std::vector<std::string> normalRun()
{
    std::vector<std::string> run = {"Tarnis initiliased",
                                    "Music created",
                                    "Scene creation",
                                    "Geometry generation",
                                    "Texture preparation (R2T)",
                                    "GL Texture ID created: 1",
                                    "GL Texture ID created: 2",
                                    "Frame buffer preparation (R2T)",
                                    "New FrameBuffer id: 1",
                                    "FrameBuffer created",
                                    "Start !",
                                    "End !",
                                    "FrameBuffer '1' deleted",
                                    "Music deleted",
                                    "Tarnis closed"};
    return withoutNumbers(run);
}
}

#endif
