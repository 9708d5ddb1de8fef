// Start-up and shutdown of the real demo, as a process on a private X server.
#include "Harness.h"
#include "SdlLibraries.h"
#include "XorgDummy.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <cstdio>

#include <algorithm>
#include <optional>
#include <filesystem>
#include <fstream>
#include <map>

using namespace std::chrono_literals;

namespace
{
const std::vector<std::string> STARTUP_LINES = {
    "Tarnis initiliased", "Music created", "Scene creation", "Geometry generation", "Texture preparation (R2T)",
    "Frame buffer preparation (R2T)", "FrameBuffer created", "Start !"};
const std::vector<std::string> SHUTDOWN_LINES = {"End !", "Music deleted", "Tarnis closed"};

// True if `wanted` appear in `lines` in this order (other lines may come between them).
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    auto at = lines.begin();
    for (const std::string& line : wanted)
    {
        at = std::find(at, lines.end(), line);
        if (at == lines.end())
            return false;
        ++at;
    }
    return true;
}

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Starts the demo, waits for "Start !", holds Escape and gives the exit status.
int startAndEscape(harness::Demo& demo)
{
    if (!demo.waitForLine("Start !", 60s))
        return -100;
    demo.holdEscape();
    const int status = demo.wait(30s);
    demo.releaseKeys();
    return status;
}
}

TEST(Startup, EscapeEndsANormalRunWithEveryLineInOrder)
{
    harness::WorkDir dir;
    harness::Demo demo(dir);
    ASSERT_TRUE(demo.waitForLine("Start !", 60s)) << demo.out() << demo.err();
    EXPECT_EQ(demo.windowSize("Oxlen- (OpenGL)"), std::optional<std::string>("640x480"));
    demo.holdEscape();
    EXPECT_EQ(demo.wait(30s), 0) << demo.err();
    const std::vector<std::string> lines = demo.outLines();
    EXPECT_TRUE(inOrder(lines, STARTUP_LINES)) << demo.out();
    EXPECT_TRUE(inOrder(lines, SHUTDOWN_LINES)) << demo.out();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("GL Texture ID created: ", 0) == 0; }),
              2);
    // The framebuffer named at creation is the one deleted after "End !".
    auto created = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("New FrameBuffer id: ", 0) == 0; });
    ASSERT_NE(created, lines.end());
    const std::string id = created->substr(std::string("New FrameBuffer id: ").size());
    EXPECT_TRUE(inOrder(lines, {"End !", "FrameBuffer '" + id + "' deleted", "Music deleted", "Tarnis closed"}));
    EXPECT_EQ(lines.back(), "Tarnis closed");
}

struct SettingsCase
{
    const char* name;
    std::optional<std::string> settings; // nullopt: no file at all
    std::string windowSize;
    std::string stderrHolds;
};

void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartupSettings : public testing::TestWithParam<SettingsCase>
{
};

TEST_P(StartupSettings, OpensTheWindowTheSettingsAskFor)
{
    const SettingsCase& c = GetParam();
    harness::WorkDir dir;
    if (c.settings)
        dir.write("data/settings.ini", *c.settings);
    else
        dir.remove("data/settings.ini");
    harness::Demo demo(dir);
    ASSERT_TRUE(demo.waitForLine("Start !", 60s)) << demo.err();
    EXPECT_EQ(demo.windowSize("Oxlen- (OpenGL)"), std::optional<std::string>(c.windowSize));
    demo.holdEscape();
    EXPECT_EQ(demo.wait(30s), 0);
    if (c.stderrHolds.empty())
        EXPECT_EQ(demo.err(), "");
    else
        EXPECT_NE(demo.err().find(c.stderrHolds), std::string::npos) << demo.err();
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartupSettings,
    testing::Values(SettingsCase{"Sized", "seed 7\nhres 800\nvres 600\n", "800x600", ""},
                    SettingsCase{"Truncated", "hres 320.9 vres 240.2", "320x240", ""}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// Whether another client holds the pointer now (a full-screen SDL 1.2 window grabs it).
bool pointerHeld(const std::string& display)
{
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    const int result = XGrabPointer(x, DefaultRootWindow(x), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                                    CurrentTime);
    if (result == GrabSuccess)
        XUngrabPointer(x, CurrentTime);
    XCloseDisplay(x);
    return result == AlreadyGrabbed;
}

// The lines of a property of the demo's window, as xprop prints them, that hold `words`.
std::string windowHints(const std::string& display, const std::string& property, const std::string& words)
{
    const std::string command = "DISPLAY=" + display + " xprop -name 'Oxlen- (OpenGL)' " + property +
                                " 2>/dev/null | grep '" + words + "' | sed 's/: 0x[0-9a-f]*$/: id/'";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof(line), pipe))
            text += line;
        pclose(pipe);
    }
    return text;
}

