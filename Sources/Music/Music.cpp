#include "Music/Music.h"

#include "Music/Mp3Decoder.h"
#include "Music/Playback.h"
#include "Music/SpectrumAnalyser.h"
#include "Utils/BoundedCall.h"
#include "Utils/DemoRates.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <new>

namespace
{
constexpr int OUTPUT_RATE = DEMO_SAMPLE_RATE;
constexpr int OUTPUT_CHANNELS = 2;
// 512 frames is 11.6 ms at 44.1 kHz: small buffers keep the device's clock fine-grained for the
// timeline (getHeardMs), and keep the latest samples (the spectrum without a moment set) within
// about a buffer of the sound heard.
constexpr Uint16 OUTPUT_BUFFER_FRAMES = 512;
// How long a sound server may take to answer before the demo goes on without it: starting a
// stream takes well under a second on a server that works, also one that is starting up.
constexpr std::chrono::milliseconds OPEN_PATIENCE{3000};
// Closing takes a buffer or two; waited for well within the stop watchdog's grace.
constexpr std::chrono::milliseconds CLOSE_PATIENCE{1000};

// SDL's audio calls that talk to the sound server (starting the subsystem and opening the device
// ask it for a stream; closing joins the audio thread, which may be waiting on the server) never
// return once it has stopped answering: they are made through soundServerCalls(), and after one
// that did not return SDL's audio is never called again (see Music::abandonDevice).

void report(const std::string& text)
{
    std::cerr << text << std::endl;
}

// The device always plays 44.1 kHz stereo; a file of another shape is converted once at load.
// Linear interpolation is enough for the odd file: the demo's own music already has this shape.
std::vector<float> toOutputShape(const Pcm& pcm)
{
    const std::size_t inFrames = pcm.frames();
    const unsigned int channels = pcm.channels;
    auto sampleAt = [&](std::size_t frame, unsigned int side) {
        return pcm.samples[frame * channels + (channels > 1 ? side : 0)];
    };
    std::vector<float> out;
    if (pcm.rate == static_cast<unsigned int>(OUTPUT_RATE))
    {
        out.resize(inFrames * 2);
        for (std::size_t f = 0; f < inFrames; ++f)
            for (unsigned int side = 0; side < 2; ++side)
                out[2 * f + side] = sampleAt(f, side);
        return out;
    }
    const std::size_t outFrames =
        static_cast<std::size_t>(static_cast<unsigned long long>(inFrames) * OUTPUT_RATE / pcm.rate);
    out.resize(outFrames * 2);
    const double step = static_cast<double>(pcm.rate) / OUTPUT_RATE;
    for (std::size_t f = 0; f < outFrames; ++f)
    {
        const double at = f * step;
        const std::size_t before = std::min(static_cast<std::size_t>(at), inFrames - 1);
        const std::size_t after = std::min(before + 1, inFrames - 1);
        const float weight = static_cast<float>(at - before);
        for (unsigned int side = 0; side < 2; ++side)
            out[2 * f + side] = sampleAt(before, side) * (1.0f - weight) + sampleAt(after, side) * weight;
    }
    return out;
}
}

struct Music::System
{
    bool startedAudioSubsystem = false; // only then does closing it belong to us
    bool offline = false;               // no device: the caller mixes through mixOffline
    bool deviceClock = false;           // the driver plays at a sound card's pace
};

namespace
{
// Drivers that pace themselves on sleeps of whole milliseconds, not on a sound card's clock.
bool keepsDeviceClock()
{
    char name[32] = {0};
    if (!SDL_AudioDriverName(name, sizeof(name)))
        return false;
    const std::string driver(name);
    return driver != "dummy" && driver != "disk";
}
}

struct Music::Sound
{
    std::vector<float> stereo; // output shape: interleaved 44.1 kHz stereo
    unsigned int msLength = 0; // of the file as decoded, before any conversion
};

// Made with the device, because the device's callback mixes from it from the first buffer on;
// it carries music from the first play() on.
struct Music::Channel
{
    Playback playback;
    SpectrumAnalyser analyser;
    std::array<float, SpectrumAnalyser::WINDOW_SIZE> window{};
    bool momentSet = false; // main thread only
    std::uint64_t moment = 0;
    // The device's clock as the audio thread last saw it, in one word so that it is read whole:
    // frames played since the start (high half) and the SDL ticks when it took them (low half).
    std::atomic<std::uint64_t> clockStamp{0};
    std::atomic<std::uint32_t> bufferFrames{OUTPUT_BUFFER_FRAMES};

