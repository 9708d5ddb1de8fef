// 8-bit RGB PNG files through libpng: the capture tool's frames, and the committed references
// they are compared with. The reader takes any PNG (grey, palette, alpha, 16 bits, interlaced: it
// comes out as 8-bit RGB), so references that another tool recompressed still load.
#ifndef VURKEL_CAPTURE_PNG_H
#define VURKEL_CAPTURE_PNG_H

#include <string>
#include <vector>

struct RgbImage
{
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> pixels; // RGB, top row first, no padding

    bool empty() const { return pixels.empty(); }
    unsigned char* row(unsigned int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 3; }
    const unsigned char* row(unsigned int y) const { return pixels.data() + static_cast<std::size_t>(y) * width * 3; }
};

// Compression level 0 to 9; 1 is several times faster than the default and the frames are mostly black.
// False (and `error` set) when the file cannot be written completely.
bool writePng(const std::string& path, const RgbImage& image, std::string& error, int level = 1);
// The whole file as RGB (an alpha channel is dropped). False (and `error` set) when the file is
// missing, not a PNG, or of a kind this reader does not take.
bool readPng(const std::string& path, RgbImage& image, std::string& error);

#endif
