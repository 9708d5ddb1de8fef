// The play state of the music channel, shared by the main thread and the audio thread.
//
// The audio thread is the only writer of the play position and of the history of handed samples;
// the main thread only raises requests (restart, seek, pause, stop) through atomics and reads the
// position and the history back. Nothing here allocates, blocks or touches a file after
// construction, so mix() is safe inside an audio callback.
//
// The track itself (interleaved stereo floats) is attached and detached only while the device
// does not mix (device locked or closed): that is what lets the callback read it without atomics.
#ifndef VURKEL_MUSIC_PLAYBACK_H
#define VURKEL_MUSIC_PLAYBACK_H

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

class Playback
{
public:
    // Power of two, comfortably more than one spectrum window plus a few device buffers, so that
    // the main thread can copy a window while the audio thread keeps writing ahead of it.
    static constexpr std::size_t HISTORY_SIZE = 8192;

    Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Device not mixing only. `stereo` holds `frames` interleaved left/right pairs and must
    // outlive the attachment; null detaches. Either way the channel stops.
    void setTrack(const float* stereo, std::size_t frames);

    // Main thread, any time.
    void start();                   // from the first frame, unpaused, looping endlessly
    void setPaused(bool paused);
    void stop();
    void seek(std::size_t frame);   // applied by the next mix(); frames past the end are refused
    bool isPlaying() const;         // started and not stopped (paused counts as playing)
    bool isPaused() const;
    std::size_t position() const;   // next frame to hand out, a pending seek included
    std::size_t length() const { return trackFrames; }
    // Frames of the track handed out since the latest start() took effect (pauses not counted);
    // unlike the position it does not go back when the track loops.
    std::uint64_t played() const;
    // The latest `count` (at most HISTORY_SIZE / 2) first-channel samples handed out, oldest
    // first; zeros stand for what came before the start of playback.
    void latestSamples(float* out, std::size_t count) const;

    // Audio thread: writes `frames` interleaved stereo S16 frames, silence when stopped or paused.
    void mix(std::int16_t* out, std::size_t frames);

private:
    static constexpr std::int64_t NO_SEEK = -1;

    void applyRequests();
    void clearHistory();

    // Attached while the device is locked; read by mix() under the same lock.
    const float* track;
    std::size_t trackFrames;

    std::atomic<bool> playing;
    std::atomic<bool> paused;
    std::atomic<bool> restartRequested;
    std::atomic<std::int64_t> seekRequest;
    std::atomic<std::uint64_t> playPosition; // written by mix() only
    std::atomic<std::uint64_t> handedCount;  // first-channel samples ever written to history
    std::atomic<std::uint64_t> playedFrames; // written by mix() only
    std::array<std::atomic<float>, HISTORY_SIZE> history;
};

// Full-scale float to the device's signed 16-bit sample, clipped.
std::int16_t toS16(float sample);

#endif