    static void fill(void* userdata, Uint8* stream, int length)
    {
        auto* self = static_cast<Channel*>(userdata);
        const std::size_t frames = static_cast<std::size_t>(length) / (OUTPUT_CHANNELS * sizeof(std::int16_t));
        self->playback.mix(reinterpret_cast<std::int16_t*>(stream), frames);
        const std::uint64_t played = self->playback.played() & 0xffffffffu;
        self->clockStamp.store(played << 32 | SDL_GetTicks(), std::memory_order_release);
        self->bufferFrames.store(static_cast<std::uint32_t>(frames), std::memory_order_relaxed);
    }
};

Music::Music()
{
    std::cout << "Music created" << std::endl;
}

Music::~Music()
{
    if (sound)
    {
        if (system)
        {
            lockDevice();
            channel->playback.setTrack(nullptr, 0);
            unlockDevice();
        }
        sound.reset();
    }
    if (system && !system->offline && !deviceAbandoned)
        closeDevice();
    system.reset();
    channel.reset();
    std::cout << "Music deleted" << std::endl;
}

void Music::closeDevice()
{
    const bool quitSubsystem = system->startedAudioSubsystem;
    // Once it returns the audio thread has ended: nothing reads the channel any more.
    if (soundServerCalls().returnWithin(CLOSE_PATIENCE, [quitSubsystem] {
            SDL_CloseAudio();
            if (quitSubsystem)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }))
        return;
    report("The sound server did not answer: the audio device is left to close with the process");
    abandonDevice(std::move(channel));
}

void Music::abandonDevice(std::unique_ptr<Channel> mixedFrom)
{
    // The audio thread may still call back into the channel whenever the server answers again,
    // up to the process's very end: it is never released.
    static auto* const kept = new std::vector<std::unique_ptr<Channel>>;
    kept->push_back(std::move(mixedFrom));
    deviceAbandoned = true;
}

