// The command line of vurkel-capture, parsed without touching the display or the files, so that
// every mistake is reported before anything starts.
#ifndef VURKEL_CAPTURE_CAPTUREOPTIONS_H
#define VURKEL_CAPTURE_CAPTUREOPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RenderLimits.h"

struct CaptureOptions
{
    static constexpr unsigned int MAX_SIDE = 16384;
    // SDL 1.2 keeps a surface's row length in 16 bits: at 4 bytes a pixel no window is wider.
    static constexpr unsigned int MAX_WIDTH = 65535 / 4;

    std::string outDir = "capture";
    std::string video;                  // empty: PNG frames and a WAV into outDir
    std::string root;                   // folder holding data/; empty: the working folder
    unsigned int width = 1920;
    unsigned int height = 1080;
    unsigned int fps = 0;               // 0: the demo's 15 ms step
    std::optional<std::uint64_t> first; // --frames A-B (inclusive; no B: to the end)
    std::optional<std::uint64_t> last;
    std::vector<double> stills;         // --at, in seconds, in the order given
    std::optional<unsigned int> seed;   // none: the settings file's, else 42
    bool listScenes = false;            // --scenes: print where each scene starts, render nothing
    bool help = false;
};

// False (and `error` set to one readable sentence) on an unknown option, a missing or malformed
// value, or options that contradict each other.
bool parseCaptureOptions(const std::vector<std::string>& args, CaptureOptions& options, std::string& error);
// "WxH", the width from 1 to MAX_WIDTH, the height from 1 to MAX_SIDE.
bool parseSize(const std::string& text, unsigned int& width, unsigned int& height);
// False (and `error` set, with the driver's figures) when the driver cannot render a picture of
// the options' size: its render textures and its viewport must hold it.
bool checkSizeAgainst(const RenderLimits& limits, const CaptureOptions& options, std::string& error);

const char* captureUsage();

// File name of a written frame: frame_NNNNNN.png, numbered from the start of the timeline.
std::string frameName(std::uint64_t frame);

#endif
