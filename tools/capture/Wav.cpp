#include "Wav.h"

#include "OutputFile.h"


namespace
{
void put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, unsigned int channels,
              unsigned int rate, std::string& error)
{
    const std::uint64_t dataBytes = samples.size() * 2ull;
    if (dataBytes > 0xffffffffull - 36)
    {
        error = "cannot write '" + path + "': soundtrack too long for a WAV file";
        return false;
    }
    std::vector<unsigned char> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    put32(header, static_cast<std::uint32_t>(36 + dataBytes));
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(header, 16);
    put16(header, 1); // integer PCM
    put16(header, static_cast<std::uint16_t>(channels));
    put32(header, rate);
    put32(header, rate * channels * 2);
    put16(header, static_cast<std::uint16_t>(channels * 2));
    put16(header, 16);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    put32(header, static_cast<std::uint32_t>(dataBytes));

    std::vector<unsigned char>& file = header;
    file.reserve(file.size() + static_cast<std::size_t>(dataBytes));
    for (std::int16_t s : samples)
        put16(file, static_cast<std::uint16_t>(s));
    return writeFileWhole(path, file.data(), file.size(), error);
}
