#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace synth
{
namespace
{
void putLittleEndian(std::vector<unsigned char>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

void putTag(std::vector<unsigned char>& bytes, const char* tag)
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

}

std::int16_t toPcm16(float sample)
{
    const double scaled = std::round(std::clamp(static_cast<double>(sample), -1.0, 1.0) * 32767.0);
    return static_cast<std::int16_t>(scaled);
}

bool writeWav16(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                unsigned int rate)
{
    const std::uint32_t frames = static_cast<std::uint32_t>(std::min(left.size(), right.size()));
    const std::uint32_t channels = 2;
    const std::uint32_t bytesPerFrame = channels * 2;
    const std::uint32_t dataSize = frames * bytesPerFrame;

    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataSize);
    putTag(bytes, "RIFF");
    putLittleEndian(bytes, 36 + dataSize, 4);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    putLittleEndian(bytes, 16, 4);
    putLittleEndian(bytes, 1, 2); // integer PCM
    putLittleEndian(bytes, channels, 2);
    putLittleEndian(bytes, rate, 4);
    putLittleEndian(bytes, rate * bytesPerFrame, 4);
    putLittleEndian(bytes, bytesPerFrame, 2);
    putLittleEndian(bytes, 16, 2);
    putTag(bytes, "data");
    putLittleEndian(bytes, dataSize, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        putLittleEndian(bytes, static_cast<std::uint16_t>(toPcm16(left[i])), 2);
        putLittleEndian(bytes, static_cast<std::uint16_t>(toPcm16(right[i])), 2);
    }

    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
}
