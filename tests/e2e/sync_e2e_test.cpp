// Music and timeline over one whole run. The timeline follows the system clock from "Start !"; the
// music follows the audio device's clock. Run against each SDL 1.2 library with the sound going
// through the disk driver, the test watches the disk file grow against the clock and checks what
// the demo answers for: the music starts with the timeline and reaches the device whole, without a
// sample lost or repeated. How fast the file grows is the disk driver's pacing (a sleep of whole
// milliseconds per buffer), not a sound card's clock: that figure is printed, and checked only to
// be near real time, which the measurement needs.
#include "Harness.h"
#include "SdlLibraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using namespace sdllibs;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
struct Growth
{
    double second;      // since "Start !" was seen
    std::size_t frames; // in the disk file then
};

bool hasLine(const std::vector<std::string>& lines, const std::string& wanted)
{
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// Least-squares slope of frames against seconds.
double framesPerSecond(const std::vector<Growth>& growth)
{
    double mt = 0, mf = 0;
    const double n = static_cast<double>(growth.size());
    for (const Growth& g : growth)
    {
        mt += g.second / n;
        mf += g.frames / n;
    }
    double stf = 0, stt = 0;
    for (const Growth& g : growth)
    {
        stf += (g.second - mt) * (g.frames - mf);
        stt += (g.second - mt) * (g.second - mt);
    }
    return stt > 0 ? stf / stt : 0.0;
}

class WholeRun : public ::testing::TestWithParam<const char*>
{
};
}

TEST_P(WholeRun, MusicStartsWithTheTimelineAndReachesTheDeviceWhole)
{
    std::optional<Library> library = classicLibrary();
    if (std::string(GetParam()) == "compat")
    {
        library = compatLibrary();
        if (!library)
            GTEST_SKIP() << FETCH_HINT;
    }
    const std::vector<std::int16_t> music = musicAsS16();
    ASSERT_FALSE(music.empty()) << "cannot decode data/music/vurkel.mp3";

    harness::WorkDir dir;
    // Nobody looks at the picture here: a small window keeps the software renderer from
    // crowding out the other tests running alongside (the timeline does not depend on it).
    dir.write("data/settings.ini", "seed 42\nhres 160\nvres 120\nfullscreen 1\n");
    const fs::path raw = dir.path() / "sound.raw";
    harness::Options options = optionsFor(*library, raw);
    options.limit = 200s;
    harness::Demo demo(dir, options);

    // Polled together, so that the file's size and the console lines share one clock.
    std::optional<steady_clock::time_point> start;
    std::optional<double> end;
    std::vector<Growth> growth;
    while (demo.running() && !end)
    {
        const auto now = steady_clock::now();
        std::error_code noFile;
        const std::uintmax_t bytes = fs::file_size(raw, noFile);
        const std::vector<std::string> lines = demo.outLines();
        if (!start && hasLine(lines, "Start !"))
            start = now;
        if (start)
        {
            const double second = duration<double>(now - *start).count();
            growth.push_back({second, noFile ? 0 : static_cast<std::size_t>(bytes / 4)});
            if (hasLine(lines, "End !"))
                end = second;
        }
        std::this_thread::sleep_for(5ms);
    }
    // On a loaded machine the demo may write "End !" and leave between two polls: the last poll
    // then stands for the end.
    if (start && !end && !growth.empty() && hasLine(demo.outLines(), "End !"))
        end = growth.back().second;
    ASSERT_TRUE(start) << demo.err();
    ASSERT_TRUE(end) << "the timeline did not end by itself\n" << demo.err();
    EXPECT_EQ(demo.wait(30s), 0) << demo.err();
    EXPECT_NE(demo.err().find(library->diskBanner), std::string::npos)
        << "not running on the " << library->name << " library:\n" << demo.err();

    const SoundCheck sound = checkSound(readSound(raw), music);
    ASSERT_TRUE(sound.hasMusic) << "the disk file holds no music\n" << demo.err();
    EXPECT_EQ(sound.strayFrames, 0u) << "the music is intact for only " << sound.musicFrames / RATE << " s";

    // The driver writes through a stdio buffer of 4 KiB (1024 frames): the file shows each buffer
    // up to 23 ms after it was handed over.
    const auto musicShown = std::find_if(growth.begin(), growth.end(),
                                         [&](const Growth& g) { return g.frames > sound.leadingFrames; });
    ASSERT_NE(musicShown, growth.end());
    const double startOffsetMs = 1000.0 * musicShown->second;
    EXPECT_LT(startOffsetMs, 100.0) << "the music started late after \"Start !\"";

    // Everything written by "End !" is the music, whole.
    const std::size_t framesAtEnd = growth.back().frames;
    EXPECT_GE(sound.leadingFrames + sound.musicFrames + 1024, framesAtEnd)
        << "the music reached the device only in part";
    const double musicSecondsAtEnd = (framesAtEnd - sound.leadingFrames) / RATE;
    const double rate = framesPerSecond(growth);
    // Music written ahead of (+) or behind (-) the timeline, along the run.
    double lowest = 0.0, highest = 0.0;
    for (const Growth& g : growth)
        if (g.frames > sound.leadingFrames)
        {
            const double drift = (g.frames - sound.leadingFrames) / RATE - g.second;
            lowest = std::min(lowest, drift);
            highest = std::max(highest, drift);
        }
    std::printf("[ sync     ] %s library: timeline %.2f s from \"Start !\" to \"End !\", music written by then "
                "%.2f s (%+.3f s; between %+.3f and %+.3f s along the run); disk driver paced at %.0f frames/s "
                "(%+.2f %% of real time); music shown in the file %.0f ms after \"Start !\"; %zu frames intact, "
                "none lost or repeated\n",
                library->name, *end, musicSecondsAtEnd, musicSecondsAtEnd - *end, lowest, highest, rate,
                100.0 * (rate / RATE - 1.0), startOffsetMs, sound.musicFrames);
    RecordProperty("driftSeconds", std::to_string(musicSecondsAtEnd - *end));
    RecordProperty("driverPacePercent", std::to_string(100.0 * (rate / RATE - 1.0)));
    // The drift figure stands for a device only while the driver keeps close to real time.
    EXPECT_NEAR(rate / RATE, 1.0, 0.06);
}

INSTANTIATE_TEST_SUITE_P(SdlLibraries, WholeRun, ::testing::Values("classic", "compat"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
