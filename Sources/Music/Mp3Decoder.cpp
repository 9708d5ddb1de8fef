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
// The longest damaged stretch skipped: a few bad sectors or a lost block of a download. The search
// reads byte by byte (about 0.6 us a byte), so a file of garbage after a good first frame costs a
// fraction of a second, not a minute.
constexpr long RESYNC_BYTES = 256 * 1024;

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
    const long long got = readInputAt(fd, head, sizeof(head), 0);
    close(fd);
    if (got < 4)
        return false;
    if (std::memcmp(head, "ID3", 3) == 0)
        return true;
    long long at = 0;
    while (at < got && head[at] == 0)
        ++at;
    return at + 1 < got && head[at] == 0xFF && (head[at + 1] & 0xE0) == 0xE0;
}

std::uint32_t bigEndian32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// The bytes the stream holds by its encoder's Info (or Xing) tag, from the tag's frame on, and
// where that frame starts (after an ID3v2 tag); 0 bytes when the first frame gives no size.
struct TaggedStream
{
    std::uintmax_t start = 0;
    std::uintmax_t bytes = 0;
};

TaggedStream taggedStream(int fd)
{
    TaggedStream tagged;
    unsigned char id3[10];
    if (readInputAt(fd, id3, sizeof(id3), 0) == sizeof(id3) && std::memcmp(id3, "ID3", 3) == 0)
    {
        // Its size in seven bits a byte, then the header and any footer.
        const std::uintmax_t size = (id3[6] & 0x7Fu) << 21 | (id3[7] & 0x7Fu) << 14 | (id3[8] & 0x7Fu) << 7 | (id3[9] & 0x7Fu);
        tagged.start = 10 + size + (id3[5] & 0x10 ? 10 : 0);
    }
    unsigned char frame[64];
    if (readInputAt(fd, frame, sizeof(frame), tagged.start) != sizeof(frame) || frame[0] != 0xFF ||
        (frame[1] & 0xE0) != 0xE0)
        return {};
    // The tag follows the header, its checksum if any, and the side information.
    const bool mpeg1 = ((frame[1] >> 3) & 3) == 3;
    const bool mono = (frame[3] >> 6) == 3;
    const std::size_t tag = 4 + ((frame[1] & 1) ? 0 : 2) + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    if (std::memcmp(frame + tag, "Xing", 4) != 0 && std::memcmp(frame + tag, "Info", 4) != 0)
        return {};
    const std::uint32_t flags = bigEndian32(frame + tag + 4);
    if (!(flags & 2))
        return {};
    tagged.bytes = bigEndian32(frame + tag + 8 + ((flags & 1) ? 4 : 0));
    return tagged;
}

// Once the first frame is found: a damaged stretch of up to RESYNC_BYTES is skipped to the next
// good frame, so that it costs a glitch, not the rest of the music. The search for the first
// frame keeps the library's short limit, so a file of another kind is refused at once. In a file
// that begins as MP3 files do, the output keeps the first frame's rate and channels: a stray
// "frame" that damage makes of other shape is converted into them rather than ending the track.
void allowResync(mpg123_handle* handle, const std::string& path, long rate, int channels)
{
    mpg123_param(handle, MPG123_RESYNC_LIMIT, RESYNC_BYTES, 0.0);
    if (!startsLikeMp3(path))
        return;
    mpg123_format_none(handle);
    mpg123_format(handle, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32);
}

std::string formatChange(const std::string& path)
{
    return "'" + path + "' changes its sample format midway";
}

// An MP3 by its first bytes, with not one frame of sound in it.
std::string noPlayableAudio(const std::string& path)
{
    return "'" + path + "' holds no playable audio";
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
// A stretch that cannot be decoded ends the part early: the rest of its span stays silent.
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
        allowResync(handle.get(), path, rate, channels);
        ok = true;
        if (first > 0 && mpg123_seek(handle.get(), static_cast<off_t>(first), SEEK_SET) != static_cast<off_t>(first))
            return; // the stream ends before the part: judged with the others' shortfall
        if (!readFrames(handle.get(), path, rate, channels, out + first * channels, last - first, got, error))
            ok = error != formatChange(path);
    }
};

