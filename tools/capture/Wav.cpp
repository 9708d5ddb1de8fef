#include "Wav.h"

#include "OutputFile.h"

#include <sndfile.h>

#include <cstdio>

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, unsigned int channels,
              unsigned int rate, std::string& error)
{
    const std::uint64_t dataBytes = samples.size() * 2ull;
    // The RIFF size field has 32 bits and counts 36 header bytes besides the samples.
    if (dataBytes > 0xffffffffull - 36)
    {
        error = "cannot write '" + path + "': soundtrack too long for a WAV file";
        return false;
    }
    const std::string temporary = makeTemporaryFor(path, error);
    if (temporary.empty())
        return false;
    SF_INFO format = {};
    format.samplerate = static_cast<int>(rate);
    format.channels = static_cast<int>(channels);
    format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &format);
    const sf_count_t wanted = static_cast<sf_count_t>(samples.size());
    const bool written = file && sf_write_short(file, samples.data(), wanted) == wanted;
    // Read before sf_close() frees the handle; with a null one it tells why the open failed.
    const std::string reason = sf_strerror(file);
    const bool closed = file && sf_close(file) == 0;
    if (!written || !closed)
    {
        std::remove(temporary.c_str());
        error = "cannot write '" + path + "': " + reason;
        return false;
    }
    return replaceWith(temporary, path, error);
}

bool readSoundFacts(const std::string& path, SoundFacts& facts, std::string& error)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
    {
        error = "cannot read '" + path + "' as sound: " + sf_strerror(nullptr);
        return false;
    }
    sf_close(file);
    facts.frames = info.frames > 0 ? static_cast<std::uint64_t>(info.frames) : 0;
    facts.rate = static_cast<unsigned int>(info.samplerate);
    facts.channels = static_cast<unsigned int>(info.channels);
    switch (info.format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ALAC_16:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_ALAC_32:
        facts.lossless = true;
        break;
    default:
        facts.lossless = false;
    }
    return true;
}
