// The command line of vurkel-capture, parsed without touching the display or the files, so that
// every mistake is reported before anything starts.
#ifndef VURKEL_CAPTURE_CAPTUREOPTIONS_H
#define VURKEL_CAPTURE_CAPTUREOPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RenderLimits.h"

// A frame rate as an exact fraction of frames per second; zero: none given.
struct FrameRate
{
    std::uint64_t frames = 0;
    std::uint64_t seconds = 1;

    bool given() const { return frames != 0; }
    double perSecond() const { return static_cast<double>(frames) / static_cast<double>(seconds); }
};

// One of N equal shares of the selected frames, counted from 1.
struct PartChoice
{
    unsigned int index = 0; // 0: all the frames
    unsigned int count = 0;
};

struct CaptureOptions
{
    static constexpr unsigned int MAX_SIDE = 16384;
    // SDL 1.2 keeps a surface's row length in 16 bits: at 4 bytes a pixel no window is wider.
    static constexpr unsigned int MAX_WIDTH = 65535 / 4;
    static constexpr unsigned int MAX_JOBS = 256;
    // A video without --fps: the rate players, editors and video sites expect.
    static constexpr unsigned int VIDEO_FPS = 60;
    // x264's constant rate factor: 18 looks as the frames do.
    static constexpr unsigned int VIDEO_QUALITY = 18;
    static constexpr unsigned int WORST_QUALITY = 51;
    // AAC for stereo as video sites advise.
    static constexpr unsigned int SOUND_KBPS = 384;
    static constexpr unsigned int MIN_SOUND_KBPS = 32, MAX_SOUND_KBPS = 512;

    std::string outDir = "capture";
    std::string video;                  // empty: PNG frames and a WAV into outDir
    std::string root;                   // folder holding data/; empty: the working folder
    unsigned int quality = VIDEO_QUALITY; // --quality: x264's CRF, 0 (lossless) to 51
    std::string preset;                 // --preset: x264's; empty: the tool's (videoPreset())
    unsigned int soundKbps = SOUND_KBPS; // --sound-bitrate
    std::string sound;                  // --sound: a lossless master of the track for the video
    unsigned int width = 1920;
    unsigned int height = 1080;
    FrameRate fps;                      // none: 60 for a video, the demo's 15 ms step for PNG
    std::optional<std::uint64_t> first; // --frames A-B (inclusive; no B: to the end)
    std::optional<std::uint64_t> last;
    std::vector<double> stills;         // --at, in seconds, in the order given
    std::optional<unsigned int> seed;   // none: the settings file's, else 42
    unsigned int jobs = 0;              // worker processes; 0: one per usable core
    PartChoice part;                    // --part K/N: render that share only, no sound
    bool join = false;                  // --join: make the video of `parts` and the sound
    std::vector<std::string> parts;     // the video parts to join, in order
    int progressFd = -1;                // --progress-fd: one byte per frame written goes there
    bool listScenes = false;            // --scenes: print where each scene starts, render nothing
    bool stretch = false;               // --stretch: the scene fills a frame of any shape (no bars)
    bool help = false;
    bool version = false;
};

// False (and `error` set to one readable sentence) on an unknown option, a missing or malformed
// value, or options that contradict each other.
bool parseCaptureOptions(const std::vector<std::string>& args, CaptureOptions& options, std::string& error);
// "WxH", the width from 1 to MAX_WIDTH, the height from 1 to MAX_SIDE.
bool parseSize(const std::string& text, unsigned int& width, unsigned int& height);
// "N" (1 to 1000), "N/D" (an exact fraction from 1 to 1000 frames/s) or a decimal such as "25.5";
// a decimal that is a 1000/1001 rate rounded (23.976, 29.97, 59.94) stands for that rate.
bool parseFrameRate(const std::string& text, FrameRate& rate);
// False (and `error` set, with the driver's figures) when the driver cannot render a picture of
// the options' size: its render textures and its viewport must hold it.
bool checkSizeAgainst(const RenderLimits& limits, const CaptureOptions& options, std::string& error);

const char* captureUsage();
// The encoder's preset: --preset's, else the tool's choice.
std::string videoPreset(const CaptureOptions& options);
// x264's presets, fastest first.
const std::vector<std::string>& x264Presets();

// File name of a written frame: frame_NNNNNN.png, numbered from the start of the timeline.
std::string frameName(std::uint64_t frame);

#endif