// The whole track as the file announces it, in parts side by side; `decoded` counts the frames
// that came out of the file.
bool decodeInParts(const std::string& path, long rate, int channels, std::size_t frames,
                   unsigned int partCount, Pcm& out, std::size_t& decoded, std::string& error)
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

    decoded = 0;
    for (const Part& part : parts)
    {
        if (!part.ok)
            return fail(out, error, part.error);
        decoded += part.got;
    }
    return true;
}

// The track in one pass as it comes, then silence up to the length announced (`trusted`, 0 when
// none is believed) should a stretch not decode; `decoded` counts the frames from the file.
bool decodeInOnePass(mpg123_handle* handle, const std::string& path, long rate, int channels,
                     long long trusted, Pcm& out, std::size_t& decoded, std::string& error)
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
        const bool read =
            readFrames(handle, path, rate, channels, out.samples.data() + total * channels, chunkFrames, got, error);
        if (!read && error == formatChange(path))
            return fail(out, error, error);
        total += got;
        if (!read || got < chunkFrames)
            break;
    }
    decoded = total;
    out.samples.resize(std::max<std::size_t>(total, static_cast<std::size_t>(trusted)) * channels);
    return true;
}

// Whether a track that decoded short of its announced length ends because the file does (the
// announced length is more than the file's size could hold, or the Info tag's stream size is more
// than the file holds) rather than at a damaged stretch inside a whole file. Without a stream
// size in the tag there is no telling: a shortfall counts as damage.
bool cutShort(int fd, std::uintmax_t fileBytes, long long trusted)
{
    if (trusted == 0)
        return true;
    const TaggedStream tagged = taggedStream(fd);
    return tagged.bytes > 0 && fileBytes < tagged.start + tagged.bytes;
}

std::string lostNote(const std::string& path, std::size_t lostFrames, long rate)
{
    return "'" + path + "' is damaged: " + std::to_string(lostFrames * 1000 / rate) +
           " ms of it could not be decoded";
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
        return fail(out, error, startsLikeMp3(path) ? noPlayableAudio(path) : "'" + path + "' is not an MP3 file");
    allowResync(handle.get(), path, rate, channels);

    const off_t announced = mpg123_length(handle.get());
    const long long trusted = trustedLength(announced, handle.bytes, rate);
    if (trusted > MAX_SECONDS * rate)
        return fail(out, error, tooLong(path));
    const unsigned int cores = std::max(1u, std::thread::hardware_concurrency());
    const long long partFrames = static_cast<long long>(MIN_PART_SECONDS) * rate;
    const unsigned int partCount =
        static_cast<unsigned int>(std::min<long long>({trusted / partFrames, MAX_PARTS, cores}));

    std::size_t decoded = 0;
    const bool ok = partCount >= 2 ? decodeInParts(path, rate, channels, static_cast<std::size_t>(trusted), partCount,
                                                   out, decoded, error)
                                   : decodeInOnePass(handle.get(), path, rate, channels, trusted, out, decoded, error);
    if (!ok && error == formatChange(path) && !startsLikeMp3(path))
        error = "'" + path + "' is not an MP3 file";
    if (!ok)
        return false;
    if (decoded == 0)
        return fail(out, error, noPlayableAudio(path));
    error.clear();
    out.rate = static_cast<unsigned int>(rate);
    out.channels = static_cast<unsigned int>(channels);
    if (decoded < static_cast<std::size_t>(std::max<off_t>(announced, 0)))
    {
        if (cutShort(handle.file->fd, handle.bytes, trusted))
            return fail(out, error, "'" + path + "' is truncated");
        error = lostNote(path, out.frames() - decoded, rate);
    }
    return true;
}

long long trustedLength(long long announced, std::uintmax_t fileBytes, long rate)
{
    if (announced <= 0 || announced > ANNOUNCED_LIMIT || rate <= 0)
        return 0;
    const long long seconds = static_cast<long long>(fileBytes / LOWEST_BYTES_PER_SECOND) + 1;
    return announced <= seconds * rate + SLACK_FRAMES ? announced : 0;
}
