/*
 * Converts RGB pictures to and from PNG files. writePng checks the picture, encodes it in memory
 * with libpng and passes the bytes to writeFileWhole, so an encoding failure leaves the
 * destination alone. readPng loads the file, checks its signature and chunk lengths, and then lets
 * libpng's simplified interface decode it. Both return false with `error` set on failure, and a
 * failed read leaves the picture empty.
 */
#include "Png.h"

#include "OutputFile.h"
#include "Utils/InputFile.h"

#include <png.h>

#include <cstdint>
#include <cstring>

namespace
{
const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t get32(const unsigned char* p)
{
    // PNG stores numbers with the high byte first: 0, 0, 1, 0 is 256.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

extern "C" void appendToVector(png_structp png, png_bytep data, png_size_t size)
{
    // The pointer is the `out` vector that encodePng registered with png_set_write_fn; libpng
    // delivers the file in pieces.
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

extern "C" void flushNothing(png_structp) {}

// libpng's own error texts, kept for the message instead of its default print and abort.
extern "C" void keepError(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // libpng requires an error handler not to return; this jumps to the setjmp in encodePng.
    png_longjmp(png, 1);
}

extern "C" void ignoreWarning(png_structp, png_const_charp) {}

// The file in memory, rows unfiltered (the frames are mostly black: filters cost more than they save).
bool encodePng(const RgbImage& image, int level, std::vector<unsigned char>& out, std::string& reason)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, keepError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        reason = "out of memory";
        return false;
    }
    // Any libpng error from here on resumes in this branch. `png` and `info` do not change after
    // setjmp, so they still hold their values, and no object with a destructor may be created in
    // between.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToVector, flushNothing);
    png_set_compression_level(png, level);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned int y = 0; y < image.height; ++y)
        png_write_row(png, image.row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The chunks' lengths walked, so that a cut file is named as such rather than by a decoder error.
const char* structuralFault(const std::string& file)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    // A chunk is its data plus 12 bytes: length, type and checksum. The walk starts after the
    // 8-byte signature, which the caller has checked.
    for (std::size_t at = 8; at + 12 <= file.size();)
    {
        const std::uint32_t size = get32(bytes + at);
        // The loop condition keeps this subtraction from wrapping, whereas adding an untested size
        // to `at` could overflow where std::size_t has 32 bits.
        if (size > file.size() - at - 12)
            return "truncated chunk";
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0)
            return nullptr;
        // A 13-byte IHDR at 8 puts the next chunk at 33.
        at += 12 + size;
    }
    return "incomplete file";
}
}

bool writePng(const std::string& path, const RgbImage& image, std::string& error, int level)
{
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    // encodePng reads whole rows without checking bounds, so the buffer must match the dimensions
    // exactly.
    if (image.width == 0 || image.height == 0 || image.pixels.size() != stride * image.height)
    {
        error = "cannot write '" + path + "': empty or inconsistent picture";
        return false;
    }
    std::vector<unsigned char> file;
    std::string reason;
    if (!encodePng(image, level, file, reason))
    {
        error = "cannot write '" + path + "': " + reason;
        return false;
    }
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
    auto fail = [&](const std::string& why) {
        error = "'" + path + "': " + why;
        image = RgbImage();
        return false;
    };
    if (bytes.size() < 8 || std::memcmp(bytes.data(), SIGNATURE, 8) != 0)
        return fail("not a PNG file");
    if (const char* fault = structuralFault(bytes))
        return fail(fault);
    png_image decoded = {};
    decoded.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&decoded, bytes.data(), bytes.size()))
        return fail(decoded.message);
    // The dimensions are known before any pixels are allocated. Decoding stops here without
    // png_image_finish_read, so libpng's state must be freed by hand.
    if (decoded.width > 65535 || decoded.height > 65535)
    {
        png_image_free(&decoded);
        return fail("picture too large");
    }
    decoded.format = PNG_FORMAT_RGB;
    image.width = decoded.width;
    image.height = decoded.height;
    // PNG_IMAGE_SIZE depends on the format, which must therefore be set first. The row stride of 0
    // below means tightly packed rows.
    image.pixels.resize(PNG_IMAGE_SIZE(decoded));
    if (!png_image_finish_read(&decoded, nullptr, image.pixels.data(), 0, nullptr))
        return fail(decoded.message);
    return true;
}
