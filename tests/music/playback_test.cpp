// The channel the device mixes from, driven step by step, and the real output through SDL's
// disk driver.
#include "MusicTestSupport.h"
#include "Portable.h"

#include "Music/Mp3Decoder.h"
#include "Music/Music.h"
#include "Music/Playback.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

using namespace musictest;

namespace
{
// These tests pin down which samples a Playback hands out and check the same promise on a real
// output stream. A short synthetic ramp is mixed by direct calls, so position, played count and
// history can be compared exactly after every request. The last test instead encodes and decodes
// an MP3, lets SDL write the player's output to a file, and searches that file for the decoded
// samples. Both comparisons wrap the frame index at the track's length, so looping is covered each
// time.
constexpr std::size_t TRACK_FRAMES = 1000;
// Lies outside the valid frame indices, which start at 0, so it cannot be confused with a real
// first frame.
constexpr long SILENCE = -1;

// Left rises, right falls: every frame is recognisable.
std::vector<float> rampTrack()
{
    std::vector<float> track;
    for (std::size_t f = 0; f < TRACK_FRAMES; ++f)
    {
        track.push_back(static_cast<float>(f) / TRACK_FRAMES);
        track.push_back(-static_cast<float>(f) / TRACK_FRAMES);
    }
    return track;
}

// One Playback lives through the whole table, so each step's expectations build on the steps
// before it and reordering rows changes the results. For example, 512 frames and then 600 more
// give a played count of 1112 and a position of 1112 - 1000 = 112.
TEST(PlaybackTest, MixesTheTrackInOrderAsTheRequestsSay)
{
    struct Step
    {
        const char* what;
        std::function<void(Playback&)> request;
        std::size_t frames;
        long firstFrame; // of the mixed run, SILENCE for silence
        std::size_t positionAfter;
        bool playingAfter;
        std::uint64_t playedAfter; // since the latest start, loops included, pauses not
    };
    const Step steps[] = {
        {"not started", [](Playback&) {}, 256, SILENCE, 0, false, 0},
        {"started", [](Playback& p) { p.start(); }, 512, 0, 512, true, 512},
        {"loops endlessly", [](Playback&) {}, 600, 512, 112, true, 1112},
        {"paused", [](Playback& p) { p.setPaused(true); }, 300, SILENCE, 112, true, 1112},
        {"resumed", [](Playback& p) { p.setPaused(false); }, 100, 112, 212, true, 1212},
        {"seek", [](Playback& p) { p.seek(900); }, 150, 900, 50, true, 1362},
        {"seek past the end refused", [](Playback& p) { p.seek(TRACK_FRAMES); }, 10, 50, 60, true, 1372},
        {"restarted while playing", [](Playback& p) { p.start(); }, 20, 0, 20, true, 20},
        {"stopped", [](Playback& p) { p.stop(); }, 64, SILENCE, 20, false, 20},
        {"started again", [](Playback& p) { p.start(); }, 30, 0, 30, true, 30},
    };

    // Declared before the playback, so the samples outlive the object that is given a pointer to
    // them.
    const std::vector<float> track = rampTrack();
    Playback playback;
    playback.setTrack(track.data(), TRACK_FRAMES);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.request(playback);
        // The non-zero filler makes a silent step pass only if mix really writes zeros.
        std::vector<std::int16_t> out(2 * step.frames, 12345);
        playback.mix(out.data(), step.frames);
        for (std::size_t k = 0; k < step.frames; ++k)
        {
            // Wraps at the loop point: in the step that begins at 512, k = 488 expects frame 0.
            // For SILENCE the result is meaningless, but the two lines below then choose 0 without
            // using it.
            const std::size_t frame = (step.firstFrame + k) % TRACK_FRAMES;
            const std::int16_t left = step.firstFrame == SILENCE ? 0 : toS16(track[2 * frame]);
            const std::int16_t right = step.firstFrame == SILENCE ? 0 : toS16(track[2 * frame + 1]);
            ASSERT_EQ(out[2 * k], left) << "frame " << k;
            ASSERT_EQ(out[2 * k + 1], right) << "frame " << k;
        }
        EXPECT_EQ(playback.position(), step.positionAfter);
        EXPECT_EQ(playback.isPlaying(), step.playingAfter);
        EXPECT_EQ(playback.played(), step.playedAfter);
    }
}