// "fullscreen 0.5" truncates to 0: a window, which does not grab the pointer and whose size is
// fixed (a larger window would show the picture in a corner); the default grabs it. Either has the
// demo's icon, and its mask (the icon's corners are transparent).
TEST(StartupWindow, WindowedFollowsTruncationAndIsNotResizable)
{
    for (const bool fullscreen : {false, true})
    {
        SCOPED_TRACE(fullscreen ? "full screen" : "fullscreen 0.5");
        harness::WorkDir dir;
        dir.write("data/settings.ini", fullscreen ? "hres 800\nvres 600\n" : "fullscreen 0.5\nhres 800\nvres 600\n");
        harness::Demo demo(dir);
        ASSERT_TRUE(demo.waitForLine("Start !", 60s)) << demo.err();
        EXPECT_EQ(demo.windowSize("Oxlen- (OpenGL)"), std::optional<std::string>("800x600"));
        EXPECT_EQ(pointerHeld(demo.display()), fullscreen);
        if (!fullscreen)
            EXPECT_EQ(windowHints(demo.display(), "WM_NORMAL_HINTS", "size:"),
                      "\t\tprogram specified minimum size: 800 by 600\n\t\tprogram specified maximum size: 800 by 600\n");
        EXPECT_EQ(windowHints(demo.display(), "WM_HINTS", "icon"),
                  "\t\tbitmap id # to use for icon: id\n\t\tbitmap id # of mask for icon: id\n");
        demo.holdEscape();
        EXPECT_EQ(demo.wait(30s), 0);
    }
}

// Missing files, hostile values, missing hardware and stop signals: fault_matrix_e2e_test.cpp.

// With "stats 1" the frame report, printed before "End !", is also kept in the user's state folder
// ($XDG_STATE_HOME, else ~/.local/state), so that a run started from a launcher leaves it; the last
// line names the file. Without it nothing is written there.
TEST(StartupReport, StatsOneKeepsTheFrameReportInTheStateFolder)
{
    struct Case
    {
        const char* name;
        const char* settings;
        std::map<std::string, std::string> env; // paths relative to the work folder
        std::vector<std::string> unsetEnv;
        const char* file;                         // relative to the work folder; null: none written
        const char* stderrHolds;                  // null: nothing on stderr
    };
    const char* const withStats = "stats 1\n";
    const std::vector<Case> cases = {
        {"stats 1, XDG_STATE_HOME", withStats, {{"XDG_STATE_HOME", "xdg"}}, {}, "xdg/vurkel/frame-report.txt", nullptr},
        {"stats 1, only HOME", withStats, {{"HOME", "home"}}, {"XDG_STATE_HOME"},
         "home/.local/state/vurkel/frame-report.txt", nullptr},
        {"stats 0", "stats 0\n", {{"XDG_STATE_HOME", "xdg"}, {"HOME", "home"}}, {}, nullptr, nullptr},
        {"stats 1, a state folder that is a file", withStats, {{"XDG_STATE_HOME", "blocked"}}, {}, nullptr,
         "Fail to write the frame report '"},
        // Refused at once, without waiting for a reader; the normal shutdown follows.
        {"stats 1, the report's file a FIFO", withStats, {{"XDG_STATE_HOME", "fifo"}}, {}, nullptr,
         "/fifo/vurkel/frame-report.txt': not a regular file\n"},
    };
    for (const Case& c : cases)
    {
        harness::WorkDir dir;
        dir.write("data/settings.ini", std::string("seed 42\nhres 640\nvres 480\n") + c.settings);
        dir.write("blocked", "a file, not a folder\n");
        std::filesystem::create_directories(dir.path() / "fifo" / "vurkel");
        ASSERT_EQ(mkfifo((dir.path() / "fifo" / "vurkel" / "frame-report.txt").c_str(), 0600), 0);
        harness::Options options;
        for (const auto& [name, relative] : c.env)
            options.env[name] = (dir.path() / relative).string();
        options.unsetEnv = c.unsetEnv;
        harness::Demo demo(dir, options);
        EXPECT_EQ(startAndEscape(demo), 0) << c.name << "\n" << demo.err();
        const std::vector<std::string> lines = demo.outLines();
        const auto title = std::find(lines.begin(), lines.end(), "Frame statistics");
        const auto end = std::find(lines.begin(), lines.end(), "End !");
        EXPECT_EQ(title != lines.end(), std::string(c.settings) == withStats) << c.name << "\n" << demo.out();
        if (c.stderrHolds)
            EXPECT_NE(demo.err().find(c.stderrHolds), std::string::npos) << c.name << "\n" << demo.err();
        else
            EXPECT_EQ(demo.err(), "") << c.name;
        if (std::string(c.settings) == withStats)
        {
            // The report then "End !" and the shutdown's lines, whatever became of the file.
            ASSERT_TRUE(end != lines.end()) << c.name << "\n" << demo.out();
            EXPECT_EQ(lines.back(), "Tarnis closed") << c.name;
        }
        for (const char* folder : {"xdg", "home", "state"})
            if (!c.file || std::string(c.file).rfind(folder, 0) != 0)
                EXPECT_FALSE(std::filesystem::exists(dir.path() / folder)) << c.name << ": " << folder << " written";
        if (!c.file)
            continue;
        const std::filesystem::path file = dir.path() / c.file;
        ASSERT_TRUE(title != lines.end() && end != lines.end() && title < end) << c.name;
        // The file holds the report as printed, from its title to the verdict's sentence.
        EXPECT_EQ(*(end - 1), "Frame report kept in '" + file.string() + "'") << c.name;
        std::ifstream in(file);
        std::vector<std::string> kept;
        for (std::string line; std::getline(in, line);)
            kept.push_back(line);
        EXPECT_EQ(kept, std::vector<std::string>(title, end - 1)) << c.name;
        EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const std::string& l) {
            return l.rfind("Kept up: ", 0) == 0 || l.rfind("Fell behind: ", 0) == 0;
        })) << c.name;
    }
}

