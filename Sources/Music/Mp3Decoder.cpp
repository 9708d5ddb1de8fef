#include "Music/Mp3Decoder.h"

#include "Utils/InputFile.h"

#include <mpg123.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

// A whole track decodes in one pass in about 2 s of CPU per 1000 s of music. When the file
// announces its length (the encoder's Info tag), the track is cut into a few parts decoded side
// by side, each on its own decoder seeking to its first sample and writing straight into its
// slice of the result. libmpg123 decodes a few frames before the seek point to refill the bit
// reservoir and the filter banks, so the parts join sample for sample as one pass would.
namespace
{
constexpr unsigned int MAX_PARTS = 4;
constexpr unsigned int MIN_PART_SECONDS = 5;
// The announced length comes from the file itself: it is trusted for allocating ahead only up to
// half an hour, and only as far as the file's size can back it, so that a forged header cannot ask
// for gigabytes before a frame is decoded.
constexpr long long ANNOUNCED_LIMIT = 48000 * 60 * 30;
// MP3's lowest bitrate, 8 kbit/s: a byte holds at most a thousandth of a second.
constexpr long long LOWEST_BYTES_PER_SECOND = 1000;
// The encoder's delay and padding, which a length counted from whole frames may include.
constexpr long long SLACK_FRAMES = 2 * 1152;

// Bounds on what is believed of a file: the size of an MP3 of that length at 320 kbit/s with
// room for tags and pictures, and a length whose decoded samples still fit in memory comfortably
// (ten minutes of 48 kHz stereo are 230 MB of floats).
constexpr std::uintmax_t MAX_FILE_BYTES = 64ull * 1024 * 1024;
constexpr long long MAX_SECONDS = 10 * 60;

struct HandleCloser
{
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

// A decoder reading through a descriptor of its own, which it outlives by nothing.
struct Decoder
{
    struct Descriptor
    {
        int fd = -1;
        ~Descriptor()
        {
            if (fd >= 0)
                close(fd);
        }
    };
    std::unique_ptr<Descriptor> file = std::make_unique<Descriptor>();
    std::unique_ptr<mpg123_handle, HandleCloser> handle; // closed before the descriptor
    std::uintmax_t bytes = 0;                            // the file's size when it was opened

    mpg123_handle* get() const { return handle.get(); }
    explicit operator bool() const { return handle != nullptr; }
    void reset()
    {
        handle.reset();
        file = std::make_unique<Descriptor>();
    }
};

// Whether the file begins as MP3 files do: an ID3v2 tag, or a frame header after any zero padding.
// libmpg123 skips junk to find a first frame; in a file of another kind (a WAV renamed) it finds
// "frames" of changing shapes, which is no reason to call it an MP3 whose format changes midway.
bool startsLikeMp3(const std::string& path)
{
    std::string reason;
    const int fd = openInputFile(path, MAX_FILE_BYTES, reason);
    if (fd < 0)
        return false;
    unsigned char head[4096];
    const ssize_t got = pread(fd, head, sizeof(head), 0);
    close(fd);
    if (got < 4)
        return false;
    if (std::memcmp(head, "ID3", 3) == 0)
        return true;
    ssize_t at = 0;
    while (at < got && head[at] == 0)
        ++at;
    return at + 1 < got && head[at] == 0xFF && (head[at + 1] & 0xE0) == 0xE0;
}

std::string formatChange(const std::string& path)
{
    return "'" + path + "' changes its sample format midway";
}

std::string tooLong(const std::string& path)
{
    return "'" + path + "' is longer than " + std::to_string(MAX_SECONDS / 60) + " minutes";
}

bool fail(Pcm& out, std::string& error, const std::string& reason)
{
    out = Pcm();
    error = reason;
    return false;
}

// Float output at the file's own rate and channel count, from a regular file of a sane size
// (a FIFO would block the start-up).
Decoder openDecoder(const std::string& path, std::string& error)
{
    Decoder decoder;
    std::string reason;
    decoder.file->fd = openInputFile(path, MAX_FILE_BYTES, reason, &decoder.bytes);
    if (decoder.file->fd < 0)
    {
        error = "Cannot open '" + path + "': " + reason;
        return Decoder();
    }
    int result = MPG123_OK;
    decoder.handle.reset(mpg123_new(nullptr, &result));
    if (!decoder)
    {
        error = std::string("Cannot start the MP3 decoder: ") + mpg123_plain_strerror(result);
        return Decoder();
    }
    mpg123_handle* handle = decoder.get();
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(handle);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_fd(handle, decoder.file->fd) != MPG123_OK)
    {
        error = "Cannot open '" + path + "': " + mpg123_strerror(handle);
        return Decoder();
    }
    return decoder;
}

// Decodes up to `frames` frames into `out`; `got` says how many came before the end of the file.
bool readFrames(mpg123_handle* handle, const std::string& path, long rate, int channels,
                float* out, std::size_t frames, std::size_t& got, std::string& error)
{
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(channels);
    got = 0;
    while (got < frames)
    {
        std::size_t done = 0;
        const int result = mpg123_read(handle, reinterpret_cast<unsigned char*>(out + got * channels),
                                       (frames - got) * frameBytes, &done);
        got += done / frameBytes;
        if (result == MPG123_DONE)
            return true;
        if (result == MPG123_NEW_FORMAT)
        {
            // The samples are one interleaved run: a stream that changes its shape midway
            // cannot be stored in it.
            long newRate = 0;
            int newChannels = 0;
            int encoding = 0;
            mpg123_getformat(handle, &newRate, &newChannels, &encoding);
            if (newRate != rate || newChannels != channels)
            {
                error = formatChange(path);
                return false;
            }
            continue;
        }
        if (result != MPG123_OK)
        {
            error = "Cannot decode '" + path + "': " + mpg123_strerror(handle);
            return false;
        }
    }
    return true;
}

// Frames [first, last) of the file into `out` (which holds the whole track), on a decoder of its own.
struct Part
{
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t got = 0;
    bool ok = false;
    std::string error;