TEST(PlaybackTest, HistoryHoldsTheLatestHandedLeftSamples)
{
    const std::vector<float> track = rampTrack();
    Playback playback;
    playback.setTrack(track.data(), TRACK_FRAMES);
    std::vector<std::int16_t> out(2 * 2048);
    // Filled with 7 so that the zeros expected before the start must have been written by
    // latestSamples.
    std::vector<float> latest(1024, 7.0f);

    playback.start();
    playback.mix(out.data(), 300);
    playback.latestSamples(latest.data(), latest.size());
    for (std::size_t k = 0; k < 1024; ++k)
        ASSERT_EQ(latest[k], k < 724 ? 0.0f : track[2 * (k - 724)]) << "before the start is silence";

    playback.mix(out.data(), 2000); // across the loop point
    playback.latestSamples(latest.data(), latest.size());
    // 2300 frames have been handed out, so the window begins at 1276, which is track frame 276,
    // and passes the loop point at k = 724.
    for (std::size_t k = 0; k < 1024; ++k)
        ASSERT_EQ(latest[k], track[2 * ((2300 - 1024 + k) % TRACK_FRAMES)]) << k;

    playback.setPaused(true);
    playback.mix(out.data(), 500); // nothing handed while paused
    std::vector<float> paused(1024);
    playback.latestSamples(paused.data(), paused.size());
    EXPECT_EQ(paused, latest);

    playback.start(); // a new start forgets the old run
    playback.mix(out.data(), 100);
    playback.latestSamples(latest.data(), latest.size());
    for (std::size_t k = 0; k < 1024; ++k)
        ASSERT_EQ(latest[k], k < 924 ? 0.0f : track[2 * (k - 924)]) << k;
}

// Full scale is 32767 on both sides, so -32768 is not reached even by clipping. The last case
// shows rounding to nearest: 0.25 * 32767 = 8191.75 becomes 8192, where truncation would give
// 8191.
TEST(PlaybackTest, SamplesAreClippedToSixteenBits)
{
    const std::pair<float, std::int16_t> cases[] = {
        {0.0f, 0}, {1.0f, 32767}, {-1.0f, -32767}, {1.5f, 32767}, {-7.0f, -32767}, {0.25f, 8192}};
    for (const auto& c : cases)
        EXPECT_EQ(toS16(c.first), c.second) << c.first;
}

// Classic SDL 1.2 writes silence while nothing plays (and one silent buffer first); the music
// starts at a buffer boundary.
constexpr std::size_t DEVICE_BUFFER_FRAMES = 512;

std::vector<std::int16_t> readStream(const std::string& path)
{
    const std::string bytes = readBytes(path);
    // Integer division drops an odd last byte, so a file caught in the middle of a write still
    // gives whole samples.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

std::size_t firstLoudFrame(const std::vector<std::int16_t>& stream)
{
    for (std::size_t i = 0; i < stream.size(); ++i)
        if (stream[i] != 0)
            return i / 2;
    // A stream without sound gives its full length, which keeps the waiting loop below from being
    // satisfied by silence alone.
    return stream.size() / 2;
}

TEST(MusicOutputTest, TheDiskDriverReceivesTheDecodedMusicFromItsStartAndLooping)
{
    VURKEL_REQUIRE_LAME();
    TempFolder dir;
    const std::string mp3 = dir.file("two-tones.mp3");
    const std::string raw = dir.file("out.raw");
    ASSERT_TRUE(writeMp3(mp3, 44100, 2, sines(44100, {440.0, 660.0}, 22050, 0.6), 192));
    Pcm decoded;
    std::string error;
    ASSERT_TRUE(decodeMp3File(mp3, decoded, error)) << error;
    const std::size_t trackFrames = decoded.frames();
    // Two passes and a bit: the loop point is in the comparison.
    const std::size_t compared = trackFrames * 2 + trackFrames / 4;

    setEnvironment("SDL_AUDIODRIVER", "disk");
    setEnvironment("SDL_DISKAUDIOFILE", raw.c_str());
    setEnvironment("SDL_DISKAUDIODELAY", "2");
    {
        Music music;
        ASSERT_TRUE(music.create());
        ASSERT_TRUE(music.loadFile(mp3));
        music.play();
        bool enough = false;
        for (int i = 0; i < 2000 && !enough; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::vector<std::int16_t> stream = readStream(raw);
            enough = stream.size() / 2 >= firstLoudFrame(stream) + compared + DEVICE_BUFFER_FRAMES;
        }
        ASSERT_TRUE(enough) << "the disk driver wrote too little";
        music.stop();
    }
    unsetEnvironment("SDL_DISKAUDIOFILE");
    unsetEnvironment("SDL_DISKAUDIODELAY");

    const std::vector<std::int16_t> stream = readStream(raw);
    const std::size_t loud = firstLoudFrame(stream);
    auto matchesAt = [&](std::size_t start) {
        for (std::size_t k = 0; k < compared; ++k)
            for (unsigned int side = 0; side < 2; ++side)
            {
                const float value = decoded.samples[2 * (k % trackFrames) + side];
                const long expected = std::lrint(std::min(1.0f, std::max(-1.0f, value)) * 32767.0f);
                if (std::labs(stream[2 * (start + k) + side] - expected) > 1)
                    return false;
            }
        return true;
    };
    bool found = false;
    for (std::size_t start = 0; start <= loud && !found; start += DEVICE_BUFFER_FRAMES)
        found = matchesAt(start);
    EXPECT_TRUE(found) << "the music does not start at a buffer boundary before frame " << loud;
}
}