// The report names the rate the frames were paced to and how: Xvfb reports no refresh rate, so
// 60 Hz; with vsync 0 by waiting, said so; asked for, a sync that llvmpipe on Xvfb does not keep
// (or a driver that refuses it) also ends in waiting, never in vsync 0. Then the motion's figure.
TEST(StartupReport, NamesThePacingAndTheMotionsEvenness)
{
    struct Case
    {
        const char* settings;
        const char* pacingRow; // null: any row but vsync 0's
    };
    const Case cases[] = {
        {"stats 1\nvsync 0\n", "| pacing | 60.0 Hz by waiting, assumed (vsync 0; the X server gives no rate) |"},
        {"stats 1\n", nullptr},
    };
    for (const Case& c : cases)
    {
        harness::WorkDir dir;
        dir.write("data/settings.ini", std::string("seed 42\nhres 640\nvres 480\n") + c.settings);
        harness::Options options;
        options.env["XDG_STATE_HOME"] = (dir.path() / "state").string();
        harness::Demo demo(dir, options);
        EXPECT_EQ(startAndEscape(demo), 0) << c.settings << demo.err();
        const std::vector<std::string> lines = demo.outLines();
        const auto row = [&lines](const std::string& start) {
            const auto found = std::find_if(lines.begin(), lines.end(),
                                            [&start](const std::string& l) { return l.rfind(start, 0) == 0; });
            return found == lines.end() ? std::string() : *found;
        };
        const std::string pacing = row("| pacing | ");
        if (c.pacingRow)
            EXPECT_EQ(pacing, c.pacingRow) << demo.out();
        else
        {
            EXPECT_EQ(pacing.rfind("| pacing | 60.0 Hz by ", 0), 0u) << demo.out();
            EXPECT_EQ(pacing.find("vsync 0"), std::string::npos) << pacing;
        }
        EXPECT_NE(row("| frames per second | ").find(" paced to 60.0 by "), std::string::npos) << demo.out();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Motion"), lines.end()) << demo.out();
        EXPECT_NE(row("| motion evenness | "), "") << demo.out();
    }
}

// hres 0 with vres 0, or --native over the settings' size: the display's own size, no mode
// switch, and the 4:3 picture as large as the screen holds it between black bars: beside it on
// Xvfb's 1920 x 1080, above and below it on Xorg's 1280 x 1024, where a mode switch would really
// happen and is looked for while the demo plays and after it ends. Some time into the titles
// something is lit inside the picture, up to the edges the bars are at, and nothing outside it.
struct NativeCase
{
    const char* name;
    const char* settings;
    std::vector<std::string> args;
    bool underCompat; // SDL's compatibility layer over SDL 2, which does not take 0 x 0 itself
    bool onXorg;      // Xorg's dummy driver (1280 x 1024) instead of an Xvfb of 1920 x 1080
};

