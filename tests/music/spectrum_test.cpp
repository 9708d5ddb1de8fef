// The spectrum: scale and placement of the bins, and what the real player hands the scenes.
#include "MusicTestSupport.h"
#include "Portable.h"

#include "Music/Music.h"
#include "Music/SpectrumAnalyser.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace musictest;

namespace
{
constexpr unsigned int RATE = 44100;
constexpr unsigned int BINS = SpectrumAnalyser::BIN_COUNT;

double binCentre(unsigned int bin)
{
    return bin * static_cast<double>(RATE) / SpectrumAnalyser::WINDOW_SIZE;
}

std::vector<float> analyse(const std::vector<float>& window, unsigned int precision)
{
    SpectrumAnalyser analyser;
    std::vector<float> spectrum(precision, -1.0f);
    analyser.analyse(window.data(), spectrum.data(), precision);
    return spectrum;
}

TEST(SpectrumAnalyserTest, ASineAtABinCentreReadsItsAmplitudeThere)
{
    struct Case
    {
        unsigned int bin;
        double amplitude;
    };
    const Case cases[] = {{4, 1.0}, {20, 1.0}, {200, 0.5}, {450, 0.25}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("bin " + std::to_string(c.bin) + ", amplitude " + std::to_string(c.amplitude));
        const std::vector<float> spectrum =
            analyse(sines(RATE, {binCentre(c.bin)}, SpectrumAnalyser::WINDOW_SIZE, c.amplitude), BINS);
        EXPECT_NEAR(spectrum[c.bin], c.amplitude, 0.01 * c.amplitude);
        for (unsigned int i = 0; i < BINS; ++i)
        {
            EXPECT_GE(spectrum[i], 0.0f);
            // The triangle window's leakage falls with the square of the distance: about 40 % one
            // band away, under 1 % past eight.
            if (i + 8 < c.bin || i > c.bin + 8)
                EXPECT_LT(spectrum[i], 0.01 * c.amplitude) << "bin " << i;
        }
    }
}

// Half-way between two bin centres the window decides what each neighbour reads: a triangle
// window's response (sin(pi d / 2) / (pi d / 2))^2 at d bins off gives 0.81 half a bin away and
// 0.09 one and a half away (a rectangular window would give 0.64 and 0.21, a Hann window 0.85
// and 0.17).
TEST(SpectrumAnalyserTest, ASineBetweenTwoBinCentresLeaksIntoItsNeighboursAtTheTriangleWindowsLevel)
{
    struct Case
    {
        double binsOff; // distance of a bin centre from the sine
        double level;   // of the sine's amplitude
    };
    const Case cases[] = {{0.5, 0.8106}, {1.5, 0.0901}, {2.5, 0.0324}};
    for (unsigned int lower : {20u, 101u, 300u})
    {
        const double amplitude = 0.5;
        const std::vector<float> spectrum = analyse(
            sines(RATE, {binCentre(lower) + 0.5 * RATE / SpectrumAnalyser::WINDOW_SIZE},
                  SpectrumAnalyser::WINDOW_SIZE, amplitude),
            BINS);
        for (const Case& c : cases)
        {
            const unsigned int below = lower - static_cast<unsigned int>(c.binsOff - 0.5);
            const unsigned int above = lower + 1 + static_cast<unsigned int>(c.binsOff - 0.5);
            SCOPED_TRACE("sine between bins " + std::to_string(lower) + " and " + std::to_string(lower + 1) +
                         ", " + std::to_string(c.binsOff) + " bins off");
            EXPECT_NEAR(spectrum[below], c.level * amplitude, 0.004) << "bin " << below;
            EXPECT_NEAR(spectrum[above], c.level * amplitude, 0.004) << "bin " << above;
        }
    }
}

TEST(SpectrumAnalyserTest, SilenceReadsZeroAndPrecisionBoundsTheWrites)
{
    const std::vector<float> silence = analyse(std::vector<float>(SpectrumAnalyser::WINDOW_SIZE, 0.0f), BINS);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](float v) { return v == 0.0f; }));

    const std::vector<float> tone = sines(RATE, {binCentre(3)}, SpectrumAnalyser::WINDOW_SIZE, 0.8);
    const std::vector<float> full = analyse(tone, BINS);
    SpectrumAnalyser analyser;
    std::vector<float> part(64, 7.0f);
    analyser.analyse(tone.data(), part.data(), 16);
    for (unsigned int i = 0; i < 16; ++i)
        EXPECT_EQ(part[i], full[i]) << "bin " << i;
    for (unsigned int i = 16; i < 64; ++i)
        EXPECT_EQ(part[i], 7.0f) << "bin " << i << " written";

    // Past the 512 bands there is nothing to report.
    const std::vector<float> wide = analyse(tone, 1024);
    EXPECT_TRUE(std::all_of(wide.begin() + BINS, wide.end(), [](float v) { return v == 0.0f; }));
}

class PlayerSpectrumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VURKEL_REQUIRE_LAME();
        setEnvironment("SDL_AUDIODRIVER", "dummy");
    }

    // Waits (bounded) until the device has taken at least `ms` of music.
    static bool waitForPosition(Music& music, unsigned int ms)
    {
        for (int i = 0; i < 1000; ++i)
        {
            if (music.getMsPosition() >= ms)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    TempFolder dir;
};

TEST_F(PlayerSpectrumTest, ThePlayingChannelShowsTheToneOfItsFirstChannel)
{
    // Left at bin 20's centre, right at bin 60's: only the left one may show. A whole number of
    // periods, so that the loop point is seamless.
    const std::string path = dir.file("tone.mp3");
    ASSERT_TRUE(writeMp3(path, RATE, 2, sines(RATE, {binCentre(20), binCentre(60)}, 43 * 1024, 0.5), 192));

    Music music;
    ASSERT_TRUE(music.create());
    ASSERT_TRUE(music.loadFile(path));
    music.play();
    ASSERT_TRUE(waitForPosition(music, 200));

    std::vector<float> spectrum(BINS, -1.0f);
    music.getSpectrum(spectrum.data(), BINS);
    const auto peak = std::max_element(spectrum.begin(), spectrum.end());
    EXPECT_EQ(peak - spectrum.begin(), 20);
    EXPECT_NEAR(*peak, 0.5, 0.05);
    EXPECT_LT(spectrum[60], 0.01);
    EXPECT_TRUE(std::all_of(spectrum.begin(), spectrum.end(), [](float v) { return v >= 0.0f; }));
}

TEST_F(PlayerSpectrumTest, WithoutAPlayingChannelTheArrayIsLeftAlone)
{
    const std::string path = dir.file("tone.mp3");
    ASSERT_TRUE(writeMp3(path, RATE, 2, sines(RATE, {binCentre(20), binCentre(20)}, 8192, 0.5), 128));
    auto untouched = [](Music& music) {
        std::vector<float> spectrum(BINS, 7.0f);
        music.getSpectrum(spectrum.data(), BINS);
        return std::all_of(spectrum.begin(), spectrum.end(), [](float v) { return v == 7.0f; });
    };

    Music music;
    EXPECT_TRUE(untouched(music)) << "before create";
    ASSERT_TRUE(music.create());
    EXPECT_TRUE(untouched(music)) << "before loadFile";
    ASSERT_TRUE(music.loadFile(path));
    EXPECT_TRUE(untouched(music)) << "before play";
    music.play();
    ASSERT_TRUE(waitForPosition(music, 50));
    EXPECT_FALSE(untouched(music)) << "while playing";
    music.stop();
    EXPECT_TRUE(untouched(music)) << "after stop";
}
}
