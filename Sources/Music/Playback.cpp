/*
 * Turns an attached stereo float track into S16 device buffers, looping, while another thread
 * steers it. Control calls only set atomic flags or a pending seek; mix() takes these up at the
 * start of a buffer, then copies frames and keeps the left channel in a ring. It publishes its
 * counters after the samples, so latestSamples() can copy the ring without a lock and check
 * afterwards whether the writer overtook it.
 */
#include "Music/Playback.h"

#include <algorithm>
#include <cmath>

std::int16_t toS16(float sample)
{
    // Clipping comes first because a value beyond 16 bits would not survive the cast: 1.5 becomes
    // 1.0 and gives 32767, and -1.0 gives -32767.
    const float clipped = std::min(1.0f, std::max(-1.0f, sample));
    return static_cast<std::int16_t>(std::lrint(clipped * 32767.0f));
}

Playback::Playback()
    : track(nullptr),
      trackFrames(0),
      playing(false),
      paused(false),
      restartRequested(false),
      seekRequest(NO_SEEK),
      playPosition(0),
      handedCount(0),
      playedFrames(0)
{
    for (std::atomic<float>& sample : history)
        sample.store(0.0f, std::memory_order_relaxed);
}

void Playback::setTrack(const float* stereo, std::size_t frames)
{
    playing.store(false);
    track = stereo;
    trackFrames = stereo ? frames : 0;
    playPosition.store(0);
    seekRequest.store(NO_SEEK);
}

void Playback::start()
{
    // Requests first, flag last: a mix() that sees the channel playing also sees the restart.
    seekRequest.store(NO_SEEK);
    paused.store(false);
    restartRequested.store(true);
    playing.store(true, std::memory_order_release);
}

void Playback::setPaused(bool pause) { paused.store(pause); }
void Playback::stop() { playing.store(false); }
bool Playback::isPlaying() const { return playing.load(); }
bool Playback::isPaused() const { return paused.load(); }

void Playback::seek(std::size_t frame)
{
    if (frame < trackFrames)
        seekRequest.store(static_cast<std::int64_t>(frame));
}

std::size_t Playback::position() const
{
    // A restart not yet taken up by mix() leaves the old position stored, so the answer is given
    // as if it had been.
    if (restartRequested.load())
        return 0;
    const std::int64_t pending = seekRequest.load();
    if (pending != NO_SEEK)
        return static_cast<std::size_t>(pending);
    return static_cast<std::size_t>(playPosition.load());
}

std::uint64_t Playback::played() const
{
    return restartRequested.load() ? 0 : playedFrames.load(std::memory_order_acquire);
}

void Playback::latestSamples(float* out, std::size_t count) const
{
    count = std::min(count, HISTORY_SIZE / 2);
    // The writer runs ahead of the copied range; should it lap the range during the copy (the
    // main thread descheduled for most of the history's length), copy again.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const std::uint64_t end = handedCount.load(std::memory_order_acquire);
        for (std::size_t k = 0; k < count; ++k)
        {
            // Before `count` samples exist the subtraction wraps, yet the mask still finds the
            // right slot: end 0 and count 1024 start at slot 7168, which holds zeros.
            const std::uint64_t index = end - count + k;
            out[k] = history[index & (HISTORY_SIZE - 1)].load(std::memory_order_relaxed);
        }
        // The oldest copied slot is reused once the writer is HISTORY_SIZE - count further on: for
        // 1024 samples, the published count may advance by 7168. After three failed attempts the
        // last copy stands.
        if (handedCount.load(std::memory_order_acquire) - end <= HISTORY_SIZE - count)
            return;
    }
}

void Playback::clearHistory()
{
    for (std::atomic<float>& sample : history)
        sample.store(0.0f, std::memory_order_relaxed);
}

void Playback::applyRequests()
{
    // The restart goes first so that a seek requested after start() overrides position 0.
    // handedCount is not reset, since latestSamples() relies on it only growing.
    if (restartRequested.exchange(false))
    {
        playPosition.store(0, std::memory_order_relaxed);
        playedFrames.store(0, std::memory_order_relaxed);
        clearHistory();
    }
    const std::int64_t pending = seekRequest.exchange(NO_SEEK);
    if (pending != NO_SEEK && static_cast<std::size_t>(pending) < trackFrames)
        playPosition.store(static_cast<std::uint64_t>(pending), std::memory_order_relaxed);
}

void Playback::mix(std::int16_t* out, std::size_t frames)
{
    if (!track || trackFrames == 0 || !playing.load(std::memory_order_acquire))
    {
        std::fill(out, out + 2 * frames, std::int16_t(0));
        return;
    }
    // Done before the pause check, so a seek made while paused moves the position at once; a
    // stopped channel returns earlier and leaves requests pending.
    applyRequests();
    if (paused.load())
    {
        std::fill(out, out + 2 * frames, std::int16_t(0));
        return;
    }

    std::size_t position = static_cast<std::size_t>(playPosition.load(std::memory_order_relaxed));
    std::uint64_t handed = handedCount.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < frames; ++i)
    {
        if (position >= trackFrames)
            position = 0; // endless looping
        const float left = track[2 * position];
        const float right = track[2 * position + 1];
        out[2 * i] = toS16(left);
        out[2 * i + 1] = toS16(right);
        history[(handed + i) & (HISTORY_SIZE - 1)].store(left, std::memory_order_relaxed);
        ++position;
    }
    // Wraps again so that the stored position stays a valid frame: 2 frames from 98 of a 100-frame
    // track store 0, not 100.
    if (position >= trackFrames)
        position = 0;
    playPosition.store(position, std::memory_order_relaxed);
    // Release order makes the history written above visible to a reader that acquires this count.
    handedCount.store(handed + frames, std::memory_order_release);
    playedFrames.store(playedFrames.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}
