#include "XorgDummy.h"

#include "Harness.h"

#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace
{
// Two modes, the screen's 1280 x 1024 and the 640 x 480 a full-screen demo switches to.
const char* const XORG_CONF = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AllowMouseOpenFail" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
  Modeline "640x480" 25.18 640 656 752 800 480 490 492 525 -hsync -vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1280x1024" "640x480"
    Virtual 1280 1024
  EndSubSection
EndSection
)";
}

XorgDummy::XorgDummy()
{
    if (geteuid() != 0 || access("/usr/lib/xorg/modules/drivers/dummy_drv.so", R_OK) != 0)
        return;
    folder = std::filesystem::temp_directory_path() / ("vurkel-xorg-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "xorg.conf") << XORG_CONF;
    pid = harness::startXServer({"Xorg", "-config", (folder / "xorg.conf").string(), "-noreset", "-nolisten",
                                 "tcp", "-logfile", (folder / "xorg.log").string()},
                                name);
}

XorgDummy::~XorgDummy()
{
    if (pid > 0)
    {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

std::optional<std::string> XorgDummy::mode() const
{
    Display* x = XOpenDisplay(name.c_str());
    if (!x)
        return std::nullopt;
    int dotClock = 0;
    XF86VidModeModeLine line{};
    std::optional<std::string> found;
    if (XF86VidModeGetModeLine(x, DefaultScreen(x), &dotClock, &line))
        found = std::to_string(line.hdisplay) + "x" + std::to_string(line.vdisplay);
    if (line.privsize > 0 && line.c_private)
        XFree(line.c_private);
    XCloseDisplay(x);
    return found;
}
