// How the composed picture looks: bright lines get a soft halo, fade dims everything, the beat
// brightens, and a full grid stays a dark picture with light lines. With VURKEL_SHOT_DIR set,
// each case also leaves its picture there as a PPM.
#include "GLTestContext.h"
#include "SceneDoubles.h"
#include "TempFolder.h"

#include "Tarnis/GLWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <filesystem>

namespace
{
const unsigned int SHOT_WIDTH = 640;
const unsigned int SHOT_HEIGHT = 480;

// A white horizontal segment across the middle of the picture, far from the grid: the camera
// looks straight at it from 10 units away.
void lookAtOneWhiteLine(StillScene& scene)
{
    scene.setCamera(Vector3f(0.0f, 50.0f, -10.0f), Vector3f(0.0f, 0.0f, 10.0f));
    scene.lines.clear();
    scene.lines.addLine(Point(Vector3f(-2.0f, 50.0f, 0.0f), Colour4(1, 1, 1, 1)),
                        Point(Vector3f(2.0f, 50.0f, 0.0f), Colour4(1, 1, 1, 1)));
}

class GlowPicture : public GLTestOfSize<SHOT_WIDTH, SHOT_HEIGHT>
{
protected:
    static void SetUpTestSuite()
    {
        GLTestOfSize::SetUpTestSuite();
        if (engine)
            composer = std::make_unique<GlowComposer>(*window());
    }
    static void TearDownTestSuite()
    {
        composer.reset();
        GLTestOfSize::TearDownTestSuite();
    }

    // Composes one frame and reads it back before the swap (RGBA, bottom row first).
    std::vector<unsigned char> compose(const std::string& shotName, GlowComposer* pWith = nullptr)
    {
        composeFrame(*window(), timeline.sm, (pWith ? pWith : composer.get())->resources());
        const std::vector<unsigned char> pixels = readPixels();
        window()->refresh();
        if (const char* dir = std::getenv("VURKEL_SHOT_DIR"))
            writePpm(std::string(dir) + "/" + shotName + ".ppm", pixels, SHOT_WIDTH, SHOT_HEIGHT);
        return pixels;
    }

    // Brightest channel of a pixel.
    static int level(const std::vector<unsigned char>& pixels, unsigned int x, unsigned int y)
    {
        const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * SHOT_WIDTH + x) * 4];
        return std::max({p[0], p[1], p[2]});
    }

    static double meanLevel(const std::vector<unsigned char>& pixels)
    {
        double sum = 0.0;
        for (unsigned int y = 0; y < SHOT_HEIGHT; ++y)
            for (unsigned int x = 0; x < SHOT_WIDTH; ++x)
                sum += level(pixels, x, y);
        return sum / (SHOT_WIDTH * SHOT_HEIGHT);
    }

    // The grid with a wave running over it, a mound, and a few coloured wire shapes.
    void lookAtALivelyGrid()
    {
        timeline.scene->setCamera(Vector3f(92.0f, 6.0f, 60.0f), Vector3f(-6.0f, -2.5f, -4.0f));
        Grid& grid = timeline.sm.getGrid();
        grid.makeImpulsion(30, 47, Colour4(1.0f, 0.11f, 0.0f, 1.0f), 0, 30);
        for (int step = 0; step < 10; ++step)
            grid.updateImpulsion();
        grid.makeElevation(45, 30, 6.0f, 0);
        const std::vector<float> spectrum(16, 0.3f);
        grid.updateSpectrum(spectrum.data(), 512);
        timeline.scene->lines.clear();
        const Colour4 palette[3] = {Colour4(0.0f, 0.74f, 0.19f, 1.0f), Colour4(1.0f, 0.8f, 0.0f, 1.0f),
                                    Colour4(0.39f, 0.29f, 0.847f, 1.0f)};
        for (int k = 0; k < 3; ++k)
        {
            const float cx = 70.0f - 6.0f * k;
            const float cz = 52.0f - 8.0f * k;
            const Point apex(Vector3f(cx, 6.0f, cz), palette[k]);
            const Point base[4] = {Point(Vector3f(cx - 2, 1, cz - 2), palette[k]),
                                   Point(Vector3f(cx + 2, 1, cz - 2), palette[k]),
                                   Point(Vector3f(cx + 2, 1, cz + 2), palette[k]),
                                   Point(Vector3f(cx - 2, 1, cz + 2), palette[k])};
            for (int c = 0; c < 4; ++c)
            {
                timeline.scene->lines.addLine(apex, base[c]);
                timeline.scene->lines.addLine(base[c], base[(c + 1) % 4]);
            }
        }
    }

    static inline std::unique_ptr<GlowComposer> composer;
    StillTimeline timeline;
};