void PrintTo(const NativeCase& c, std::ostream* out)
{
    *out << c.name;
}

class NativeSize : public testing::TestWithParam<NativeCase>
{
};

TEST_P(NativeSize, ShowsThePictureBetweenBars)
{
    const NativeCase& c = GetParam();
    harness::WorkDir dir;
    dir.write("data/settings.ini", c.settings);
    harness::Options options;
    options.screen = "1920x1080x24";
    options.args = c.args;
    int screenWidth = 1920, screenHeight = 1080;
    std::optional<XorgDummy> xorg;
    if (c.onXorg)
    {
        xorg.emplace();
        if (xorg->display().empty())
            GTEST_SKIP() << "Xorg with the dummy video driver cannot start here (it needs root and "
                            "xserver-xorg-video-dummy): whether the mode stays is not checked here";
        ASSERT_EQ(xorg->mode(), std::optional<std::string>("1280x1024"));
        options.display = xorg->display();
        screenWidth = 1280;
        screenHeight = 1024;
    }
    if (c.underCompat)
    {
        const std::optional<sdllibs::Library> compat = sdllibs::compatLibrary();
        if (!compat)
            GTEST_SKIP() << sdllibs::FETCH_HINT;
        options.env["LD_LIBRARY_PATH"] = compat->dir->string();
    }
    const std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight);
    harness::Demo demo(dir, options);
    ASSERT_TRUE(demo.waitForLine("Start !", 60s)) << demo.err();
    EXPECT_EQ(demo.windowSize("Oxlen- (OpenGL)"), std::optional<std::string>(screen));
    ASSERT_TRUE(demo.waitUntilAfterStart(3s));
    if (xorg)
        EXPECT_EQ(xorg->mode(), std::optional<std::string>(screen)) << "the mode switched while the demo played";
    const std::filesystem::path png = dir.path() / "native.png";
    ASSERT_TRUE(demo.screenshot(png));
    demo.holdEscape();
    EXPECT_EQ(demo.wait(30s), 0);
    EXPECT_EQ(demo.err(), "");
    EXPECT_EQ(demo.screenSize(), std::optional<std::string>(screen));
    if (xorg)
        EXPECT_EQ(xorg->mode(), std::optional<std::string>(screen)) << "the mode changed after the demo";

    int width = 0, height = 0;
    const std::vector<unsigned char> rgb = harness::readPngRgb(png, width, height);
    ASSERT_EQ(width, screenWidth);
    ASSERT_EQ(height, screenHeight);
    // The picture: 1440 x 1080 from column 240 on Xvfb, 1280 x 960 from row 32 on Xorg.
    const bool barsBeside = width * 3 >= height * 4;
    const int pictureWidth = barsBeside ? height * 4 / 3 : width;
    const int pictureHeight = barsBeside ? height : width * 3 / 4;
    const int left = (width - pictureWidth) / 2, top = (height - pictureHeight) / 2;
    int firstX = width, lastX = -1, firstY = height, lastY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            if (std::max({p[0], p[1], p[2]}) > 0)
            {
                firstX = std::min(firstX, x);
                lastX = std::max(lastX, x);
                firstY = std::min(firstY, y);
                lastY = std::max(lastY, y);
            }
        }
    EXPECT_GE(firstX, left);
    EXPECT_LE(lastX, left + pictureWidth - 1);
    EXPECT_GE(firstY, top);
    EXPECT_LE(lastY, top + pictureHeight - 1);
    const int first = barsBeside ? firstX : firstY, last = barsBeside ? lastX : lastY;
    const int start = barsBeside ? left : top, end = barsBeside ? left + pictureWidth : top + pictureHeight;
    EXPECT_LT(first, start + 20) << "the picture reaches its first edge";
    EXPECT_GT(last, end - 20) << "the picture reaches its last edge";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NativeSize,
    testing::Values(NativeCase{"Settings", "hres 0\nvres 0\n", {}, false, false},
                    NativeCase{"CommandLine", "hres 800\nvres 600\n", {"--native"}, false, false},
                    NativeCase{"SettingsUnderCompat", "hres 0\nvres 0\n", {}, true, false},
                    // Without --native the settings' 640 x 480 would switch the mode.
                    NativeCase{"CommandLineOnXorg", "hres 640\nvres 480\n", {"--native"}, false, true}),
    [](const testing::TestParamInfo<NativeCase>& info) { return std::string(info.param.name); });
