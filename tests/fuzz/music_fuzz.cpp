// Music::loadFile on arbitrary bytes, on an offline channel (no audio device: the fuzzer runs
// anywhere and nothing mixes behind its back). Whatever loads must also play: the start, a seek
// close to the end and the loop back to the start are mixed, and the spectrum is read.
#include "FuzzInput.h"
#include "Music/Music.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace
{
FuzzInput* input = nullptr;
Music* music = nullptr;

constexpr std::size_t MIX_FRAMES = 2048;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceStreams();
    input = new FuzzInput("vurkel-music");
    music = new Music();
    if (!music->createOffline())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    input->replace(data, size);
    if (!music->loadFile(input->path()))
        return 0;

    static std::array<std::int16_t, 2 * MIX_FRAMES> out;
    static std::array<float, 512> spectrum;
    music->play();
    music->mixOffline(out.data(), MIX_FRAMES);
    music->getSpectrum(spectrum.data(), static_cast<unsigned int>(spectrum.size()));
    const unsigned int length = music->getMsLength();
    if (length > 0)
    {
        music->setMsPosition(length - 1);
        music->mixOffline(out.data(), MIX_FRAMES);
        music->getSpectrum(spectrum.data(), static_cast<unsigned int>(spectrum.size()));
    }
    music->stop();
    return 0;
}
