#include "Png.h"

#include "OutputFile.h"
#include "Utils/InputFile.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

std::uint32_t get32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Length, type, data, then the CRC of type and data.
void putChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data, std::size_t size)
{
    put32(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(size + 4));
    put32(out, static_cast<std::uint32_t>(crc));
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Undoes the per-row filters in place; `raw` holds (1 + stride) bytes per row.
bool unfilter(std::vector<unsigned char>& raw, unsigned int height, std::size_t stride, unsigned int bpp)
{
    for (unsigned int y = 0; y < height; ++y)
    {
        unsigned char* line = raw.data() + y * (stride + 1);
        const unsigned char* above = y ? raw.data() + (y - 1) * (stride + 1) + 1 : nullptr;
        const int filter = line[0];
        unsigned char* cur = line + 1;
        for (std::size_t x = 0; x < stride; ++x)
        {
            const int a = x >= bpp ? cur[x - bpp] : 0;
            const int b = above ? above[x] : 0;
            const int c = (above && x >= bpp) ? above[x - bpp] : 0;
            int predicted = 0;
            switch (filter)
            {
            case 0: predicted = 0; break;
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = paeth(a, b, c); break;
            default: return false;
            }
            cur[x] = static_cast<unsigned char>(cur[x] + predicted);
        }
    }
    return true;
}
}

bool writePng(const std::string& path, const RgbImage& image, std::string& error, int level)
{
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    if (image.width == 0 || image.height == 0 || image.pixels.size() != stride * image.height)
    {
        error = "cannot write '" + path + "': empty or inconsistent picture";
        return false;
    }
    // Filter type 0 on every row: the rows as they are.
    std::vector<unsigned char> raw((stride + 1) * image.height);
    for (unsigned int y = 0; y < image.height; ++y)
    {
        raw[y * (stride + 1)] = 0;
        std::memcpy(&raw[y * (stride + 1) + 1], image.row(y), stride);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK)
    {
        error = "cannot write '" + path + "': compression failed";
        return false;
    }

    std::vector<unsigned char> file(SIGNATURE, SIGNATURE + 8);
    std::vector<unsigned char> header;
    put32(header, image.width);
    put32(header, image.height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter variants, no interlace
    putChunk(file, "IHDR", header.data(), header.size());
    putChunk(file, "IDAT", packed.data(), packedSize);
    putChunk(file, "IEND", nullptr, 0);

    return writeFileWhole(path, file.data(), file.size(), error);
}

bool readPng(const std::string& path, RgbImage& image, std::string& error)
{
    image = RgbImage();
    // The largest picture this reader takes, uncompressed, bounds any sane file.
    constexpr std::uintmax_t MAX_FILE_BYTES = 256ull * 1024 * 1024;
    std::string bytes, reason;
    if (!readInputFile(path, MAX_FILE_BYTES, bytes, reason))
    {
        error = "cannot open '" + path + "': " + reason;
        return false;
    }
    const std::vector<unsigned char> file(bytes.begin(), bytes.end());
    auto fail = [&](const std::string& why) {
        error = "'" + path + "': " + why;
        return false;
    };
    if (file.size() < 8 || std::memcmp(file.data(), SIGNATURE, 8) != 0)
        return fail("not a PNG file");

    unsigned int width = 0, height = 0, colourType = 0;
    std::vector<unsigned char> palette, packed;
    bool ended = false;
    for (std::size_t at = 8; at + 12 <= file.size() && !ended;)
    {
        const std::uint32_t size = get32(&file[at]);
        if (size > file.size() - at - 12)
            return fail("truncated chunk");
        const unsigned char* type = &file[at + 4];
        const unsigned char* data = &file[at + 8];
        if (crc32(0L, type, size + 4) != get32(data + size))
            return fail("damaged chunk (CRC)");
        if (!std::memcmp(type, "IHDR", 4))
        {
            if (size != 13)
                return fail("bad header");
            width = get32(data);
            height = get32(data + 4);
            colourType = data[9];
            if (data[8] != 8 || data[12] != 0 || (colourType != 0 && colourType != 2 && colourType != 3 &&
                                                  colourType != 4 && colourType != 6))
                return fail("only 8-bit non-interlaced pictures are read");
        }
        else if (!std::memcmp(type, "PLTE", 4))
            palette.assign(data, data + size);
        else if (!std::memcmp(type, "IDAT", 4))
            packed.insert(packed.end(), data, data + size);
        else if (!std::memcmp(type, "IEND", 4))
            ended = true;
        at += 12 + size;
    }
    if (!ended || width == 0 || height == 0 || packed.empty())
        return fail("incomplete file");
    if (width > 65535 || height > 65535)
        return fail("picture too large");

    const unsigned int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : colourType == 4 ? 2 : 1;
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    std::vector<unsigned char> raw((stride + 1) * height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return fail("damaged picture data");
    if (!unfilter(raw, height, stride, channels))
        return fail("unknown row filter");

    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (unsigned int y = 0; y < height; ++y)
    {
        const unsigned char* src = raw.data() + y * (stride + 1) + 1;
        unsigned char* dst = image.row(y);
        for (unsigned int x = 0; x < width; ++x, src += channels, dst += 3)
        {
            if (colourType == 2 || colourType == 6)
                std::memcpy(dst, src, 3);
            else if (colourType == 3)
            {
                if (3u * src[0] + 2 >= palette.size())
                    return fail("palette index out of range");
                std::memcpy(dst, &palette[3u * src[0]], 3);
            }
            else
                dst[0] = dst[1] = dst[2] = src[0];
        }
    }
    return true;
}
