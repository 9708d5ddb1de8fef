#include "Music/Mp3Decoder.h"

#include <mpg123.h>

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
        return fail(out, error, std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(result));
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Always float output; rate and channel count are the file's own.
    mpg123_format_none(handle.get());
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle.get(), rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK)
        return fail(out, error, "cannot open '" + path + "': " + mpg123_strerror(handle.get()));

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || channels < 1)
        return fail(out, error, "'" + path + "' is not an MP3 file");

    const off_t announced = mpg123_length(handle.get());
    if (announced > 0)
        out.samples.reserve(static_cast<std::size_t>(announced) * channels);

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
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            continue;
        }
        if (result != MPG123_OK)
            return fail(out, error, "cannot decode '" + path + "': " + mpg123_strerror(handle.get()));
    }

    out.rate = static_cast<unsigned int>(rate);
    out.channels = static_cast<unsigned int>(channels);
    if (out.frames() == 0)
        return fail(out, error, "'" + path + "' holds no audio");
    if (announced > 0 && static_cast<off_t>(out.frames()) < announced)
        return fail(out, error, "'" + path + "' is truncated");
    return true;
}
