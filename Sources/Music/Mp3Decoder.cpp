#include "Music/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace
{
struct HandleCloser
{
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleCloser>;

bool fail(Pcm& out, std::string& error, const std::string& reason)
{
    out = Pcm();
    error = reason;
    return false;
}
}

bool decodeMp3File(const std::string& path, Pcm& out, std::string& error)
{
    out = Pcm();
    int result = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &result));
    if (!handle)
        return fail(out, error, std::string("Cannot start the MP3 decoder: ") + mpg123_plain_strerror(result));
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Always float output; rate and channel count are the file's own.
    mpg123_format_none(handle.get());
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle.get(), rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    errno = 0;
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK)
    {
        // The system's reason ("No such file or directory") reads better than the decoder's code.
        const std::string reason = errno != 0 ? std::strerror(errno) : mpg123_strerror(handle.get());
        return fail(out, error, "Cannot open '" + path + "': " + reason);
    }

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || channels < 1)
        return fail(out, error, "'" + path + "' is not an MP3 file");

    // The announced length comes from the file itself: trust it for reserving only up to a bound,
    // so that a forged header cannot ask for gigabytes before a single frame is decoded.
    const off_t announced = mpg123_length(handle.get());
    constexpr off_t RESERVE_LIMIT = 48000 * 60 * 30;
    if (announced > 0)
        out.samples.reserve(static_cast<std::size_t>(std::min(announced, RESERVE_LIMIT)) * channels);

    std::vector<unsigned char> buffer(mpg123_outblock(handle.get()));
    for (;;)
    {
        std::size_t done = 0;
        result = mpg123_read(handle.get(), buffer.data(), buffer.size(), &done);
        const float* decoded = reinterpret_cast<const float*>(buffer.data());
        out.samples.insert(out.samples.end(), decoded, decoded + done / sizeof(float));
        if (result == MPG123_DONE)
            break;
        if (result == MPG123_NEW_FORMAT)
        {
            // The samples are one interleaved run: a stream that changes its shape midway
            // cannot be stored in it.
            long newRate = 0;
            int newChannels = 0;
            mpg123_getformat(handle.get(), &newRate, &newChannels, &encoding);
            if (newRate != rate || newChannels != channels)
                return fail(out, error, "'" + path + "' changes its sample format midway");
            continue;
        }
        if (result != MPG123_OK)
            return fail(out, error, "Cannot decode '" + path + "': " + mpg123_strerror(handle.get()));
    }

    out.rate = static_cast<unsigned int>(rate);
    out.channels = static_cast<unsigned int>(channels);
    if (out.frames() == 0)
        return fail(out, error, "'" + path + "' holds no audio");
    if (announced > 0 && static_cast<off_t>(out.frames()) < announced)
        return fail(out, error, "'" + path + "' is truncated");
    return true;
}