TEST_F(GlowPicture, ABrightLineGetsAHaloThatFadesWithDistance)
{
    lookAtOneWhiteLine(*timeline.scene);
    timeline.scene->setValues(0.0f, 1.0f);
    const std::vector<unsigned char> pixels = compose("line");

    // Find the line's row in the middle column.
    const unsigned int x = SHOT_WIDTH / 2;
    unsigned int lineRow = 0;
    for (unsigned int y = 0; y < SHOT_HEIGHT; ++y)
        if (level(pixels, x, y) > level(pixels, x, lineRow))
            lineRow = y;
    EXPECT_EQ(level(pixels, x, lineRow), 255);
    ASSERT_GT(lineRow, 40u);
    ASSERT_LT(lineRow, SHOT_HEIGHT - 40);

    // Above the line: lit next to it, darker and darker further out, black far away.
    std::vector<int> profile;
    for (unsigned int d = 3; d <= 15; d += 3)
        profile.push_back(level(pixels, x, lineRow + d));
    EXPECT_GT(profile.front(), 40);
    for (std::size_t i = 1; i < profile.size(); ++i)
        EXPECT_LE(profile[i], profile[i - 1]) << "at " << 3 * (i + 1) << " pixels";
    EXPECT_LT(profile.back(), profile.front() / 2);
    EXPECT_EQ(level(pixels, x, lineRow + 35), 0);
}

TEST_F(GlowPicture, TheHaloIsAsWideSidewaysAsUpwardsOnAWideWindow)
{
    // A horizontal segment above the middle of the picture, a vertical one below it.
    lookAtOneWhiteLine(*timeline.scene);
    const Colour4 white(1, 1, 1, 1);
    timeline.scene->lines.clear();
    timeline.scene->lines.addLine(Point(Vector3f(-3.0f, 51.0f, 0.0f), white), Point(Vector3f(-0.5f, 51.0f, 0.0f), white));
    timeline.scene->lines.addLine(Point(Vector3f(1.5f, 47.0f, 0.0f), white), Point(Vector3f(1.5f, 49.5f, 0.0f), white));
    timeline.scene->setValues(0.0f, 1.0f);
    const std::vector<unsigned char> pixels = compose("cross");

    // The top edge of the upper segment and the rightmost edge of the lower one, each with the
    // middle of the segment along it.
    unsigned int top = 0, right = 0;
    std::vector<unsigned int> alongTop, alongRight;
    for (unsigned int y = 0; y < SHOT_HEIGHT; ++y)
        for (unsigned int x = 0; x < SHOT_WIDTH; ++x)
            if (level(pixels, x, y) == 255)
            {
                if (y >= SHOT_HEIGHT / 2)
                    top = std::max(top, y);
                else
                    right = std::max(right, x);
            }
    for (unsigned int x = 0; x < SHOT_WIDTH; ++x)
        if (level(pixels, x, top) == 255)
            alongTop.push_back(x);
    for (unsigned int y = 0; y < SHOT_HEIGHT / 2; ++y)
        if (level(pixels, right, y) == 255)
            alongRight.push_back(y);
    ASSERT_FALSE(alongTop.empty());
    ASSERT_FALSE(alongRight.empty());
    const unsigned int middleColumn = alongTop[alongTop.size() / 2];
    const unsigned int middleRow = alongRight[alongRight.size() / 2];
    for (unsigned int d = 2; d <= 12; d += 2)
        EXPECT_NEAR(level(pixels, middleColumn, top + d), level(pixels, right + d, middleRow), 12) << d << " pixels out";
}

TEST_F(GlowPicture, FadeScalesThePictureAndTheBeatBrightensIt)
{
    lookAtOneWhiteLine(*timeline.scene);
    timeline.scene->lines.clear();
    timeline.scene->lines.addLine(Point(Vector3f(-2.0f, 50.0f, 0.0f), Colour4(0.5f, 0.5f, 0.5f, 1)),
                                  Point(Vector3f(2.0f, 50.0f, 0.0f), Colour4(0.5f, 0.5f, 0.5f, 1)));
    struct Case
    {
        float pulse;
        float fade;
        double mean;
    };
    std::vector<Case> cases = {{0.0f, 0.0f, 0}, {0.0f, 0.5f, 0}, {0.0f, 1.0f, 0}, {1.0f, 1.0f, 0}};
    for (Case& c : cases)
    {
        timeline.scene->setValues(c.pulse, c.fade);
        c.mean = meanLevel(compose("fade" + std::to_string(c.fade) + "-pulse" + std::to_string(c.pulse)));
    }
    EXPECT_EQ(cases[0].mean, 0.0) << "fade 0 is black, glow included";
    EXPECT_GT(cases[1].mean, 0.0);
    EXPECT_LT(cases[1].mean, 0.65 * cases[2].mean);
    EXPECT_GT(cases[3].mean, 1.2 * cases[2].mean);
}