bool Music::create()
{
    if (system)
        return true;
    auto newChannel = std::make_unique<Channel>();
    SDL_AudioSpec wanted;
    std::memset(&wanted, 0, sizeof(wanted));
    wanted.freq = OUTPUT_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = OUTPUT_CHANNELS;
    wanted.samples = OUTPUT_BUFFER_FRAMES;
    wanted.callback = &Channel::fill;
    wanted.userdata = newChannel.get();
    struct Opening
    {
        bool audioWasUp = false;
        bool opened = false;
        std::string failure;
    };
    auto opening = std::make_shared<Opening>();
    const bool answered = soundServerCalls().returnWithin(OPEN_PATIENCE, [opening, wanted]() mutable {
        opening->audioWasUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        if (!opening->audioWasUp && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            opening->failure = std::string("Cannot start the audio output: ") + SDL_GetError();
            return;
        }
        // No obtained format asked for: SDL then converts to whatever the device really plays,
        // and the callback always sees 44.1 kHz stereo S16.
        if (SDL_OpenAudio(&wanted, nullptr) != 0)
        {
            opening->failure = std::string("Cannot open the audio device: ") + SDL_GetError();
            if (!opening->audioWasUp)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        opening->opened = true;
    });
    if (!answered)
    {
        // Should the device open after all, it stays paused: the channel is never mixed from.
        report("The sound server did not answer within " + std::to_string(OPEN_PATIENCE.count() / 1000) +
               " s: playing without sound");
        abandonDevice(std::move(newChannel));
        return false;
    }
    if (!opening->opened)
    {
        report(opening->failure);
        return false;
    }
    channel = std::move(newChannel);
    system = std::make_unique<System>();
    system->startedAudioSubsystem = !opening->audioWasUp;
    system->deviceClock = keepsDeviceClock();
    SDL_PauseAudio(0);
    return true;
}

bool Music::loadFile(const std::string& filename)
{
    if (sound)
    {
        lockDevice();
        channel->playback.setTrack(nullptr, 0);
        unlockDevice();
        sound.reset();
    }
    if (!system)
    {
        // A device given up on has been reported already.
        if (!deviceAbandoned)
            report("Cannot load '" + filename + "': no audio output");
        return false;
    }
    try
    {
        Pcm pcm;
        std::string error;
        if (!decodeMp3File(filename, pcm, error))
        {
            report(error);
            return false;
        }
        if (!error.empty())
            report(error); // damaged, yet it plays
        auto loaded = std::make_unique<Sound>();
        loaded->msLength = pcm.msLength();
        if (pcm.rate == static_cast<unsigned int>(OUTPUT_RATE) && pcm.channels == 2)
            loaded->stereo = std::move(pcm.samples);
        else
            loaded->stereo = toOutputShape(pcm);
        sound = std::move(loaded);
    }
    catch (const std::bad_alloc&)
    {
        report("Cannot load '" + filename + "': out of memory");
        return false;
    }
    lockDevice();
    channel->playback.setTrack(sound->stereo.data(), sound->stereo.size() / 2);
    unlockDevice();
    return true;
}

void Music::play()
{
    if (!system || !sound)
        return;
    Playback& playback = channel->playback;
    if (playback.isPlaying() && playback.isPaused())
        playback.setPaused(false);
    else
    {
        // One channel only: playing again restarts rather than layering a copy. The clock starts
        // again with it.
        lockDevice();
        channel->clockStamp.store(0);
        playback.start();
        unlockDevice();
    }
}

void Music::pause()
{
    if (channel && channel->playback.isPlaying())
        channel->playback.setPaused(true);
}

void Music::stop()
{
    if (channel)
        channel->playback.stop();
}

void Music::update()
{
    // The audio thread pulls its samples by itself: there is no periodic work.
}

bool Music::getSpectrum(float* spectrum, unsigned int precision)
{
    if (!channel || !channel->playback.isPlaying() || !spectrum)
        return false;
    if (channel->momentSet && sound)
        SpectrumAnalyser::windowAt(sound->stereo.data(), sound->stereo.size() / 2, 2, 0, channel->moment,
                                   channel->window.data());
    else
        channel->playback.latestSamples(channel->window.data(), channel->window.size());
    channel->analyser.analyse(channel->window.data(), spectrum, precision);
    return true;
}

void Music::setSpectrumMoment(std::uint64_t frame)
{
    if (!channel)
        return;
    channel->momentSet = true;
    channel->moment = frame;
}

bool Music::getHeardMs(double& ms) const
{
    if (!system || !system->deviceClock || !sound || !channel->playback.isPlaying() || channel->playback.isPaused())
        return false;
    const std::uint64_t stamp = channel->clockStamp.load(std::memory_order_acquire);
    const std::uint32_t takenAt = static_cast<std::uint32_t>(stamp & 0xffffffffu);
    ms = heardMsEstimate(stamp >> 32, channel->bufferFrames.load(std::memory_order_relaxed),
                         static_cast<std::uint32_t>(SDL_GetTicks() - takenAt));
    return true;
}

double heardMsEstimate(std::uint64_t framesTaken, std::uint32_t bufferFrames, std::uint32_t msSinceTaken)
{
    const double buffer = bufferFrames;
    // The buffer just taken is heard after the one before it, which the device started on then.
    const double sinceTaken = msSinceTaken * (OUTPUT_RATE / 1000.0);
    const double heard = static_cast<double>(framesTaken) - 2.0 * buffer + std::min(sinceTaken, buffer);
    return std::max(0.0, heard) * 1000.0 / OUTPUT_RATE;
}

unsigned int Music::getMsLength() const
{
    if (!sound)
    {
        report("No music loaded: no length");
        return 0;
    }
    return sound->msLength;
}

unsigned int Music::getMsPosition() const
{
    if (!channel || !channel->playback.isPlaying())
    {
        report("No music playing: no position");
        return 0;
    }
    return static_cast<unsigned int>(channel->playback.position() * 1000ull / OUTPUT_RATE);
}

void Music::setMsPosition(unsigned int newPosition)
{
    if (!channel || !channel->playback.isPlaying())
    {
        report("No music playing: cannot move its position");
        return;
    }
    const std::size_t frame = static_cast<std::size_t>(newPosition * static_cast<unsigned long long>(OUTPUT_RATE) / 1000);
    if (frame >= channel->playback.length())
    {
        report("Position " + std::to_string(newPosition) + " ms is past the end of the music");
        return;
    }
    channel->playback.seek(frame);
}

bool Music::createOffline()
{
    if (system)
        return false;
    channel = std::make_unique<Channel>();
    system = std::make_unique<System>();
    system->offline = true;
    return true;
}

void Music::mixOffline(std::int16_t* out, std::size_t frames)
{
    if (system && system->offline)
        channel->playback.mix(out, frames);
}

void Music::lockDevice()
{
    if (system && !system->offline)
        SDL_LockAudio();
}

void Music::unlockDevice()
{
    if (system && !system->offline)
        SDL_UnlockAudio();
}
