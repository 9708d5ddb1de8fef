// The demo under both SDL 1.2 libraries a user may have: the classic one it is built against, and
// the compatibility layer over SDL 2 that most current distributions ship instead
// (scripts/fetch-sdl12-compat.sh extracts it into build/sdl12-compat/). The same binary is run
// against each; the same moments must look alike and the sound must be the music under both.
// Screenshots are kept in build/test-output/compat/.
#include "Harness.h"
#include "SdlLibraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

namespace fs = std::filesystem;
using namespace sdllibs;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
const char* const CAPTION = "Oxlen- (OpenGL)";

// A screenshot of the whole screen.
struct Picture
{
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;

    long count(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test) const
    {
        long n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
    long count(const std::function<bool(int, int, int)>& test) const { return count(0, 0, width, height, test); }
};

bool lit(int r, int g, int b) { return r + g + b > 90; }
bool red(int r, int g, int b) { return r > 60 && r > 2 * g && r > 2 * b; }

// The shape of a picture, coarse enough not to mind a camera a frame or two further on: the lit
// pixels of each block of a 4 x 3 grid.
std::vector<long> litLayout(const Picture& p)
{
    std::vector<long> blocks;
    for (int by = 0; by < 3; ++by)
        for (int bx = 0; bx < 4; ++bx)
            blocks.push_back(p.count(bx * p.width / 4, by * p.height / 3, (bx + 1) * p.width / 4,
                                     (by + 1) * p.height / 3, lit));
    return blocks;
}

// Pearson correlation of two equally long series.
double correlation(const std::vector<long>& a, const std::vector<long>& b)
{
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

struct Moment
{
    const char* name;
    milliseconds since; // after "Start !"
    // How far apart the two libraries' pictures may be: the timeline runs in real time, so two
    // runs catch it a few milliseconds apart, and the spectrum grid follows the sound's timing.
    double countRatio;       // lit (and red) pixel counts within this factor of each other
    double minCorrelation;   // of the coarse layouts
};

struct DemoRun
{
    std::vector<Picture> pictures;
    std::optional<std::string> windowSize;
    int status = -1;
    std::vector<std::string> out;
    std::string err;
    std::vector<std::int16_t> sound; // interleaved stereo as the disk driver wrote it
    double playedSeconds = 0;        // from "Start !" to the Escape press
};

// One run: the demo on a screen of `screen`, sound through the disk driver paced at about real
// time, a screenshot at each moment, then Escape.
DemoRun runDemo(const Library& library, const std::vector<Moment>& moments, const std::string& screen)
{
    harness::WorkDir dir;
    const fs::path raw = dir.path() / "sound.raw";
    harness::Options options = optionsFor(library, raw);
    options.screen = screen;
    options.limit = 120s;

    DemoRun run;
    harness::Demo demo(dir, options);
    if (!demo.waitForLine("Start !", 60s))
    {
        run.err = demo.err();
        return run;
    }
    const fs::path shots = harness::outputDir("compat");
    for (const Moment& moment : moments)
    {
        if (!demo.waitUntilAfterStart(moment.since))
            break;
        const fs::path png = shots / (std::string(library.name) + "-" + screen + "-" + moment.name + ".png");
        Picture picture;
        if (demo.screenshot(png))
            picture.rgb = harness::readPngRgb(png, picture.width, picture.height);
        run.pictures.push_back(std::move(picture));
    }
    run.windowSize = demo.windowSize(CAPTION);
    run.playedSeconds = duration<double>(steady_clock::now() - demo.startSeen()).count();
    demo.holdEscape();
    run.status = demo.wait(20s);
    run.out = demo.outLines();
    run.err = demo.err();
    run.sound = readSound(raw);
    return run;
}

// Console lines with numbers (texture and framebuffer ids) blanked out: those differ by library.
std::vector<std::string> withoutNumbers(const std::vector<std::string>& lines)
{
    std::vector<std::string> result;
    for (std::string line : lines)
    {
        for (char& c : line)
            if (std::isdigit(static_cast<unsigned char>(c)))
                c = '#';
        result.push_back(line);
    }
    return result;
}

void expectMusicWasPlayed(const DemoRun& run, const Library& library, const std::vector<std::int16_t>& music)
{
    const SoundCheck sound = checkSound(run.sound, music);
    ASSERT_TRUE(sound.hasMusic) << library.name << ": the disk file holds no music (" << run.sound.size() / 2
                                << " frames)\n" << run.err;
    // Paced by sleeps, the disk driver runs within a few percent of real time.
    const double musicSeconds = sound.musicFrames / RATE;
    EXPECT_GE(musicSeconds, run.playedSeconds * 0.9)
        << library.name << ": the music is intact for only " << musicSeconds << " s of " << run.playedSeconds << " s";
    EXPECT_LE(musicSeconds, run.playedSeconds * 1.1 + 0.5) << library.name;
    EXPECT_EQ(sound.strayFrames, 0u) << library.name << ": sound after the music's intact part";
    // From "Start !" on the music is due; before it the device plays silence for the start-up.
    EXPECT_LT(sound.leadingFrames / RATE, 10.0) << library.name;
}

void expectSamePicture(const Picture& classic, const Picture& compat, const Moment& moment)
{
    ASSERT_GT(classic.width, 0) << moment.name;
    ASSERT_EQ(compat.width, classic.width) << moment.name;
    ASSERT_EQ(compat.height, classic.height) << moment.name;
    const long classicLit = classic.count(lit), compatLit = compat.count(lit);
    // A black picture under both would compare equal: the classic one must show the scene.
    ASSERT_GT(classicLit, 2000) << moment.name << ": the classic library's picture is dark";
    EXPECT_GE(compatLit, classicLit / moment.countRatio) << moment.name << ": the layer's picture is darker";
    EXPECT_LE(compatLit, classicLit * moment.countRatio) << moment.name << ": the layer's picture is brighter";
    const long classicRed = classic.count(red), compatRed = compat.count(red);
    EXPECT_GE(compatRed, classicRed / moment.countRatio) << moment.name;
    EXPECT_LE(compatRed, classicRed * moment.countRatio) << moment.name;
    const double layout = correlation(litLayout(classic), litLayout(compat));
    EXPECT_GE(layout, moment.minCorrelation) << moment.name << ": the pictures are laid out differently";
    std::printf("[ compat   ] %-10s lit %ld / %ld, red %ld / %ld, layout correlation %.3f\n", moment.name,
                classicLit, compatLit, classicRed, compatRed, layout);
}
}

// Both libraries on a screen of the demo's own size, so that both show the 640 x 480 picture
// pixel for pixel on the whole screen (the layer scales nothing there, but still draws through
// its own framebuffer, which is what blacked the screen out).
TEST(SdlLibraries, SamePictureAndTheMusicUnderBoth)
{
    const std::optional<Library> compatFound = compatLibrary();
    if (!compatFound)
        GTEST_SKIP() << FETCH_HINT;
    const Library compat = *compatFound;

    const std::vector<Moment> moments = {
        {"trevolk", 1500ms, 1.25, 0.9},
        {"presents", 4300ms, 1.25, 0.9},
        {"spectrum", 15000ms, 1.6, 0.6},
    };
    const std::vector<std::int16_t> music = musicAsS16();
    ASSERT_FALSE(music.empty()) << "cannot decode data/music/vurkel.mp3";

    std::vector<DemoRun> runs;
    for (const Library& library : {classicLibrary(), compat})
    {
        runs.push_back(runDemo(library, moments, "640x480x24"));
        const DemoRun& run = runs.back();
        ASSERT_EQ(run.pictures.size(), moments.size()) << library.name << " ended early\n" << run.err;
        EXPECT_EQ(run.status, 0) << library.name << "\n" << run.err;
        EXPECT_NE(run.err.find(library.diskBanner), std::string::npos)
            << "not running on the " << library.name << " library:\n" << run.err;
        EXPECT_EQ(run.windowSize, std::optional<std::string>("640x480")) << library.name;
        expectMusicWasPlayed(run, library, music);
    }
    EXPECT_EQ(withoutNumbers(runs[1].out), withoutNumbers(runs[0].out));
    for (std::size_t i = 0; i < moments.size(); ++i)
        expectSamePicture(runs[0].pictures[i], runs[1].pictures[i], moments[i]);
}

// Full-screen 640 x 480 on a larger screen: the layer scales its framebuffer up on every swap.
// Without a window manager (as here) the X window keeps the mode's size while SDL 2 scales for
// the whole screen, so only part of the picture lands in the window: compared for light, not
// layout.
TEST(SdlLibraries, TheLayerShowsTheSceneWhenItScalesFullScreen)
{
    const std::optional<Library> compatFound = compatLibrary();
    if (!compatFound)
        GTEST_SKIP() << FETCH_HINT;
    const Library compat = *compatFound;
    const std::vector<Moment> moments = {{"trevolk", 1500ms, 0, 0}};

    const DemoRun run = runDemo(compat, moments, "1280x1024x24");
    ASSERT_EQ(run.pictures.size(), 1u) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.windowSize, std::optional<std::string>("640x480"));
    const Picture& picture = run.pictures[0];
    ASSERT_EQ(picture.width, 1280);
    // The window is centred; the grid and the title's letters must show in it.
    const int left = (1280 - 640) / 2, top = (1024 - 480) / 2;
    EXPECT_GT(picture.count(left, top, left + 640, top + 480, lit), 2000);
    EXPECT_GT(picture.count(left, top, left + 640, top + 480, red), 200);
}