TEST_F(GlowPicture, TheGlowLightsTheLinesWithoutWashingThePictureOut)
{
    lookAtALivelyGrid();
    timeline.scene->setValues(1.0f, 1.0f);
    compose("grid-beat");
    timeline.scene->setValues(0.0f, 1.0f);
    const std::vector<unsigned char> glowing = compose("grid");

    // The same frame without the glow: the vertical blur adds nothing.
    TempFolder folder;
    const std::string dir = VURKEL_SOURCE_DIR "/data/shaders/";
    for (const char* name : {"pulse.vs", "pulse.ps", "hblur.vs", "hblur.ps", "vblur.vs", "screen_quad.vs", "blur.glsl"})
        std::filesystem::copy_file(dir + name, folder.file(name));
    folder.write("vblur.ps", "#version 120\nvoid main() { gl_FragColor = vec4(0.0); }\n");
    testing::internal::CaptureStdout();
    std::vector<unsigned char> plain;
    {
        GlowComposer withoutGlow(*window(), folder.path + "/");
        plain = compose("grid-without-glow", &withoutGlow);
    }
    testing::internal::GetCapturedStdout();

    // Sky above the far edge of the grid stays black.
    EXPECT_EQ(level(glowing, SHOT_WIDTH / 2, SHOT_HEIGHT - 2), 0);
    // Dark stays dark: hardly fewer dark pixels than without the glow.
    const auto darkShare = [](const std::vector<unsigned char>& pixels) {
        std::size_t dark = 0;
        for (unsigned int y = 0; y < SHOT_HEIGHT; ++y)
            for (unsigned int x = 0; x < SHOT_WIDTH; ++x)
                dark += level(pixels, x, y) < 40;
        return double(dark) / (SHOT_WIDTH * SHOT_HEIGHT);
    };
    EXPECT_GT(darkShare(glowing), 0.85 * darkShare(plain));
    EXPECT_GT(darkShare(glowing), 0.4);
    // The glow adds light, but less than the scene itself holds.
    EXPECT_GT(meanLevel(glowing), 1.1 * meanLevel(plain));
    EXPECT_LT(meanLevel(glowing), 1.6 * meanLevel(plain));
}

// A 4K frame's picture, drawn off screen behind a small window.
class GlowPictureAt2160 : public GLTestOfSize<64, 48>
{
protected:
    static constexpr unsigned int PICTURE_WIDTH = 2880, PICTURE_HEIGHT = 2160;

    static void SetUpTestSuite()
    {
        GLTestOfSize::SetUpTestSuite();
        if (!engine)
            return;
        static_cast<GLWindow*>(window())->drawOffScreen(PICTURE_WIDTH, PICTURE_HEIGHT);
        testing::internal::CaptureStdout();
        composer = std::make_unique<GlowComposer>(*window());
        testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite()
    {
        composer.reset();
        GLTestOfSize::TearDownTestSuite();
    }

    static int level(const std::vector<unsigned char>& pixels, unsigned int x, unsigned int y)
    {
        const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * PICTURE_WIDTH + x) * 4];
        return std::max({p[0], p[1], p[2]});
    }

    // The largest fall from one pixel to the next along a halo, against its mean fall per pixel
    // over the whole way from the line (255) to black: 1 for an even slope, about as many as the
    // pixels between two taps where the halo comes in steps.
    static double steepestFallAgainstMean(const std::vector<int>& halo)
    {
        int steepest = 0;
        for (std::size_t i = 1; i < halo.size(); ++i)
            steepest = std::max(steepest, halo[i - 1] - halo[i]);
        return steepest / (255.0 / static_cast<double>(halo.size()));
    }

    static inline std::unique_ptr<GlowComposer> composer;
    StillTimeline timeline;
};

// The halo beside a white line fades smoothly, upwards (the vertical blur) and sideways past its
// end (the horizontal one): no fall from one pixel to the next is much steeper than the mean.
// Taps 9 pixels apart over the picture's own texels gave rings: flat for 9 pixels, then a fall.
TEST_F(GlowPictureAt2160, TheHaloFadesWithoutRings)
{
    lookAtOneWhiteLine(*timeline.scene);
    timeline.scene->setValues(0.0f, 1.0f);
    composeFrame(*window(), timeline.sm, composer->resources());
    const std::vector<unsigned char> pixels = readPixels(PICTURE_WIDTH, PICTURE_HEIGHT);

    // The line's top edge in the middle column, and its right end on the row in its middle.
    const unsigned int x = PICTURE_WIDTH / 2;
    unsigned int bottom = PICTURE_HEIGHT, top = 0;
    for (unsigned int y = 0; y < PICTURE_HEIGHT; ++y)
        if (level(pixels, x, y) == 255)
        {
            bottom = std::min(bottom, y);
            top = y;
        }
    ASSERT_LT(bottom, top);
    const unsigned int row = (bottom + top) / 2;
    unsigned int end = x;
    while (end + 1 < PICTURE_WIDTH && level(pixels, end + 1, row) == 255)
        ++end;

    std::vector<int> upwards, sideways;
    for (unsigned int y = top + 1; y < PICTURE_HEIGHT && level(pixels, x, y) > 0; ++y)
        upwards.push_back(level(pixels, x, y));
    for (unsigned int e = end + 1; e < PICTURE_WIDTH && level(pixels, e, row) > 0; ++e)
        sideways.push_back(level(pixels, e, row));
    // The reach of 8 pixels at 480 is 36 here.
    for (const std::vector<int>* halo : {&upwards, &sideways})
    {
        SCOPED_TRACE(halo == &upwards ? "upwards" : "sideways");
        EXPECT_GT(halo->size(), 25u);
        EXPECT_LT(steepestFallAgainstMean(*halo), 1.5);
    }
}
}
