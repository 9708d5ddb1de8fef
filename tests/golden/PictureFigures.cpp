#include "PictureFigures.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// For each of `to` cells along an axis of `from` pixels: the pixels it covers and their shares.
struct Cover
{
    unsigned int first;
    std::vector<double> weights;
};

std::vector<Cover> covers(unsigned int from, unsigned int to)
{
    const double step = static_cast<double>(from) / to;
    std::vector<Cover> list(to);
    for (unsigned int i = 0; i < to; ++i)
    {
        const double low = i * step, high = (i + 1) * step;
        list[i].first = static_cast<unsigned int>(std::floor(low));
        for (unsigned int p = list[i].first; p < from && p < high; ++p)
            list[i].weights.push_back((std::fmin(high, p + 1.0) - std::fmax(low, static_cast<double>(p))) / step);
    }
    return list;
}

std::vector<double> greyLevels(const RgbImage& image)
{
    std::vector<double> grey(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = (image.pixels[3 * i] + image.pixels[3 * i + 1] + image.pixels[3 * i + 2]) / 3.0;
    return grey;
}
}

RgbImage figures::areaAverage(const RgbImage& image, unsigned int width, unsigned int height)
{
    const std::vector<Cover> across = covers(image.width, width), down = covers(image.height, height);
    // Rows first: each source row reduced to `width` cells.
    std::vector<double> rows(static_cast<std::size_t>(image.height) * width * 3, 0.0);
    for (unsigned int y = 0; y < image.height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            for (std::size_t k = 0; k < across[x].weights.size(); ++k)
                for (int c = 0; c < 3; ++c)
                    rows[(static_cast<std::size_t>(y) * width + x) * 3 + c] +=
                        across[x].weights[k] * image.row(y)[(across[x].first + k) * 3 + c];
    RgbImage reduced;
    reduced.width = width;
    reduced.height = height;
    reduced.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
            {
                double sum = 0.0;
                for (std::size_t k = 0; k < down[y].weights.size(); ++k)
                    sum += down[y].weights[k] * rows[((down[y].first + k) * static_cast<std::size_t>(width) + x) * 3 + c];
                reduced.row(y)[x * 3 + c] = static_cast<unsigned char>(std::lround(std::fmin(sum, 255.0)));
            }
    return reduced;
}

figures::Likeness figures::compare(const RgbImage& reference, const RgbImage& other)
{
    const RgbImage reduced = (other.width == reference.width && other.height == reference.height)
                                 ? other
                                 : areaAverage(other, reference.width, reference.height);
    const std::vector<double> a = greyLevels(reference), b = greyLevels(reduced);
    const double n = static_cast<double>(a.size());
    double sumA = 0, sumB = 0, litA = 0, litB = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        sumA += a[i];
        sumB += b[i];
        litA += a[i] > LIT_LEVEL ? 1 : 0;
        litB += b[i] > LIT_LEVEL ? 1 : 0;
    }
    const double meanA = sumA / n, meanB = sumB / n;
    double cov = 0, varA = 0, varB = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        cov += (a[i] - meanA) * (b[i] - meanB);
        varA += (a[i] - meanA) * (a[i] - meanA);
        varB += (b[i] - meanB) * (b[i] - meanB);
    }
    Likeness likeness;
    likeness.referenceBrightness = meanA;
    likeness.referenceLit = litA / n;
    likeness.brightness = meanA > 0 ? meanB / meanA - 1.0 : 0.0;
    likeness.litArea = litA > 0 ? litB / litA - 1.0 : 0.0;
    likeness.correlation = (varA > 0 && varB > 0) ? cov / std::sqrt(varA * varB) : 0.0;
    return likeness;
}

std::string figures::Likeness::describe() const
{
    char text[160];
    std::snprintf(text, sizeof text, "brightness %+.1f %% (of %.1f), lit area %+.1f %% (of %.1f %%), correlation %.3f",
                  100.0 * brightness, referenceBrightness, 100.0 * litArea, 100.0 * referenceLit, correlation);
    return text;
}
