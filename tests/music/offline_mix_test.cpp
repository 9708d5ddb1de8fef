// The offline channel of the capture tools: no device, the caller mixes, and the spectrum is the
// one of exactly the samples mixed so far.
#include "MusicTestSupport.h"

#include "Music/Mp3Decoder.h"
#include "Music/Music.h"
#include "Music/Playback.h"
#include "Music/SpectrumAnalyser.h"

#include <SDL.h>

#include <memory>

using namespace musictest;

namespace
{
constexpr unsigned int RATE = 44100;

class OfflineMixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VURKEL_REQUIRE_LAME();
        path = dir.file("tones.mp3");
        // Different tones left and right, so that a swapped or mixed-down channel shows.
        ASSERT_TRUE(writeMp3(path, RATE, 2, sines(RATE, {861.328125, 2583.984375}, 20000, 0.5), 192));
        std::string error;
        ASSERT_TRUE(decodeMp3File(path, decoded, error)) << error;
        ASSERT_EQ(decoded.rate, RATE);
        ASSERT_EQ(decoded.channels, 2u);
    }

    // An offline channel playing the test's track.
    std::unique_ptr<Music> playingOffline()
    {
        auto music = std::make_unique<Music>();
        EXPECT_TRUE(music->createOffline());
        EXPECT_TRUE(music->loadFile(path));
        music->play();
        return music;
    }

    TempFolder dir;
    std::string path;
    Pcm decoded;
};

TEST_F(OfflineMixTest, MixesTheDecodedTrackOnRequestWithoutOpeningADevice)
{
    Music music;
    ASSERT_TRUE(music.createOffline());
    EXPECT_FALSE(music.createOffline()) << "a second channel";
    ASSERT_TRUE(music.loadFile(path));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no audio device for an offline channel";

    std::vector<std::int16_t> out(2 * 700, 1);
    music.mixOffline(out.data(), 700);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; })) << "silence before play";

    music.play();
    // Uneven chunks, as a clock of 661 or 662 samples a frame hands them out.
    std::size_t mixed = 0;
    for (std::size_t chunk : {661u, 662u, 1u, 4000u})
    {
        out.assign(2 * chunk, 1);
        music.mixOffline(out.data(), chunk);
        for (std::size_t i = 0; i < 2 * chunk; ++i)
            ASSERT_EQ(out[i], toS16(decoded.samples[2 * mixed + i])) << "sample " << 2 * mixed + i;
        mixed += chunk;
    }
    EXPECT_EQ(music.getMsPosition(), mixed * 1000 / RATE);
}

TEST_F(OfflineMixTest, TheSpectrumIsTheOneOfTheLatestMixedLeftSamples)
{
    const std::unique_ptr<Music> playing = playingOffline();
    Music& music = *playing;
    SpectrumAnalyser analyser;
    std::vector<float> expected(SpectrumAnalyser::BIN_COUNT), spectrum(SpectrumAnalyser::BIN_COUNT);
    std::vector<float> window(SpectrumAnalyser::WINDOW_SIZE);
    std::vector<std::int16_t> out;
    std::size_t mixed = 0;
    // Before a whole window was mixed, zeros stand for what came before the start.
    for (std::size_t chunk : {600u, 662u, 3001u})
    {
        out.resize(2 * chunk);
        music.mixOffline(out.data(), chunk);
        mixed += chunk;
        for (std::size_t k = 0; k < window.size(); ++k)
        {
            const long frame = static_cast<long>(mixed) - static_cast<long>(window.size()) + static_cast<long>(k);
            window[k] = frame < 0 ? 0.0f : decoded.samples[2 * static_cast<std::size_t>(frame)];
        }
        analyser.analyse(window.data(), expected.data(), SpectrumAnalyser::BIN_COUNT);
        music.getSpectrum(spectrum.data(), SpectrumAnalyser::BIN_COUNT);
        EXPECT_EQ(spectrum, expected) << "after " << mixed << " samples";
    }
    EXPECT_GT(spectrum[20], 0.4f) << "the left tone, at bin 20";
    EXPECT_LT(spectrum[60], 0.01f) << "not the right one";
}

// The timeline's steps ask for the spectrum of their own moment of the track: the window that
// starts there, whatever has been mixed, looping past the end.
TEST_F(OfflineMixTest, TheSpectrumOfAMomentIsTheWindowThatStartsThere)
{
    const std::unique_ptr<Music> playing = playingOffline();
    Music& music = *playing;
    SpectrumAnalyser analyser;
    std::vector<float> expected(SpectrumAnalyser::BIN_COUNT), spectrum(SpectrumAnalyser::BIN_COUNT);
    std::vector<float> window(SpectrumAnalyser::WINDOW_SIZE);
    const std::size_t frames = decoded.frames();
    for (std::uint64_t moment : {std::uint64_t{0}, std::uint64_t{661}, std::uint64_t{frames - 100},
                                 std::uint64_t{3 * frames + 5}})
    {
        for (std::size_t k = 0; k < window.size(); ++k)
            window[k] = decoded.samples[2 * ((moment + k) % frames)];
        analyser.analyse(window.data(), expected.data(), SpectrumAnalyser::BIN_COUNT);
        music.setSpectrumMoment(moment);
        music.getSpectrum(spectrum.data(), SpectrumAnalyser::BIN_COUNT);
        EXPECT_EQ(spectrum, expected) << "moment " << moment;
    }
    EXPECT_GT(spectrum[20], 0.4f) << "the left tone, at bin 20";
}
}