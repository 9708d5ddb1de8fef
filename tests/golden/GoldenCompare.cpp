/*
 * Measures how far two RGB images are apart and draws that difference for a person. The comparison
 * takes each pixel's largest channel difference, counts the pixels above the level tolerance and
 * turns the count into a fraction. The sheet applies the same per-pixel measure, so its red pixels
 * are the ones counted.
 */
#include "GoldenCompare.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace golden
{
std::string Difference::describe() const
{
    if (!sameSize)
        return "the sizes differ";
    std::ostringstream text;
    text << differingPixels << " pixels (" << fraction * 100.0 << " %) differ by more than " << LEVEL_TOLERANCE
         << " levels (tolerance " << PIXEL_FRACTION_TOLERANCE * 100.0 << " %); largest difference " << largestLevel
         << " levels";
    return text.str();
}

Difference compare(const RgbImage& reference, const RgbImage& output)
{
    Difference d;
    // Refusing empty images here also keeps the division by the pixel count below from being by
    // zero.
    d.sameSize = reference.width == output.width && reference.height == output.height &&
                 reference.pixels.size() == output.pixels.size() && !reference.empty();
    if (!d.sameSize)
        return d;
    const std::size_t pixels = reference.pixels.size() / 3;
    for (std::size_t p = 0; p < pixels; ++p)
    {
        // One pixel counts once, however many channels are off: (10, 20, 30) against (10, 29, 40)
        // gives 10, above 8.
        int largest = 0;
        for (int c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(int(reference.pixels[3 * p + c]) - int(output.pixels[3 * p + c])));
        d.largestLevel = std::max(d.largestLevel, largest);
        if (largest > LEVEL_TOLERANCE)
            ++d.differingPixels;
    }
    d.fraction = static_cast<double>(d.differingPixels) / static_cast<double>(pixels);
    return d;
}

RgbImage sideBySide(const RgbImage& reference, const RgbImage& output)
{
    const unsigned int gap = 4;
    const unsigned int w = std::max(reference.width, output.width);
    const unsigned int h = std::max(reference.height, output.height);
    RgbImage sheet;
    sheet.width = 3 * w + 2 * gap;
    sheet.height = h;
    // Grey 64 stays visible in the gaps and wherever an image is smaller than the panel.
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 3, 64);
    auto paste = [&](const RgbImage& image, unsigned int x0) {
        for (unsigned int y = 0; y < image.height; ++y)
            std::copy_n(image.row(y), image.width * 3, sheet.row(y) + x0 * 3);
    };
    paste(reference, 0);
    paste(output, w + gap);
    // Images of different sizes have no matching pixels, so the third panel then stays plain grey.
    if (reference.width == output.width && reference.height == output.height)
        for (unsigned int y = 0; y < h; ++y)
            for (unsigned int x = 0; x < w; ++x)
            {
                const unsigned char* a = reference.row(y) + 3 * x;
                const unsigned char* b = output.row(y) + 3 * x;
                // The third panel starts after two panels and two gaps: at width 320, x = 648 of
                // 968.
                unsigned char* out = sheet.row(y) + 3 * (2 * (w + gap) + x);
                int largest = 0;
                for (int c = 0; c < 3; ++c)
                    largest = std::max(largest, std::abs(int(a[c]) - int(b[c])));
                // A difference of 5 shows as grey 20, while 9 turns red.
                const unsigned char grey = static_cast<unsigned char>(std::min(255, 4 * largest));
                if (largest > LEVEL_TOLERANCE)
                    out[0] = 255, out[1] = out[2] = 0;
                else
                    out[0] = out[1] = out[2] = grey;
            }
    return sheet;
}
}
