// The demo's one piece of music: decoded whole into memory, played through SDL's audio device,
// and analysed on demand so that the scenes can read its current spectrum.
//
// All operations are called from the main thread. The audio device pulls samples on a thread of
// its own; what both threads share lives in Channel and is exchanged without blocking locks.
// Opening and closing the device, which wait for the sound server, run on a helper thread that
// is waited for a bounded time: a server that does not answer costs the sound, never the demo.
#ifndef VURKEL_MUSIC_MUSIC_H
#define VURKEL_MUSIC_MUSIC_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Music
{
public:
    // No device, no sound, no channel yet. Writes "Music created".
    Music();
    // Releases the sound, closes the device (given up on, with one line on stderr, when the sound
    // server does not let it close within a second). Writes "Music deleted".
    virtual ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Starts the audio output. False (and one line on stderr) when there is no usable device, also
    // when the sound server has not answered within a few seconds.
    bool create();
    // Releases any previous sound, then decodes the whole file. False (and one line on stderr)
    // when it cannot be read or is not an MP3.
    bool loadFile(const std::string& filename);
    // Resumes a paused channel; otherwise plays the sound from its start, looping endlessly.
    void play();
    void pause();
    void stop();
    // Periodic housekeeping; nothing needs it every frame.
    void update();
    // Fills spectrum[0 .. precision-1] with the magnitudes of the first channel, lowest band
    // first, a full-scale sine reading about 1.0 in its band: of the moment set by
    // setSpectrumMoment, or else of the latest samples handed to the output.
    // Without a playing channel the array is left as it was and the answer is false.
    bool getSpectrum(float* spectrum, unsigned int precision);
    // From now on getSpectrum reads the track at `frame` (44.1 kHz frames from its start, looping),
    // whatever has been played: the timeline asks for the moment of each of its steps, so a late
    // step still sees its own samples, and the demo and an offline capture see the same ones.
    void setSpectrumMoment(std::uint64_t frame);
    // Milliseconds of the music heard since play(), on the sound device's clock: the frames taken
    // by the device, less what it holds before they are heard, plus the time since it last took
    // some (at most one buffer). False when nothing keeps that clock: no device or an offline
    // channel, the dummy or disk driver (they pace themselves on sleeps), no sound, not playing.
    bool getHeardMs(double& ms) const;
    unsigned int getMsLength() const;   // 0 without a sound
    unsigned int getMsPosition() const; // 0 without a channel
    void setMsPosition(unsigned int newPosition);

    // Offline rendering (capture tools): instead of create(), a channel without any audio device.
    // Nothing mixes by itself; mixOffline hands out the next samples exactly as the device
    // callback would, so getSpectrum reads what the live path would read at the caller's clock.
    // False when a device or an offline channel already exists.
    bool createOffline();
    // Offline only: the next `frames` frames of the channel as interleaved stereo S16 (silence
    // when stopped or paused). Does nothing with a real device.
    void mixOffline(std::int16_t* out, std::size_t frames);

private:
    struct System;  // the opened audio device
    struct Sound;   // the decoded samples
    struct Channel; // play state shared with the audio thread

    // Closes the device, or gives it up when the sound server does not let it close.
    void closeDevice();
    // SDL's audio is not called again: a call into it still waits for the sound server. The
    // channel the device mixes from is kept to the process's end.
    void abandonDevice(std::unique_ptr<Channel> mixedFrom);
    // Keep the device from mixing while the track is swapped; no-ops without a device.
    void lockDevice();
    void unlockDevice();

    std::unique_ptr<System> system;
    std::unique_ptr<Sound> sound;
    std::unique_ptr<Channel> channel;
    bool deviceAbandoned = false;
};

// getHeardMs's estimate: the music heard (ms at 44.1 kHz) when the device has taken `framesTaken`
// frames in buffers of `bufferFrames`, the latest `msSinceTaken` ms ago. The buffer just taken is
// heard after the one before it, so two buffers are not heard yet; the time since the take fills
// in, at most one buffer's worth. Never negative.
double heardMsEstimate(std::uint64_t framesTaken, std::uint32_t bufferFrames, std::uint32_t msSinceTaken);

#endif
