// Start-up and shutdown of the real demo, as a process on a private X server.
#include "Harness.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>

#include <algorithm>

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

// The size hints of the demo's window as xprop prints them: its smallest and largest size.
std::string sizeHints(const std::string& display)
{
    const std::string command =
        "DISPLAY=" + display + " xprop -name 'Oxlen- (OpenGL)' WM_NORMAL_HINTS 2>/dev/null | grep 'size:'";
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
// fixed (a larger window would show the picture in a corner); the default grabs it.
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
            EXPECT_EQ(sizeHints(demo.display()),
                      "\t\tprogram specified minimum size: 800 by 600\n\t\tprogram specified maximum size: 800 by 600\n");
        demo.holdEscape();
        EXPECT_EQ(demo.wait(30s), 0);
    }
}

// Missing files, hostile values, missing hardware and stop signals: fault_matrix_e2e_test.cpp.