    void decode(const std::string& path, long rate, int channels, float* out)
    {
        Decoder handle = openDecoder(path, error);
        if (!handle)
            return;
        long partRate = 0;
        int partChannels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle.get(), &partRate, &partChannels, &encoding) != MPG123_OK ||
            partRate != rate || partChannels != channels)
        {
            error = "'" + path + "' is not an MP3 file";
            return;
        }
        if (first > 0 && mpg123_seek(handle.get(), static_cast<off_t>(first), SEEK_SET) != static_cast<off_t>(first))
        {
            error = "'" + path + "' is truncated";
            return;
        }
        ok = readFrames(handle.get(), path, rate, channels, out + first * channels, last - first, got, error);
    }
};

bool decodeInParts(const std::string& path, long rate, int channels, std::size_t frames,
                   unsigned int partCount, Pcm& out, std::string& error)
{
    out.samples.resize(frames * channels);
    std::vector<Part> parts(partCount);
    for (unsigned int k = 0; k < partCount; ++k)
    {
        parts[k].first = frames * k / partCount;
        parts[k].last = frames * (k + 1) / partCount;
    }
    float* samples = out.samples.data();
    std::vector<std::thread> helpers;
    for (unsigned int k = 1; k < partCount; ++k)
    {
        try
        {
            helpers.emplace_back([&, k] { parts[k].decode(path, rate, channels, samples); });
        }
        catch (const std::system_error&)
        {
            parts[k].decode(path, rate, channels, samples); // no thread to spare: decode it here
        }
    }
    parts[0].decode(path, rate, channels, samples);
    for (std::thread& helper : helpers)
        helper.join();

    for (const Part& part : parts)
    {
        if (!part.ok)
            return fail(out, error, part.error);
        if (part.got < part.last - part.first)
            return fail(out, error, "'" + path + "' is truncated");
    }
    return true;
}

bool decodeInOnePass(mpg123_handle* handle, const std::string& path, long rate, int channels,
                     off_t announced, long long trusted, Pcm& out, std::string& error)
{
    if (trusted > 0)
        out.samples.reserve(static_cast<std::size_t>(trusted) * channels);

    const std::size_t chunkFrames = 1 << 16;
    std::size_t total = 0;
    const std::size_t limit = static_cast<std::size_t>(MAX_SECONDS * rate);
    for (;;)
    {
        if (total > limit)
            return fail(out, error, tooLong(path));
        out.samples.resize((total + chunkFrames) * channels);
        std::size_t got = 0;
        if (!readFrames(handle, path, rate, channels, out.samples.data() + total * channels, chunkFrames, got, error))
            return fail(out, error, error);
        total += got;
        if (got < chunkFrames)
            break;
    }
    out.samples.resize(total * channels);
    if (announced > 0 && static_cast<off_t>(total) < announced)
        return fail(out, error, "'" + path + "' is truncated");
    return true;
}
}

bool decodeMp3File(const std::string& path, Pcm& out, std::string& error)
{
    out = Pcm();
    Decoder handle = openDecoder(path, error);
    if (!handle)
        return fail(out, error, error);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || channels < 1)
        return fail(out, error, "'" + path + "' is not an MP3 file");
    out.rate = static_cast<unsigned int>(rate);
    out.channels = static_cast<unsigned int>(channels);

    const off_t announced = mpg123_length(handle.get());
    const long long trusted = trustedLength(announced, handle.bytes, rate);
    if (trusted > MAX_SECONDS * rate)
        return fail(out, error, tooLong(path));
    const unsigned int cores = std::max(1u, std::thread::hardware_concurrency());
    const long long partFrames = static_cast<long long>(MIN_PART_SECONDS) * rate;
    const unsigned int partCount =
        static_cast<unsigned int>(std::min<long long>({trusted / partFrames, MAX_PARTS, cores}));

    bool decoded = false;
    if (partCount >= 2)
    {
        handle.reset(); // each part opens its own decoder
        decoded = decodeInParts(path, rate, channels, static_cast<std::size_t>(announced), partCount, out, error);
    }
    else
        decoded = decodeInOnePass(handle.get(), path, rate, channels, announced, trusted, out, error);
    if (!decoded && error == formatChange(path) && !startsLikeMp3(path))
        error = "'" + path + "' is not an MP3 file";
    if (!decoded)
        return false;
    out.rate = static_cast<unsigned int>(rate);
    out.channels = static_cast<unsigned int>(channels);
    if (out.frames() == 0)
        return fail(out, error, "'" + path + "' holds no audio");
    return true;
}

long long trustedLength(long long announced, std::uintmax_t fileBytes, long rate)
{
    if (announced <= 0 || announced > ANNOUNCED_LIMIT || rate <= 0)
        return 0;
    const long long seconds = static_cast<long long>(fileBytes / LOWEST_BYTES_PER_SECOND) + 1;
    return announced <= seconds * rate + SLACK_FRAMES ? announced : 0;
}
